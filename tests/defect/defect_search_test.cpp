// The "CCD Defect" page's own commands: the search with its parameters per
// picture format, the cursor moved by buttons, keys and clicks and sent once
// per burst, Cursor Display and the row selection, the row flags, and Load.
#include "defect/defect_pages.h"
#include "link/hex.h"

namespace z3u70::testing {
namespace {

// Expected cursor-move frame 21 3A 02: the row index (FF for none), X and Y high byte first, s1
// and s2 (zero except for row O with Cursor Display on), and a trailing 01. For example,
// cursorAt(0, 5, 1) is 21 3A 02 00 00 05 00 01 00 00 01.
Frame cursorAt(std::uint8_t row, unsigned x, unsigned y, std::uint8_t s1 = 0, std::uint8_t s2 = 0) {
  return pl({0x21, 0x3A, 0x02, row, static_cast<std::uint8_t>(x >> 8), static_cast<std::uint8_t>(x),
             static_cast<std::uint8_t>(y >> 8), static_cast<std::uint8_t>(y), s1, s2, 0x01});
}

// Each of the four resolution and TV-system combinations gives its own six parameter bytes after
// 21 3A 30; only the leading 00 01 is the same in all four.
TEST(DefectSearch, StartSearchesWithTheWindowOfThePictureFormat) {
  const struct {
    CameraFormat format;
    Frame start;
  } rows[] = {
      {{.hiResolution = true, .pal = false}, pl({0x21, 0x3A, 0x30, 0x00, 0x01, 0x00, 0x0E, 0x00, 0x09})},
      {{.hiResolution = false, .pal = false}, pl({0x21, 0x3A, 0x30, 0x00, 0x01, 0xFF, 0xFD, 0x00, 0x03})},
      {{.hiResolution = true, .pal = true}, pl({0x21, 0x3A, 0x30, 0x00, 0x01, 0x00, 0x10, 0x00, 0x0E})},
      {{.hiResolution = false, .pal = true}, pl({0x21, 0x3A, 0x30, 0x00, 0x01, 0x00, 0x0B, 0x00, 0x07})},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.start));
    // A fresh page per case, since the format is learnt only from the answers to the page's read
    // when it opens.
    DefectPageSetup page(tables::CcdDefect, row.format);
    page.h["kizu_start"].userClick();
    EXPECT_EQ(page.sent(), std::vector<Frame>{row.start});
  }
}

TEST_F(CcdDefectPage, StartNextAndRetryClearTheReturnCodeAndStartClearsTheFlags) {
  // A result on the page: "Success", row B on, FIX and REV.
  h["kizu_start"].userClick();
  sent();
  // Success, row B (02), X 0010, Y 0020, FIX 01, REV 01.
  h.reply({0xA0, 0x3A, 0x30, 0x00, 0x02, 0x00, 0x10, 0x00, 0x20, 0x01, 0x01});
  ASSERT_EQ(h["kizu_rtn"].itemIndex(), 0);
  ASSERT_TRUE(h["Defect_B"].checked() && h["b_fix"].checked() && h["b_rev"].checked());

  // Next blanks the return code as soon as it is sent, so an old Success is not left next to a new
  // search; the answer's 01 then selects Not found.
  h["kizu_next"].userClick();
  EXPECT_EQ(sent(), std::vector<Frame>{pl({0x21, 0x3A, 0x31})});
  EXPECT_EQ(h["kizu_rtn"].itemIndex(), -1);
  h.reply({0xA0, 0x3A, 0x31, 0x01});
  EXPECT_EQ(h["kizu_rtn"].itemIndex(), 1) << "Not found";
  // Retry behaves like Next: 21 3A 32 blanks the code until its answer arrives.
  h["kizu_retry"].userClick();
  EXPECT_EQ(sent(), std::vector<Frame>{pl({0x21, 0x3A, 0x32})});
  EXPECT_EQ(h["kizu_rtn"].itemIndex(), -1);
  h.reply({0xA0, 0x3A, 0x32, 0x01});

  // Start sends just its frame. The boxes it clears send nothing, and the X and Y texts keep their
  // values.
  h["kizu_start"].userClick();
  EXPECT_EQ(sent().size(), 1u) << "the start alone: clearing the flags sends nothing";
  EXPECT_FALSE(h["Defect_B"].checked() || h["b_fix"].checked() || h["b_rev"].checked());
  EXPECT_EQ(h["b_x"].text(), "0010") << "the positions stay";
}

