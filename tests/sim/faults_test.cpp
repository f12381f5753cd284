// Each fault of the simulated camera does what it says, and the tool's link
// survives it: the parser finds the next frame, supervision sends the
// command again, Cancel frees the link.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "link/wire_log.h"
#include "support/sim_harness.h"

namespace z3u70::testing {
namespace {

using sim::Fault;

constexpr int kTickMs = 50;
// The integer division rounds down when the wait is not a multiple of 50 ms. Loops below run one
// tick past this count so that a resend is sure to have happened.
constexpr int kTicksToResend = Link::kFirstWaitMs / kTickMs;  // a read unanswered for a second goes again

bool logHas(const std::string& log, const std::string& text) {
  return log.find(text) != std::string::npos;
}

// When the camera's first reply went out, from its wire log.
std::int64_t firstReplyUs(const std::string& log) {
  // Each line goes through the wire-log parser. The time returned is that of the first outgoing
  // Reply; -1 means no reply was logged, which fails the Delay check.
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (auto r = parseWireLine(line); r && r->outgoing && r->kind == WireKind::Reply) return r->firstUs;
  return -1;
}

TEST(SimulatedCameraFaults, EachFaultOnTheFirstEasyReplyIsSurvived) {
  using Seen = std::function<bool(const std::string& log, const std::vector<std::size_t>& writes)>;
  // In each case, onTheWire confirms the fault really reached the line, and messages lists the
  // dialogs the user must be shown, in order.
  struct Case {
    Fault fault;
    const char* name;
    Seen onTheWire;                     // the fault really happened
    int sendsOfFirstStep;               // 2: supervision had to send it again
    std::vector<std::string> messages;  // what the adjuster is shown
  };
  // The byte counts in these checks are measured against whole 19-byte replies. NoEtx writes 18
  // bytes, Split writes 7 and then 12, and AckNak writes two single bytes before the 19. For
  // Delay, the first reply must leave at or after 500 000 µs, which is 500 ms.
  const Case cases[] = {
      {Fault::Drop, "drop", [](auto& log, auto&) { return logHas(log, "# reply withheld"); }, 2, {}},
      {Fault::BadCrc,
       "bad CRC",
       [](auto& log, auto&) { return logHas(log, "out reply R0=A0 g=60 i=00 crc-error"); },
       2,
       {}},
      {Fault::NoEtx,
       "no ETX",
       [](auto& log, auto& w) { return logHas(log, "g=60 i=00 no-etx") && w[0] == 18; },
       2,
       {"sr_err1"}},
      {Fault::Noise, "noise", [](auto& log, auto&) { return logHas(log, "out noise"); }, 1, {}},
      {Fault::AckNak,
       "lone ACK and NAK",
       [](auto&, auto& w) { return w.size() > 2 && w[0] == 1 && w[1] == 1 && w[2] == 19; },
       1,
       {}},
      {Fault::Split, "split", [](auto&, auto& w) { return w.size() > 1 && w[0] == 7 && w[1] == 12; }, 1, {}},
      {Fault::BadStatus,
       "R0 not A0",
       [](auto& log, auto&) { return logHas(log, "out reply R0=A1 g=60 i=00"); },
       1,
       {" Error "}},
      {Fault::Delay, "delay", [](auto& log, auto&) { return firstReplyUs(log) >= 500'000; }, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own log and harness, so an armed fault or a count cannot carry over into
    // the next case.
    std::ostringstream log;
    sim::SimOptions options;
    options.log = &log;
    SimHarness h(options, false);
    int valid = 0;
    // Only incoming frames are counted, that is, replies the tool accepted.
    h.w().link.addWireTap([&valid](const WireFrame& f) { valid += f.outgoing ? 0 : 1; });
    h.sim->arm(c.fault);
    h.w().FormCreate();
    h.run();
    // Time is advanced past the resend wait so that a withheld or refused first step is sent again
    // and the sequence finishes.
    for (int t = 0; t < kTicksToResend + 1; ++t) h.loop.advance(kTickMs);

    EXPECT_TRUE(c.onTheWire(log.str(), h.cameraWrites)) << log.str();
    // 31 60 00 is the first status read of the Easy sequence, so this counts how often the faulted
    // step was sent.
    EXPECT_EQ(h.sim->count(0x31, 0x60, 0x00), c.sendsOfFirstStep);
    // The Easy read has 13 steps (12 status items and one EEPROM word), so a resend shows as 12 +
    // 2 = 14 commands.
    EXPECT_EQ(h.sim->stats().commands, 12 + c.sendsOfFirstStep);
    EXPECT_EQ(valid, 13);  // every step answered and taken
    EXPECT_FALSE(h.w().reader.reading());
    EXPECT_TRUE(h["PageControl1"].enabled());
    std::vector<std::string> shown;
    for (const auto& m : h.dialogs.messages) shown.push_back(m.text);
    EXPECT_EQ(shown, c.messages);
  }
}

TEST(SimulatedCameraFaults, SupervisionSendsAgainAfterASecond) {
  SimHarness h({}, false);
  h.sim->arm(Fault::Drop);
  h.w().FormCreate();
  h.run();
  // The clock stops 1 ms short of the resend: still one send, still reading.
  h.loop.advance(static_cast<std::int64_t>(kTicksToResend) * kTickMs - 1);
  EXPECT_EQ(h.sim->count(0x31, 0x60, 0x00), 1);
  EXPECT_TRUE(h.w().reader.reading());
  // One more millisecond crosses the wait and triggers the second send.
  h.loop.advance(1);
  EXPECT_EQ(h.sim->count(0x31, 0x60, 0x00), 2);
  h.run();
  EXPECT_FALSE(h.w().reader.reading());
}

TEST(SimulatedCameraFaults, EveryNthReplyFaultyStillCompletesTheSequence) {
  for (Fault f : {Fault::Drop, Fault::BadCrc, Fault::NoEtx}) {
    SCOPED_TRACE(static_cast<int>(f));
    SimHarness h({}, false);
    // Every fourth reply is spoiled, not only the first.
    h.sim->every(f, 4);
    h.w().FormCreate();
    // The loop is bounded at six resend periods and leaves early once reading stops.
    for (int t = 0; t < 6 * kTicksToResend && h.w().reader.reading(); ++t) h.loop.advance(kTickMs);
    EXPECT_FALSE(h.w().reader.reading());
    // Every fourth reply lost: 13 steps need 4 more sends.
    EXPECT_EQ(h.sim->stats().commands, 17);
  }
}

TEST(SimulatedCameraFaults, AOneTimeFaultSpoilsOnlyTheNthAnswerToWhatItNames) {
  // The Easy read: status items 00..0B, then the EEPROM word 0151.
  const struct {
    const char* name;
    sim::AnswerTo to;
    int n;
    const char* spoiled;  // the refused reply in the camera's log, or "" for none
  } rows[] = {
      {"third status read", {.prefix = {0x31, 0x60}}, 3, "R0=A1 g=60 i=02"},
      {"first EEPROM read", {.prefix = {0x31, 0x0C, 0x01, 0x51}}, 1, "R0=A1 g=0C i=01"},
      {"thirteenth answer of any kind", {}, 13, "R0=A1 g=0C i=01"},
      {"a write, which the read sends none of", {.prefix = {0x21}}, 1, ""},
      {"a block frame", {.prefix = {}, .block = true}, 1, ""},
      {"past the last status read", {.prefix = {0x31, 0x60}}, 13, ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::ostringstream log;
    sim::SimOptions options;
    options.log = &log;
    SimHarness h(options, false);
    // A once fault spoils only the n-th answer whose command starts with the prefix, or any block
    // frame when block is set.
    h.sim->once(Fault::BadStatus, r.to, r.n);
    h.w().FormCreate();
    h.run();
    int refused = 0;
    std::istringstream in(log.str());
    for (std::string line; std::getline(in, line);)
      if (line.find("R0=A1") != std::string::npos) {
        ++refused;
        EXPECT_NE(line.find(r.spoiled), std::string::npos) << line;
      }
    // A non-empty spoiled text means exactly one refused reply is expected; an empty one means
    // none.
    EXPECT_EQ(refused, *r.spoiled ? 1 : 0) << log.str();
  }
}

TEST(SimulatedCameraFaults, CancelFreesTheLinkAfterALostReply) {
  SimHarness h({}, false);
  h.sim->arm(Fault::Drop);
  h.w().FormCreate();
  h.run();
  // Trans_chk is false while the dropped step still waits for its reply.
  ASSERT_FALSE(h.w().link.Trans_chk());
  h["CancelPush"].userClick();
  EXPECT_TRUE(h.w().link.Trans_chk());
  EXPECT_TRUE(h["PageControl1"].enabled());

  // The link works again: a single command is answered, and nothing is
  // sent again for the abandoned step.
  int valid = 0;
  h.w().link.addWireTap([&valid](const WireFrame& f) { valid += f.outgoing ? 0 : 1; });
  // 31 1A 01 is a single command sent outside any sequence.
  ASSERT_TRUE(h.w().link.Trans_chk() && h.w().link.send({0x31, 0x1A, 0x01}));
  h.run();
  EXPECT_EQ(valid, 1);
  // Waiting past the resend time must not bring back the cancelled step: 31 60 00 stays at one
  // send.
  for (int t = 0; t < kTicksToResend + 1; ++t) h.loop.advance(kTickMs);
  EXPECT_EQ(h.sim->count(0x31, 0x60, 0x00), 1);
}

TEST(SimulatedCameraFaults, DsrOffStopsTheLoadUntilTheCameraIsBack) {
  SimHarness h;
  // The default harness has already run a load, so only the commands added from here on count.
  const int before = h.sim->stats().commands;
  h.sim->setDsr(false);
  h.w().reader.ReLoadClick();
  h.run();
  ASSERT_EQ(h.dialogs.messages.size(), 1u);
  EXPECT_EQ(h.dialogs.messages[0].text, "Camera Connection changed (DR OFF)");
  // With DSR off, the reload shows the dialog and sends nothing.
  EXPECT_EQ(h.sim->stats().commands, before);

  h.sim->setDsr(true);
  h.w().reader.ReLoadClick();
  h.run();
  // Once DSR is back, the full 13-step read goes through.
  EXPECT_EQ(h.sim->stats().commands, before + 13);
  EXPECT_FALSE(h.w().reader.reading());
}

TEST(SimulatedCameraFaults, BrokenCommandFramesGetNoReply) {
  SimHarness h;
  const int replies = h.sim->stats().replies;
  struct Case {
    const char* name;
    int byte;  // index of the byte to spoil
  };
  // Byte 18 lies in the CRC and byte 16 in the ETX, as the case names say.
  for (const Case& c : {Case{"CRC", 18}, Case{"ETX", 16}}) {
    SCOPED_TRACE(c.name);
    auto frame = makeCommandFrame({0x31, 0x1A, 0x01}, 1);
    // XOR with 0x40 flips one bit, so the frame is broken but keeps its length.
    frame[static_cast<std::size_t>(c.byte)] ^= 0x40;
    h.w().Comm1.Write(frame.data(), frame.size());
    h.run();
  }
  EXPECT_EQ(h.sim->stats().invalid, 2);
  EXPECT_EQ(h.sim->stats().replies, replies);
  // The camera is still in step with the line.
  const auto good = makeCommandFrame({0x31, 0x1A, 0x01}, 1);
  // A good frame right after the broken ones is answered, so the broken bytes did not leave the
  // camera mid-frame.
  h.w().Comm1.Write(good.data(), good.size());
  h.run();
  EXPECT_EQ(h.sim->stats().replies, replies + 1);
}

TEST(SimulatedCameraFaults, BlockFrameWritesTheEeprom) {
  SimHarness h;
  auto& image = h.w().shared.AdjustImage;
  for (std::size_t i = 0; i < image.size(); ++i)
    image[i] = static_cast<std::int32_t>(0x300 + i * 7);  // low byte sent
  // The block is sent and stays in flight until the loop runs.
  h.w().link.SohCommand(h.w().shared.AdjustImage);
  EXPECT_TRUE(h.w().link.blockInFlight());
  h.run();
  EXPECT_EQ(h.sim->stats().blocks, 1);
  EXPECT_FALSE(h.w().link.blockInFlight());
  for (unsigned a : {0u, 1u, 0x151u, 1023u}) {
    SCOPED_TRACE(a);
    // The EEPROM word at a takes image[2a] as its low byte and image[2a+1] as its high byte. For a
    // = 1: 0x300 + 14 = 0x30E gives the low byte 0x0E, and 0x300 + 21 = 0x315 gives the high byte
    // 0x15, so the word is 0x150E.
    const unsigned low = (0x300 + 2 * a * 7) & 0xFF, high = (0x300 + (2 * a + 1) * 7) & 0xFF;
    EXPECT_EQ(h.cam().eeprom[a], high << 8 | low);
  }
}

}  // namespace
}  // namespace z3u70::testing

namespace z3u70::testing {
namespace {

std::vector<std::uint8_t> readAll(SerialDevice& d) {
  std::vector<std::uint8_t> out(256);
  // At most 256 bytes are read, and the vector is cut down to the count returned.
  out.resize(d.read(out.data(), out.size()));
  return out;
}

TEST(SimulatedCameraLine, ANewConnectionTakesOverMidFrameAndTheCameraKeepsItsState) {
  ManualEventLoop loop;
  MemorySerialPair first(loop), second(loop);
  auto tool1 = first.takeA();
  auto tool2 = second.takeA();
  tool1->open();
  tool2->open();
  // The camera starts on the first pair; the second pair is attached to it later.
  sim::SimCamera camera(loop, first.takeB());

  const auto write = makeCommandFrame({0x21, 0x1A, 0x01, 6}, 1);
  tool1->write(write.data(), write.size());
  // Only the first 9 bytes of a second copy are sent.
  tool1->write(write.data(), 9);  // the connection breaks off inside a frame
  loop.runPending();
  // Only the complete frame is answered; the cut-off copy produces no reply.
  EXPECT_EQ(readAll(*tool1).size(), 19u);

  // After the switch, the partial bytes left from the first connection must neither corrupt the
  // next frame nor count as invalid.
  camera.attach(second.takeB());
  const auto read = makeCommandFrame({0x31, 0x1A, 0x01}, 1);
  tool2->write(read.data(), read.size());
  loop.runPending();
  const auto reply = readAll(*tool2);
  ASSERT_EQ(reply.size(), 19u);
  EXPECT_EQ(reply[4], 6);  // R3: the AGC written over the first connection
  EXPECT_EQ(camera.stats().invalid, 0);
}

}  // namespace
}  // namespace z3u70::testing
