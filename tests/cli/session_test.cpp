// z3u70 against the simulated camera in this process, on the fake clock:
// what it prints, what it exits with, and what the camera received.
#include "cli/cli_session.h"
#include "support/json_reader.h"

namespace z3u70::cli {
namespace {

// rfind at position 0 checks that the output starts with the identity lines and then AGCBar, the
// first of the Easy page's values.
TEST_F(CliSession, InfoPrintsTheIdentityThenTheEasyPageInTableOrder) {
  const Outcome r = run({"info"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out.rfind("TV=NTSC\nResolution=Hi-Resolution\nAGCBar=", 0), 0u) << r.out;
  // Each expected line is searched with its leading newline, so it matches only at the start of a
  // line.
  for (const char* line : {"\nALC=AUTO\n", "\nCName=Z3U70 SIM", "\nZoomStep=1000\n", "\nPositionNo=01\n"})
    EXPECT_TRUE(has(r.out, line)) << line;
  EXPECT_LT(r.out.find("AGCBar="), r.out.find("CName="));
  // info reads only the Easy page, so a control of Easy2 is not printed.
  EXPECT_FALSE(has(r.out, "MASK_POS")) << "an Easy2 control";
  EXPECT_TRUE(r.err.empty()) << r.err;
}

// --simulate answers from a camera built into the tool. Its values are the simulated camera's:
// AGCBar 4, and the check box as false.
TEST_F(CliSession, TheBuiltInCameraAnswersAsTheSimulatedOneDoes) {
  const Outcome r = run({"--simulate", "--json", "info"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  // With --json the output is one object, so it starts with '{'.
  EXPECT_EQ(r.out.front(), '{');
  EXPECT_TRUE(has(r.out, "\"TV\":\"NTSC\"")) << r.out;
  EXPECT_TRUE(has(r.out, "\"AGCBar\":4")) << r.out;
  // A check box is written in JSON as a boolean.
  EXPECT_TRUE(has(r.out, "\"CurrentCheck\":false")) << r.out;
}

// Each row is one run: the values it prints, and the commands the camera
// got after the start-up read, in order, byte-exact as far as given.
TEST_F(CliSession, UserEditsGoOutAsTheWindowSendsThem) {
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> prints;
    std::vector<Bytes> sent;
  } rows[] = {
      {{"set", "AGCBar=5"}, {"AGCBar=5"}, {{0x21, 0x1A, 0x01, 0x05}}},
      {{"set", "ALC=FIX"}, {"ALC=FIX"}, {{0x21, 0x48, 0x01, 0x00, 0x01}}},
      {{"set", "Priority=1"}, {"Priority=SENS"}, {{0x21, 0x1A, 0x05, 0x01}}},
      {{"set", "alc=fix"}, {}, {}},  // names are exact
      {{"set", "ALC=fix"}, {"ALC=FIX"}, {{0x21, 0x48, 0x01, 0x00, 0x01}}},
      {{"set", "CName=CAM-1", "click", "SetTitle"},
       {"CName=CAM-1"},
       {{0x21, 0x10, 0x01, 0x00},
        {0x21, 0x10, 0x01, 0x01},
        {0x21, 0x10, 0x01, 0x02},
        {0x21, 0x10, 0x01, 0x03}}},
      {{"set", "AGCBar=4"}, {"AGCBar=4"}, {}},  // the value it already has: nothing to send
      {{"set", "AGCBar=2", "AGCBar=3", "get", "AGCBar"},
       {"AGCBar=2\nAGCBar=3\nAGCBar=3\n"},
       {{0x21, 0x1A, 0x01, 0x02}, {0x21, 0x1A, 0x01, 0x03}}},
      {{"get", "MASK_POS"}, {"MASK_POS="}, {{0x31, 0x52, 0x00}}},  // the Easy2 page is read first
  };
  // Each row gets a fresh camera, starting AGCBar at 4, which is why "AGCBar=4" expects nothing
  // sent. Priority=1 is printed by its item name, SENS. The item "fix" is taken for FIX, while the
  // control name "alc" is refused.
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.args));
    camera = std::make_unique<sim::SimulatedLine>(loop, sim::SimOptions{});
    const Outcome r = run(row.args);
    // The typo row is recognised by its second argument. It must fail before even the start-up
    // read goes out.
    if (row.args[1] == "alc=fix") {
      EXPECT_EQ(r.code, kExitUsage);
      EXPECT_TRUE(camera->camera().received().empty()) << "a typo sends nothing, not even the start-up read";
      continue;
    }
    ASSERT_EQ(r.code, kExitOk) << r.err;
    for (const auto& p : row.prints) EXPECT_TRUE(has(r.out, p)) << r.out;
    // The commands the camera got after the start-up read, in order.
    auto sent = afterStartUp(row.sent);
    // The received list is cut to the row's length, since a page read may come after the commands
    // the row names.
    if (row.sent.size() < sent.size()) sent.resize(row.sent.size());  // a page read may follow
    EXPECT_EQ(sent, row.sent);
  }
}

// The masks, motion detection, the push switches and the "AF" page: each
// row one run, what it prints and the last command the camera got.
TEST_F(CliSession, TheEasy2ControlsTheSwitchesAndTheAfPageWorkFromTheCommandLine) {
  // Each row gives the parts of stdout it expects and the leading bytes of the last command the
  // camera received.
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> prints;
    Bytes last;
  } rows[] = {
      {{"set", "MASK_Mode2=ON"}, {"MASK_Mode2=ON\n"}, {0x21, 0x57, 0x01, 0x01, 0x00, 0x01, 0x01}},
      {{"set", "MASK_HS1=10", "MASK_HE1=20", "MASK_VS1=5", "MASK_VE1=15", "click", "MASK_ON1", "get",
        "MASK_HE1"},
       {"MASK_HE1=20\n"},
       {0x21, 0x57, 0x00, 0x00, 0x01, 0x00, 0x00, 0x0A, 0x14, 0x05, 0x0F, 0x01, 0x00}},
      {{"click", "MASK_POS_UpDown:down", "MASK_U1", "get", "MASK_POS"},
       {"MASK_POS=64\n"},
       {0x21, 0x57, 0x00, 0x04, 0x00, 0x00, 0x01, 0x40, 0x00}},
      {{"set", "MASK_POS=05", "click", "MASK_POS_LOAD", "get", "MASK_POS"},
       {"MASK_POS=05\n"},
       {0x31, 0x5F, 0x00}},
      {{"set", "MoDetect=ON", "MoLv=MAX"}, {"MoLv=MAX\n"}, {0x21, 0x5C, 0x01, 0x07, 0x00}},
      {{"set", "MoDetect=ON", "click", "MoCheck48", "get", "MoCheck48"},
       {"MoCheck48=1\n"},
       {0x21, 0x5C, 0x02}},
      {{"click", "push_right"}, {}, {0x21, 0x32, 0x00, 0x00}},
      {{"--af-page", "set", "af_sel=AF Only", "click", "af_1tim"}, {"af_sel=AF Only\n"}, {0x31, 0x38, 0x00}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.args));
    // A fresh camera for each row, so "last" is this row's command.
    camera = std::make_unique<sim::SimulatedLine>(loop, sim::SimOptions{});
    const Outcome r = run(row.args);
    ASSERT_EQ(r.code, kExitOk) << r.err;
    for (const auto& p : row.prints) EXPECT_TRUE(has(r.out, p)) << r.out;
    const auto& got = camera->camera().received();
    ASSERT_FALSE(got.empty());
    // Only the first last.size() bytes are compared, because a received packet may be longer than
    // the bytes a row names. ARawCommandPrintsItsReply sends four bytes and finds a fifth, zero
    // byte on the wire.
    EXPECT_EQ(
        Bytes(got.back().p.begin(), got.back().p.begin() + static_cast<std::ptrdiff_t>(row.last.size())),
        row.last);
  }
}