TEST(DefectCursor, TheButtonsStepTheCursorWithinTheSensor) {
  struct Press {
    const char* step;
    const char* button;
  };
  const struct {
    std::vector<Press> presses;
    const char* x;
    const char* y;
  } rows[] = {
      {{{"1", "kizu_up"}}, "", "0000"},
      {{{"1", "kizu_left"}}, "0000", ""},
      {{{"1023", "kizu_right"}, {"1", "kizu_right"}}, "03FF", ""},
      {{{"511", "kizu_down"}, {"1", "kizu_down"}}, "", "01FF"},
      {{{"3", "kizu_right"}, {"5", "kizu_left"}}, "0000", ""},
      {{{"1021", "kizu_right"}, {"5", "kizu_right"}}, "03FF", ""},
      {{{"2", "kizu_down"}, {"2", "kizu_up"}}, "", "0000"},
      {{{"600", "kizu_down"}}, "", "01FF"},
      {{{"7", "kizu_right"}, {"x", "kizu_right"}}, "0007", ""},  // no number: a step of 0
      {{{"4000", "kizu_right"}}, "03FF", ""},                    // beyond its range: the largest step
  };
  // A fresh page per case: X starts at 0, as seven steps right read 0007.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.presses.back().button);
    DefectPageSetup page;
    // The step is read from SpinEdit1 at each press. X is clamped to 0..03FF and Y to 0..01FF; for
    // example, 1021 + 5 gives 03FF, 3 − 5 gives 0000 and 600 down gives 01FF.
    for (const auto& p : row.presses) {
      page.h["SpinEdit1"].userSetText(p.step);
      page.h[p.button].userClick();
    }
    EXPECT_EQ(page.h["kizu_ax"].text(), row.x);
    EXPECT_EQ(page.h["kizu_ay"].text(), row.y);
  }
}

TEST_F(CcdDefectPage, ABurstOfMovesGoesOutOnceWithWhereTheCursorEndedUp) {
  h["kizu_down"].userClick();  // y 1
  // Five moves 15 ms apart end at 60 ms, still inside the burst.
  for (int i = 0; i < 5; ++i) {
    h["kizu_right"].userClick();
    h.loop.advance(15);
  }
  EXPECT_TRUE(sent().empty());
  // This brings the total to 100 ms after the first move (kizu_down at 0). One frame is there by
  // then, so the burst timer is not restarted by each move, and the frame carries the final X 5, Y
  // 1.
  h.loop.advance(100 - 5 * 15);
  // Row A is the selection, so the row byte is 0 and row A's fields take the position.
  EXPECT_EQ(sent(), std::vector<Frame>{cursorAt(0, 5, 1)}) << "row A is selected";
  EXPECT_EQ(h["a_x"].text(), "0005");
  EXPECT_EQ(h["a_y"].text(), "0001");
  h.reply({0xA0, 0x3A, 0x02});
  // Once the move is answered, nothing more goes out even a second later, and no work is pending.
  h.loop.advance(1000);
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(h.w().settled());

  // With no row selected the position goes to none (FF) and no row takes it.
  h["kizu_start"].userClick();
  sent();
  // Row byte 0 means none; the cursor takes X 0020, Y 0010.
  h.reply({0xA0, 0x3A, 0x30, 0x00, 0x00, 0x00, 0x20, 0x00, 0x10});  // a result in no row
  ASSERT_EQ(h["Kizu_abc"].itemIndex(), -1);
  h["kizu_left"].userClick();
  afterBurst();
  // One step left gives X 001F with row byte FF, and row A's X stays at 0005.
  EXPECT_EQ(sent(), std::vector<Frame>{cursorAt(0xFF, 0x1F, 0x10)});
  EXPECT_EQ(h["a_x"].text(), "0005");
}

