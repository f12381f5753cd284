#include "aflog/af_log.h"

#include <algorithm>

#include "aflog/af_line.h"
#include "link/protocol.h"
#include "platform/replace_file.h"
#include "platform/translate.h"

namespace z3u70 {

namespace {
using proto::kAccepted;
using proto::kRead;
constexpr int kStatusPanel = 3;  // where the status bar tells what did not go on
constexpr const char* kFilter = Z3U70_TR_NOOP("aflog", "データ(*.txt)|*.txt|全てのファイル|*.*");

std::string baseName(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

AfLog::AfLog(ControlModel& controls, Link& link, Dialogs& dialogs)
    : c_(controls), link_(link), dialogs_(dialogs) {
  c_["af_1tim"].onClick = [this] { af_1timClick(); };
  c_["af_smp_start"].onClick = [this] { af_smp_startClick(); };
  c_["af_smp_stop"].onClick = [this] { af_smp_stopClick(); };
  c_["af_clear"].onClick = [this] { af_clearClick(); };
  c_["af_save"].onClick = [this] { af_saveClick(); };
  queries_ = makeOwner(OwnerKind::Run, "AF sampling", [this](const RequestEnd& e) { queryEnded(e); });
}

void AfLog::queryEnded(const RequestEnd& e) {
  if (e.how == Ending::Answered || e.how == Ending::Refused || SamplingOn == 0) return;
  SamplingOn = 0;
  c_["StatusBar1"].setPanelText(kStatusPanel, std::string("AF sampling stopped: ") + endingText(e.how));
}

std::uint8_t AfLog::selectedGroup() const {
  return c_["af_sel"].itemIndex() == 1 ? proto::group::AfSample : proto::group::AfSampleFocus;
}

void AfLog::sendQuery(std::uint8_t group) {
  // The next sample is asked for the answer being listed; the first for the click.
  if (link_.answered())
    link_.followUp({kRead, group});
  else
    link_.send({kRead, group}, queries_);
}

int AfLog::lines() {
  const std::string& text = c_["Memo2"].text();
  if (text.size() != countedSize_) {
    counted_ = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    if (!text.empty() && text.back() != '\n') ++counted_;
    countedSize_ = text.size();
  }
  return counted_;
}

void AfLog::stopFull() {
  SamplingOn = 0;
  c_["StatusBar1"].setPanelText(kStatusPanel, "The AF list is full (" + std::to_string(kCapacity) +
                                                  " lines): Save it, then Clear it to sample on.");
}

void AfLog::af_1timClick() {
  SamplingOn = 0;
  if (!link_.Trans_chk()) return;
  if (full()) return stopFull();
  sendQuery(selectedGroup());
}

void AfLog::af_smp_startClick() {
  if (!link_.Trans_chk()) return;
  if (full()) return stopFull();
  SamplingOn = 1;
  sendQuery(selectedGroup());
}

// The answer still awaited is listed when it comes; no query follows it.
void AfLog::af_smp_stopClick() {
  SamplingOn = 0;
}

void AfLog::af_clearClick() {
  c_["Memo2"].setText("");
}

void AfLog::Trans_end_af_dbg() {
  if (link_.R(0) != kAccepted || link_.P(0) != kRead) return;
  const Request* answering = link_.answered();
  if (!answering || answering->owner != queries_) return;  // a read the page did not ask for
  std::array<std::uint8_t, 15> r{};
  for (int i = 0; i < 15; ++i) r[static_cast<std::size_t>(i)] = link_.R(i);
  const auto sample = afSampleFromReply(r);
  if (!sample) return;            // the page's own read, or another answer
  if (full()) return stopFull();  // an answer to a query sent before the list filled
  const int before = lines();
  Control& memo = c_["Memo2"];
  // A typed last line without its line end gets one, so the sample starts a line.
  if (!memo.text().empty() && memo.text().back() != '\n') memo.setText(memo.text() + "\r\n");
  memo.addLine(afLine(*sample));
  countedSize_ = memo.text().size();
  counted_ = before + 1;
  if (full()) return stopFull();
  // The kind of a running sampling follows the answer, not the choice shown.
  if (SamplingOn == 1) sendQuery(r[1]);
}

void AfLog::af_saveClick() {
  const auto path = dialogs_.saveFile(trText("aflog", kFilter));
  if (!path) return;
  // The list exactly as shown: every line ends in CR LF, the last one too.
  std::string text;
  for (const auto& line : c_["Memo2"].lines()) text += line + "\r\n";
  ReplaceOptions options;
  options.mayOverwrite = [this, &path] {
    return dialogs_.messageBox(trText("aflog", "Do you really want to over write ") + baseName(*path) + "?",
                               "Confirm", Buttons::YesNo) == Answer::Yes;
  };
  const ReplaceResult saved = replaceFile(*path, text, options);
  if (saved.status == ReplaceResult::Status::Kept) return;
  if (!saved.written()) {
    dialogs_.messageBox("File write Error occured\n" + *path + "\n" + saved.why, "File.ERR",
                        Buttons::AbortRetryIgnore);
    return;
  }
  // Named only once it holds the list: a failed save leaves the old name.
  c_["af_fname"].setCaption(*path);
}

}  // namespace z3u70
