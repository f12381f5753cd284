// The simulated camera's own working, command by command.
#include <gtest/gtest.h>

#include "link/protocol.h"
#include "sim/camera_state.h"

namespace z3u70::sim {
namespace {

// The bytes given fill the payload from its start and the rest is left as value-initialisation
// made it, so a short list such as {0x31, 0x45} goes out with zeros after it.
Payload cmd(std::initializer_list<std::uint8_t> bytes) {
  Payload p{};
  std::copy(bytes.begin(), bytes.end(), p.begin());
  return p;
}

// Every command is sent as id 1. A command that gets no answer fails the test here, and the caller
// still gets a default-constructed Body, so later indexing stays within the array.
Body ask(CameraState& c, std::initializer_list<std::uint8_t> bytes, std::int64_t nowMs = 0) {
  const Answer a = c.command(cmd(bytes), 1, nowMs);
  EXPECT_TRUE(a.body.has_value());
  return a.body.value_or(Body{});
}

// Two reply bytes are read as one big-endian word: 0x14 at `at` and 0x00 after it give 0x1400.
unsigned word(const Body& b, int at) {
  return b[static_cast<std::size_t>(at)] << 8 | b[static_cast<std::size_t>(at) + 1];
}

TEST(SimulatedCamera, WritesAreAnsweredWithTheNewValueAndReadBack) {
  struct Case {
    const char* name;
    std::initializer_list<std::uint8_t> write, read;
    int at;  // reply byte holding the value
    unsigned value;
  };
  const Case cases[] = {
      {"AGC", {0x21, 0x1A, 0x01, 6}, {0x31, 0x1A, 0x01}, 3, 6},
      {"initial (value in R2)", {0x21, 0x49, 0}, {0x31, 0x49}, 2, 0},
      {"IRIS bias", {0x21, 0x53, 0x9A}, {0x31, 0x53}, 2, 0x9A},
      {"language", {0x21, 0x5B, 0x00, 1}, {0x31, 0x5B}, 3, 1},
      {"ALC fix level", {0x21, 0x48, 0x01, 0x01, 0x01, 7}, {0x31, 0x48, 0x01, 0x01, 0x01}, 5, 7},
      {"PEAK", {0x21, 0x48, 0x00, 0x00, 1}, {0x31, 0x48, 0x00, 0x00}, 4, 1},
      {"DSP register", {0x21, 0x0A, 0x2B, 0x12, 0x34}, {0x31, 0x0A, 0x2B}, 3, 0x1234},
      {"EEPROM word", {0x21, 0x0C, 0x03, 0xFF, 0xBE, 0xEF}, {0x31, 0x0C, 0x03, 0xFF}, 4, 0xBEEF},
      {"second EEPROM editor", {0x21, 0x5E, 0x01, 0x00, 0x12, 0x21}, {0x31, 0x0C, 0x01, 0x00}, 4, 0x1221},
      {"CCD timing word", {0x21, 0x42, 0x3A, 0x5F, 0x01}, {0x31, 0x42}, 2, 0x3A5F},
      {"unmodelled group", {0x21, 0x30, 0x01, 0x01}, {0x31, 0x30, 0x01}, 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CameraState cam;
    const Body w = ask(cam, c.write);
    const Body r = ask(cam, c.read);
    EXPECT_EQ(w[0], proto::kAccepted);
    EXPECT_EQ(r[0], proto::kAccepted);
    // Values above 0xFF only fit in a word, so they are compared with word(); smaller ones, zero
    // included, are compared as the single byte at `at`. For example, 0x1234 is read from bytes 3
    // and 4, and 6 from byte 3 alone.
    const bool wide = c.value > 0xFF;
    EXPECT_EQ(wide ? word(w, c.at) : w[static_cast<std::size_t>(c.at)], c.value);
    EXPECT_EQ(wide ? word(r, c.at) : r[static_cast<std::size_t>(c.at)], c.value);
  }
}

TEST(SimulatedCamera, RefusesWhatItCannotDo) {
  const std::initializer_list<std::uint8_t> cases[] = {
      {0x31, 0x0C, 0x04, 0x00},   // EEPROM address 0x400
      {0x31, 0x0C, 0xFF, 0xFF},   // the -1 an invalid edit sends
      {0x31, 0x57, 0x00, 0},      // mask position 0
      {0x31, 0x57, 0x00, 65},     // mask position 65
      {0x21, 0x52, 0x01, 0},      // store under position 0
      {0x31, 0x60, 12},           // status item 12
      {0x31, 0x35, 48},           // area 48
      {0x21, 0x3A, 0x03, 15, 1},  // defect row 15
      {0x21, 0x45, 0x0A, 0},      // lens item 10
      {0x44, 0x1A, 0x01},         // an unknown command code
  };
  // Each case gets a fresh camera, so nothing from an earlier case can be the reason for a
  // refusal.
  for (const auto& c : cases) {
    CameraState cam;
    const Body b = ask(cam, c);
    // The trace shows reply bytes 1 and 2, which tell apart the cases that fail.
    SCOPED_TRACE(std::to_string(b[1]) + "/" + std::to_string(b[2]));
    EXPECT_EQ(b[0], kRefused);
  }
}

TEST(SimulatedCamera, LensMovesTowardItsTargetSoThatPollingSeesItArrive) {
  CameraState cam;
  ask(cam, {0x21, 0x45, 0x05, 4}, 0);  // fastest zoom
  // The write's answer holds the new target at byte 3 and the present position at byte 5, so it
  // shows both a target that has been taken and a lens that has not yet moved.
  const Body w = ask(cam, {0x21, 0x45, 0x00, 0x14, 0x00}, 0);
  EXPECT_EQ(word(w, 3), 0x1400u);
  EXPECT_EQ(word(w, 5), 0x1000u);  // still at the wide end
  unsigned last = 0x1000;
  std::int64_t t = 0;
  // The lens is polled every 20 ms of fake time for up to 5 s, and the loop stops at the first
  // poll that sees it at the target.
  for (; t < 5000; t += 20) {
    const Body r = ask(cam, {0x31, 0x45, 0x00}, t);
    ASSERT_GE(word(r, 5), last);     // never moves back
    ASSERT_LE(word(r, 5), 0x1400u);  // never overshoots
    last = word(r, 5);
    if (last == 0x1400) break;
  }
  EXPECT_EQ(last, 0x1400u);
  // A t above zero means the lens was not already there at the first poll, so the move takes time.
  EXPECT_GT(t, 0);
  // The status block reports the same lens.
  const Body s = ask(cam, {0x31, 0x60, 7}, t);
  EXPECT_EQ(word(s, 3), 0x1400u);
  EXPECT_EQ(word(s, 5), 0x1400u);
}

TEST(SimulatedCamera, StalledLensTakesTargetsButStaysWhereItIs) {
  CameraState cam;
  cam.lensStalled = true;
  ask(cam, {0x21, 0x45, 0x05, 4}, 0);  // a new speed does not free it
  const Body w = ask(cam, {0x21, 0x45, 0x00, 0x14, 0x00}, 0);
  EXPECT_EQ(word(w, 3), 0x1400u);
  // A full minute later the position has not left 0x1000, though the target was taken.
  EXPECT_EQ(word(ask(cam, {0x31, 0x45, 0x00}, 60000), 5), 0x1000u);
  cam.lensStalled = false;
  // Clearing the stall does not make up for the time spent stalled: at 70000 ms the lens is still
  // at 0x1000, and it reaches the target only by the poll 10 s later.
  EXPECT_EQ(word(ask(cam, {0x31, 0x45, 0x00}, 70000), 5), 0x1000u);  // moves on from here
  EXPECT_EQ(word(ask(cam, {0x31, 0x45, 0x00}, 80000), 5), 0x1400u);
}

TEST(SimulatedCamera, PairedFunctionsRunOneAtATime) {
  struct Case {
    const char* name;
    std::initializer_list<std::uint8_t> before, write, partnerRead;
    int at;
    std::uint8_t partner;
  };
  const Case cases[] = {
      {"BLC ON switches PEAK off",
       {0x21, 0x48, 0x00, 0x00, 1},
       {0x21, 0x18, 0x00, 1},
       {0x31, 0x48, 0x00, 0x00},
       4,
       0},
      {"PEAK ON switches BLC off",
       {0x21, 0x18, 0x00, 1},
       {0x21, 0x48, 0x00, 0x00, 1},
       {0x31, 0x18, 0x00},
       3,
       0},
      {"ALC AUTO sets AES to FIX",
       {0x21, 0x48, 0x02, 0x00, 0},
       {0x21, 0x48, 0x01, 0x00, 0},
       {0x31, 0x48, 0x02, 0x00},
       4,
       1},
      {"AES AUTO sets ALC to FIX",
       {0x21, 0x48, 0x01, 0x00, 0},
       {0x21, 0x48, 0x02, 0x00, 0},
       {0x31, 0x48, 0x01, 0x00},
       4,
       1},
      {"BLC OFF leaves PEAK",
       {0x21, 0x48, 0x00, 0x00, 1},
       {0x21, 0x18, 0x00, 0},
       {0x31, 0x48, 0x00, 0x00},
       4,
       1},
  };
  // `before` first puts the partner function in the state the write should change; the partner's
  // reply byte at `at` is then read.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CameraState cam;
    ask(cam, c.before);
    ask(cam, c.write);
    EXPECT_EQ(ask(cam, c.partnerRead)[static_cast<std::size_t>(c.at)], c.partner);
  }
}

TEST(SimulatedCamera, ZoomTargetStaysInTheRangeOfTheDigitalZoom) {
  CameraState cam;
  // Targets are clamped to the range: 0x3000 comes back as 0x145B and 0x0010 as 0x1000. With the
  // digital zoom at x10 the upper end becomes 0x229B, and switching it OFF clamps the stored
  // target again.
  EXPECT_EQ(word(ask(cam, {0x21, 0x45, 0x00, 0x30, 0x00}), 3), 0x145Bu);  // optical end
  EXPECT_EQ(word(ask(cam, {0x21, 0x45, 0x00, 0x00, 0x10}), 3), 0x1000u);  // wide end
  ask(cam, {0x21, 0x45, 0x06, 5});                                        // x10
  EXPECT_EQ(word(ask(cam, {0x21, 0x45, 0x00, 0x30, 0x00}), 3), 0x229Bu);
  ask(cam, {0x21, 0x45, 0x06, 0});  // back to OFF pulls the target in
  EXPECT_EQ(word(ask(cam, {0x31, 0x45, 0x00}), 3), 0x145Bu);
}

TEST(SimulatedCamera, LensAdjustmentWaitIsAnsweredWhenItEnds) {
  CameraState cam;
  // Item 4 is read back as 0 at 1000 ms, and the read at 4000 ms sees it as 1.
  EXPECT_EQ(ask(cam, {0x21, 0x45, 0x04, 0x00}, 1000)[3], 0);
  const Answer wait = cam.command(cmd({0x21, 0x46}), 1, 1500);
  ASSERT_TRUE(wait.body);
  // The wait sent at 1500 ms is held 2500 ms, so it is answered at 4000 ms. That is the same time
  // item 4 reads 1, and a wait sent after that, at 4100 ms, is answered at once.
  EXPECT_EQ(wait.delayMs, 2500);
  EXPECT_EQ(ask(cam, {0x21, 0x45, 0x04, 0x01}, 4000)[3], 1);
  EXPECT_EQ(cam.command(cmd({0x21, 0x46}), 1, 4100).delayMs, 0);
}

TEST(SimulatedCamera, AwbRunReportsBusyForAFewPolls) {
  CameraState cam;
  ask(cam, {0x21, 0x1B, 0x00, 1});
  ask(cam, {0x21, 0x1B, 0x04});
  EXPECT_EQ(ask(cam, {0x31, 0x60, 11})[10], 1);  // the status block sees it running
  std::vector<int> polls;
  for (int i = 0; i < 5; ++i) polls.push_back(ask(cam, {0x31, 0x1B, 0x04})[3]);
  // The busy flag stays up for three polls of item 4 and then clears.
  EXPECT_EQ(polls, (std::vector<int>{1, 1, 1, 0, 0}));
  EXPECT_EQ(ask(cam, {0x31, 0x60, 11})[10], 0);
}

TEST(SimulatedCamera, MaskMovesAndSizesStayOnTheGrid) {
  struct Case {
    const char* name;
    std::uint8_t fn, dir, step;
    Mask expected;
  };
  // Start: mask 1 of position 5 at H 2..10, V 1..6 (grid 0..63 x 0..47).
  const Case cases[] = {
      {"left by 3 stops at the edge", 3, 0, 3, {1, 0, 0, 8, 1, 6}},
      {"right by 4", 3, 1, 4, {1, 0, 6, 14, 1, 6}},
      {"up by 2 stops at the edge", 4, 0, 2, {1, 0, 2, 10, 0, 5}},
      {"down by 8", 4, 1, 8, {1, 0, 2, 10, 9, 14}},
      {"narrower by 8", 5, 0, 8, {1, 0, 2, 2, 1, 6}},
      {"narrower than nothing", 5, 0, 8 + 5, {1, 0, 2, 2, 1, 6}},
      {"taller by 1", 6, 1, 1, {1, 0, 2, 10, 1, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CameraState cam;
    // Mask 1 of position 5 is set to mode 1, connect 0, H 2..10 and V 1..6.
    ask(cam, {0x21, 0x57, 0x00, 0x00, 0x01, 1, 0, 2, 10, 1, 6, 5});
    // `fn` picks the move or size change (3 H move, 4 V move, 5 width, 6 height), `dir` picks the
    // direction and `step` the amount. For example, moving left by 3 from H 2..10 would reach -1,
    // so the mask stops at 0 and keeps its width: 0..8. Shrinking the width by 8 or more leaves he
    // equal to hs at 2.
    const Body b = ask(cam, {0x21, 0x57, 0x00, c.fn, 0, c.dir, c.step, 5});
    // Positions count from 1, so position 5 is kept at index 4.
    const Mask& m = cam.masks[4][0];
    EXPECT_EQ((std::array<int, 6>{m.mode, m.connect, m.hs, m.he, m.vs, m.ve}),
              (std::array<int, 6>{c.expected.mode, c.expected.connect, c.expected.hs, c.expected.he,
                                  c.expected.vs, c.expected.ve}));
    // Reply bytes 7 to 10 echo the rectangle now stored.
    EXPECT_EQ((std::array<int, 4>{b[7], b[8], b[9], b[10]}), (std::array<int, 4>{m.hs, m.he, m.vs, m.ve}));
    // Indexes 5 and 63 are positions 6 and 64, neither written, so they must still be alike.
    EXPECT_EQ(cam.masks[5][0].hs, cam.masks[63][0].hs);  // other positions untouched
  }
}

TEST(SimulatedCamera, DefectSearchFillsTheWorkingTableAndSaveStoresIt) {
  CameraState cam(7);
  const auto defects = cam.sensorDefects;
  ASSERT_GE(defects.size(), 3u);
  std::vector<Pixel> found;
  Body b = ask(cam, {0x21, 0x3A, 0x30, 0x00, 0x01, 0x00, 0x0E, 0x00, 0x09});
  // R3 of 0 means a defect was found. Byte 4 then names its working-table row, counted from 1, and
  // the words at 5 and 7 hold its x and y.
  while (b[3] == 0) {
    found.push_back({static_cast<std::uint16_t>(word(b, 5)), static_cast<std::uint16_t>(word(b, 7))});
    const int row = b[4] - 1;
    ASSERT_GE(row, 0);
    EXPECT_TRUE(cam.defects[static_cast<std::size_t>(row)].on);
    EXPECT_EQ(cam.defects[static_cast<std::size_t>(row)].h, found.back().x);
    EXPECT_EQ(ask(cam, {0x21, 0x3A, 0x32})[4], b[4]);  // retry reports the same one
    b = ask(cam, {0x21, 0x3A, 0x31});
  }
  // The search reports the sensor's defects in the order the camera keeps them.
  ASSERT_EQ(found.size(), defects.size());
  for (std::size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i].x, defects[i].x);
  EXPECT_EQ(b[4], 0);  // "Not found" names no row

  // The table load shows the rows the search filled, row B in chunk 0.
  const Body chunk0 = ask(cam, {0x31, 0x3A, 0x40});
  // A table entry packs x into the low 10 bits of one word and y into the low 9 bits of the next,
  // with 0x200 as the ON bit.
  EXPECT_EQ(word(chunk0, 7) & 0x3FF, defects[1].x);
  EXPECT_EQ(word(chunk0, 9) & 0x1FF, defects[1].y);
  EXPECT_TRUE(word(chunk0, 9) & 0x200);  // ON

  // Save puts the table into the EEPROM rows, and the cursor code survives.
  ask(cam, {0x21, 0x36, 0x18, 0x0F});
  ask(cam, {0x21, 0x3A, 0x20});
  const Body rowB = ask(cam, {0x31, 0x36, 0x12, 0x00, 0xC2});
  EXPECT_EQ(word(rowB, 5), defects[1].x);
  EXPECT_EQ(word(rowB, 7), 0x0200u | defects[1].y);
  EXPECT_EQ(ask(cam, {0x31, 0x36, 0x12, 0x00, 0xDC})[7] >> 4, 0x0F);
}

TEST(SimulatedCamera, RowWriteKeepsTheCursorCodeInRowO) {
  CameraState cam;
  ask(cam, {0x21, 0x36, 0x18, 0x03});
  ask(cam, {0x21, 0x36, 0x17, 0x00, 0xDC, 0x01, 0x23, 0x03, 0x45});
  const Body b = ask(cam, {0x31, 0x36, 0x12, 0x00, 0xDC});
  EXPECT_EQ(word(b, 5), 0x0123u);
  // The written byte 0x03 supplies the low nibble, while the high nibble keeps the cursor code 3
  // set before, giving 0x33.
  EXPECT_EQ(b[7], 0x33);  // cursor code 3 above the row's own bits
  EXPECT_EQ(b[8], 0x45);
}

TEST(SimulatedCamera, ResetReloadsWhatTheEepromHolds) {
  CameraState cam;
  ask(cam, {0x21, 0x0A, 0x10, 0x11, 0x11});  // stored
  ask(cam, {0x21, 0x0B, 0x11, 0x22, 0x22});  // running value only
  const unsigned before11 = cam.eeprom[0x211];
  // The address and value come from the command bytes: word 0x20 gets 0xABCD. Its RAM copy is at
  // 0xF840, and word 0x21's copy is at 0xF842.
  ask(cam, {0x21, 0x0C, 0x00, 0x20, 0xAB, 0xCD});  // EEPROM only: RAM copy is stale
  EXPECT_NE(cam.ram[0xF840], 0xAB);
  ask(cam, {0xF1});
  EXPECT_EQ(word(ask(cam, {0x31, 0x0A, 0x10}), 3), 0x1111u);
  // After the reset, register 0x11 reads the EEPROM word 0x211 held before, not the 0x2222 given
  // only to the running value.
  EXPECT_EQ(word(ask(cam, {0x31, 0x0A, 0x11}), 3), before11);
  const Body ram = ask(cam, {0x31, 0x0D, 0xF8, 0x40, 0x01});
  EXPECT_EQ(ram[4], 0xAB);
  EXPECT_EQ(ram[5], 0xCD);
  ask(cam, {0x21, 0x0F, 0x00, 0x21, 0x12, 0x34});  // EEPROM and its RAM copy
  EXPECT_EQ(word(ask(cam, {0x31, 0x0D, 0xF8, 0x42, 0x01}), 4), 0x1234u);
}

TEST(SimulatedCamera, InOneToNModeOnlyItsOwnIdIsAnswered) {
  CameraState cam;
  ask(cam, {0x21, 0x5F, 0x00, 7});
  ask(cam, {0x21, 0x5F, 0x01, 1});
  EXPECT_FALSE(cam.command(cmd({0x31, 0x1A, 0x01}), 1, 0).body);
  EXPECT_TRUE(cam.command(cmd({0x31, 0x1A, 0x01}), 7, 0).body);
  // The mode is switched off with id 7, because in this mode a command sent as id 1 gets no
  // answer.
  cam.command(cmd({0x21, 0x5F, 0x01, 0}), 7, 0);
  EXPECT_TRUE(cam.command(cmd({0x31, 0x1A, 0x01}), 1, 0).body);
}

TEST(SimulatedCamera, TitleChunksWrittenAreReported) {
  CameraState cam;
  ask(cam, {0x21, 0x10, 0x01, 2, 0x00, 0x0A, 0x00, 0x0B, 0x00, 0xFD, 0x00, 0x01, 0x00, 0x29});
  const Body s = ask(cam, {0x31, 0x60, 2});
  // Status item 2 returns the five title words in the order they were written, each as a word from
  // byte 3 on.
  EXPECT_EQ((std::array<unsigned, 5>{word(s, 3), word(s, 5), word(s, 7), word(s, 9), word(s, 11)}),
            (std::array<unsigned, 5>{0x0A, 0x0B, 0xFD, 0x01, 0x29}));
}

TEST(SimulatedCamera, SameSeedSameCameraOtherSeedOtherCamera) {
  CameraState a(5), b(5), c(6);
  EXPECT_EQ(a.eeprom, b.eeprom);
  // The seed alone fixes the EEPROM contents and the area answers, so two cameras built from seed
  // 5 match.
  EXPECT_EQ(ask(a, {0x31, 0x35, 3}), ask(b, {0x31, 0x35, 3}));
  EXPECT_NE(a.eeprom, c.eeprom);
}

TEST(SimulatedCamera, AdjustmentFileRoundTrip) {
  CameraState a(3), b(4);
  // An empty string means the file loaded.
  ASSERT_EQ(b.loadAdjustFile(a.adjustFileText()), "");
  // Word 1023 has no record in the file.
  for (unsigned i = 0; i < 1023; ++i) ASSERT_EQ(a.eeprom[i], b.eeprom[i]) << i;
  EXPECT_EQ(a.adjustFileText().size(), 32768u);
}

TEST(SimulatedCamera, BrokenAdjustmentFileChangesNothing) {
  const std::string good = "210C00011234000000000000000000\r\n";
  const std::string cases[] = {
      good + "210C04001234000000000000000000\r\n",  // address beyond the EEPROM
      good + "310C00011234000000000000000000\r\n",  // not a write
      good + "210C00XX1234000000000000000000\r\n",  // not hexadecimal
      good + "210C\r\n",                            // cut short
  };
  for (const auto& text : cases) {
    CameraState cam;
    // The first line of each text is valid, yet the EEPROM must be unchanged, so one bad line
    // rejects the whole file.
    const auto before = cam.eeprom;
    EXPECT_NE(cam.loadAdjustFile(text), "");
    EXPECT_EQ(cam.eeprom, before);
  }
  CameraState cam;
  // The first line writes 0x1234 to word 0x0001, taken from its address and data bytes, and the F1
  // line after it is accepted.
  EXPECT_EQ(cam.loadAdjustFile(good + "F10000000000000000000000000000\r\n"), "");
  EXPECT_EQ(cam.eeprom[1], 0x1234);
}

}  // namespace
}  // namespace z3u70::sim
