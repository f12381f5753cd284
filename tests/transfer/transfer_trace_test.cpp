// Each transfer's start and end in the trace: which transfer, its file, how
// it ended and where it stopped.
#include <gtest/gtest.h>

#include "copy_rig.h"
#include "support/recording_trace.h"
#include "transfer/copy_page.h"

namespace z3u70::testing {
namespace {

// Keeps the text of the Transfer-area entries in the order they were recorded.
std::vector<std::string> transferLines(const RecordingTrace& t) {
  std::vector<std::string> out;
  for (const auto& e : t.entries)
    if (e.area == trace::Area::Transfer) out.push_back(e.text);
  return out;
}

TEST(TransferTrace, ACopyToTheFileIsTracedFromItsStartToItsEnd) {
  CopyRig rig;
  // At Info level the trace records each transfer's start and end lines.
  RecordingTrace t(rig.h.loop, trace::Level::Info);
  const std::string path = rig.dir.file("cam.dat");
  rig.h.dialogs.saveAnswers.push_back(path);
  // Camera->PC writes to the save path. Its end line quotes the page's result text exactly.
  rig.click("CtopOK2");
  EXPECT_EQ(transferLines(t), (std::vector<std::string>{
                                  "started: Camera->PC, file " + path,
                                  "ended: Camera->PC, complete: " + rig.result(),
                              }));
}

TEST(TransferTrace, AWriteCancelledPartwaySaysWhereItStopped) {
  CopyRig rig(115200);
  RecordingTrace t(rig.h.loop, trace::Level::Info);
  const std::string path = rig.file("other.dat", otherCameraFile());
  rig["VerifyAfterWrite"].userSetChecked(true);
  rig.h.dialogs.openAnswers.push_back(path);
  rig.mark();
  rig["ptocOk"].userClick();
  // Ten commands have been received when Cancel is clicked, so word 9 is in flight and only nine
  // count as written.
  rig.runUntilReceived(10);
  rig["CancelPush"].userClick();
  const auto lines = transferLines(t);
  // Exactly a start line and an end line. The dump shows the whole trace if not.
  ASSERT_EQ(lines.size(), 2u) << t.dump();
  EXPECT_EQ(lines[0], "started: PC->Camera(Single), file " + path + ", verify after");
  // rfind with position 0 matches only at the start, which makes it a starts-with test.
  EXPECT_EQ(lines[1].rfind("ended: PC->Camera(Single), stopped, 9 words written: ", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find("stopped at word 9 (0009): cancelled."), std::string::npos) << lines[1];
}

}  // namespace
}  // namespace z3u70::testing
