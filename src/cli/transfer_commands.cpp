// The commands of the "Copy" page: backup, restore, verify, compare. Each
// hands the file name to the dialog the button opens, presses the button
// and waits for as long as the camera keeps answering; the page's outcome
// decides what is printed and the exit code.
#include <map>

#include "app/main_window.h"
#include "cli/commands.h"
#include "cli/control_text.h"
#include "cli/script_dialogs.h"
#include "cli/sha256.h"
#include "link/hex.h"
#include "transfer/file_io.h"

namespace z3u70::cli {

namespace {

constexpr const char* kCamera = "camera";  // compare's word for the camera side

using Kind = CopyOutcome::Kind;

// The SHA-256 of each file the page reads while this lives, of the bytes it
// read (a file replaced meanwhile on a shared folder is not the one recorded).
class FilesRead {
 public:
  explicit FilesRead(CopyPage& page) : page_(page) {
    page_.onFileRead = [this](const std::string& path, const std::string& bytes) {
      sha256_[path] = sha256Hex(bytes);
    };
  }
  ~FilesRead() { page_.onFileRead = nullptr; }
  FilesRead(const FilesRead&) = delete;
  FilesRead& operator=(const FilesRead&) = delete;

  // The file for the station record; no SHA-256 when it could not be read.
  RecordedFile file(const std::string& path) const {
    const auto it = sha256_.find(path);
    return {path, it == sha256_.end() ? std::nullopt : std::optional<std::string>(it->second)};
  }

