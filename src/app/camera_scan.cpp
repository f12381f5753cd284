/*
 * Looks for cameras on the line by asking each ID in turn for a read, then reads the title and
 * picture words of each camera found. start saves the Transmit Comm ID, creates a Run owner whose
 * end callback goes to probeEnded while probing_ and to detailEnded after, and holds the link.
 * Answers, including late ones, are recorded in found_ without duplicates. readNext steers
 * IDUpDown to each found camera, and finish restores the saved ID, releases the hold and reports
 * done once.
 */
#include "app/camera_scan.h"

#include <algorithm>
#include <stdexcept>

#include "app/main_window.h"
#include "platform/trace.h"
#include "ui/tables.h"

namespace z3u70 {

namespace {
// The reads of the "Easy" page that carry the title (status items 0..3)
// and the resolution and TV words (item 11).
constexpr std::uint8_t kDetailItems[] = {0x00, 0x01, 0x02, 0x03, 0x0B};
// How often one ID is asked again because another camera's late answer
// came in its place; then it counts as silent.
constexpr int kAsksPerId = 3;

// Only trailing blanks go; the CName text may be padded to its full width.
std::string trimmedRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
}  // namespace

CameraScan::CameraScan(TFZ3K7& window, std::vector<int> ids, int waitMs, Asking asking)
    : w_(window), ids_(std::move(ids)), waitMs_(waitMs), asking_(asking) {}

CameraScan::~CameraScan() {
  // Clears the owner's callback so it cannot call into this object once it is gone, and puts the
  // saved ID back if no finish ran.
  if (owner_) owner_->onEnd = nullptr;
  if (running_) w_["IDUpDown"].setPosition(savedId_);
}

void CameraScan::start() {
  // A second start while running does nothing; savedId_ stays the first value.
  if (running_) return;
  running_ = true;
  savedId_ = w_["IDUpDown"].position();
  owner_ = makeOwner(OwnerKind::Run, "the camera scan", [this](const RequestEnd& e) {
    if (!running_) return;
    if (probing_)
      probeEnded(e);
    else
      detailEnded(e);
  });
  owner_->onLate = [this](const Request& r, const proto::AnswerBytes& a) { lateAnswer(r, a); };
  hold_ = w_.link.hold("cameras are being looked for on the line");
  probing_ = true;
  askNext();
}

void CameraScan::cancel() {
  if (!running_) return;
  cancelled_ = true;
  finish("");
}

std::vector<FoundCamera> CameraScan::cameras() const {
  std::vector<FoundCamera> out;
  for (int id : ids_)
    for (const auto& c : found_)
      if (c.id == id) out.push_back(c);
  return out;
}

FoundCamera* CameraScan::foundWith(int id) {
  for (auto& c : found_)
    if (c.id == id) return &c;
  return nullptr;
}

void CameraScan::askNext() {
  if (next_ >= ids_.size()) {
    probing_ = false;
    reading_ = 0;
    step_ = 0;
    stepsOk_ = true;
    return readNext();
  }
  const int id = ids_[next_];
  if (events.asking) events.asking(id, static_cast<int>(next_), static_cast<int>(ids_.size()));
  const std::vector<std::uint8_t> read(std::begin(kCommRead), std::end(kCommRead));
  // A false return with the owner's count unchanged means nothing went out. If the count grew, the
  // request is under way and ends through the owner's callback.
  const int outstanding = owner_->outstanding;
  const auto to = static_cast<std::uint8_t>(id);
  const bool sent = asking_ == Asking::Probe
                        ? w_.link.probe(read, to, waitMs_, durations::kScanQuietMs, owner_)
                        : w_.link.sendTo(to, read, owner_);
  if (!sent && owner_->outstanding == outstanding)
    finish("nothing could be sent (a block transfer is in flight)");
}

void CameraScan::probeEnded(const RequestEnd& e) {
  switch (e.how) {
    case Ending::Answered:
    case Ending::Refused: return answered(*e.answer);
    // Silence moves on to the next ID and resets the repeat count.
    case Ending::Unanswered:
      ++next_;
      asksOfThisId_ = 0;
      return askNext();
    case Ending::GivenUp:
      // Asked as a command: the link waited and asked again, as for any
      // command, and the ID stayed silent.
      if (asking_ == Asking::Command) {
        ++next_;
        asksOfThisId_ = 0;
        return askNext();
      }
      return finish(endingText(e.how));
    // A cancel seen by the link counts like cancel(): cancelled_ set, stopped_ left empty.
    case Ending::Cancelled: cancelled_ = true; return finish("");
    default: return finish(endingText(e.how));
  }
}

void CameraScan::answered(const proto::AnswerBytes& a) {
  const int asked = ids_[next_];
  const int own = a[4];
  // An accepted answer whose R5 is 0 is taken as a camera in 1:1 mode.
  const bool oneToOne = a[0] == proto::kAccepted && a[5] == 0;
  auto advance = [this] {
    ++next_;
    asksOfThisId_ = 0;
  };
  // Counted as the asked ID when the read was refused, when the camera names that ID, or when it
  // is in 1:1 mode.
  if (a[0] != proto::kAccepted || own == asked || oneToOne) {
    // A camera at the ID asked (one that refuses the read is a camera too).
    found(asked, oneToOne);
    if (oneToOne) {
      // It answers every ID: asking the others would find only it again.
      trace::info(trace::Area::Link, [&] {
        return "camera at ID " + std::to_string(asked) + " answers every ID (1:1 mode, its own ID " +
               std::to_string(own) + "): the other IDs are not asked";
      });
      // Setting next_ to the end makes the following askNext switch to reading.
      next_ = ids_.size();
    } else {
      advance();
    }
    return askNext();
  }
  // Another camera's answer: late for an ID asked before, which holds a
  // camera after all. The ID asked now is asked again.
  const auto before = std::find(ids_.begin(), ids_.begin() + static_cast<std::ptrdiff_t>(next_), own);
  // Recorded only if the ID it names was asked earlier in this scan and is not yet in found_.
  if (before != ids_.begin() + static_cast<std::ptrdiff_t>(next_) && !foundWith(own)) {
    trace::info(trace::Area::Link, [&] {
      return "the answer of ID " + std::to_string(own) + " came late, while ID " + std::to_string(asked) +
             " was asked";
    });
    found(own, false);
  }
  // With kAsksPerId = 3, the third answer from another camera in a row gives this ID up as silent.
  if (++asksOfThisId_ >= kAsksPerId) advance();
  askNext();
}

void CameraScan::found(int id, bool answersEveryId) {
  // A duplicate is ignored, and the first record's answersEveryId stands.
  if (foundWith(id)) return;
  FoundCamera c;
  c.id = id;
  c.answersEveryId = answersEveryId;
  found_.push_back(c);
}

void CameraScan::lateAnswer(const Request& probe, const proto::AnswerBytes& a) {
  if (!running_ || !probing_) return;
  // The ID the probe carried, and the one the camera says it holds.
  const int asked = probe.frame.at(15);  // byte 15 of a command frame: the camera ID
  const int own = a[4];
  const bool oneToOne = a[0] == proto::kAccepted && a[5] == 0;
  // The ID is chosen as in answered(): the probed ID for a refusal or 1:1 mode, otherwise the one
  // the camera names. IDs outside ids_ are not recorded.
  const int id = a[0] != proto::kAccepted || oneToOne ? asked : own;
  if (std::find(ids_.begin(), ids_.end(), id) == ids_.end()) return;
  trace::info(trace::Area::Link, [&] {
    return "the answer of ID " + std::to_string(id) + " came after its wait: a camera is there";
  });
  found(id, oneToOne);
}

void CameraScan::readNext() {
  while (reading_ < found_.size() && step_ == 0 && found_[reading_].read) ++reading_;
  if (reading_ >= found_.size()) return finish("");
  FoundCamera& cam = found_[reading_];
  if (step_ == 0) {
    if (events.reading) events.reading(cam.id);
    // Moving IDUpDown makes the following reads go to this camera; finish puts the saved ID back.
    w_["IDUpDown"].setPosition(cam.id);
  }
  const int outstanding = owner_->outstanding;
  if (!w_.link.send({proto::kRead, proto::group::StatusBlock, kDetailItems[step_]}, owner_, tables::Easy) &&
      owner_->outstanding == outstanding)
    finish("nothing could be sent (a block transfer is in flight)");
}

void CameraScan::detailEnded(const RequestEnd& e) {
  if (e.how == Ending::Cancelled) {
    cancelled_ = true;
    return finish("");
  }
  // Losing the port, or a read that could not be sent, ends the scan; any other failed ending only
  // marks this camera unread.
  if (e.how == Ending::PortLost || e.how == Ending::NotSent) return finish(endingText(e.how));
  if (e.how != Ending::Answered) stepsOk_ = false;
  // The five reads run in kDetailItems order; the fields are taken from the controls only after
  // the last one.
  if (++step_ < std::size(kDetailItems)) return readNext();
  FoundCamera& cam = found_[reading_];
  cam.read = stepsOk_;
  if (stepsOk_) {
    cam.title = trimmedRight(w_["CName"].text());
    cam.tv = w_["TV"].caption();
    // Any caption not beginning with "Hi" counts as "Lo".
    cam.resolution = w_["Resolution"].caption().starts_with("Hi") ? "Hi" : "Lo";
  }
  ++reading_;
  step_ = 0;
  stepsOk_ = true;
  readNext();
}

void CameraScan::finish(const std::string& why) {
  // Only the first call acts, so a cancel after the end, or a late callback, changes nothing.
  if (!running_) return;
  running_ = false;
  stopped_ = why;
  w_["IDUpDown"].setPosition(savedId_);
  hold_.release();
  if (events.done) events.done();
}

std::string cameraLine(const FoundCamera& c) {
  std::string line = std::to_string(c.id) + "  ";
  line += c.read ? c.title + "  " + c.tv + "  " + c.resolution
                 : "(answered, but its title and picture could not be read)";
  if (c.answersEveryId) line += "  (1:1 mode: it answers every ID)";
  return line;
}

// Parses comma-separated IDs or inclusive ranges, for example "1,3-5" gives 1, 3, 4, 5 in that
// order. An empty part, such as an empty text or "1,", throws invalid_argument, as does an ID
// given twice, including by ranges that overlap.
std::vector<int> parseIdList(const std::string& text) {
  std::vector<int> ids;
  auto number = [&](const std::string& t) {
    // At most three digits, so stoi cannot overflow; a value such as "007" reads as 7.
    if (t.empty() || t.size() > 3 ||
        !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
      throw std::invalid_argument("'" + t + "' is no ID (0..255)");
    const int v = std::stoi(t);
    if (v > 255) throw std::invalid_argument("ID " + t + " is out of range (0..255)");
    return v;
  };
  auto add = [&](int id) {
    if (std::find(ids.begin(), ids.end(), id) != ids.end())
      throw std::invalid_argument("ID " + std::to_string(id) + " is given twice");
    ids.push_back(id);
  };
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = text.find(',', from);
    const std::string part = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    if (const std::size_t dash = part.find('-'); dash != std::string::npos) {
      const int a = number(part.substr(0, dash)), b = number(part.substr(dash + 1));
      if (a > b) throw std::invalid_argument("the range '" + part + "' runs backwards");
      for (int id = a; id <= b; ++id) add(id);
    } else {
      add(number(part));
    }
    if (comma == std::string::npos) return ids;
    from = comma + 1;
  }
}

}  // namespace z3u70