// Each row gives the lines expected, each line's length, and the second byte of the camera command
// counted once per line.
TEST_F(CliSession, AfSamplePrintsTheLinesThePageLists) {
  const struct {
    std::vector<std::string> args;
    std::size_t lines, length;
    std::uint8_t group;
  } rows[] = {
      {{"af-sample", "--count", "3"}, 3, 31, 0x39},
      {{"af-sample"}, 1, 31, 0x39},
      {{"af-sample", "--kind", "af-only", "--count=2"}, 2, 26, 0x38},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.args));
    camera = std::make_unique<sim::SimulatedLine>(loop, sim::SimOptions{});
    // Without --count one line is printed. --count is read both as "--count 3" and "--count=2",
    // and --kind af-only changes the line length to 26 and the command to 0x38.
    const Outcome r = run(row.args);
    ASSERT_EQ(r.code, kExitOk) << r.err;
    std::istringstream out(r.out);
    std::size_t n = 0;
    for (std::string line; std::getline(out, line); ++n) EXPECT_EQ(line.size(), row.length) << line;
    EXPECT_EQ(n, row.lines) << r.out;
    // One camera read per printed line.
    EXPECT_EQ(camera->camera().count(0x31, row.group), static_cast<int>(row.lines));
  }
}

// An AWB run polls until the camera reports it finished; the level then
// goes back to 4 and, unless it was there already, is written once as the
// run's last step. The command line ends when the run has.
TEST_F(CliSession, AnAwbRunEndsWithItsLevelAtFourWrittenOnceWhenItMoved) {
  const struct {
    std::vector<std::string> args;
    int levelWrites;
  } rows[] = {
      {{"set", "wb_select=1", "AWBBar=6", "click", "AWB", "get", "AWBBar"}, 1},
      {{"set", "wb_select=1", "click", "AWB", "get", "AWBBar"}, 0},
  };
  // The command that puts the AWB level back at 4, counted by prefix among everything the camera
  // received.
  const Bytes levelFour = {0x21, 0x1B, 0x06, 0x04};
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.args));
    camera = std::make_unique<sim::SimulatedLine>(loop, sim::SimOptions{});
    const Outcome r = run(row.args);
    ASSERT_EQ(r.code, kExitOk) << r.err;
    EXPECT_TRUE(has(r.out, "AWBBar=4\n")) << r.out;
    int writes = 0;
    for (const auto& got : camera->camera().received())
      if (std::equal(levelFour.begin(), levelFour.end(), got.p.begin())) ++writes;
    // The first row moves AWBBar to 6 before the run, so the level is written once at the end. The
    // second leaves it at 4, so nothing is written. Both print AWBBar=4.
    EXPECT_EQ(writes, row.levelWrites);
    EXPECT_EQ(camera->camera().state().awbLevel, 4);
  }
}

