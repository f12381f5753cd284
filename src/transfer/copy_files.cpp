// The files of the "Copy" page: which one, read and checked whole, and
// what a verify or a compare found.
#include "link/hex.h"
#include "transfer/copy_run.h"
#include "transfer/file_io.h"

namespace z3u70 {

namespace {

// Count with its noun: 1 gives "1 word", while 0 and 5 give "0 words" and "5 words".
std::string words(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " word" : " words");
}

// A side with no word for the address, such as a file without that record, shows as "none".
std::string value(const std::optional<std::uint16_t>& v) {
  return v ? hex_word(*v) : std::string("none");
}

// "3 words differ between camera and cam.dat, the first word 300 (012C):
// camera 1234, cam.dat 1235"
std::string differenceSummary(const std::vector<adjust::WordDifference>& d,
                              const std::array<std::string, 2>& n) {
  // Callers reach this only after finding differences, so front() has an element. Only the first
  // difference is named; the count covers the rest.
  const auto& f = d.front();
  return (d.size() == 1 ? std::string("1 word differs") : words(d.size()) + " differ") + " between " + n[0] +
         " and " + n[1] + ", the first " + adjust::wordName(f.address) + ": " + n[0] + " " + value(f.a) +
         ", " + n[1] + " " + value(f.b);
}

}  // namespace

std::optional<std::string> CopyPage::chooseFile(bool batchRule) {
  auto& same = c("Same");
  if (same.checked()) {
    // The block transfer asks for a file name shown on the page; the other
    // transfers only for one the dialog has given (its initial "*.dat" is
    // no file).
    const bool allowed = !batchRule || !c("Copyfname2").caption().empty();
    if (allowed && !openName_.empty()) return openName_;
    // Unchecking Same shows that the name was not reused; the dialog decides instead.
    same.setChecked(false);
  }
  auto name = dialogs_.openFile(trText("transfer", kFileFilter));
  if (!name) return std::nullopt;
  // Kept for the next transfer that has Same checked.
  openName_ = *name;
  return name;
}

bool CopyPage::loadFile(const std::string& path, std::string& bytes, adjust::CheckedFile& file) {
  // Names the action shown in Label35 together with the file, e.g. "Compare: cam.dat".
  const std::string who = c("Label35").caption() + ": " + adjust::fileNameOf(path);
  auto got = adjust::readFileBytes(path, adjust::kAdjustFileLimit);
  if (!got.error.empty()) {
    fileError(who + " could not be read (" + got.error + "); nothing was sent.",
              "File read Error occured\n" + path + "\n" + got.error);
    return false;
  }
  if (onFileRead) onFileRead(path, got.bytes);
  file = adjust::checkAdjustFile(got.bytes);
  if (!file.ok()) {
    const std::string where = "line " + std::to_string(file.problem->line) + ": " + file.problem->reason;
    fileError(who + " was refused, " + where + ". Nothing was sent.",
              "File read Error occured\n" + path + "\n" + where);
    return false;
  }
  // The bytes are moved out only on success; on either failure the caller's string is unchanged.
  bytes = std::move(got.bytes);
  return true;
}

void CopyPage::fileError(const std::string& text, const std::string& message) {
  // The outcome is set before the box appears, so it stands whatever the box is answered.
  finish(CopyOutcome::Kind::FileError, text);
  dialogs_.messageBox(message, "File.ERR", Buttons::AbortRetryIgnore);
}

void CopyPage::showDifferences(std::vector<adjust::WordDifference> d, std::array<std::string, 2> names,
                               int compared) {
  std::vector<std::string> lines;
  // The heading is added only when there are differences, so an equal result leaves CompareList
  // empty.
  if (!d.empty()) lines.push_back("word  " + names[0] + "  " + names[1]);
  for (const auto& x : d) lines.push_back(adjust::differenceLine(x));
  c("CompareList").setLines(lines);
  outcome_.differences = std::move(d);
  outcome_.names = std::move(names);
  outcome_.compared = compared;
}

void CopyPage::verifyResult() {
  const Run& r = *run_;
  adjust::Words camera{};
  // The camera side gets only the addresses the file lists, so a word the file lacks, such as
  // 1023, is unset on both sides.
  for (auto a : r.file.order) camera[a] = r.camera[a];
  const std::string file = adjust::fileNameOf(r.path);
  showDifferences(adjust::compareWords(camera, r.file.words), {"camera", file}, r.listed());
  const auto& d = outcome_.differences;
  // Every mode but Verify comes here after its own write, and the text says so.
  const bool wrote = r.mode != Mode::Verify;
  const std::string head = wrote ? r.label + ": written" : std::string("Verify");
  if (d.empty())
    return finish(CopyOutcome::Kind::Complete, head + (wrote ? " and verified" : "") +
                                                   ": the camera holds the " + words(r.file.order.size()) +
                                                   " of " + file + ".");
  std::string text = head + (wrote ? ", but " : ": ") + differenceSummary(d, outcome_.names) + ".";
  if (wrote) {
    // A write that reads back different is not complete, so the completion mark is hidden.
    c("complete2").setVisible(false);
    text += " The camera may hold a partly written adjustment: write the file again.";
  }
  finish(CopyOutcome::Kind::Differs, text);
}

void CopyPage::compareFiles(const adjust::CheckedFile& a, const adjust::CheckedFile& b,
                            std::array<std::string, 2> names) {
  int compared = 0;
  // Counts addresses 0..1022 where either file gives a word: if a gives all 1023 and b only 0..9,
  // 1023 are compared. Word 1023 is never counted.
  for (int i = 0; i < adjust::kFileWords; ++i)
    if (a.words[static_cast<std::size_t>(i)] || b.words[static_cast<std::size_t>(i)]) ++compared;
  showDifferences(adjust::compareWords(a.words, b.words), names, compared);
  const auto& d = outcome_.differences;
  if (d.empty())
    return finish(CopyOutcome::Kind::Complete, names[0] + " and " + names[1] + " hold the same " +
                                                   words(static_cast<std::size_t>(compared)) + ".");
  finish(CopyOutcome::Kind::Differs, differenceSummary(d, outcome_.names) + ".");
}

}  // namespace z3u70