TEST_F(CcdDefectPage, KeysOnTheButtonsMoveTheCursorOrSwitchTheDisplay) {
  const struct {
    char key;
    const char* x;
    const char* y;
  } rows[] = {{'6', "0001", ""},     {'l', "0002", ""},     {'L', "0003", ""},     {'2', "0003", "0001"},
              {'k', "0003", "0002"}, {'8', "0003", "0001"}, {'i', "0003", "0000"}, {'4', "0002", "0000"},
              {'J', "0001", "0000"}, {'x', "0001", "0000"}, {'7', "0001", "0000"}};
  // Keys go to the four buttons in turn, and the outcome depends only on the key. 6, l and L add
  // one to X; 2 and k add one to Y; 8 and i subtract one from Y; 4 and J subtract one from X; x
  // and 7 do nothing.
  const char* buttons[] = {"kizu_up", "kizu_left", "kizu_right", "kizu_down"};
  int n = 0;
  for (const auto& row : rows) {
    h[buttons[n++ % 4]].userKeyPress(row.key);
    EXPECT_EQ(h["kizu_ax"].text(), row.x) << row.key;
    EXPECT_EQ(h["kizu_ay"].text(), row.y) << row.key;
  }
  // This drains the burst's frame and then row C's selection frame, so only the toggles' frames
  // are compared.
  afterBurst();
  sent();
  h["Kizu_abc"].userSelect(2);
  sent();
  // 5, o and O each flip Cursor Display. Each flip sends 21 3A 01 with 03 when the box is now on
  // and 00 when off.
  for (char key : {'5', 'o', 'O'}) {
    h["kizu_up"].userKeyPress(key);
    const bool on = h["kizu_sel"].checked();
    EXPECT_EQ(sent(), std::vector<Frame>{pl({0x21, 0x3A, 0x01, std::uint8_t(on ? 0x03 : 0x00), 0x00})})
        << key;
  }
  EXPECT_TRUE(h["kizu_sel"].checked()) << "three toggles";
}