// Two runs against the same camera. The second reads back the title the first wrote, so the title
// must have reached the camera.
TEST_F(CliSession, ATitleWrittenThroughTheCommandLineIsTheCamerasTitle) {
  ASSERT_EQ(run({"set", "CName=CAM-1", "click", "SetTitle"}).code, kExitOk);
  const Outcome r = run({"get", "CName"});
  EXPECT_TRUE(has(r.out, "CName=CAM-1")) << r.out;
}

TEST_F(CliSession, ARawCommandPrintsItsReply) {
  const Outcome r = run({"--service", "send", "31 0C 01 51"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  // The reply is printed as space-separated hex bytes, fifteen of them here.
  EXPECT_EQ(r.out, "A0 0C 01 51 00 00 00 00 00 00 00 00 00 00 00\n");
  const auto& got = camera->camera().received();
  ASSERT_FALSE(got.empty());
  // The packet on the wire carries the four given bytes and a zero after them. Only its first five
  // bytes are checked.
  EXPECT_EQ(Bytes(got.back().p.begin(), got.back().p.begin() + 5), (Bytes{0x31, 0x0C, 0x01, 0x51, 0x00}));
}

// All rows share one camera. Each must end with its own exit code, and stderr must hold its part.
// The "refused" row gets the refused exit, with status A1 from the camera. Every other row is a
// usage error.
TEST_F(CliSession, EveryFailureHasItsExitCodeAndSaysWhy) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    int code;
    const char* says;
  } rows[] = {
      {"unknown control", {"set", "Nope=1"}, kExitUsage, "no control named 'Nope'"},
      {"out of range", {"set", "AGCBar=9"}, kExitUsage, "AGCBar takes 0..8"},
      {"no such item", {"set", "ALC=HALF"}, kExitUsage, "no item 'HALF'"},
      {"not a check box value", {"set", "CurrentCheck=maybe"}, kExitUsage, "0/1 or on/off"},
      {"too long", {"set", "PositionNo=123"}, kExitUsage, "at most 2 characters"},
      {"a button is clicked", {"set", "SetTitle=1"}, kExitUsage, "use click"},
      {"arrows of a non-spin", {"click", "SetTitle:up"}, kExitUsage, "no arrows"},
      {"spin without arrow", {"click", "ZoomSpinButton"}, kExitUsage, ":up"},
      {"the window's list of cameras", {"click", "FindCameras1"}, kExitUsage, "`z3u70 scan`"},
      {"service page", {"get", "SendBuffer"}, kExitUsage, "add --service"},
      {"raw command without the code",
       {"send", "31 60 00"},
       kExitUsage,
       "behind the service code: add --service"},
      {"never shown", {"--service", "set", "PageControl1=AF"}, kExitUsage, "never shows"},
      {"refused",
       {"--service", "send", "21 0C FF FF 12 34"},
       kExitRefused,
       "refused 21 0C FF FF 12 34 (status A1)"},
      {"set without '='", {"set", "AGCBar"}, kExitUsage, "NAME=VALUE"},
      {"raw command not hex", {"--service", "send", "31 0G"}, kExitUsage, "hexadecimal"},
      {"raw command too long",
       {"--service", "send", "00112233445566778899AABBCCDDEEFF"},
       kExitUsage,
       "at most 15 bytes"},
      {"unknown page", {"controls", "Nowhere"}, kExitUsage, "no page 'Nowhere'"},
      {"an AF control without --af-page", {"click", "af_1tim"}, kExitUsage, "never shows"},
      {"af-sample kind", {"af-sample", "--kind", "focus"}, kExitUsage, "af-focus or af-only, not 'focus'"},
      {"af-sample count", {"af-sample", "--count", "0"}, kExitUsage, "--count takes 1 to 20000"},
      {"a mask edge that is no number",
       {"set", "MASK_HS1=x", "click", "MASK_ON1"},
       kExitUsage,
       "MASK1 \"H Start\" holds \"x\""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const Outcome r = run(row.args);
    EXPECT_EQ(r.code, row.code) << r.err;
    EXPECT_TRUE(has(r.err, row.says)) << r.err;
  }
}

// A failed run's JSON names the exit code, the tool's message, the cause
// beneath it (the system's words, the camera's silence or refusal) and,
// when it stopped partway, where: a script needs no second look at stderr.
TEST_F(CliSession, AFailedRunsJsonSaysWhatWhyAndWhere) {
  // The backup file is removed before and after the rows, so the backup row starts without it and
  // leaves nothing behind.
  const std::string file = ::testing::TempDir() + "json_failure.dat";
  std::remove(file.c_str());
  // Which line a row runs on: the simulated camera, a port that refuses to open, a line that never
  // answers, or the camera going deaf partway through a backup.
  enum class Line { Camera, Busy, Silent, DeafAfterWord300 };
  const struct {
    const char* what;
    std::vector<std::string> args;
    Line line;
    int exit;
    const char* error;                 // part of the tool's message
    const char* reason;                // the cause, whole
    std::optional<std::string> where;  // where it stopped; none: not partway
  } rows[] = {
      {"unknown control",
       {"set", "Nope=1"},
       Line::Camera,
       kExitUsage,
       "no control named 'Nope'",
       "no control named 'Nope' (z3u70 controls lists them)",
       {}},
      {"busy port",
       {"info"},
       Line::Busy,
       kExitPort,
       "cannot open the camera port",
       "Device or resource busy",
       {}},
      {"silent camera",
       {"info"},
       Line::Silent,
       kExitNoAnswer,
       "Comm.ERR: The camera on COM1 did not answer 31 60 00",
       "the camera did not answer",
       {}},
      {"silent within --timeout",
       {"--timeout", "1", "info"},
       Line::Silent,
       kExitNoAnswer,
       "did not settle within 1 s",
       "still under way after 1 s",
       {}},
      {"refused",
       {"--service", "send", "21 0C FF FF 12 34"},
       Line::Camera,
       kExitRefused,
       "refused 21 0C FF FF 12 34",
       "the camera refused it (status A1)",
       "send 21 0C FF FF 12 34"},
      {"deaf in a backup",
       {"--service", "backup", file},
       Line::DeafAfterWord300,
       kExitNoAnswer,
       "did not answer 31 0C 01 2C",
       "the camera did not answer",
       "backup " + file + ", stopped at word 300 (012C)"},
      {"second step",
       {"get", "AGCBar", "set", "AGCBar=9"},
       Line::Camera,
       kExitUsage,
       "AGCBar takes 0..8",
       "AGCBar takes 0..8, not 9",
       "step 2 of 2: set AGCBar=9"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    camera = std::make_unique<sim::SimulatedLine>(loop, sim::SimOptions{});
    // A line with nothing behind it. For the Busy row its pair refuses to open.
    BareLine bare(loop);
    if (row.line == Line::Busy) bare.pair.setOpenRefused(true);
    // The deaf line answers 13 start-up reads, 2 page reads and words 0..299, so 13 + 2 + 300 =
    // 315 answers. Word 300 = 0x12C is the first left unanswered, which is why the row expects "31
    // 0C 01 2C" and "word 300 (012C)".
    DeafAfter deaf(*camera, 13 + 2 + 300);  // start-up, page read, words 0..299
    SerialDeviceFactory* ports = nullptr;
    // Camera rows pass no factory. The other rows run on the line chosen for them.
    if (row.line == Line::Busy || row.line == Line::Silent) ports = &bare;
    if (row.line == Line::DeafAfterWord300) ports = &deaf;
    std::vector<std::string> args = row.args;
    // With --json put first, even a failed run prints one JSON object.
    args.insert(args.begin(), "--json");
    const Outcome r = run(args, ports);
    EXPECT_EQ(r.code, row.exit) << r.err;
    testing::JsonReader reader;
    const auto json = reader.read(r.out);
    ASSERT_TRUE(json) << reader.error() << ": " << r.out;
    const auto* exit = json->get("exit");
    const auto* error = json->get("error");
    const auto* reason = json->get("reason");
    ASSERT_TRUE(exit && error && reason) << r.out;
    // exit is compared as text, the exit code written in decimal.
    EXPECT_EQ(exit->text, std::to_string(row.exit));
    EXPECT_TRUE(has(error->text, row.error)) << error->text;
    // reason must equal the whole cause, not just contain part of it.
    EXPECT_EQ(reason->text, row.reason) << r.out;
    const auto* where = json->get("where");
    // where is present only when the run stopped partway: at a send, at a word of a backup, or at
    // a step of several ("step 2 of 2").
    if (row.where) {
      ASSERT_NE(where, nullptr) << r.out;
      EXPECT_EQ(where->text, *row.where);
    } else {
      EXPECT_EQ(where, nullptr) << r.out;
    }
  }
  std::remove(file.c_str());
}

// A port that refuses to open ends with the port exit code. stderr carries the line's name
// followed by the system's reason, and stdout stays empty.
TEST_F(CliSession, APortThatCannotBeOpenedGivesTheSystemsReason) {
  BareLine busy(loop);
  busy.pair.setOpenRefused(true);
  const Outcome r = run({"info"}, &busy);
  EXPECT_EQ(r.code, kExitPort);
  EXPECT_TRUE(has(r.err, "in-memory line: Device or resource busy")) << r.err;
  EXPECT_TRUE(r.out.empty());
}

// A name no port can have is the user's mistake, said as such (never "busy"
// or "no such device"), and nothing is opened or sent.
TEST_F(CliSession, ANameNoPortCanHaveIsAUsageError) {
  // Several rows check parts of the same 5000-character name: its start, its end, and the whole
  // message with the name cut to 40 characters and "...". Control characters are shown escaped as
  // \xNN and counted from 1, so in "/dev/ttyUSB0" followed by NUL the NUL is character 13.
  const struct {
    std::string name;
    const char* says;
  } rows[] = {
      {std::string(5000, 'A'), "z3u70: --port AAAAAAAAAA"},
      {std::string(5000, 'A'), "...: the port name is too long: 5000 characters, at most 255\n"},
      {std::string("/dev/ttyUSB0\0", 13),
       "--port /dev/ttyUSB0\\x00: not a port name: character 13 is the control character 0x00 (NUL)"},
      {"/dev/ttyUSB0\n", "character 13 is the control character 0x0A"},
      {"COM1\x1b]0;owned\x07", "--port COM1\\x1B]0;owned\\x07: not a port name"},
      {"tcp://10.0.0.5", "--port tcp://10.0.0.5: expected tcp://HOST:PORT"},
      {std::string(5000, 'A'),
       "z3u70: --port AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA...: the port name is too long: 5000 "
       "characters, at most 255\n"},
      {"/dev/ttyS0\x1b[2J",
       "z3u70: --port /dev/ttyS0\\x1B[2J: not a port name: character 11 is the control character 0x1B\n"},
      {"tcp://10.0.0.5:4001\r", "character 20 is the control character 0x0D"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.says);
    const Outcome r = run({"--port", row.name, "info"});
    EXPECT_EQ(r.code, kExitUsage) << r.err;
    EXPECT_TRUE(has(r.err, row.says)) << r.err;
    EXPECT_FALSE(has(r.err, "busy")) << r.err;
    EXPECT_FALSE(has(r.err, "no such device")) << r.err;
    // Under 300 characters shows the 5000-character name is not repeated in full.
    EXPECT_LT(r.err.size(), 300u) << "the whole name repeated";
    EXPECT_TRUE(r.out.empty());
    // The fixture's camera is kept across rows, so this shows no row sent anything.
    EXPECT_TRUE(camera->camera().received().empty());
  }
}

// A value a command or option cannot take is the user's mistake, refused
// before anything is sent.
TEST_F(CliSession, AValueNoCommandOrOptionTakesIsAUsageErrorAndSendsNothing) {
  // set-comm-id takes only 1..239. scan --ids refuses a reversed range and an ID given twice.
  // --lang takes only en or ja, even when given empty. An option at the end with no value is
  // refused.
  const struct {
    std::vector<std::string> args;
    const char* says;
  } rows[] = {
      {{"set-comm-id", "0"}, "set-comm-id takes a communication ID 1..239, not '0'"},
      {{"set-comm-id", "240"}, "set-comm-id takes a communication ID 1..239, not '240'"},
      {{"set-comm-id", "x"}, "set-comm-id takes a communication ID 1..239, not 'x'"},
      {{"scan", "--ids", "9-3"}, "scan --ids takes IDs 0..255"},
      {{"scan", "--ids", "1,1"}, "ID 1 is given twice"},
      {{"scan", "--wait", "5"}, "scan --wait takes"},
      {{"--lang", "de", "info"}, "z3u70: --lang takes en or ja, not 'de'"},
      {{"--lang=", "info"}, "z3u70: --lang takes en or ja, not ''"},
      {{"--simulate", "info", "--lang"}, "--lang needs a value"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.args));
    // A fresh camera per row, so its empty received list belongs to this row alone.
    camera = std::make_unique<sim::SimulatedLine>(loop, sim::SimOptions{});
    const Outcome r = run(row.args);
    EXPECT_EQ(r.code, kExitUsage) << r.err;
    EXPECT_TRUE(has(r.err, row.says)) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_TRUE(camera->camera().received().empty());
  }
}

// --help prints exactly the usage text to stdout, with exit 0 and nothing on stderr. The text
// names the --trace option and QT_LOGGING_RULES.
TEST_F(CliSession, HelpIsPrintedWithExitZeroAndListsTheTrace) {
  const Outcome r = run({"--help"});
  EXPECT_EQ(r.code, kExitOk);
  EXPECT_EQ(r.out, usageText());
  EXPECT_TRUE(has(r.out, "--trace FILE")) << r.out;
  EXPECT_TRUE(has(r.out, "QT_LOGGING_RULES")) << r.out;
  EXPECT_TRUE(r.err.empty()) << r.err;
}

TEST_F(CliSession, ASilentCameraEndsTheRunWithExitThree) {
  // Within a short --timeout the run gives up itself and says what it
  // waited for; with the usual one the link's own supervision gives up first.
  for (const auto& [timeout, says] :
       {std::pair{
            "1",
            "did not settle within 1 s: the \"Easy\" page is being read (step 1); no answer yet to 31 60 00"},
        std::pair{"30", "Comm.ERR: The camera on COM1 did not answer 31 60 00, sent 3 times"}}) {
    // A line that never answers.
    BareLine silent(loop);
    // The run's start on the fake clock.
    const auto started = loop.nowMs();
    const Outcome r = run({"--timeout", timeout, "set", "AGCBar=5"}, &silent);
    EXPECT_EQ(r.code, kExitNoAnswer);
    EXPECT_TRUE(has(r.err, says)) << r.err;
    EXPECT_TRUE(r.out.empty());
    // Either way the run ends within its timeout on the fake clock: 1 s allows 1000 ms and 30 s
    // allows 30000 ms.
    EXPECT_LE(loop.nowMs() - started, std::stoi(timeout) * 1000);
  }
}

// pages lists each page's number, name and how it is reached. controls lists each control with
// kind, page, and its range or items. Neither needs the camera.
TEST_F(CliSession, TheListingsNameEveryPageAndControl) {
  Outcome r = run({"pages"});
  ASSERT_EQ(r.code, kExitOk);
  EXPECT_TRUE(has(r.out, "1\tDebug\tservice code\n"));
  EXPECT_TRUE(has(r.out, "4\tEasy\topen\n"));
  EXPECT_TRUE(has(r.out, "7\tAF\tnever shown\n"));
  r = run({"controls", "Easy"});
  ASSERT_EQ(r.code, kExitOk);
  EXPECT_TRUE(has(r.out, "AGCBar\tTrackBar\tEasy\t0..8\n")) << r.out;
  EXPECT_TRUE(has(r.out, "ALC\tRadioGroup\tEasy\t0=AUTO, 1=FIX\n"));
  EXPECT_FALSE(has(r.out, "MASK_POS"));
  EXPECT_TRUE(camera->camera().received().empty()) << "listings need no camera";
}

}  // namespace
}  // namespace z3u70::cli

