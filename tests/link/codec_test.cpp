// The frames on the camera line, their CRC and the byte-by-byte reassembly of
// replies, as pure functions over bytes.
#include "link/codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/hex.h"

namespace z3u70 {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The characters become bytes without any terminating zero.
Bytes ascii(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

// crc_calc returns a running accumulator. Feeding two zero bytes after the data flushes it into
// the finished 16-bit value, which the Crc tests require to equal frameCrc for the same bytes.
std::uint16_t finished(const Bytes& b) {
  static constexpr std::uint8_t zeros[2] = {0, 0};
  return static_cast<std::uint16_t>(crc_calc(crc_calc(0, b.data(), b.size()), zeros, 2));
}

// "123456789" must give 0xBB3D, the CRC-16/ARC check value, and no bytes at all must give 0.
TEST(Crc, MatchesTheCrc16ArcCheckValues) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::uint16_t crc;
  } cases[] = {
      {"ASCII 1 2 3", ascii("123"), 0xBA04},
      {"ASCII 1 to 9", ascii("123456789"), 0xBB3D},
      {"nothing", {}, 0x0000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(finished(c.bytes), c.crc);
    EXPECT_EQ(frameCrc(c.bytes.data(), c.bytes.size()), c.crc);
  }
}

// Every cut from 0 to 9 is tried, including an empty first or second piece. So carrying the
// accumulator into the next call must add nothing of its own.
TEST(Crc, AnAccumulatorCarriedAcrossPiecesGivesTheSameResultAsOnePass) {
  const Bytes all = ascii("123456789");
  const std::uint32_t whole = crc_calc(0, all.data(), all.size());
  for (std::size_t cut = 0; cut <= all.size(); ++cut) {
    SCOPED_TRACE(cut);
    const std::uint32_t first = crc_calc(0, all.data(), cut);
    EXPECT_EQ(crc_calc(first, all.data() + cut, all.size() - cut), whole);
  }
}

// Nineteen bytes: STX, fourteen payload bytes (the three given and eleven zeros), the id 1, ETX,
// then the CRC with the high byte 0xD3 before the low byte 0x1E.
TEST(CommandFrame, LaysOutPayloadIdEtxAndCrcHighByteFirst) {
  const Bytes expected = {0x02, 0x31, 0x0A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                          0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x03, 0xD3, 0x1E};
  const auto f = makeCommandFrame({0x31, 0x0A, 0x01}, 1);
  EXPECT_EQ(Bytes(f.begin(), f.end()), expected);
}

// Count 15 is beyond the fourteen payload bytes, so the first cleared index stays 14 and no
// payload byte is cleared. Counts 1 and 3 keep exactly that many stale 0xEE bytes.
TEST(CommandFrame, ClearsEveryPayloadByteFromTheCountOnAndCoversTheIdInItsCrc) {
  struct Case {
    int count;
    std::uint8_t id;
    int firstCleared;  // payload index
  } cases[] = {{3, 1, 3}, {1, 0, 1}, {14, 0xFF, 14}, {15, 7, 14}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    CommandBytes f;
    f.fill(0xEE);  // an earlier, longer command left its bytes behind
    sealCommandFrame(f, c.count, c.id);
    EXPECT_EQ(f[0], STX);
    for (int p = 0; p < static_cast<int>(kPayloadSize); ++p)
      EXPECT_EQ(f[static_cast<std::size_t>(p) + 1], p < c.firstCleared ? 0xEE : 0x00) << "P" << p;
    EXPECT_EQ(f[15], c.id);
    EXPECT_EQ(f[16], ETX);
    // The CRC covers indices 1 to 16, that is the payload, the id and the ETX, but not the STX.
    const std::uint16_t crc = frameCrc(f.data() + 1, 16);
    EXPECT_EQ(f[17], crc >> 8);
    EXPECT_EQ(f[18], crc & 0xFF);
  }
}

// 2053 bytes: SOH, the type byte, 2048 data bytes, ETX and two CRC bytes. Only each entry's low
// byte is sent, so i * 7 wraps modulo 256 and the entry -1 becomes 0xFF.
TEST(BlockFrame, CarriesTheLowByteOfEachImageEntryBetweenTypeAndEtx) {
  std::vector<std::int32_t> image(kBlockDataSize);
  for (std::size_t i = 0; i < image.size(); ++i)
    image[i] = static_cast<std::int32_t>(0x12345600u + i * 7);  // high bits must not leak
  image[5] = -1;

  const Bytes f = makeBlockFrame(image.data());
  ASSERT_EQ(f.size(), 2053u);
  EXPECT_EQ(f[0], SOH);
  EXPECT_EQ(f[1], 0x75);
  for (std::size_t i = 0; i < kBlockDataSize; ++i)
    ASSERT_EQ(f[2 + i], i == 5 ? 0xFF : static_cast<std::uint8_t>(i * 7)) << i;
  EXPECT_EQ(f[2050], ETX);
  // The CRC covers the type byte, the data and the ETX.
  const Bytes covered(f.begin() + 1, f.begin() + 2051);
  // Indices 1 to 2050 are fed to the finished CRC, and the result is compared high byte first at
  // 2051 and 2052.
  const std::uint16_t crc = finished(covered);
  EXPECT_EQ(f[2051], crc >> 8);
  EXPECT_EQ(f[2052], crc & 0xFF);
}

// The three block types map to their lengths. Type 0x00 gives 2048, the same as 0x75.
TEST(BlockFrame, TypeByteDecidesTheDataLength) {
  const std::pair<std::uint8_t, std::size_t> cases[] = {
      {0x73, 1024}, {0x74, 1536}, {0x75, 2048}, {0x00, 2048}};
  for (auto [type, length] : cases) EXPECT_EQ(blockDataLength(type), length) << int(type);
}

// --- reply parser --------------------------------------------------------

Bytes reply(std::array<std::uint8_t, kReplyBodySize> body) {
  // A reply frame is STX at index 0, the fifteen body bytes at 1 to 15, ETX at 16 and the CRC at
  // 17 and 18. withBadCrc and withoutEtx rely on this layout.
  auto f = makeReplyFrame(body);
  return Bytes(f.begin(), f.end());
}

// kBodyA fills all fifteen body bytes, so the piece-by-piece test cuts through real data
// everywhere.
const std::array<std::uint8_t, kReplyBodySize> kBodyA = {0xA0, 0x60, 0x03, 1, 2,  3,  4, 5,
                                                         6,    7,    8,    9, 10, 11, 12};
// kBodyB gives five bytes; the other ten are zero.
const std::array<std::uint8_t, kReplyBodySize> kBodyB = {0xA0, 0x0A, 0x01, 0x00, 0x40};
// STX and ETX values inside the body are data.
const std::array<std::uint8_t, kReplyBodySize> kBodyStx = {0xA0, 0x02, 0x02, 0x03, 0x02, 0x01, 0x02};

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Flipping the lowest bit of the CRC's low byte leaves the frame shaped right but wrong in its
// CRC.
Bytes withBadCrc(Bytes f) {
  f[18] ^= 0x01;
  return f;
}

// 0x55 stands where the ETX belongs, so the frame has its full length but no end marker.
Bytes withoutEtx(Bytes f) {
  f[16] = 0x55;
  return f;
}

// What the parser made of a stream: 'F' + the body for each frame, 'E' for
// each missing ETX.
std::vector<std::string> parse(const Bytes& stream) {
  // One parser is fed the whole stream, so state carries from one reply into the next, as on the
  // line.
  ReplyParser p;
  std::vector<std::string> events;
  for (auto b : stream) {
    switch (p.feed(b)) {
      case ReplyParser::Result::Frame:
        // The body is read from index 1 of the parsed frame, past the STX.
        events.push_back("F" + hex_bytes(p.frame().data() + 1, kReplyBodySize));
        EXPECT_EQ(p.replyEnd(), ETX);
        break;
      case ReplyParser::Result::MissingEtx: events.push_back("E"); break;
      case ReplyParser::Result::None: break;
    }
  }
  return events;
}

std::string F(const std::array<std::uint8_t, kReplyBodySize>& body) {
  return "F" + hex_bytes(body.data(), body.size());
}

// In the cut-short case, the parser takes 0x02 0xA0 0x60 and then the first sixteen bytes of reply
// B as one frame. Its ETX position holds B's body byte 12, which is 0, so it reports "E". B's tail
// is then passed over and reply A is read whole.
TEST(ReplyParser, ReassemblesRepliesAndDropsBrokenOnes) {
  struct Case {
    const char* what;
    Bytes stream;
    std::vector<std::string> events;
  } cases[] = {
      {"one reply", reply(kBodyA), {F(kBodyA)}},
      {"two replies back to back", cat({reply(kBodyA), reply(kBodyB)}), {F(kBodyA), F(kBodyB)}},
      {"line noise and stray ACK/NAK before a reply",
       cat({{0x00, 0xFF, 0x06, 0x15, 0x03, 0x06}, reply(kBodyB)}),
       {F(kBodyB)}},
      {"a lone ACK", {0x06}, {}},
      {"a lone NAK", {0x15}, {}},
      {"STX and ETX values inside the body", reply(kBodyStx), {F(kBodyStx)}},
      {"bad CRC: dropped silently, the next reply is read",
       cat({withBadCrc(reply(kBodyA)), reply(kBodyB)}),
       {F(kBodyB)}},
      {"missing ETX: reported once, the next STX starts afresh",
       cat({withoutEtx(reply(kBodyA)), reply(kBodyB)}),
       {"E", F(kBodyB)}},
      {"a reply cut short swallows the start of the next; the one after is read",
       cat({{0x02, 0xA0, 0x60}, reply(kBodyB), reply(kBodyA)}),
       {"E", F(kBodyA)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(parse(c.stream), c.events);
  }
}

// The two loops feed the same parser with a split at every place. Each byte before the last must
// return None, and only the final CRC byte completes the frame.
TEST(ReplyParser, KeepsItsStateBetweenPiecesOfAReply) {
  const Bytes f = reply(kBodyA);
  for (std::size_t cut = 1; cut < f.size(); ++cut) {
    SCOPED_TRACE(cut);
    ReplyParser p;
    for (std::size_t i = 0; i < cut; ++i) ASSERT_EQ(p.feed(f[i]), ReplyParser::Result::None);
    for (std::size_t i = cut; i + 1 < f.size(); ++i) ASSERT_EQ(p.feed(f[i]), ReplyParser::Result::None);
    EXPECT_EQ(p.feed(f.back()), ReplyParser::Result::Frame);
    EXPECT_EQ(p.R(2), 0x03);
    // replyCrc reads the two CRC bytes high byte first.
    EXPECT_EQ(p.replyCrc(), f[17] << 8 | f[18]);
  }
}

// After reset the first ten bytes of reply A are forgotten, and the tail of A fed next yields no
// frame before reply B is read.
TEST(ReplyParser, ResetDropsAFrameInProgress) {
  ReplyParser p;
  const Bytes f = reply(kBodyA);
  for (std::size_t i = 0; i < 10; ++i) p.feed(f[i]);
  p.reset();
  EXPECT_EQ(p.state(), ReplyParser::State::Idle);
  EXPECT_EQ(parse(cat({Bytes(f.begin() + 10, f.end()), reply(kBodyB)})), std::vector<std::string>{F(kBodyB)});
}

// --- the camera's side: command frames as the simulated camera reads them --

TEST(CommandParser, TakesCommandAndBlockFramesAndRejectsBrokenOnes) {
  // Every bit of the command's low CRC byte is flipped, so the frame keeps its layout but fails
  // its check.
  const auto cmd = makeCommandFrame({0x31, 0x60, 0x00}, 1);
  std::vector<std::int32_t> image(kBlockDataSize, 0x5A);
  const Bytes block = makeBlockFrame(image.data());
  Bytes badCmd(cmd.begin(), cmd.end());
  badCmd[18] ^= 0xFF;

  struct Case {
    const char* what;
    Bytes stream;
    std::vector<CommandParser::Result> results;
  } cases[] = {
      {"command", Bytes(cmd.begin(), cmd.end()), {CommandParser::Result::Command}},
      {"noise, then block", cat({{0x00, 0x06}, block}), {CommandParser::Result::Block}},
      {"bad CRC, then command",
       cat({badCmd, Bytes(cmd.begin(), cmd.end())}),
       {CommandParser::Result::Invalid, CommandParser::Result::Command}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CommandParser p;
    std::vector<CommandParser::Result> got;
    for (auto b : c.stream)
      if (auto r = p.feed(b); r != CommandParser::Result::None) got.push_back(r);
    EXPECT_EQ(got, c.results);
    // After each stream, whether it ends in a good or a rejected frame, the parser is outside any
    // frame.
    EXPECT_FALSE(p.inFrame());
  }
}

// --- hexadecimal text --------------------------------------------------------

TEST(HexText, FormatsUpperCaseWithoutPrefix) {
  // Each formatter keeps only its own width of low bits: 0x1AB gives "AB" and 0x1ABCD gives
  // "ABCD". Leading zeros are kept, as in "0123ABCD".
  EXPECT_EQ(hex_byte(0x1AB), "AB");
  EXPECT_EQ(hex_word(0x1ABCD), "ABCD");
  EXPECT_EQ(hex_dword(0x0123ABCD), "0123ABCD");
  const std::uint8_t b[] = {0x00, 0x0F, 0xF0};
  EXPECT_EQ(hex_bytes(b, 3), "000FF0");
}

// hex_value gives 0 for empty text and -1 for any character that is not a hex digit, including a
// sign, a trailing space or a "0x" prefix. Text longer than eight digits keeps its low 32 bits, so
// "123456789ABCDEF" gives 0x89ABCDEF.
TEST(HexText, ParsesDigitsPairsAndWholeTexts) {
  struct Case {
    std::string text;
    long value;
  } values[] = {{"", 0},
                {"0", 0},
                {"1f", 0x1F},
                {"FFFF", 0xFFFF},
                {"03ff", 0x3FF},
                {"G", -1},
                {"12 ", -1},
                {"-1", -1},
                {"0x10", -1},
                {"FFFFFFFF", 0xFFFFFFFFL},
                {"123456789ABCDEF", 0x89ABCDEFL}};  // longer text keeps its low 32 bits
  for (const auto& c : values) EXPECT_EQ(hex_value(c.text), c.value) << '"' << c.text << '"';

  EXPECT_EQ(hex_digit('7'), 7);
  EXPECT_EQ(hex_digit('a'), 10);
  EXPECT_EQ(hex_digit('F'), 15);
  EXPECT_EQ(hex_digit('g'), -1);
  EXPECT_EQ(hex_digit(' '), -1);
  // The first character is the high digit, and either digit being invalid makes the pair -1.
  EXPECT_EQ(hex_pair('3', 'c'), 0x3C);
  EXPECT_EQ(hex_pair('3', 'x'), -1);
  EXPECT_EQ(hex_pair('-', '1'), -1);
}

}  // namespace
}  // namespace z3u70
