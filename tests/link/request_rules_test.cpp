// The rules a request is held to by its kind, what lets a running command
// go, and the wait the link learns from the camera's answers.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "link/request_kind.h"
#include "link/wait_estimator.h"

namespace z3u70::testing {

TEST(RequestKinds, EachCommandWaitsAsItsKindSays) {
  const struct {
    std::vector<std::uint8_t> payload;
    RequestKind kind;
    int firstWaitMs;  // 0: learnt
    int waits;
    bool resend, optional, awaited, learns;
  } rows[] = {
      {{0x31, 0x60, 0x00}, RequestKind::Command, 0, 3, true, false, true, true},
      {{0x21, 0x1A, 0x01, 0x05}, RequestKind::Command, 0, 3, true, false, true, true},
      // Answered when the adjustment is done: a minute, once, never again.
      {{0x21, 0x46}, RequestKind::LensAdjustWait, durations::kAdjustWaitMs, 1, false, false, true, false},
      // A read of the wait group is an ordinary command.
      {{0x31, 0x46}, RequestKind::Command, 0, 3, true, false, true, true},
      // The camera restarts: an answer, if any, comes at once; nothing waits behind it.
      {{0xF1}, RequestKind::Reset, durations::kOptionalAnswerMs, 1, false, true, false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.payload));
    proto::PayloadBytes p{};
    std::copy(row.payload.begin(), row.payload.end(), p.begin());
    const RequestKind kind = commandKind(p);
    EXPECT_EQ(static_cast<int>(kind), static_cast<int>(row.kind));
    const WaitRule& rule = waitRule(kind);
    EXPECT_EQ(rule.firstWaitMs, row.firstWaitMs);
    EXPECT_EQ(rule.waits, row.waits);
    EXPECT_EQ(rule.resend, row.resend);
    EXPECT_EQ(rule.optionalAnswer, row.optional);
    EXPECT_EQ(rule.awaited, row.awaited);
    EXPECT_EQ(rule.learns, row.learns);
  }
  // The block waits for the camera to write 2 KB into its EEPROM; a probe
  // brings its own wait and is never given up.
  EXPECT_EQ(waitRule(RequestKind::Block).firstWaitMs, durations::kBlockWaitMs);
  EXPECT_FALSE(waitRule(RequestKind::Block).learns);
  EXPECT_TRUE(waitRule(RequestKind::Probe).optionalAnswer);
  EXPECT_TRUE(waitRule(RequestKind::Probe).awaited);
  EXPECT_FALSE(waitRule(RequestKind::Probe).resend);
}

TEST(RequestKinds, ADriveIsLetGoByItsOwnStop) {
  const struct {
    std::vector<std::uint8_t> payload;
    std::optional<std::vector<std::uint8_t>> release;
    bool isRelease;
  } rows[] = {
      {{0x21, 0x55, 0x00, 0x01}, std::vector<std::uint8_t>{0x21, 0x55, 0x00, 0x00}, false},  // zoom tele
      {{0x21, 0x55, 0x00, 0x02}, std::vector<std::uint8_t>{0x21, 0x55, 0x00, 0x00}, false},  // zoom wide
      {{0x21, 0x55, 0x01, 0x01}, std::vector<std::uint8_t>{0x21, 0x55, 0x01, 0x00}, false},  // focus near
      {{0x21, 0x55, 0x00, 0x00}, std::nullopt, true},                                        // the zoom stop
      {{0x21, 0x55, 0x01, 0x00}, std::nullopt, true},                                        // the focus stop
      {{0x31, 0x55, 0x00, 0x01}, std::nullopt, false},                                       // a read
      {{0x21, 0x45, 0x00, 0x12, 0x00}, std::nullopt, false},  // a lens target ends itself
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.payload));
    proto::PayloadBytes p{};
    std::copy(row.payload.begin(), row.payload.end(), p.begin());
    const auto release = releaseOf(p);
    ASSERT_EQ(release.has_value(), row.release.has_value());
    if (release) {
      proto::PayloadBytes want{};
      std::copy(row.release->begin(), row.release->end(), want.begin());
      EXPECT_EQ(*release, want);
      EXPECT_TRUE(isRelease(*release));
    }
    EXPECT_EQ(isRelease(p), row.isRelease);
  }
}

TEST(WaitEstimator, LearnsTheWaitFromTheAnswersAndBacksOffWhenOneIsOverdue) {
  WaitEstimator w;
  EXPECT_EQ(w.waitMs(), durations::kFirstWaitMs) << "nothing known yet";
  // A quick camera: the wait never falls below the least wait.
  for (int i = 0; i < 20; ++i) w.sample(40);
  EXPECT_EQ(w.waitMs(), durations::kMinWaitMs);
  // A slow one: mean plus four variances, learnt over a few answers.
  WaitEstimator slow;
  for (int i = 0; i < 30; ++i) slow.sample(3000);
  EXPECT_GT(slow.waitMs(), 3000);
  EXPECT_LE(slow.waitMs(), 3200);
  // Each overdue answer doubles it, up to the longest wait.
  const int learnt = slow.waitMs();
  slow.backOff();
  EXPECT_EQ(slow.waitMs(), 2 * learnt);
  slow.backOff();
  EXPECT_EQ(slow.waitMs(), durations::kMaxWaitMs);
  // Once the camera is given up on, the next command starts from what it taught.
  slow.afterGiveUp();
  EXPECT_LE(slow.waitMs(), 3200);
  WaitEstimator never;
  never.backOff();
  never.afterGiveUp();
  EXPECT_EQ(never.waitMs(), durations::kFirstWaitMs);
}

TEST(WaitEstimator, KeepsTheQuickestAnswerAndForgetsItWithThePort) {
  const struct {
    const char* name;
    std::vector<std::int64_t> turnaroundsUs;
    std::int64_t soonestUs;
  } rows[] = {
      {"nothing known", {}, 0},
      {"a slow first answer, then quick ones", {500'000, 41'000, 40'000, 60'000}, 30'000},
      {"a camera that answers at once (a clock that did not move)", {40'000, 0}, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    WaitEstimator w;
    for (auto us : row.turnaroundsUs) w.turnaround(us);
    EXPECT_EQ(w.soonestAnswerUs(), row.soonestUs);
    w.forgetTurnaround();
    EXPECT_EQ(w.soonestAnswerUs(), 0);
  }
}

}  // namespace z3u70::testing
