// The wire log: its lines read back as written, and the simulated camera's
// log and line timing are what a measurement needs.
#include "link/wire_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "link/wire_recorder.h"
#include "support/sim_harness.h"

namespace z3u70::testing {
namespace {

// Keeps, in log order, every line that parseWireLine accepts and drops remarks, blank lines and
// anything else it refuses, so the counts below are of frames only.
std::vector<WireRecord> records(const std::string& log) {
  std::vector<WireRecord> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (auto r = parseWireLine(line)) out.push_back(*r);
  return out;
}

TEST(WireLog, LinesReadBackAsWritten) {
  // Payload 31 60 0B with id 1; the decoded text shows that id as "id=01".
  const auto command = makeCommandFrame({0x31, 0x60, 0x0B}, 1);
  auto brokenCommand = command;
  // Flipping one bit of byte 17 must leave a frame that still reads back as a command but decodes
  // as "crc-error" and is marked broken.
  brokenCommand[17] ^= 1;
  std::array<std::uint8_t, kReplyBodySize> body{0xA0, 0x60, 0x0B};
  const auto reply = makeReplyFrame(body);
  std::vector<std::uint8_t> noEtx(reply.begin(), reply.end());
  // Dropping byte 16 of the reply must decode as "no-etx"; the frame still has to read back byte
  // for byte.
  noEtx.erase(noEtx.begin() + 16);
  const std::vector<std::uint8_t> ack{ACK}, noise{0x00, 0x7E};
  std::vector<std::int32_t> image(2048, 0x11);
  const auto block = makeBlockFrame(image.data());

  // Each case gives one frame's bytes, who logs it and in which direction. decoded is only a piece
  // of text the line must contain; kind and broken are what parsing must report.
  struct Case {
    const char* name;
    WireSide side;
    bool outgoing;
    std::vector<std::uint8_t> bytes;
    WireKind kind;
    bool broken;
    const char* decoded;
  };
  const Case cases[] = {
      {"tool's command",
       WireSide::Tool,
       true,
       {command.begin(), command.end()},
       WireKind::Command,
       false,
       "out cmd read g=60 i=0B id=01 |"},
      {"camera's command",
       WireSide::Camera,
       false,
       {command.begin(), command.end()},
       WireKind::Command,
       false,
       "in cmd read g=60 i=0B id=01 |"},
      {"command with bad CRC",
       WireSide::Camera,
       false,
       {brokenCommand.begin(), brokenCommand.end()},
       WireKind::Command,
       true,
       "crc-error |"},
      {"camera's reply",
       WireSide::Camera,
       true,
       {reply.begin(), reply.end()},
       WireKind::Reply,
       false,
       "out reply R0=A0 g=60 i=0B |"},
      {"tool's reply",
       WireSide::Tool,
       false,
       {reply.begin(), reply.end()},
       WireKind::Reply,
       false,
       "in reply"},
      {"reply without ETX", WireSide::Tool, false, noEtx, WireKind::Reply, true, "no-etx |"},
      {"ACK", WireSide::Tool, false, ack, WireKind::Ack, false, "in ack 1 byte |"},
      {"noise", WireSide::Camera, true, noise, WireKind::Noise, false, "out noise 2 bytes |"},
      {"block", WireSide::Tool, true, block, WireKind::Block, false, "out block type=75 len=2048 |"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Times are in microseconds: 1'500'002 must print as seconds with six decimals, "1.500002",
    // and 12'345'678 as "12.345678", with the first byte's time before the last byte's.
    const std::string line =
        formatWireLine(c.side, c.outgoing, c.bytes.data(), c.bytes.size(), 1'500'002, 12'345'678);
    EXPECT_NE(line.find(c.decoded), std::string::npos) << line;
    // rfind from position 0 can match only at the start, so this checks that the line begins with
    // both times.
    EXPECT_EQ(line.rfind("1.500002 12.345678 ", 0), 0u) << line;
    const auto r = parseWireLine(line);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->firstUs, 1'500'002);
    EXPECT_EQ(r->lastUs, 12'345'678);
    EXPECT_EQ(r->outgoing, c.outgoing);
    EXPECT_EQ(r->kind, c.kind);
    EXPECT_EQ(r->broken, c.broken);
    // The bytes read back equal the bytes written, broken frames included.
    EXPECT_EQ(r->bytes, c.bytes);
  }
  // Refused: an empty line, a remark, times without six decimals, and times that are not numbers.
  for (const char* other : {"", "# device attached", "1.0 2.0 in cmd |", "x y in cmd read | 02"})
    EXPECT_FALSE(parseWireLine(other)) << other;
}

TEST(WireLog, TimesAtTheEndsOfTheRangeReadBackAndBeyondItAreRefused) {
  const std::uint8_t noise[] = {0x00};
  // Both ends of the int64 range, one above the minimum, and -1, whose whole-second part is zero,
  // so its minus sign must be written apart from the seconds.
  for (std::int64_t us :
       {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min() + 1,
        std::int64_t{-1}, std::numeric_limits<std::int64_t>::max()}) {
    const std::string line = formatWireLine(WireSide::Tool, false, noise, 1, us, us);
    const auto r = parseWireLine(line);
    ASSERT_TRUE(r) << line;
    EXPECT_EQ(r->firstUs, us);
    EXPECT_EQ(r->lastUs, us);
  }
  // The minimum has no positive counterpart in int64, yet its text must still be exact.
  EXPECT_EQ(formatWireLine(WireSide::Tool, false, noise, 1, std::numeric_limits<std::int64_t>::min(), 0)
                .rfind("-9223372036854.775808 ", 0),
            0u);
  // Each refused line comes with a piece of the reason parseWireLine must give: one microsecond
  // past either end, far past the range, wrong decimals, a doubled sign, an unknown direction or
  // kind, and a one-digit byte.
  const struct {
    const char* line;
    const char* why;
  } refused[] = {
      {"-9223372036854.775809 0.000000 in noise 0 bytes |",
       "time '-9223372036854.775809' is beyond the 64-bit range of microseconds"},
      {"0.000000 9223372036854.775808 in noise 0 bytes |",
       "time '9223372036854.775808' is beyond the 64-bit range of microseconds"},
      {"99999999999999999.000000 0.000000 in noise 0 bytes |", "is beyond the 64-bit range"},
      {"99999999999999999999999.000000 0.000000 in noise 0 bytes |", "is beyond the 64-bit range"},
      {"1.5 0.000000 in noise 0 bytes |", "time '1.5' is not seconds with six decimals"},
      {"--1.000000 0.000000 in noise 0 bytes |", "is not seconds with six decimals"},
      {"0.000000 0.000000 up noise 0 bytes |", "the direction is not 'in' or 'out'"},
      {"0.000000 0.000000 in frame 0 bytes |", "no such kind of frame"},
      {"0.000000 0.000000 in noise 1 byte | 0", "a byte is not two hexadecimal digits"},
  };
  for (const auto& r : refused) {
    std::string why;
    EXPECT_FALSE(parseWireLine(r.line, &why)) << r.line;
    EXPECT_NE(why.find(r.why), std::string::npos) << r.line << ": " << why;
  }
  // A remark is refused without a reason: the stale text must be cleared to empty, so a caller can
  // tell a remark from a bad line.
  std::string why = "stale";
  EXPECT_FALSE(parseWireLine("# a remark", &why));
  EXPECT_EQ(why, "");
}

TEST(WireLog, CameraLogsTheEasySequenceFramePerFrame) {
  std::ostringstream log;
  sim::SimOptions options;
  options.log = &log;
  SimHarness h(options);
  const auto r = records(log.str());
  // 26 records are the 13 exchanges of the sequence, a command and a reply each.
  ASSERT_EQ(r.size(), 26u);
  for (std::size_t i = 0; i < r.size(); ++i) {
    SCOPED_TRACE(i);
    const bool command = i % 2 == 0;
    EXPECT_EQ(r[i].kind, command ? WireKind::Command : WireKind::Reply);
    // The camera writes this log, so a command comes in (outgoing false) and its reply goes out.
    EXPECT_EQ(r[i].outgoing, !command);
    EXPECT_FALSE(r[i].broken);
    // Exchanges 0 to 11 read items 0 to 11 of group 60; the thirteenth reads 0C 01.
    const std::uint8_t step = static_cast<std::uint8_t>(i / 2);
    const std::vector<std::uint8_t> expect =
        step < 12 ? std::vector<std::uint8_t>{0x31, 0x60, step} : std::vector<std::uint8_t>{0x31, 0x0C, 0x01};
    // The payload starts one byte into the frame, hence begin() + 1.
    if (command) EXPECT_TRUE(std::equal(expect.begin(), expect.end(), r[i].bytes.begin() + 1));
  }
}

TEST(WireLog, PacedLineTakesTheWireTimeOfEveryByte) {
  // 9600 baud, 10 bits a byte: 19 bytes take 19.79 ms each way.
  std::ostringstream log;
  sim::SimOptions options;
  options.baud = 9600;
  options.log = &log;
  SimHarness h(options, false);
  int replies = 0;
  // Counts frames coming in to the tool, that is, the camera's replies.
  h.w().link.addWireTap([&replies](const WireFrame& f) { replies += f.outgoing ? 0 : 1; });
  h.w().FormCreate();
  h.run();
  // The command and its reply take 19.79 ms each, 39.58 ms together: at 38 ms the reply has not
  // fully arrived, at 42 ms it has.
  h.loop.advance(38);
  EXPECT_EQ(replies, 0);
  h.loop.advance(4);
  EXPECT_EQ(replies, 1);
  // At most 2000 steps of 1 ms, ending as soon as the reader has finished.
  for (int t = 0; t < 2000 && h.w().reader.reading(); ++t) h.loop.advance(1);
  EXPECT_FALSE(h.w().reader.reading());

  const auto r = records(log.str());
  ASSERT_EQ(r.size(), 26u);
  // A frame's first and last bytes are 18 byte times apart, each 1041 µs (10 bits at 9600 baud,
  // rounded down): at least 18738 µs.
  for (const auto& rec : r) EXPECT_GE(rec.lastUs - rec.firstUs, 18 * 1041) << rec.firstUs;
  // 13 exchanges of 2 x 19 bytes cannot go faster than the line.
  EXPECT_GE(r.back().lastUs - r.front().firstUs, 13 * 38 * 1041);
}

}  // namespace
}  // namespace z3u70::testing