 private:
  CopyPage& page_;
  std::map<std::string, std::string> sha256_;
};

// The words of the transfer or compare for the station record, as the page
// counted them.
void recordWords(Context& x, const CopyOutcome& o) {
  StationRecord& r = x.record();
  r.wordsRead = o.read;
  r.wordsWritten = o.written;
  r.wordsVerified = o.compared;
  r.wordsDiffering = static_cast<int>(o.differences.size());
}

// The outcome of the page as an exit code, printing what it found.
int report(Context& x, const CopyOutcome& o, bool swapSides = false) {
  auto side = [](const std::optional<std::uint16_t>& v) { return v ? hex_word(*v) : std::string("----"); };
  Json list = Json::array();
  for (const auto& d : o.differences) {
    const auto& a = swapSides ? d.b : d.a;
    const auto& b = swapSides ? d.a : d.b;
    x.print(hex_word(d.address) + " " + side(a) + " " + side(b));
    list.push_back({{"address", hex_word(d.address)}, {"a", side(a)}, {"b", side(b)}});
  }
  if (o.compared > 0) {
    x.json("compared", o.compared);
    x.json("differences", list);
  }
  switch (o.kind) {
    case Kind::Complete:
      x.print(o.text);
      x.json("result", o.text);
      return kExitOk;
    case Kind::Differs: return x.fail(kExitDiffers, o.text);
    case Kind::FileError: return x.fail(kExitFileError, o.text);
    case Kind::NotDone:
      return x.fail(kExitFileError, o.text.empty() ? "nothing was done" : o.text + " (--yes overwrites it)");
    // The words are saved, but not where the command said: a script must
    // not go on as if the file it named held them.
    case Kind::SavedBeside: return x.fail(kExitFileError, o.text + " (--yes overwrites it)");
    case Kind::Stopped: return x.fail(kExitNoAnswer, o.text);
    case Kind::None:
    case Kind::Running: break;
  }
  return x.fail(kExitNoAnswer, "the transfer did not finish: " + x.window().pendingWork());
}

// Presses one of the page's buttons with the files its dialogs will be
// given, and waits until the transfer it starts has ended.
int transfer(Context& x, const char* button, std::vector<std::string> openFiles,
             const std::string& saveFile = {}) {
  TFZ3K7& w = x.window();
  Control& b = w[button];
  if (int e = x.showPageOf(b)) return e;
  // The block transfer's button is never shown in the window; the command
  // line offers it, and presses it when a visible one could be pressed.
  const bool hidden = !b.visible();
  if (int e = x.usable(hidden ? w["Panel7"] : b)) return e;
  if (!b.enabled()) return x.fail(kExitUsage, std::string(button) + " cannot be used now: it is disabled");
  // A file given here must not be swapped for the one Same would reuse.
  x.act([&w] { w["Same"].userSetChecked(false); });
  auto& d = x.dialogs();
  d.openAnswers.assign(openFiles.begin(), openFiles.end());
  if (!saveFile.empty()) d.saveAnswers = {saveFile};
  w.copyPage.onProgress = [&x, &w] { x.progress(w.copyPage.running() ? w["CopyRate"].caption() : ""); };
  x.act([&b, hidden] { hidden ? b.click() : b.userClick(); });
  const int settled = x.settleWhileAnswering();
  w.copyPage.onProgress = nullptr;
  x.progress("");
  d.openAnswers.clear();
  d.saveAnswers.clear();
  if (settled) {
    if (!w.copyPage.outcome().text.empty()) x.fail(settled, w.copyPage.outcome().text);
    return settled;
  }
  return kExitOk;
}

int backup(Context& x, const Step& s) {
  const CopyOutcome& o = x.window().copyPage.outcome();
  int code = transfer(x, "CtopOK2", {}, s.args[0]);
  if (!code) code = report(x, o);
  recordWords(x, o);
  // The file as it now is on disk, once the save has put it there.
  RecordedFile file{s.args[0], std::nullopt};
  if (o.kind == Kind::Complete)
    if (const auto saved = adjust::readFileBytes(s.args[0], adjust::kAdjustFileLimit); saved.error.empty())
      file.sha256 = sha256Hex(saved.bytes);
  x.record().files = {file};
  return code;
}

// Runs a command that reads files through the page's dialogs, and records
// its files (every argument but compare's "camera") and words.
int recordingFilesRead(Context& x, const Step& s, int (*command)(Context&, const Step&)) {
  CopyPage& page = x.window().copyPage;
  const FilesRead read(page);
  const int code = command(x, s);
  recordWords(x, page.outcome());
  auto& files = x.record().files;
  files.clear();
  for (const auto& side : s.args)
    if (side != kCamera) files.push_back(read.file(side));
  return code;
}

void checkRestore(const TFZ3K7&, const Step& s) {
  if (s.has("--changed-only") && s.has("--batch"))
    throw UsageError("restore: --changed-only and --batch exclude each other");
}

int restoreFile(Context& x, const Step& s) {
  TFZ3K7& w = x.window();
  Control& verify = w["VerifyAfterWrite"];
  if (int e = x.showPageOf(verify)) return e;
  x.act([&] { verify.userSetChecked(!s.has("--no-verify")); });
  const char* button = s.has("--batch") ? "ptocOk2" : s.has("--changed-only") ? "ptocChanged" : "ptocOk";
  if (int e = transfer(x, button, {s.args[0]})) return e;
  return report(x, w.copyPage.outcome());
}

int restore(Context& x, const Step& s) {
  return recordingFilesRead(x, s, restoreFile);
}

int verifyFile(Context& x, const Step& s) {
  if (int e = transfer(x, "VerifyFile", {s.args[0]})) return e;
  return report(x, x.window().copyPage.outcome());
}

int verify(Context& x, const Step& s) {
  return recordingFilesRead(x, s, verifyFile);
}

bool comparesCamera(const Step& s) {
  return s.args[0] == kCamera || s.args[1] == kCamera;
}

void checkCompare(const TFZ3K7&, const Step& s) {
  if (s.args[0] == kCamera && s.args[1] == kCamera)
    throw UsageError("compare: camera against camera is no compare");
}

int compareSides(Context& x, const Step& s) {
  if (!comparesCamera(s)) {
    // Two files need no camera: the button works without the link.
    TFZ3K7& w = x.window();
    if (int e = x.usable(w["CompareFiles"])) return e;
    x.dialogs().openAnswers.assign(s.args.begin(), s.args.end());
    x.act([&w] { w["CompareFiles"].userClick(); });
    x.dialogs().openAnswers.clear();
    return report(x, w.copyPage.outcome());
  }
  const bool cameraFirst = s.args[0] == kCamera;
  if (int e = transfer(x, "VerifyFile", {cameraFirst ? s.args[1] : s.args[0]})) return e;
  return report(x, x.window().copyPage.outcome(), !cameraFirst);
}

int compare(Context& x, const Step& s) {
  return recordingFilesRead(x, s, compareSides);
}

bool always(const Step&) {
  return true;
}

}  // namespace

std::vector<Command> transferCommands() {
  return {
      {.word = "backup",
       .synopsis = "backup FILE",
       .summary = "Camera->PC: read the camera's 1024 EEPROM words and save\n"
                  "them as an adjustment data file (--yes replaces a file)",
       .minArgs = 1,
       .maxArgs = 1,
       .service = true,
       .reported = always,
       .run = backup},
      {.word = "restore",
       .synopsis = "restore FILE [--no-verify] [--changed-only] [--batch]",
       .summary = "PC->Camera: write the file into the camera line by line and\n"
                  "read it back; --changed-only reads the camera first and\n"
                  "writes only the words that differ; --batch sends one block",
       .minArgs = 1,
       .maxArgs = 1,
       .flags = {"--no-verify", "--changed-only", "--batch"},
       .service = true,
       .reported = always,
       .check = checkRestore,
       .run = restore},
      {.word = "verify",
       .synopsis = "verify FILE",
       .summary = "read the camera and compare it with the file; prints each\n"
                  "word that differs (address, camera, file), exit code 5",
       .minArgs = 1,
       .maxArgs = 1,
       .service = true,
       .reported = always,
       .run = verify},
      {.word = "compare",
       .synopsis = "compare A B",
       .summary = "compare two files, or a file and the camera (the word\n"
                  "\"camera\"); prints each word that differs (address, A, B);\n"
                  "two files need no camera",
       .minArgs = 2,
       .maxArgs = 2,
       .service = true,
       .needsCamera = comparesCamera,
       .reported = always,
       .check = checkCompare,
       .run = compare},
  };
}

}  // namespace z3u70::cli
