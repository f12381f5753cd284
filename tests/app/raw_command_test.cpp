// The raw command of the "Debug" page: hex digits typed into SendBuffer go
// out as P0..P13, whatever the adjuster put between them.
#include <gtest/gtest.h>

#include "app/debug_page.h"

namespace z3u70::testing {
namespace {

TEST(RawCommand, TypedDigitsBecomeThePayloadWithOrWithoutBlanks) {
  const struct {
    const char* typed;
    Frame payload;
  } rows[] = {
      {"31 0C 00 05", pl({0x31, 0x0C, 0x00, 0x05})},
      {"310C0005", pl({0x31, 0x0C, 0x00, 0x05})},
      {"31 0c 00 05", pl({0x31, 0x0C, 0x00, 0x05})},
      {"1 23", pl({0x01, 0x23})},             // a lone digit closes its byte
      {"31-0C-,00", pl({0x31, 0x0C, 0x00})},  // any separator, any number of them
      // Beyond P13 comes the ID byte, which the send replaces; more is ignored.
      {"0102030405060708090A0B0C0D0E0F1011",
       pl({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E})},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    DebugPageSetup page;
    Harness& h = page.h;
    h["SendBuffer"].userSetText(row.typed);
    h["RamSend"].userClick();
    const auto sent = h.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Harness::payload(sent[0]), row.payload);
    EXPECT_EQ(sent[0][15], 0x01) << "the camera ID";
  }
}

}  // namespace
}  // namespace z3u70::testing
