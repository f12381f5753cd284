// The simulated camera answers the page read sequences with frames that the
// tool's decoders turn into the camera's settings.
#include <gtest/gtest.h>

#include "support/sim_harness.h"

namespace z3u70::testing {
namespace {

using sim::Payload;

struct Exchange {
  std::vector<Frame> replies;
};

// Starts the window with the tap in place and runs the Easy sequence.
void startWithTap(SimHarness& h, std::vector<Frame>& replies) {
  h.w().link.addWireTap([&replies](const WireFrame& f) {
    // f.bytes and f.count are copied as they are, so the frame outlives the callback.
    if (!f.outgoing) replies.emplace_back(f.bytes, f.bytes + f.count);
  });
  h.w().FormCreate();
  h.run();
}

void readPage(SimHarness& h, int page) {
  // The page is chosen first so that ReLoadClick reads that page's sequence.
  h["PageControl1"].setActivePage(page);
  h.w().reader.ReLoadClick();
  h.run();
}

Payload payload(std::initializer_list<std::uint8_t> bytes) {
  // The rest of the payload stays zero, so expected payloads compare equal only if the received
  // commands are zero there too.
  Payload p{};
  std::copy(bytes.begin(), bytes.end(), p.begin());
  return p;
}

std::vector<Payload> receivedFrom(const sim::SimCamera& s, std::size_t from) {
  std::vector<Payload> out;
  // Starting at from skips the commands the harness sent before the test's own read.
  for (std::size_t i = from; i < s.received().size(); ++i) out.push_back(s.received()[i].p);
  return out;
}

// Every reply is a whole, accepted answer echoing its command's group and item.
void expectEchoes(const std::vector<Payload>& commands, const std::vector<Frame>& replies) {
  // One reply per command, checked in order.
  ASSERT_EQ(replies.size(), commands.size());
  for (std::size_t i = 0; i < replies.size(); ++i) {
    SCOPED_TRACE("reply " + std::to_string(i));
    ASSERT_EQ(replies[i].size(), 19u);
    // 0xA0 is the accepted status; BadStatus replies carry A1 and are refused.
    EXPECT_EQ(replies[i][1], 0xA0);
    // Byte 2 of the reply echoes the command's group, byte 1 of the payload.
    EXPECT_EQ(replies[i][2], commands[i][1]);
    if (commands[i][1] != 0x53) EXPECT_EQ(replies[i][3], commands[i][2]);  // 0x53 carries its value in R2
  }
}

TEST(SimulatedCameraSequences, EasyPageIsReadAndDecoded) {
  SimHarness h({}, false);
  auto& c = h.cam();
  c.agc = 7;
  c.sens = 5;
  c.hGain = 11;
  c.rGain = 1;
  c.zoomSpeed = 3;
  c.freeze = 0;
  c.titlePos = 1;
  c.alarmNo = 12;
  c.positionNo = 9;
  c.digitalZoom = 2;
  c.zoom = {0x1234, 0x1234, 0, 3};
  c.focus = {0x0345, 0x0345, 0, 3};
  // -2 is shown as FFFE, its 16-bit two's complement.
  c.phase = -2;
  c.language = 1;
  c.dsp[0x40] |= 1;  // a PAL camera
  const std::uint16_t codeA = 0x000A, codeOne = 0x0001;
  // Positions 1 to 18 keep the filler code, which the expected CName shows as blanks between "A"
  // and "1".
  c.title.fill(0x00FD);
  c.title[0] = codeA;
  c.title[19] = codeOne;

  std::vector<Frame> replies;
  startWithTap(h, replies);

  std::vector<Payload> expected;
  // Status items 00 to 0B, then the EEPROM word 0151: 13 commands in all.
  for (std::uint8_t k = 0; k < 12; ++k) expected.push_back(payload({0x31, 0x60, k}));
  expected.push_back(payload({0x31, 0x0C, 0x01, 0x51}));
  EXPECT_EQ(receivedFrom(*h.sim, 0), expected);
  expectEchoes(expected, replies);
  EXPECT_FALSE(h.w().reader.reading());
  EXPECT_TRUE(h["PageControl1"].enabled());
  EXPECT_TRUE(h.dialogs.messages.empty());

  struct Case {
    const char* control;
    std::string shown;
    std::string expected;
  };
  const Case cases[] = {
      {"AGCBar", std::to_string(h["AGCBar"].position()), "7"},
      {"SENSBar", std::to_string(h["SENSBar"].position()), "5"},
      {"HGainBar", std::to_string(h["HGainBar"].position()), "11"},
      {"Rgain", std::to_string(h["Rgain"].position()), "1"},
      {"ZoomSpeedBar", std::to_string(h["ZoomSpeedBar"].position()), "3"},
      {"Ctitlepos", std::to_string(h["Ctitlepos"].itemIndex()), "1"},
      {"AlarmNo", h["AlarmNo"].text(), "12"},
      {"PositionNo", h["PositionNo"].text(), "09"},
      {"DigitalZoom", std::to_string(h["DigitalZoom"].itemIndex()), "2"},
      {"ZoomStep", h["ZoomStep"].text(), "1234"},
      {"CurrentZoom", h["CurrentZoom"].text(), "1234"},
      {"FocusStep", h["FocusStep"].text(), "0345"},
      {"PhaseLevel", h["PhaseLevel"].text(), "FFFE"},
      {"langu_sel", std::to_string(h["langu_sel"].itemIndex()), "1"},
      {"TV", h["TV"].caption(), "PAL"},
      {"Resolution", h["Resolution"].caption(), "Hi-Resolution"},
      {"CName", h["CName"].text(), "A                  1"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.control);
    EXPECT_EQ(k.shown, k.expected);
  }
}

TEST(SimulatedCameraSequences, WhiteBalanceMarkerDisablesTheWhiteBalanceControls) {
  // EEPROM word 0x0151 >= 0x0100 marks a camera without white-balance controls.
  for (std::uint16_t marker : {std::uint16_t{0x0000}, std::uint16_t{0x0100}}) {
    SCOPED_TRACE(marker);
    SimHarness h({}, false);
    h.cam().eeprom[0x0151] = marker;
    h.w().FormCreate();
    h.run();
    // Either control enabled counts as enabled, so both must be off for the 0x0100 marker.
    EXPECT_EQ(h["AWB"].enabled() || h["ATWBar"].enabled(), marker < 0x0100);
  }
}

TEST(SimulatedCameraSequences, LinePageIsReadAndDecoded) {
  SimHarness h;
  h.cam().irisBias = 0x3C;
  h.cam().language = 1;
  // Clearing this bit must show Lo-Resolution and a picture width of 511.
  h.cam().dsp[0x01] &= ~0x4000;  // low resolution
  const std::size_t before = h.sim->received().size();
  std::vector<Frame> replies;
  h.w().link.addWireTap([&replies](const WireFrame& f) {
    if (!f.outgoing) replies.emplace_back(f.bytes, f.bytes + f.count);
  });
  // Page 5 reads four commands: two of group 0A, then 53 and 5B.
  readPage(h, 5);

  const std::vector<Payload> expected = {payload({0x31, 0x0A, 0x01}), payload({0x31, 0x0A, 0x40}),
                                         payload({0x31, 0x53}), payload({0x31, 0x5B})};
  EXPECT_EQ(receivedFrom(*h.sim, before), expected);
  expectEchoes(expected, replies);
  EXPECT_FALSE(h.w().reader.reading());
  EXPECT_EQ(h["BiasNum"].text(), "3C");
  EXPECT_EQ(h["langu_sel"].itemIndex(), 1);
  EXPECT_EQ(h["Resolution"].caption(), "Lo-Resolution");
  EXPECT_EQ(h.w().shared.PictureWidth, 511);
}

TEST(SimulatedCameraSequences, Easy2PageReadsTheMasksOfTheCameraPosition) {
  SimHarness h;
  auto& c = h.cam();
  c.positionNo = 7;
  // The masks are indexed [position - 1][mask - 1], so position 7's third mask is what the MASK_*3
  // controls show.
  c.masks[6][2] = {1, 0, 10, 20, 5, 15};
  c.powerOn = {1, 1, 33, 0, 1, 1};
  c.commId = 42;  // in 1:1 mode the camera answers whatever ID the tool sends
  const std::size_t before = h.sim->received().size();
  std::vector<Frame> replies;
  h.w().link.addWireTap([&replies](const WireFrame& f) {
    if (!f.outgoing) replies.emplace_back(f.bytes, f.bytes + f.count);
  });
  readPage(h, 6);

  std::vector<Payload> expected = {payload({0x31, 0x52, 0x00})};
  // Each of the four mask reads carries the camera position, 7, as its last byte.
  for (std::uint8_t m = 0; m < 4; ++m) expected.push_back(payload({0x31, 0x57, m, 7}));
  expected.push_back(payload({0x31, 0x5C, 0x00, 0x00}));
  expected.push_back(payload({0x31, 0x5D, 0x00, 0x00}));
  expected.push_back(payload({0x31, 0x5F, 0x00}));
  EXPECT_EQ(receivedFrom(*h.sim, before), expected);
  expectEchoes(expected, replies);
  EXPECT_FALSE(h.w().reader.reading());
  EXPECT_EQ(h["MASK_POS"].text(), "07");
  EXPECT_EQ(h["MASK_Mode3"].itemIndex(), 1);
  EXPECT_EQ(h["MASK3_Con"].itemIndex(), 0);
  EXPECT_EQ(h["MASK_HS3"].text(), "10");
  EXPECT_EQ(h["MASK_HE3"].text(), "20");
  EXPECT_EQ(h["MASK_VS3"].text(), "5");
  EXPECT_EQ(h["MASK_VE3"].text(), "15");
  EXPECT_EQ(h["BlueBack"].itemIndex(), 1);
  EXPECT_EQ(h["P_ON_P_UpDown"].position(), 33);
  EXPECT_EQ(h["ColorBar"].itemIndex(), 1);
  EXPECT_EQ(h["CommUpDown"].position(), 42);
  EXPECT_EQ(h["CommMode"].itemIndex(), 0);
}

}  // namespace
}  // namespace z3u70::testing
