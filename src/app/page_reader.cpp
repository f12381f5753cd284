#include "app/page_reader.h"

#include <charconv>
#include <stdexcept>

#include "platform/trace.h"
#include "status/read_scripts.h"

namespace z3u70 {

namespace {
constexpr const char* kPagePanels[] = {"Panel3", "Panel2", "Panel6", "Panel7", "Panel4", "Panel5"};
constexpr const char* kDrOff = "Camera Connection changed (DR OFF)";
constexpr int kEasyPage = 4;

// The text of MASK_POS as a decimal integer, failing as the platform's number
// parser does for anything else.
int parseDecimal(const std::string& text) {
  int v = 0;
  const char* b = text.data();
  const char* e = b + text.size();
  auto [ptr, ec] = std::from_chars(b, e, v);
  if (text.empty() || ec != std::errc() || ptr != e)
    throw std::invalid_argument("'" + text + "' is not a valid integer value");
  return v;
}
}  // namespace

PageReader::PageReader(ControlModel& controls, Link& link, Dialogs& dialogs, CursorService& cursor)
    : c_(controls), link_(link), dialogs_(dialogs), cursor_(cursor), note_(controls) {}

std::string PageReader::pageCaption(int page) const {
  const auto sheets = c_["PageControl1"].pages();
  if (page >= 0 && page < static_cast<int>(sheets.size()))
    return sheets[static_cast<std::size_t>(page)]->caption();
  return std::to_string(page);
}

void PageReader::ReLoadClick() {
  if (!link_.DR_check()) {
    dialogs_.messageBox(kDrOff, "Z3U70", Buttons::OkCancel);
    return;
  }
  c_["PageControl1"].setEnabled(false);
  setPagePanelsEnabled(false);
  PageSequence = c_["PageControl1"].activePage();
  Trans_init(PageSequence, 0);
}

void PageReader::Trans_init(int page, int k) {
  // A read started afresh (a recall's answer may start one while another
  // runs) takes the link over: the old one's answers no longer carry it on.
  ++run_;
  trace::info(trace::Area::Ui, [&] {
    return "page read started: \"" + pageCaption(page) + "\"" +
           (k > 0 ? " from step " + std::to_string(k + 1) : "");
  });
  hold_ = link_.hold("the \"" + pageCaption(page) + "\" page is being read");
  sendStep(page, k);
}

void PageReader::sendStep(int page, int k) {
  const auto& script = readScript(page);
  if (k < 0 || k >= static_cast<int>(script.size())) return endSequence();
  PageSequence = page;
  SequenceStep = k + 1;
  if (page == kEasyPage && k == 0)
    // The decoder disables these for a camera without white-balance controls.
    for (const char* n : {"wb_select", "AWB", "ATWBar", "AWBBar", "WB"})
      if (auto* c = c_.find(n)) c->setEnabled(true);
  const ReadStep& s = script[static_cast<std::size_t>(k)];
  std::vector<std::uint8_t> payload = s.payload;
  if (s.maskPosition) {
    int v = 0;
    try {
      v = parseDecimal(c_["MASK_POS"].text());
    } catch (const std::invalid_argument&) {
      // The page cannot be read with that position: free the link, then report.
      endSequence();
      throw;
    }
    payload.push_back(static_cast<std::uint8_t>(v & 0xFF));
  }
  const std::uint64_t run = run_;
  auto owner = makeOwner(OwnerKind::PageRead, "the \"" + pageCaption(page) + "\" page read",
                         [this, run, k](const RequestEnd& e) { stepEnded(e, run, k); });
  // A block in flight sends nothing: the page stays disabled until Cancel.
  link_.send(payload, owner, page);
}

void PageReader::stepEnded(const RequestEnd& e, std::uint64_t run, int step) {
  if (run != run_ || SequenceStep != step + 1) return;  // a read since replaced
  if (e.how != Ending::Answered && e.how != Ending::Refused && e.how != Ending::Unanswered)
    trace::info(trace::Area::Ui, [&] {
      return "page read of \"" + pageCaption(PageSequence) + "\" stopped at step " +
             std::to_string(step + 1) + " of " + std::to_string(readScript(PageSequence).size()) + " (" +
             e.request.text() + "): " + endingText(e.how);
    });
  switch (e.how) {
    case Ending::Answered:
    case Ending::Refused: return sendStep(PageSequence, step + 1);
    case Ending::Unanswered: return;
    case Ending::Cancelled: return endSequence();
    case Ending::GivenUp:
    case Ending::PortLost:
    case Ending::NotSent:
      // Nothing can be read now: the pages waiting go with this one.
      if (e.how == Ending::PortLost) droppedByPortLoss_ = queue_.bOrder();
      dropQueue();
      [[fallthrough]];
    case Ending::Lost:
      note_.say("The \"" + pageCaption(PageSequence) + "\" page read stopped at step " +
                std::to_string(step + 1) + ": " + endingText(e.how));
      return endSequence();
  }
}

void PageReader::endSequence() {
  trace::info(trace::Area::Ui, [this] { return "page read ended: \"" + pageCaption(PageSequence) + "\""; });
  SequenceStep = 0;
  ++run_;
  hold_.release();
  c_["PageControl1"].setEnabled(true);
  setPagePanelsEnabled(true);
  Trans_release();
}

void PageReader::setPagePanelsEnabled(bool on) {
  for (const char* n : kPagePanels) c_[n].setEnabled(on);
}

void PageReader::showOrder() {
  c_["Order"].setCaption(std::to_string(queue_.bOrder()));
}

void PageReader::dropQueue() {
  queue_.clear();
  showOrder();
}

void PageReader::Trans_release() {
  if (queue_.bOrder() == 0) {
    cursor_.nudgePointer();
    return;
  }
  // Hand the link to the oldest page request.
  PageSequence = queue_.takeOldest();
  showOrder();
  if (!link_.DR_check()) {
    dialogs_.messageBox(kDrOff, "W5N4QD", Buttons::OkCancel);
    return;
  }
  setPagePanelsEnabled(false);  // PageControl1 stays usable: further changes queue up
  SequenceStep = 0;
  Trans_init(PageSequence, 0);
}

void PageReader::CancelPushClick() {
  const std::uint64_t run = run_;
  const bool wasReading = reading();
  link_.cancelAll();  // the step in flight ends as cancelled, and with it the read
  if (!wasReading) return Trans_release();
  // A read whose step could not go out (a block in flight) ends here.
  if (run_ == run && reading()) endSequence();
}

void PageReader::PageControl1Change() {
  droppedByPortLoss_ = 0;
  if (SequenceStep == 0 && queue_.bOrder() == 0) {
    ReLoadClick();
    return;
  }
  queue_.push(c_["PageControl1"].activePage());
  showOrder();
}

}  // namespace z3u70
