// The "Copy" page's buttons and its reply decoder.
#include "transfer/copy_page.h"

#include "link/hex.h"
#include "link/protocol.h"
#include "platform/replace_file.h"
#include "transfer/copy_run.h"
#include "transfer/file_io.h"

namespace z3u70 {

using adjust::kEepromWords;
using proto::kAccepted;
using proto::kReset;
using proto::kWrite;

CopyPage::CopyPage(ControlModel& controls, Link& link, SharedValues& shared, EventLoop& loop,
                   Dialogs& dialogs)
    : c_(controls), link_(link), shared_(shared), loop_(loop), dialogs_(dialogs) {
  c("CtopOK2").onClick = [this] { CtopOK2Click(); };
  c("ptocOk").onClick = [this] { ptocOkClick(); };
  c("ptocOk2").onClick = [this] { ptocOk2Click(); };
  c("ptocChanged").onClick = [this] { ptocChangedClick(); };
  c("VerifyFile").onClick = [this] { VerifyFileClick(); };
  c("CompareFiles").onClick = [this] { CompareFilesClick(); };
}

CopyPage::~CopyPage() = default;

void CopyPage::ctop_adr_chk() {
  for (int a = 0; a < kEepromWords; ++a) shared_.AdjustImage[static_cast<std::size_t>(a)] = -1;
}

void CopyPage::closeTransferFile() {
  if (run_ && run_->reader) run_->reader->close();
  if (run_ && !ownReset_) stop("the camera was reset");
}

// ---- the buttons ---------------------------------------------------------------

void CopyPage::CtopOK2Click() {
  if (!link_.Trans_chk() || !portUsable()) return;
  startPage(0, "Camera->PC", true);
  const auto name = dialogs_.saveFile(trText("transfer", kFileFilter));
  if (!name) return finish(CopyOutcome::Kind::NotDone, "");
  const std::string file = adjust::fileNameOf(*name);
  // A name that cannot take the file is refused now, not after a minute of
  // reading.
  if (const std::string why = whyNotReplaceable(*name); !why.empty())
    return fileError("Camera->PC: " + file + " cannot be written (" + why + "); nothing was read.",
                     "File write Error occured\n" + *name + "\n" + why);
  const bool existed = nameTaken(*name);
  if (existed && !mayOverwrite(*name))
    return finish(CopyOutcome::Kind::NotDone, "Camera->PC: " + file + " was kept; nothing was read.");
  c("Copyfname2").setCaption(*name);
  ctop_adr_chk();
  begin(Mode::CameraToPc, *name);
  run_->existed = existed;
  progress_.start(kEepromWords, loop_.nowMs());
  progress_.phase("Reading", kEepromWords);
  sendRead(0);
  auto& bar = c("ProgressBar3");
  bar.setMax(kEepromWords);
  bar.setPosition(0);
  showProgress();
}

bool CopyPage::beginRestore(Mode mode, const char* label) {
  if (!link_.Trans_chk() || !portUsable()) return false;
  startPage(1, label, true);
  const auto name = chooseFile(false);
  if (!name) {
    finish(CopyOutcome::Kind::NotDone, "");
    return false;
  }
  c("Copyfname2").setCaption(*name);
  c("Same").setChecked(true);
  return beginWithFile(mode, *name);
}

void CopyPage::ptocOkClick() {
  if (!beginRestore(Mode::Single, "PC->Camera(Single)")) return;
  Run& r = *run_;
  c("ProgressBar3").setMax(static_cast<int>(r.bytes.size()));
  r.reader = std::make_unique<adjust::AdjustFileReader>(r.bytes);
  progress_.start(r.records() + (r.verify ? r.listed() : 0), loop_.nowMs());
  r.step = Step::Writing;
  progress_.phase("Writing", r.listed());
  sendLine();
}

void CopyPage::ptocOk2Click() {
  c("complete2").setVisible(false);
  if (!link_.Trans_chk() || !portUsable()) return;
  c("Copy_select").setItemIndex(2);
  c("Label35").setCaption("PC->Camera");
  c("ProgressBar3").setPosition(0);
  clearResult();
  const auto name = chooseFile(true);
  if (!name) return finish(CopyOutcome::Kind::NotDone, "");
  c("Copyfname2").setCaption(*name);
  if (!beginWithFile(Mode::Batch, *name)) return;
  Run& r = *run_;
  auto& bar = c("ProgressBar3");
  bar.setMax(static_cast<int>(r.bytes.size()));
  bar.setPosition(kBlockBarStart);
  // A block writes all 1024 words: those the file does not give (word 1023
  // always) are read from the camera first, so that the block gives them
  // back as they are instead of whatever the image last held.
  std::vector<std::uint16_t> missing;
  for (int a = 0; a < kEepromWords; ++a)
    if (!r.file.words[static_cast<std::size_t>(a)]) missing.push_back(static_cast<std::uint16_t>(a));
  progress_.start(static_cast<int>(missing.size()) + 1 + (r.verify ? r.listed() : 0), loop_.nowMs());
  startReading(Step::Reading, std::move(missing), "Reading the words the file does not give:");
}

void CopyPage::ptocChangedClick() {
  if (!beginRestore(Mode::Changed, "PC->Camera(Changed)")) return;
  // The reset at the end; the writes and their verify once the camera is read.
  progress_.start(run_->listed() + 1, loop_.nowMs());
  startReading(Step::Reading, run_->file.order, "Reading");
}

void CopyPage::VerifyFileClick() {
  if (!link_.Trans_chk() || !portUsable()) return;
  c("Label35").setCaption("Verify");
  c("ProgressBar3").setPosition(0);
  c("complete2").setVisible(false);
  clearResult();
  const auto name = chooseFile(false);
  if (!name) return finish(CopyOutcome::Kind::NotDone, "");
  c("Copyfname2").setCaption(*name);
  if (!beginWithFile(Mode::Verify, *name)) return;
  progress_.start(run_->listed(), loop_.nowMs());
  startReading(Step::Verifying, run_->file.order, "Verifying");
}

void CopyPage::CompareFilesClick() {
  clearResult();
  c("Label35").setCaption("Compare");
  std::array<std::string, 2> paths;
  std::array<adjust::CheckedFile, 2> files;
  for (int i = 0; i < 2; ++i) {
    const auto name = dialogs_.openFile(trText("transfer", kFileFilter));
    if (!name) return finish(CopyOutcome::Kind::NotDone, "");
    std::string bytes;
    if (!loadFile(*name, bytes, files[static_cast<std::size_t>(i)])) return;
    paths[static_cast<std::size_t>(i)] = *name;
  }
  compareFiles(files[0], files[1], {adjust::fileNameOf(paths[0]), adjust::fileNameOf(paths[1])});
}

// ---- replies -----------------------------------------------------------------

void CopyPage::Trans_end_copy() {
  // Only the answers to the transfer's own commands carry it on.
  const Request* answering = link_.answered();
  const bool ours = run_ && answering && answering->owner == run_->owner;
  if (R(0) != kAccepted) {
    if (ours) stop("the camera refused it (status " + hex_byte(R(0)) + ")");
    dialogs_.messageBox(" Error ", "ERR", Buttons::AbortRetryIgnore);
    return;
  }
  if (!ours) return;
  switch (run_->step) {
    case Step::Reading:
      if (run_->mode == Mode::CameraToPc)
        Trans_end_ctop();
      else
        readStep();
      break;
    case Step::Writing:
      if (run_->mode == Mode::Single)
        singleStep();
      else
        writeStep();
      break;
    case Step::Block: blockEnd(); break;
    case Step::AwaitReset: resetAnswered(); break;
    case Step::Verifying: readStep(); break;
  }
}

void CopyPage::Trans_end_ctop() {
  Run& r = *run_;
  const unsigned address = static_cast<unsigned>(R(2)) << 8 | R(3);
  // An address beyond the EEPROM has no place in the image.
  if (address < static_cast<unsigned>(kEepromWords))
    shared_.AdjustImage[address] = static_cast<std::int32_t>(static_cast<unsigned>(R(4)) << 8 | R(5));
  c("ProgressBar3").setPosition(static_cast<int>(address));
  if (R(1) != proto::group::EepromWord) return stop(notAWord());
  // The next address is the one the camera echoed plus one: an echo of
  // another word would skip words or never end.
  if (address != r.inFlight) return stop(wrongWord(address));
  ++outcome_.read;
  progress_.step();
  progress_.phaseStep();
  if (address < static_cast<unsigned>(kEepromWords - 1)) {
    sendRead(static_cast<std::uint16_t>(address + 1));
    showProgress();
    return;
  }
  saveCopy();
}

bool CopyPage::mayOverwrite(const std::string& path) {
  return dialogs_.messageBox(
             trText("transfer", "Do you really want to over write ") + adjust::fileNameOf(path) + "?",
             "Confirm", Buttons::YesNo) == Answer::Yes;
}

void CopyPage::saveCopy() {
  std::array<std::uint16_t, kEepromWords> words{};
  for (std::size_t a = 0; a < words.size(); ++a)
    words[a] = static_cast<std::uint16_t>(shared_.AdjustImage[a]);
  const std::string path = run_->path;
  const std::string name = adjust::fileNameOf(path);
  const bool existed = run_->existed;
  // Asked again when a file has taken the name while the camera was read;
  // declined, the words go beside it rather than being lost.
  ReplaceOptions options;
  options.mayOverwrite = [this, existed, &path] { return existed || mayOverwrite(path); };
  options.keepBesideWhenDeclined = true;
  const ReplaceResult saved = replaceFile(path, adjust::writeAdjustFile(words), options);
  const std::string count = std::to_string(adjust::kFileWords) + " words";
  switch (saved.status) {
    case ReplaceResult::Status::Written:
      showComplete();
      return finish(CopyOutcome::Kind::Complete, "Camera->PC: " + count + " saved in " + name + ".");
    case ReplaceResult::Status::WrittenBeside:
      c("Copyfname2").setCaption(saved.path);
      showComplete();
      return finish(CopyOutcome::Kind::SavedBeside,
                    "Camera->PC: " + name + " appeared while the camera was read and was kept; the " + count +
                        " were saved in " + saved.path + " instead.");
    case ReplaceResult::Status::Kept:
    case ReplaceResult::Status::Failed: break;
  }
  // The words read stay in the image; the file on disk is as it was.
  finish(CopyOutcome::Kind::FileError, "Camera->PC: " + name + " could not be written (" + saved.why + ")" +
                                           (existed ? "; it is as it was." : "; no file was made."));
  dialogs_.messageBox("File write Error occured\n" + path + "\n" + saved.why, "File.ERR",
                      Buttons::AbortRetryIgnore);
}

void CopyPage::singleStep() {
  if (!wordWritten()) return;
  progress_.step();
  sendLine();
}

bool CopyPage::sendLine() {
  Run& r = *run_;
  adjust::RecordBytes b{};
  if (!r.reader->make_frec(b)) {
    showComplete();
    endOfWrite();
    return false;
  }
  // P0..P13 as the line gives them; the ID byte is the camera's.
  if (b[0] == kWrite) r.inFlight = static_cast<std::uint16_t>(b[2] << 8 | b[3]);
  sendForRun(std::vector<std::uint8_t>(b.begin(), b.begin() + 14));
  if (!run_) return true;  // it could not go out: the run has stopped
  c("ProgressBar3").setPosition(static_cast<int>(r.reader->position()));
  showProgress();
  if (b[0] == kReset) {
    r.reader->close();
    r.resetSent = true;
    showComplete();
    endOfWrite();
  }
  return true;
}

void CopyPage::blockEnd() {
  Run& r = *run_;
  auto& bar = c("ProgressBar3");
  bar.setPosition(bar.max());
  // The block ends with a reset of the transfer's own.
  sendForRun({kReset});
  if (!run_) return;
  ownReset_ = true;
  if (cameraReset) cameraReset();
  ownReset_ = false;
  c("Same").setChecked(true);
  showComplete();
  r.written = r.listed();
  r.resetSent = true;
  progress_.step();
  // Reset gives the tabs back; the transfer goes on once the camera has
  // answered the reset (or let its answer go).
  lock();
  endOfWrite();
}

}  // namespace z3u70