namespace z3u70::cli {
namespace {

// A camera in 1:N mode is as silent to another ID as a cut cable; the
// give-up names the ID when nothing at all has answered since the port
// opened, and the cable alone once the camera had been answering.
TEST_F(CliSession, AGiveUpNamesTheCameraIdWhenNothingEverAnswered) {
  // With commMode 1 and commId 5, the simulated camera stays silent to another ID.
  camera->camera().state().commMode = 1;
  camera->camera().state().commId = 5;
  // Nothing has answered since the port opened, so the message points at the ID.
  Outcome r = run({"--id", "1", "set", "AGCBar=5"});
  EXPECT_EQ(r.code, kExitNoAnswer);
  EXPECT_TRUE(
      has(r.err, "nothing has answered on this line since it was opened. Check that 1 is the camera's ID"))
      << r.err;

  // The right ID succeeds.
  r = run({"--id", "5", "set", "AGCBar=5"});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  // A single hang-up, armed on a command starting with 0x21. The set's write is the first such
  // command, so the run's start-up read is still answered before it.
  camera->camera().once(sim::Fault::Hangup, {.prefix = {0x21}});
  r = run({"--id", "5", "set", "AGCBar=6"});
  EXPECT_EQ(r.code, kExitNoAnswer);
  // Since the camera had answered earlier in this run, the message names the cable and power and
  // not the ID.
  EXPECT_TRUE(has(r.err, "Check the cable and the camera's power")) << r.err;
  EXPECT_FALSE(has(r.err, "camera's ID")) << r.err;
}

}  // namespace
}  // namespace z3u70::cli
