// A manual drive runs until its stop. Whatever ends the tool's part in it
// while the button is held (Cancel, Exit, the window closed, a port lost
// and back) puts the stop on the line first; a camera reset stops the
// motor by itself.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/debug_page.h"

namespace z3u70::testing {

namespace {

const Frame kTele = pl({0x21, 0x55, 0x00, 0x01});
const Frame kStop = pl({0x21, 0x55, 0x00, 0x00});

// The payloads of the command frames in `bytes`, as the camera reads them.
std::vector<Frame> payloads(const std::vector<std::uint8_t>& bytes) {
  std::vector<Frame> out;
  for (std::size_t i = 0; i + kCommandFrameSize <= bytes.size(); i += kCommandFrameSize)
    out.push_back(
        Harness::payload(Frame(bytes.begin() + static_cast<std::ptrdiff_t>(i),
                               bytes.begin() + static_cast<std::ptrdiff_t>(i + kCommandFrameSize))));
  return out;
}

}  // namespace

TEST(DriveEndings, WhatEndsTheToolsPartInADriveLetsItGoFirst) {
  const struct {
    const char* what;
    bool answered;  // the camera has answered the drive
    std::function<void(Harness&)> end;
    std::vector<Frame> then;  // the frames that follow the drive, from its first
  } rows[] = {
      {"Cancel while the drive's answer is awaited",
       false,
       [](Harness& h) { h["CancelPush"].userClick(); },
       {kStop}},
      {"Cancel once the camera has taken it", true, [](Harness& h) { h["CancelPush"].userClick(); }, {kStop}},
      {"Exit", true, [](Harness& h) { h["Exit"].userClick(); }, {kStop}},
      {"the window closed", false, [](Harness& h) { h.w().FormDestroy(); }, {kStop}},
      {"the port lost under it and back: the stop, then the page read again",
       false,
       [](Harness& h) {
         h.line.breakLink("device unplugged");
         h.settle();
         h.line.mend();
         h.loop.advance(Link::kReconnectMs);
       },
       {kStop, pl({0x31, 0x0A, 0x01})}},
      {"a camera reset: the camera stops its motor as it restarts",
       true,
       [](Harness& h) { h["Reset1"].userClick(); },
       {pl({0xF1})}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    DebugPageSetup page;
    Harness& h = page.h;
    h.line.clearWrittenByA();
    h.sent();

    h["mz_tele"].userMouseDown();
    ASSERT_EQ(h.sentPayloads(), std::vector<Frame>{kTele});
    if (row.answered) h.reply({0xA0, 0x55, 0x00, 0x01});
    row.end(h);
    h.settle();
    std::vector<Frame> then = payloads(h.line.writtenByA());
    ASSERT_FALSE(then.empty());
    EXPECT_EQ(then.front(), kTele);
    then.erase(then.begin());
    EXPECT_EQ(then, row.then);
  }
}

}  // namespace z3u70::testing
