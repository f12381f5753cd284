// A row's box clicked while the defect table loads sends nothing (the load
// holds the link); it must not go on showing the click as if the camera
// had taken it.
#include "defect/defect_pages.h"
#include "link/protocol.h"

namespace z3u70::testing {
namespace {

constexpr unsigned kOn = 0x200, kFix = 0x400, kRev = 0x800;

// The camera's answer with chunk k of a table whose row A is (0x100, v) and
// whose other rows are empty.
Frame chunk(int k, unsigned v) {
  std::vector<std::uint8_t> table(60, 0);
  table[0] = 0x01;
  table[1] = 0x00;
  table[2] = static_cast<std::uint8_t>(v >> 8);
  table[3] = static_cast<std::uint8_t>(v);
  Frame body(13);
  body[0] = 0xA0;
  body[1] = proto::group::DefectWork;
  body[2] = static_cast<std::uint8_t>(proto::kDefectFirstChunk + k);
  std::copy(table.begin() + 10 * k, table.begin() + 10 * k + 10, body.begin() + 3);
  return body;
}

TEST(DefectRefusedClicks, ARowsBoxClickedDuringTheLoadShowsTheCamerasValueAgain) {
  const struct {
    const char* box;
    std::uint8_t item;  // what its click writes once the link is free
  } rows[] = {
      {"Defect_A", proto::kDefectRowOn},
      {"a_fix", proto::kDefectRowFix},
      {"a_rev", proto::kDefectRowRev},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.box);
    DefectPageSetup page;
    Harness& h = page.h;
    auto load = [&](int from, int to) {
      for (int k = from; k < to; ++k) h.replyBody(chunk(k, 0x80 | kOn | kFix | kRev));
    };
    h["kizu_load"].userClick();
    load(0, 6);
    Control& box = h[row.box];
    ASSERT_TRUE(box.checked()) << "the camera has it ON";
    page.sent();

    h["kizu_load"].userClick();  // Load again; row A's chunk comes first
    load(0, 1);
    box.userClick();
    EXPECT_TRUE(box.checked()) << "refused during the load: the camera's value again";
    load(1, 6);
    EXPECT_TRUE(box.checked());
    for (const Frame& p : page.sent()) EXPECT_EQ(p[0], proto::kRead) << "only the load's reads went out";

    box.userClick();  // the load is over: the click goes through
    EXPECT_FALSE(box.checked());
    const auto sent = page.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][1], proto::group::DefectWork);
    EXPECT_EQ(sent[0][2], row.item);
  }
}

}  // namespace
}  // namespace z3u70::testing