TEST(DefectCursor, AClickOnThePictureIsScaledToTheSensor) {
  // The middle of the picture is the middle of the sensor (767 x 256 on
  // a high-resolution NTSC camera); its last pixel lies within the sensor,
  // a step short of the extent at most.
  const struct {
    const char* what;
    bool cameraReported;
    int x, y;  // in the picture: 0 its first pixel, 1 its middle, 2 its last
    long ax[2];
    long ay[2];  // the least and the most expected
  } rows[] = {
      {"the middle", true, 1, 1, {0x17F, 0x17F}, {0x80, 0x80}},
      {"the last pixel", true, 2, 2, {765, 766}, {254, 255}},
      {"the first pixel", true, 0, 0, {0, 0}, {0, 0}},
      {"before the camera reported", false, 1, 1, {0, 0}, {0, 0}},
      {"the last pixel, no report", false, 2, 2, {0, 0}, {0, 0}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Harness h(false);
    h.w().FormCreate();
    h.settle();
    // Answers that say nothing of the picture (refusals) leave its extents at 1.
    const auto bland = [&h] {
      // The guard caps the loop at 20 answers. Each pending read gets an A1 refusal echoing bytes
      // 1 and 2 of the last frame sent, and the loop stops once nothing was sent or the reader is
      // done.
      for (int guard = 0; guard < 20 && h.w().reader.reading(); ++guard) {
        const auto out = h.sentPayloads();
        if (out.empty()) break;
        h.reply({0xA1, out.back()[1], out.back()[2]});
      }
    };
    bland();
    h["Title"].userDblClick();
    h["pwl"].userSetText("qxtp");
    h["PageControl1"].userSelectPage(tables::CcdDefect);
    // With the report, the default format (high resolution, NTSC) gives 767 x 256. Without it the
    // extents stay 1, so every click maps to 0, 0.
    if (row.cameraReported)
      DefectPageSetup::answerPageReadOf(h, {});
    else
      bland();
    h.sent();
    Control& picture = h["Shape1"];
    const auto at = [](int fraction, int size) {
      // Fraction 0 is the first pixel, 1 the middle (size / 2) and 2 the last (size − 1).
      return fraction == 0 ? 0 : fraction == 1 ? size / 2 : size - 1;
    };
    picture.userMouseUpAt(at(row.x, picture.width()), at(row.y, picture.height()));
    // The middle maps to 767/2 = 383 (017F) and 256/2 = 128 (0080). The last pixel maps to 765 or
    // 766 and 254 or 255, depending on rounding.
    const long x = hex_value(h["kizu_ax"].text()), y = hex_value(h["kizu_ay"].text());
    EXPECT_EQ(h["kizu_ax"].text().size(), 4u);
    EXPECT_TRUE(x >= row.ax[0] && x <= row.ax[1]) << x;
    EXPECT_TRUE(y >= row.ay[0] && y <= row.ay[1]) << y;
    // After one burst interval the click goes out as a single cursor-move frame.
    h.loop.advance(DefectPage::kAutoTimerMs);
    EXPECT_EQ(h.sentPayloads().size(), 1u) << "sent as a move";
  }
}

TEST_F(CcdDefectPage, CursorDisplayNamesTheSelectedRowAndTheCursorJumpsToIt) {
  // Row C at 0100, 0020 in the camera's table.
  h["Kizu_abc"].userSelect(2);
  // One step right moves the cursor, and with it the selected row C, to X 0001.
  h["kizu_right"].userClick();
  afterBurst();
  sent();
  // Selecting a row sends 21 3A 01 with Cursor Display off (00), even when it is the same frame as
  // before.
  h["Kizu_abc"].userSelect(0);
  EXPECT_EQ(sent(), std::vector<Frame>{pl({0x21, 0x3A, 0x01, 0x00, 0x00})});
  h["Kizu_abc"].userSelect(2);
  EXPECT_EQ(sent(), std::vector<Frame>{pl({0x21, 0x3A, 0x01, 0x00, 0x00})});
  // Coming back to C, the cursor jumps to C's stored position, which the move set to 0001.
  EXPECT_EQ(h["kizu_ax"].text(), "0001") << "the row's position";

  // Toggling Cursor Display sends 03 for on and 00 for off.
  h["kizu_sel"].userClick();
  EXPECT_EQ(sent(), std::vector<Frame>{pl({0x21, 0x3A, 0x01, 0x03, 0x00})});
  h["kizu_sel"].userClick();
  EXPECT_EQ(sent(), std::vector<Frame>{pl({0x21, 0x3A, 0x01, 0x00, 0x00})});
}

TEST_F(CcdDefectPage, RowOsMoveWithCursorDisplayCarriesTheDisplayToo) {
  const struct {
    int row;
    bool display;
    std::uint8_t s1, s2;
  } rows[] = {{14, true, 0x01, 0x0F}, {13, true, 0x00, 0x00}, {14, false, 0x00, 0x00}};
  for (const auto& row : rows) {
    h["Kizu_abc"].userSelect(row.row);
    h["kizu_sel"].userSetChecked(row.display);
    // The display is set before draining, so the selection's and the box's frames are not counted.
    sent();
    h["kizu_down"].userClick();
    afterBurst();
    const auto got = sent();
    ASSERT_EQ(got.size(), 1u);
    // Bytes 8 and 9 of the move frame are s1 and s2 in cursorAt's layout.
    EXPECT_EQ(got[0][8], row.s1) << row.row;
    EXPECT_EQ(got[0][9], row.s2) << row.row;
  }
}

TEST_F(CcdDefectPage, EachRowFlagSendsItsRowAndState) {
  const struct {
    const char* box;
    bool on;
    Frame sent;
  } rows[] = {
      {"Defect_D", true, pl({0x21, 0x3A, 0x03, 0x03, 0x01, 0, 0, 0, 0, 0, 0x01})},
      {"o_rev", true, pl({0x21, 0x3A, 0x11, 0x0E, 0x01, 0, 0, 0, 0, 0, 0x01})},
      {"o_rev", false, pl({0x21, 0x3A, 0x11, 0x0E, 0x00, 0, 0, 0, 0, 0, 0x01})},
      {"a_fix", true, pl({0x21, 0x3A, 0x10, 0x00, 0x01, 0, 0, 0, 0, 0, 0x01})},
      {"Defect_O", true, pl({0x21, 0x3A, 0x03, 0x0E, 0x01, 0, 0, 0, 0, 0, 0x01})},
  };
  // The command byte is 03 for an ON box (Defect_), 10 for FIX and 11 for REV. It is followed by
  // the row's 0-based index (A 00, D 03, O 0E), the state 01 or 00, zero padding and a trailing
  // 01.
  for (const auto& row : rows) {
    h[row.box].userSetChecked(row.on);
    EXPECT_EQ(sent(), std::vector<Frame>{row.sent}) << row.box;
  }
}

TEST_F(CcdDefectPage, LoadAdjustSetAndSave) {
  // An AdjustSet selection sends 21 36 05 with the chosen index.
  h["AdjustSet"].userSelect(1);
  EXPECT_EQ(sent(), std::vector<Frame>{pl({0x21, 0x36, 0x05, 0x01})});
  h["AdjustSet"].userSelect(0);
  EXPECT_EQ(sent(), std::vector<Frame>{pl({0x21, 0x36, 0x05, 0x00})});
  // click() is the program's own click, so the save frame 21 3A 20 goes out.
  h["Kizu_save"].click();  // hidden: never within the adjuster's reach
  EXPECT_EQ(sent(), std::vector<Frame>{pl({0x21, 0x3A, 0x20})});
  // The same button clicked as the adjuster sends nothing.
  h["Kizu_save"].userClick();
  EXPECT_TRUE(sent().empty());
  // Load starts by asking for chunk 0.
  h["kizu_load"].userClick();
  EXPECT_EQ(sent(), std::vector<Frame>{pl({0x31, 0x3A, 0x40})});
}

}  // namespace
}  // namespace z3u70::testing