namespace z3u70::testing {
namespace {

// The tool's own log: a header per run, and for a reply the times of its
// first and last byte as they came in over the paced line.
TEST(ToolWireLog, EachRunHasAHeaderAndRepliesTakeTheirTimeOnTheLine) {
  // A file in the test's temporary directory; removing it first leaves only these two runs in it.
  const std::string path = ::testing::TempDir() + "tool-wire.log";
  std::remove(path.c_str());
  // Each run opens the same path again; two headers afterwards show that opening appends rather
  // than replaces.
  for (int run = 0; run < 2; ++run) {
    sim::SimOptions o;
    o.baud = 9600;
    SimHarness h(o, false);
    std::string why;
    auto rec = WireRecorder::open(path, why);
    ASSERT_TRUE(rec) << why;
    // Writes the run's header, which must begin "# run of the test on COM1, ", and records the
    // link's frames from then on.
    rec->start(h.w().link, "the test");
    h.w().FormCreate();
    for (int t = 0; t < 2000 && h.w().reader.reading(); ++t) h.loop.advance(1);
  }
  std::ifstream in(path);
  int headers = 0, replies = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("# run of the test on COM1, ", 0) == 0) ++headers;
    const auto r = parseWireLine(line);
    // Only lines that parse as replies are counted; headers and other frames are skipped.
    if (!r || r->kind != WireKind::Reply) continue;
    ++replies;
    // 19 bytes of 10 bits at 9600 baud: the last comes about 19 ms after the first.
    EXPECT_GE(r->lastUs - r->firstUs, 15000) << line;
  }
  EXPECT_EQ(headers, 2);
  // 13 replies a run, two runs.
  EXPECT_EQ(replies, 26);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace z3u70::testing
