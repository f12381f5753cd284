// How a transfer of the "Copy" page runs: its start and end, the locks it
// holds, reading and writing words one answer at a time, the block.
#include "transfer/copy_run.h"

#include <algorithm>

#include "link/hex.h"
#include "link/protocol.h"
#include "platform/trace.h"
#include "transfer/file_io.h"

namespace z3u70 {

using proto::kRead;
using proto::kReset;
using proto::kWrite;

namespace {

// What could send a command, or change where the next one goes, while a
// transfer waits for its answers. Cancel and Reset stay usable: they end it.
constexpr const char* kLocked[] = {
    "CtopOK2",      "ptocOk",       "ptocOk2", "ptocChanged", "VerifyFile", "Same",        "VerifyAfterWrite",
    "CompareFiles", "PageControl1", "ReLoad",  "IDUpDown",    "IDEdit",     "FindCameras1"};

// Singular only for exactly one: 1 gives "1 word", while 0 and 2 give "0 words" and "2 words".
std::string words(int n) {
  return std::to_string(n) + (n == 1 ? " word" : " words");
}

// The two bytes of a 16-bit value as a command carries them, high first: for 0x012C, high gives
// 0x01 and low gives 0x2C. Bits above 16 are dropped.
std::uint8_t high(unsigned v) {
  return static_cast<std::uint8_t>(v >> 8 & 0xFF);
}
std::uint8_t low(unsigned v) {
  return static_cast<std::uint8_t>(v & 0xFF);
}

// Names an outcome for the trace lines that finish writes. The empty string after the switch is
// reached only for a value outside the listed kinds.
const char* outcomeName(CopyOutcome::Kind kind) {
  switch (kind) {
    case CopyOutcome::Kind::None: return "nothing done";
    case CopyOutcome::Kind::Running: return "running";
    case CopyOutcome::Kind::NotDone: return "not done";
    case CopyOutcome::Kind::FileError: return "file error";
    case CopyOutcome::Kind::Complete: return "complete";
    case CopyOutcome::Kind::SavedBeside: return "saved beside";
    case CopyOutcome::Kind::Differs: return "differs";
    case CopyOutcome::Kind::Stopped: return "stopped";
  }
  return "";
}

}  // namespace

// Any link state other than NotOpen and Lost lets a transfer go ahead. Otherwise the outcome
// becomes Stopped while no run exists, so finish traces it as not started and has nothing to
// unlock.
bool CopyPage::portUsable() {
  const LinkState s = link_.state();
  if (s != LinkState::NotOpen && s != LinkState::Lost) return true;
  clearResult();
  finish(CopyOutcome::Kind::Stopped, "The port " + link_.portName() + " is not open: nothing was sent.");
  return false;
}

// Must come before begin, which takes the run's label and its owner's name from the Label35
// caption set here.
void CopyPage::startPage(int select, const char* label, bool emptyName) {
  c("Copy_select").setItemIndex(select);
  c("Label35").setCaption(label);
  c("ProgressBar3").setPosition(0);
  c("complete2").setVisible(false);
  if (emptyName) c("Copyfname2").setCaption("");
  clearResult();
}

void CopyPage::clearResult() {
  outcome_ = CopyOutcome{};
  c("CopyResult").setCaption("");
  c("CopyRate").setCaption("");
  c("CompareList").setText("");
}

// Replaces any run held before with a fresh one. Its owner routes the ending of each of its
// requests to runRequestEnded. The verify choice is taken once, here. The controls stay locked
// until finish.
void CopyPage::begin(Mode mode, std::string path) {
  run_ = std::make_unique<Run>();
  run_->owner =
      makeOwner(OwnerKind::Run, c("Label35").caption(), [this](const RequestEnd& e) { runRequestEnded(e); });
  run_->mode = mode;
  run_->path = std::move(path);
  run_->label = c("Label35").caption();
  run_->verify = c("VerifyAfterWrite").checked();
  outcome_.kind = CopyOutcome::Kind::Running;
  trace::info(trace::Area::Transfer, [this] {
    return "started: " + run_->label + (run_->path.empty() ? "" : ", file " + run_->path) +
           (run_->verify && run_->mode != Mode::Verify && run_->mode != Mode::CameraToPc ? ", verify after"
                                                                                         : "");
  });
  lock();
}

// The file is loaded and checked before begin, so a file that fails leaves no run and nothing
// locked. On success the checked bytes and file move into the new run.
bool CopyPage::beginWithFile(Mode mode, const std::string& path) {
  std::string bytes;
  adjust::CheckedFile file;
  if (!loadFile(path, bytes, file)) return false;
  begin(mode, path);
  run_->bytes = std::move(bytes);
  run_->file = std::move(file);
  return true;
}

// While the link handles an answer to one of this run's own requests, the next command goes out as
// its follow-up. Otherwise it is sent afresh under the run's owner, so its ending still comes back
// to runRequestEnded.
void CopyPage::sendForRun(const std::vector<std::uint8_t>& payload) {
  const Request* answering = link_.answered();
  if (answering && answering->owner == run_->owner)
    link_.followUp(payload);
  else
    link_.send(payload, run_->owner);
}

void CopyPage::runRequestEnded(const RequestEnd& e) {
  // Endings for another owner, or endings that arrive after the run has ended, are ignored.
  if (!run_ || e.request.owner != run_->owner) return;
  switch (e.how) {
    case Ending::Answered:
      // The decoder took the next step, or finished; anything else leaves
      // the transfer with nothing in flight.
      if (run_->owner->outstanding == 0 && run_->step != Step::AwaitReset)
        stop("its answer to " + e.request.text() + " did not carry it on");
      return;
    case Ending::Refused: return;  // the decoder has stopped it
    case Ending::Unanswered:
      // The camera restarted without answering the reset: the words are in.
      if (run_->step == Step::AwaitReset) resetAnswered();
      return;
    // Any other ending stops the run with that ending's text.
    default: return stop(endingText(e.how));
  }
}

// Works with or without a run. With one, the written count and the rate summary are taken before
// the run is released, and then the locked controls are given back. The outcome and text are set
// in either case.
void CopyPage::finish(CopyOutcome::Kind kind, const std::string& text) {
  trace::info(trace::Area::Transfer, [&] {
    std::string t =
        (run_ ? "ended: " + run_->label + ", " : std::string("not started: ")) + outcomeName(kind);
    if (run_ && run_->mode != Mode::CameraToPc && run_->mode != Mode::Verify)
      t += ", " + words(run_->written) + " written";
    return t + (text.empty() ? "" : ": " + text);
  });
  if (run_) {
    outcome_.written = run_->written;
    c("CopyRate").setCaption(progress_.summary(loop_.nowMs()));
    run_.reset();
    unlock();
  }
  outcome_.kind = kind;
  outcome_.text = text;
  c("CopyResult").setCaption(text);
  if (onProgress) onProgress();
}

void CopyPage::interrupt(const std::string& why) {
  if (run_) stop(why);
}

void CopyPage::stop(const std::string& why) {
  finish(CopyOutcome::Kind::Stopped, stopText(why));
}

// Needs a live run: it reads the step, the mode and the word in flight to say what the camera may
// now hold.
std::string CopyPage::stopText(const std::string& why) const {
  const Run& r = *run_;
  const std::string at = adjust::wordName(r.inFlight);
  const std::string partly = " The camera may now hold a partly written adjustment: write the file again.";
  switch (r.step) {
    case Step::Reading:
      if (r.mode == Mode::CameraToPc)
        return r.label + " stopped at " + at + ": " + why + ". No file was written" +
               (r.existed ? "; " + adjust::fileNameOf(r.path) + " is as it was." : ".");
      return r.label + " stopped at " + at + " while reading the camera: " + why +
             ". Nothing was written to the camera.";
    case Step::Writing: {
      const int total = r.mode == Mode::Single ? r.listed() : static_cast<int>(r.toWrite.size());
      // The words not sent leave out both the written ones and the one in flight. With 10 to write
      // and 4 written, 10 - 4 - 1 = 5 were not sent. max keeps this from going below zero.
      const int after = std::max(0, total - r.written - 1);
      return r.label + " stopped at " + at + ": " + why + ". The camera took " + words(r.written) +
             " before it; " + words(after) + " after it and the reset were not sent." + partly;
    }
    case Step::Block:
      return r.label + " stopped: " + why + ". The camera may or may not have taken the block." + partly;
    case Step::AwaitReset:
      return r.label + ": the words were written and the reset sent, but then " + why +
             (r.verify ? ", so nothing was verified; Verify checks them." : ".");
    case Step::Verifying:
      if (r.mode == Mode::Verify) return "Verify stopped at " + at + ": " + why + ".";
      return r.label + ": the words were written, but the verify stopped at " + at + ": " + why +
             "; Verify checks them.";
  }
  return why;
}

std::string CopyPage::notAWord() const {
  return "the answer was not for an EEPROM word (group " + hex_byte(R(1)) + ")";
}

std::string CopyPage::wrongWord(unsigned address) const {
  return "the camera answered " + adjust::wordName(address) + " instead";
}

// Only controls that exist and are enabled are disabled and remembered, once each even when
// startVerify locks again. unlock then re-enables exactly those and leaves alone any that were
// already disabled.
void CopyPage::lock() {
  for (const char* n : kLocked) {
    Control* ctl = c_.find(n);
    if (!ctl || !ctl->enabled()) continue;
    ctl->setEnabled(false);
    if (std::find(locked_.begin(), locked_.end(), n) == locked_.end()) locked_.emplace_back(n);
  }
}

void CopyPage::unlock() {
  for (const auto& n : locked_) c_[n].setEnabled(true);
  locked_.clear();
}

void CopyPage::showProgress() {
  c("CopyRate").setCaption(progress_.text(loop_.nowMs()));
  if (onProgress) onProgress();
}

// ---- reading ----------------------------------------------------------------------

void CopyPage::sendRead(std::uint16_t address) {
  // inFlight is set before sending, so that readStep can check the answered address against it and
  // stopText can name the word.
  run_->inFlight = address;
  sendForRun({kRead, proto::group::EepromWord, high(address), low(address)});
}

bool CopyPage::barCountsReads() const {
  // The block transfer's bar counts the file's bytes.
  return !(run_->mode == Mode::Batch && run_->step == Step::Reading);
}

void CopyPage::startReading(Step step, std::vector<std::uint16_t> addresses, const char* doing) {
  Run& r = *run_;
  r.step = step;
  r.toRead = std::move(addresses);
  r.readAt = 0;
  progress_.phase(doing, static_cast<int>(r.toRead.size()));
  // An empty list never touches the link and goes straight to readDone.
  if (r.toRead.empty()) return readDone();
  if (barCountsReads()) {
    auto& bar = c("ProgressBar3");
    bar.setMax(static_cast<int>(r.toRead.size()));
    bar.setPosition(0);
  }
  sendRead(r.toRead.front());
  showProgress();
}

void CopyPage::readStep() {
  Run& r = *run_;
  // The address and the word are rebuilt from the answer high byte first. The group is checked
  // before the address is compared with inFlight.
  const unsigned a = static_cast<unsigned>(R(2)) << 8 | R(3);
  if (R(1) != proto::group::EepromWord) return stop(notAWord());
  if (a != r.inFlight) return stop(wrongWord(a));
  ++outcome_.read;
  r.camera[a] = static_cast<std::uint16_t>(R(4) << 8 | R(5));
  progress_.step();
  if (r.readAt == 0 && r.step == Step::Verifying && r.resetSent)
    progress_.phase("Verifying", static_cast<int>(r.toRead.size()));  // the camera is back
  progress_.phaseStep();
  if (barCountsReads()) c("ProgressBar3").setPosition(static_cast<int>(r.readAt + 1));
  // Each answer sends the next read, so only one read is ever in flight. The last answer goes on
  // to readDone.
  if (++r.readAt < r.toRead.size()) {
    sendRead(r.toRead[r.readAt]);
    showProgress();
    return;
  }
  readDone();
}

// After the verify reads the result is judged, and after the batch reads the block goes out.
// Otherwise a changed-only write is planned from the comparison.
void CopyPage::readDone() {
  Run& r = *run_;
  if (r.step == Step::Verifying) return verifyResult();
  if (r.mode == Mode::Batch) return sendBlock();
  // Changed-only: the camera is read; what differs from the file is written.
  for (auto a : r.file.order)
    if (r.camera[a] != r.file.words[a]) r.toWrite.push_back(a);
  const int k = static_cast<int>(r.toWrite.size());
  // A verify reads back the same k words, so the plan grows by 2k: with 3 words differing, that is
  // 6 more exchanges.
  progress_.plan(r.verify ? 2 * k : k);
  r.step = Step::Writing;
  progress_.phase("Writing", k);
  auto& bar = c("ProgressBar3");
  // The bar has k + 1 steps: k words and then the reset.
  bar.setMax(k + 1);
  bar.setPosition(0);
  sendWrite();
}

void CopyPage::startVerify() {
  Run& r = *run_;
  lock();  // the block transfer's Reset gave the tabs back
  // Changed-only read every word before; only what it wrote is read back.
  // The first read may go unheard while the camera restarts after its reset;
  // the link sends it again until the camera is back.
  startReading(Step::Verifying, r.mode == Mode::Changed ? r.toWrite : r.file.order,
               link_.restarting() ? "Waiting for the camera to restart, then verifying" : "Verifying");
}

// ---- writing ----------------------------------------------------------------------

void CopyPage::sendWrite() {
  Run& r = *run_;
  if (r.writeAt < r.toWrite.size()) {
    // writeAt is advanced before the send, so the next answer moves on to the following word.
    const std::uint16_t a = r.toWrite[r.writeAt++];
    const unsigned w = *r.file.words[a];
    r.inFlight = a;
    sendForRun({kWrite, proto::group::EepromWord, high(a), low(a), high(w), low(w)});
    // Sending can end the run through its ending callback, so run_ is checked before showing
    // progress; r is not touched again on that path.
    if (run_) showProgress();
    return;
  }
  // Once every word has gone, the reset follows. resetSent is set only if that send left the run
  // alive.
  sendForRun({kReset});
  if (!run_) return;
  r.resetSent = true;
  showProgress();
  showComplete();
  endOfWrite();
}

void CopyPage::writeStep() {
  // A false return means the run has already been stopped, so nothing more may be done.
  if (!wordWritten()) return;
  c("ProgressBar3").setPosition(run_->written);
  progress_.step();
  sendWrite();
}

// Counts a word only when the value the camera answered equals the value asked for. On a mismatch
// or a wrong group it stops the run and returns false.
bool CopyPage::wordWritten() {
  if (link_.P(0) != kWrite) return true;
  if (R(1) != proto::group::EepromWord) {
    stop(notAWord());
    return false;
  }
  // The camera answers a word written with the word as it now holds it.
  const unsigned asked = static_cast<unsigned>(link_.P(4)) << 8 | link_.P(5);
  const unsigned holds = static_cast<unsigned>(R(4)) << 8 | R(5);
  if (link_.P(1) == proto::group::EepromWord && holds != asked) {
    stop("the camera answered " + adjust::wordName(run_->inFlight) + " with " + hex_word(holds) + ", not " +
         hex_word(asked));
    return false;
  }
  ++run_->written;
  progress_.phaseStep();
  return true;
}

void CopyPage::showComplete() {
  c("complete2").setVisible(true);
  c("Copy_select").setItemIndex(-1);
}

void CopyPage::sendBlock() {
  Run& r = *run_;
  // The whole image is built from the file, and then each word read from the camera overwrites its
  // two entries, low at 2a and high at 2a + 1: word 0x10 lands in entries 32 and 33.
  adjust::AdjustFileReader(r.bytes).make_allrec(shared_.AdjustImage);
  for (auto a : r.toRead) {
    const unsigned w = *r.camera[a];
    shared_.AdjustImage[2u * a] = static_cast<std::int32_t>(low(w));
    shared_.AdjustImage[2u * a + 1] = static_cast<std::int32_t>(high(w));
  }
  auto& bar = c("ProgressBar3");
  bar.setPosition(bar.position() + kBlockBarRead);
  // PageControl1 is enabled again here although lock disabled it. It stays in locked_, so unlock
  // enables it once more.
  c("PageControl1").setEnabled(true);
  if (focus) focus("Same");
  r.step = Step::Block;
  progress_.phase("Sending the block", 0);
  // A block already in flight stops this run before anything is sent.
  if (link_.blockInFlight()) {
    c_["StatusBar1"].setPanelText(1, "Busy");
    return stop("another block is still in flight");
  }
  if (!link_.SohCommand(shared_.AdjustImage, run_->owner)) {
    // A failed send may already have stopped the run through the callback. That is why it is
    // stopped here only if it is still in the Block step.
    if (run_ && run_->step == Step::Block) stop("the block could not go out");
    return;
  }
  showProgress();
}

void CopyPage::endOfWrite() {
  Run& r = *run_;
  // With verify chosen and no reset sent yet, verifying starts at once. Otherwise the run waits
  // for the reset's answer or for the camera's restart.
  if (r.verify && !r.resetSent) return startVerify();
  // The transfer holds the link until the camera has answered its reset: an
  // answer still on its way would be taken for the answer to whatever
  // command went out next.
  r.step = Step::AwaitReset;
  progress_.phase("Waiting for the camera to restart", 0);
  showProgress();
}

// Reached once the camera has answered or restarted after the reset. A verify, if chosen, starts
// now; otherwise the run completes.
void CopyPage::resetAnswered() {
  Run& r = *run_;
  progress_.step();
  if (r.verify) return startVerify();
  std::string text = r.label + ": ";
  if (r.mode == Mode::Changed)
    text += words(r.written) + " of " + std::to_string(r.listed()) + " differed and were written";
  else
    text += words(r.written) + " written";
  finish(CopyOutcome::Kind::Complete, text + " and the camera reset.");
}

}  // namespace z3u70
