// An answer on the line while the adjustment block is still going out. The
// camera's line is full-duplex: at 9600 baud the block is 2.1 s on the wire,
// and an answer the camera sends meanwhile (here the copy of the last EEPROM
// read's answer, 300 ms after it) reaches the tool before the camera has the
// block whole. It is not the block's answer: the reset that follows the
// block goes out only after the block's own answer, never while the camera
// may be writing the block into its EEPROM.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "link/codec.h"
#include "sim/sim_camera.h"
#include "transfer/copy_rig.h"

namespace z3u70::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Seen {
  bool outgoing;
  Bytes bytes;
  std::int64_t lastUs;  // the tool's clock
  WireRole role;
};

TEST(AnswerDuringBlock, TheLastReadsAnswerSentAgain300MsLaterArrivesWhileTheBlockIsOnTheWire) {
  CopyRig rig(9600);
  rig["VerifyAfterWrite"].userSetChecked(false);
  std::vector<Seen> seen;
  rig.h.w().link.addWireTap([&seen](const WireFrame& f) {
    seen.push_back({f.outgoing, Bytes(f.bytes, f.bytes + f.count), f.lastUs, f.role});
  });
  // Word 1023 is in no file: the block restore reads it last, then sends.
  rig.h.sim->once(sim::Fault::Twice, {.prefix = {0x31, 0x0C, 0x03, 0xFF}}, 1, 300);
  rig.h.dialogs.openAnswers.push_back(rig.file("other.dat", otherCameraFile()));
  rig["ptocOk2"].click();
  rig.runUntilDone();

  const auto block =
      std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.outgoing && s.bytes[0] == SOH; });
  ASSERT_NE(block, seen.end());
  ASSERT_EQ(block->bytes.size(), kBlockFrameSize);
  // Before it: the read of word 1023 and its answer.
  const auto answer =
      std::find_if(std::make_reverse_iterator(block), seen.rend(), [](const Seen& s) { return !s.outgoing; });
  ASSERT_NE(answer, seen.rend());
  ASSERT_EQ(Bytes(answer->bytes.begin() + 1, answer->bytes.begin() + 5), (Bytes{0xA0, 0x0C, 0x03, 0xFF}));
  // After it: the copy, then the block's own answer.
  std::vector<Seen> after;
  std::copy_if(block + 1, seen.end(), std::back_inserter(after), [](const Seen& s) { return !s.outgoing; });
  ASSERT_GE(after.size(), 2u);
  EXPECT_EQ(after[0].bytes, answer->bytes) << "the read's answer again, byte for byte";
  EXPECT_EQ(after[1].bytes[2], kBlockType) << "then the block's answer";

  // The copy left 300 ms after the answer and took 19.8 ms to come.
  const std::int64_t frameUs = 19 * 10'000'000 / 9600;
  // Each end seen on the millisecond after it.
  EXPECT_NEAR(after[0].lastUs - answer->lastUs, 300'000 + frameUs, 1000);
  // The camera had not had the whole block yet: 2053 bytes, 2.14 s.
  const std::int64_t blockUs = static_cast<std::int64_t>(kBlockFrameSize) * 10'000'000 / 9600;
  EXPECT_LT(after[0].lastUs, block->lastUs + blockUs);
  EXPECT_GT(after[1].lastUs, block->lastUs + blockUs);

  // The tool took the copy for nothing and the block's answer for the block.
  EXPECT_EQ(after[0].role, WireRole::Stray);
  EXPECT_EQ(after[1].role, WireRole::Answer);
  const auto blockAnswer = std::find_if(
      block + 1, seen.end(), [](const Seen& s) { return !s.outgoing && s.bytes[2] == kBlockType; });
  auto isReset = [](const Seen& s) { return s.outgoing && s.bytes[1] == 0xF1; };
  EXPECT_EQ(std::find_if(block + 1, blockAnswer, isReset), blockAnswer)
      << "no reset while the camera may still be taking the block";
  EXPECT_NE(std::find_if(blockAnswer, seen.end(), isReset), seen.end())
      << "the reset after the block's answer";
  EXPECT_NE(rig.result().find("the camera reset"), std::string::npos) << rig.result();
}

}  // namespace
}  // namespace z3u70::testing
