// The "Debug" page's DSP register and EEPROM word editors, the OSD test
// value and "Save": what each entry sends, what the camera's answers show,
// and what is refused.
#include "app/debug_page.h"
#include "link/hex.h"

namespace z3u70::testing {
namespace {

TEST_F(DebugPage, TheRegisterListNamesRegisters00ToF6InOrder) {
  const auto& items = h["DspAdr"].items();
  ASSERT_EQ(items.size(), 0xF7u);
  for (unsigned i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].substr(0, 3), hex_byte(i) + " ") << i;
  // Texts as the camera's designers wrote them.
  for (const char* text : {"05 DSP ﾌｨﾙﾀ", "2A DSP Gped,CYﾍﾞｰｽｸﾘｯﾌﾟ", "2C DSP Kr-g･b-g(+)",
                           "49 TG CP(START/END) ", "73 DSP AWB係数", "81 DSP FRONT γ(Long)", "F6 AGC B"})
    EXPECT_EQ(items[hex_pair(text[0], text[1])], text);
}

TEST(DebugPageRegisters, ARegisterIsReadWhenChosenAndWrittenWhenFourDigitsAreTyped) {
  const struct {
    const char* what;
    int reg;
    bool noWrite;
    const char* typed;
    Frame write;  // empty: nothing is written
  } rows[] = {
      {"stored in EEPROM", 0x40, false, "1234", pl({0x21, 0x0A, 0x40, 0x12, 0x34})},
      {"register only", 0x40, true, "1234", pl({0x21, 0x0B, 0x40, 0x12, 0x34})},
      {"lower case", 0xF6, false, "abcd", pl({0x21, 0x0A, 0xF6, 0xAB, 0xCD})},
      {"first register", 0x00, false, "0001", pl({0x21, 0x0A, 0x00, 0x00, 0x01})},
      {"not yet whole", 0x40, false, "123", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    DebugPageSetup page;
    page.h["DspAdr"].userSelect(row.reg);
    EXPECT_EQ(page.sent(), std::vector<Frame>{pl({0x31, 0x0A, static_cast<std::uint8_t>(row.reg)})});
    page.h.reply({0xA0, 0x0A, static_cast<std::uint8_t>(row.reg), 0x55, 0xAA});
    page.h["NoWrite"].userSetChecked(row.noWrite);
    page.type("DspData", row.typed);
    EXPECT_EQ(page.sent(), row.write.empty() ? std::vector<Frame>{} : std::vector<Frame>{row.write});
  }
}

TEST_F(DebugPage, AValueTheCameraReportsIsShownAndNeverSentBack) {
  h["DspAdr"].userSelect(0x40);
  sent();
  h.reply({0xA0, 0x0A, 0x40, 0x12, 0x34});
  EXPECT_EQ(h["DspData"].text(), "1234");
  h.reply({0xA0, 0x0A, 0x40, 0x12, 0x34});  // the same again changes nothing
  h.reply({0xA0, 0x0A, 0x41, 0x99, 0x99});  // another register's answer is not shown
  EXPECT_EQ(h["DspData"].text(), "1234");
  EXPECT_TRUE(sent().empty());
  // The adjuster's next entry is written as any other.
  type("DspData", "5678");
  EXPECT_EQ(sent(), std::vector<Frame>{pl({0x21, 0x0A, 0x40, 0x56, 0x78})});
  h.reply({0xA0, 0x0A, 0x40, 0x56, 0x78});

  // The same for the EEPROM editors.
  type("eepadr", "0151");
  type("eepadr2", "0152");
  sent();
  h.reply({0xA0, 0x0C, 0x01, 0x51, 0xAB, 0xCD});
  h.reply({0xA0, 0x5E, 0x01, 0x52, 0x00, 0x07});
  h.reply({0xA0, 0x0C, 0x01, 0x50, 0x11, 0x11});  // not the address shown
  EXPECT_EQ(h["Eepdata"].text(), "ABCD");
  EXPECT_EQ(h["Eepdata2"].text(), "0007");
  EXPECT_TRUE(sent().empty());
  type("Eepdata", "ABCE");
  EXPECT_EQ(sent(), std::vector<Frame>{pl({0x21, 0x0C, 0x01, 0x51, 0xAB, 0xCE})});
}

TEST(DebugPageRegisters, TheSpinButtonStepsOnlyTheMaskedFieldAndWraps) {
  const struct {
    const char* mask;
    const char* data;
    int direction;
    const char* shown;  // DspData afterwards; written when it changed
  } rows[] = {
      {"00F0", "1234", +1, "1244"}, {"00F0", "1234", -1, "1224"}, {"00F0", "12F4", +1, "1204"},
      {"00F0", "1204", -1, "12F4"}, {"FFFF", "FFFF", +1, "0000"}, {"0C00", "1234", +1, "1634"},
      {"0000", "1234", +1, "1234"},  // no field: nothing moves, nothing is written
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.mask) + " " + row.data);
    DebugPageSetup page;
    page.h["DspAdr"].userSelect(0x21);
    page.sent();
    const long v = hex_value(row.data);
    page.h.reply({0xA0, 0x0A, 0x21, static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
    page.type("DspRadix", row.mask);
    page.h["DspDatSpin"].userStep(row.direction);
    EXPECT_EQ(page.h["DspData"].text(), row.shown);
    const long w = hex_value(row.shown);
    const Frame write =
        pl({0x21, 0x0A, 0x21, static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w)});
    EXPECT_EQ(page.sent(), w == v ? std::vector<Frame>{} : std::vector<Frame>{write});
  }
}

TEST_F(DebugPage, AWholeMaskIsRewrittenInUpperCaseAndAnInvalidOneBecomesFFFF) {
  for (const auto& [typed, shown] : {std::pair{"00f0", "00F0"}, {"zz00", "FFFF"}, {"0F", "0F"}}) {
    type("DspRadix", typed);
    EXPECT_EQ(h["DspRadix"].text(), shown) << typed;
  }
  EXPECT_TRUE(sent().empty());
}

TEST_F(DebugPage, TheEepromAddressStepsWrapWithinTheWords) {
  const struct {
    const char* address;
    int direction;
    const char* next;
  } rows[] = {{"03FF", +1, "0000"}, {"0000", -1, "03FF"}, {"0123", +1, "0124"}, {"0124", -1, "0123"}};
  for (const char* editor : {"1", "2"}) {
    const bool first = editor[0] == '1';
    const std::string adr = first ? "eepadr" : "eepadr2";
    const std::uint8_t group = first ? 0x0C : 0x5E;
    for (const auto& row : rows) {
      SCOPED_TRACE(adr + " " + row.address);
      type(adr, row.address);
      sent();
      h[first ? "CSpinButton6" : "CSpinButton8"].userStep(row.direction);
      EXPECT_EQ(h[adr].text(), row.next);
      const long a = hex_value(row.next);
      EXPECT_EQ(sent(), std::vector<Frame>{pl(
                            {0x31, group, static_cast<std::uint8_t>(a >> 8), static_cast<std::uint8_t>(a)})});
    }
  }
}

TEST(DebugPageRegisters, EepromWordsAreWrittenBelow0400Only) {
  const struct {
    const char* what;
    const char* address;
    const char* data;  // typed, or the camera's value stepped with `step`
    int step;          // 0: typed
    bool ramCopy;      // EEP_RAM checked
    Frame write;
  } rows[] = {
      {"typed", "0151", "1234", 0, false, pl({0x21, 0x0C, 0x01, 0x51, 0x12, 0x34})},
      {"and its RAM copy", "03FF", "1234", 0, true, pl({0x21, 0x0F, 0x03, 0xFF, 0x12, 0x34})},
      {"stepped up past FFFF", "0010", "FFFF", +1, false, pl({0x21, 0x0C, 0x00, 0x10, 0x00, 0x00})},
      {"stepped down past 0000", "0010", "0000", -1, false, pl({0x21, 0x0C, 0x00, 0x10, 0xFF, 0xFF})},
      {"typed at 0400", "0400", "1234", 0, false, {}},
      {"stepped at 0400", "0400", "1234", +1, false, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    DebugPageSetup page;
    page.h["EEP_RAM"].userSetChecked(row.ramCopy);
    page.type("eepadr", row.address);
    page.sent();
    const long a = hex_value(row.address);
    const long d = row.step ? hex_value(row.data) : 0x5A5A;
    page.h.reply({0xA0, 0x0C, static_cast<std::uint8_t>(a >> 8), static_cast<std::uint8_t>(a),
                  static_cast<std::uint8_t>(d >> 8), static_cast<std::uint8_t>(d)});
    if (row.step)
      page.h["CSpinButton7"].userStep(row.step);
    else
      page.type("Eepdata", row.data);
    EXPECT_EQ(page.sent(), row.write.empty() ? std::vector<Frame>{} : std::vector<Frame>{row.write});
    if (row.write.empty()) EXPECT_NE(page.said().find("past 03FF"), std::string::npos) << page.said();
  }
}

TEST_F(DebugPage, TheSecondEepromEditorHasItsOwnGroupAndNoRamCopy) {
  h["EEP_RAM"].userSetChecked(true);
  type("eepadr2", "0151");
  type("Eepdata2", "0042");
  EXPECT_EQ(sent(),
            (std::vector<Frame>{pl({0x31, 0x5E, 0x01, 0x51}), pl({0x21, 0x5E, 0x01, 0x51, 0x00, 0x42})}));
}

// A typo in an address or a value is caught before anything goes out: the
// edit is marked and the status bar says why, and the mark goes once the
// text is put right.
TEST(DebugPageRegisters, NothingIsSentFromTextThatIsNotHexadecimal) {
  const struct {
    const char* what;
    std::vector<std::pair<const char*, const char*>> typed;  // edit, text, in order
    const char* step;                                        // a spin button's up arrow after typing
    const char* marked;
  } rows[] = {
      {"EEPROM read", {{"eepadr", "01G1"}}, nullptr, "eepadr"},
      {"EEPROM write to a mistyped address", {{"eepadr", "01G1"}, {"Eepdata", "1234"}}, nullptr, "eepadr"},
      {"EEPROM value", {{"eepadr", "0151"}, {"Eepdata", "12X4"}}, nullptr, "Eepdata"},
      {"EEPROM value stepped", {{"eepadr", "0151"}}, "CSpinButton7", "Eepdata"},  // still empty
      {"EEPROM 2 write", {{"eepadr2", "-001"}, {"Eepdata2", "1234"}}, nullptr, "eepadr2"},
      {"EEPROM address stepped", {{"eepadr", "0x15"}}, "CSpinButton6", "eepadr"},
      {"DSP value", {{"DspData", "12G4"}}, nullptr, "DspData"},
      {"DSP value stepped", {}, "DspDatSpin", "DspData"},  // still empty
      {"OSD value", {{"osdt", "12 4"}}, nullptr, "osdt"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    DebugPageSetup page;
    page.h["DspAdr"].userSelect(0x40);
    page.sent();
    for (const auto& [edit, text] : row.typed) {
      page.type(edit, text);
      if (std::string(edit) == "eepadr" && hex_value(text) >= 0) {
        EXPECT_EQ(page.sent().size(), 1u) << "the read of a good address";
      }
    }
    if (row.step) page.h[row.step].userStep(+1);
    EXPECT_TRUE(page.sent().empty());
    EXPECT_TRUE(page.h[row.marked].marked());
    EXPECT_NE(page.said().find("is not hexadecimal: nothing"), std::string::npos) << page.said();
    page.type(row.marked, "0000");
    EXPECT_FALSE(page.h[row.marked].marked());
  }
}

// The value edits start empty, their hint ("Data") in grey. An arrow clicked
// before the camera has given a value is refused as the word "Data" typed
// there is: nothing goes out, the edit is marked and the status bar says why.
TEST(DebugPageRegisters, AnArrowOnAnEmptyValueIsRefusedAsOnTextThatIsNoNumber) {
  const struct {
    const char* arrow;
    const char* edit;
    const char* address;  // the editor's address edit, typed first; null for the register
  } editors[] = {
      {"DspDatSpin", "DspData", nullptr},
      {"CSpinButton7", "Eepdata", "eepadr"},
      {"CSpinButton9", "Eepdata2", "eepadr2"},
  };
  for (const auto& e : editors)
    for (const char* text : {"", "Data"}) {
      SCOPED_TRACE(std::string(e.arrow) + " over \"" + text + "\"");
      DebugPageSetup page;
      EXPECT_EQ(page.h[e.edit].text(), "") << "no value before the camera gives one";
      page.h["DspAdr"].userSelect(0x40);
      if (e.address) page.type(e.address, "0151");
      if (*text) page.type(e.edit, text);
      page.sent();
      page.h[e.arrow].userStep(+1);
      EXPECT_TRUE(page.sent().empty());
      EXPECT_TRUE(page.h[e.edit].marked());
      EXPECT_NE(page.said().find("is not hexadecimal: nothing written"), std::string::npos) << page.said();
      EXPECT_EQ(page.h[e.edit].text(), text);
    }
}

TEST_F(DebugPage, TheOsdValueAndSaveGoOutAsTheyAre) {
  type("osdt", "01A");
  type("osdt", "01AF");
  h.reply({0xA0, 0x0E});
  h["sw_save"].userClick();
  EXPECT_EQ(sent(), (std::vector<Frame>{pl({0x21, 0x0E, 0x01, 0x01, 0xAF}), pl({0x21, 0x1E})}));
}

}  // namespace
}  // namespace z3u70::testing
