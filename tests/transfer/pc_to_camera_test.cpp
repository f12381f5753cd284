// PC->Camera: the single transfer replays the file line by line, the
// changed-only one writes what differs, the block one sends it whole; each
// checks the file first, stops loudly, and verifies what it wrote.
#include <gtest/gtest.h>

#include "copy_rig.h"
#include "sim/sim_camera.h"
#include "transfer/copy_page.h"

namespace z3u70::testing {
namespace {

// The file's lines as the camera should receive them.
std::vector<std::vector<std::uint8_t>> lines(const std::string& file) {
  // Turns each 32-character line into the 14 bytes its first 28 hex digits spell. For example,
  // "210C0001ABCD..." gives 21 0C 00 01 AB CD followed by zeros.
  std::vector<std::vector<std::uint8_t>> out;
  // Only whole 32-character lines are taken; a trailing fragment is ignored.
  for (std::size_t at = 0; at + 32 <= file.size(); at += 32) {
    std::vector<std::uint8_t> p;
    for (std::size_t k = 0; k < 14; ++k)
      p.push_back(static_cast<std::uint8_t>(std::stoi(file.substr(at + 2 * k, 2), nullptr, 16)));
    out.push_back(p);
  }
  return out;
}

// Loads the file into a fresh state and compares words 0..1022 only, since word 1023 is in no
// file.
bool eepromHolds(sim::CameraState& cam, const std::string& file) {
  sim::CameraState other;
  other.loadAdjustFile(file);
  for (int a = 0; a < 1023; ++a)
    if (cam.eeprom[static_cast<std::size_t>(a)] != other.eeprom[static_cast<std::size_t>(a)]) return false;
  return true;
}

// A single transfer sends 1023 word lines and then the end record, which is the reset, and verify
// is switched off here.
TEST(SingleTransfer, ReplaysEveryLineAndShowsCompleteAsTheResetGoesOut) {
  CopyRig rig;
  const std::string file = otherCameraFile();
  const std::string path = rig.file("other.dat", file);
  rig["VerifyAfterWrite"].userSetChecked(false);
  // Kept so the end can show the transfer left word 1023 alone.
  const std::uint16_t word1023 = rig.h.cam().eeprom[1023];
  bool completeWithTheReset = false;
  // The tap sees each frame on the wire, where the command byte sits at index 1. It records
  // whether "complete2" was still hidden at the moment the reset left.
  rig.h.w().link.addWireTap([&](const WireFrame& f) {
    if (f.outgoing && f.bytes[1] == 0xF1) completeWithTheReset = !rig["complete2"].visible();
  });
  rig.mark();
  rig.h.dialogs.openAnswers.push_back(path);
  rig.click("ptocOk");

  const auto got = rig.since();
  const auto want = lines(file);
  // 1024 = 1023 word lines + the end record.
  ASSERT_EQ(got.size(), 1024u);
  for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(head(got[i], 14), want[i]) << i;
  EXPECT_TRUE(completeWithTheReset) << "hidden while the reset goes out, shown once it has";
  EXPECT_TRUE(rig["complete2"].visible());
  EXPECT_EQ(rig["ProgressBar3"].position(), 32768);
  EXPECT_EQ(rig["ProgressBar3"].max(), 32768);
  // The transfer ends with no item chosen in "Copy_select" and with "Same" checked, ready to reuse
  // the file.
  EXPECT_EQ(rig["Copy_select"].itemIndex(), -1);
  EXPECT_TRUE(rig["Same"].checked());
  EXPECT_EQ(rig["Copyfname2"].caption(), path);
  EXPECT_TRUE(eepromHolds(rig.h.cam(), file));
  EXPECT_EQ(rig.h.cam().eeprom[1023], word1023) << "word 1023 is in no file";
  EXPECT_EQ(rig.result(), "PC->Camera(Single): 1023 words written and the camera reset.");
}

TEST(SingleTransfer, SameReusesTheFileWithoutTheDialog) {
  CopyRig rig;
  const std::string path = rig.file("other.dat", otherCameraFile());
  rig["VerifyAfterWrite"].userSetChecked(false);
  // Checked before any file was chosen: there is nothing to reuse yet.
  rig["Same"].userSetChecked(true);
  rig.h.dialogs.openAnswers.push_back(path);
  rig.click("ptocOk");
  // One dialog so far, opened with the filter the page passes.
  EXPECT_EQ(rig.h.dialogs.openFilters.size(), 1u);
  EXPECT_EQ(rig.h.dialogs.openFilters.back(), "データ(*.dat)|*.dat|すべてのファイル|*.*");
  ASSERT_TRUE(rig["Same"].checked());
  rig.mark();
  // With "Same" checked and a file now known, the second click replays it without asking, sending
  // all 1024 commands again.
  rig.click("ptocOk");
  EXPECT_EQ(rig.h.dialogs.openFilters.size(), 1u) << "no second dialog";
  EXPECT_EQ(rig.since().size(), 1024u);
  EXPECT_EQ(rig["Copyfname2"].caption(), path);
}

TEST(SingleTransfer, AFileThatIsNotWholeIsRefusedAndNothingIsSent) {
  std::string broken = otherCameraFile();
  broken.replace(516 * 32, 32, "210C0204XYZ0000000000000000000\r\n");
  const struct {
    const char* what;
    std::string bytes;  // empty: no such file
    const char* says;
  } rows[] = {
      {"malformed at line 517", broken, "line 517: character 9 ('X') is not a hexadecimal digit"},
      {"cut short", otherCameraFile().substr(0, 20010),
       "line 626: the line has no line end: the file was cut short"},
      {"missing", "", "No such file or directory"},
  };
  // Both write buttons share the file check, so each row runs against each button.
  for (const char* button : {"ptocOk", "ptocChanged"})
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(button) + ": " + row.what);
      CopyRig rig;
      // An empty byte string stands for a file that is never created, giving the "No such file"
      // row.
      const std::string path = row.bytes.empty() ? rig.dir.file("x.dat") : rig.file("x.dat", row.bytes);
      rig.mark();
      rig.h.dialogs.openAnswers.push_back(path);
      rig.click(button);
      // The check runs before any command goes out, so the camera must receive nothing. The page
      // must also be usable again.
      EXPECT_TRUE(rig.since().empty()) << "nothing sent";
      ASSERT_FALSE(rig.h.dialogs.messages.empty());
      EXPECT_EQ(rig.h.dialogs.messages.back().caption, "File.ERR");
      EXPECT_EQ(rig.h.dialogs.messages.back().text, "File read Error occured\n" + path + "\n" + row.says);
      EXPECT_NE(rig.result().find(row.says), std::string::npos) << rig.result();
      EXPECT_TRUE(rig["PageControl1"].enabled());
    }
}

// The camera fails at word 300 of a single transfer: the page names the
// word and what the camera did and did not get.
TEST(SingleTransfer, AStopNamesTheWordAndWhatWasWritten) {
  const struct {
    const char* what;
    sim::Fault fault;
    int replies;
    const char* why;
    const char* box;
  } rows[] = {
      {"silent", sim::Fault::Drop, 3, "the camera did not answer", "Comm.ERR"},
      {"refused", sim::Fault::BadStatus, 1, "the camera refused it (status A1)", "ERR"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // A paced line, so the test moves the clock itself and can arm the fault between two words.
    CopyRig rig(115200);
    rig.h.dialogs.openAnswers.push_back(rig.file("other.dat", otherCameraFile()));
    rig.mark();
    rig["ptocOk"].userClick();
    rig.runUntilReceived(300);  // words 0..299 are in; the camera fails on the next
    // row.replies is how many more commands reach the camera after the fault is armed: 303 in all
    // for Drop, 301 for BadStatus.
    rig.h.sim->arm(row.fault, row.replies);
    // Moves past kGiveUpMs so a silent camera has time to be given up on.
    rig.h.loop.advance(kGiveUpMs + 100);  // word 300 goes out once the answer to 299 is in
    EXPECT_EQ(rig.since().size(), 300u + static_cast<std::size_t>(row.replies)) << "no word after 300";
    EXPECT_FALSE(rig.h.w().copyPage.running());
    // 722 = 1023 - 300 words before it - word 300 itself. 012C is 300 in hex.
    EXPECT_EQ(rig.result(),
              std::string("PC->Camera(Single) stopped at word 300 (012C): ") + row.why +
                  ". The camera took 300 words before it; 722 words after it and the reset were not "
                  "sent. The camera may now hold a partly written adjustment: write the file again.");
    EXPECT_EQ(rig.h.dialogs.messages.back().caption, row.box);
    EXPECT_FALSE(rig["complete2"].visible());
    for (const char* n : {"ptocOk", "PageControl1", "ReLoad", "Same"}) EXPECT_TRUE(rig[n].enabled()) << n;
  }
}

// While a transfer runs nothing else may send; Cancel and Reset end it.
TEST(SingleTransfer, CancelOrResetEndsItAndALateAnswerSendsNothing) {
  // Cancel and Reset must end the run the same way, differing only in the reason they give.
  for (const char* button : {"CancelPush", "ResetButton"}) {
    SCOPED_TRACE(button);
    CopyRig rig(115200);
    rig.h.dialogs.openAnswers.push_back(rig.file("other.dat", otherCameraFile()));
    rig.mark();
    rig["ptocOk"].userClick();
    rig.runUntilReceived(10);
    // While the transfer runs, every control that could send is locked.
    for (const char* n : {"PageControl1", "ReLoad", "IDUpDown", "CtopOK2", "ptocChanged", "VerifyFile"})
      EXPECT_FALSE(rig[n].enabled()) << n << " locked";
    // Choosing another page is ignored while the transfer runs.
    rig["PageControl1"].userSelectPage(tables::Easy);
    EXPECT_EQ(rig["PageControl1"].activePage(), tables::Copy);
    rig[button].userClick();
    EXPECT_FALSE(rig.h.w().copyPage.running());
    const std::size_t sent = rig.since().size();
    rig.h.loop.advance(3000);
    // After the stop at most one more command may reach the camera: the reset Reset sends. A late
    // answer must send no further word.
    EXPECT_LE(rig.since().size(), sent + 1) << "at most the reset";
    // Ten commands have been received, so word 9 is the one whose answer is still awaited, and the
    // stop names it.
    EXPECT_NE(
        rig.result().find(std::string("stopped at word 9 (0009): ") +
                          (button == std::string("CancelPush") ? "cancelled." : "the camera was reset.")),
        std::string::npos)
        << rig.result();
    EXPECT_TRUE(rig["PageControl1"].enabled());
    EXPECT_TRUE(rig["ptocOk"].enabled());
  }
}

// With verify on, the 1023 reads start only after the reset, at index 1024. Each read is 31 0C
// plus the address high and low bytes.
TEST(VerifyAfterWriting, TheCameraIsReadBackAfterItsResetAndMatchesTheFile) {
  CopyRig rig;
  const std::string file = otherCameraFile();
  rig.mark();
  rig.h.dialogs.openAnswers.push_back(rig.file("other.dat", file));
  rig.click("ptocOk");
  const auto got = rig.since();
  ASSERT_EQ(got.size(), 1024u + 1023u);
  EXPECT_EQ(got[1023].p[0], 0xF1);
  for (unsigned a = 0; a < 1023; ++a)
    ASSERT_EQ(head(got[1024 + a], 4),
              (std::vector<std::uint8_t>{0x31, 0x0C, static_cast<std::uint8_t>(a >> 8),
                                         static_cast<std::uint8_t>(a)}));
  EXPECT_TRUE(eepromHolds(rig.h.cam(), file));
  EXPECT_TRUE(rig["complete2"].visible());
  EXPECT_EQ(rig.result(),
            "PC->Camera(Single): written and verified: the camera holds the 1023 words of other.dat.");
}

TEST(VerifyAfterWriting, AWordTheCameraDidNotKeepFailsTheRestore) {
  CopyRig rig(115200);
  rig.mark();
  rig.h.dialogs.openAnswers.push_back(rig.file("other.dat", otherCameraFile()));
  rig["ptocOk"].userClick();
  rig.runUntilReceived(1024);  // the reset is in
  // Flips one bit of word 700 after the reset and before the read-back, so only the verify can
  // notice it.
  rig.h.cam().eeprom[700] ^= 0x0100;
  rig.runUntilDone();
  EXPECT_EQ(rig.h.w().copyPage.outcome().kind, CopyOutcome::Kind::Differs);
  EXPECT_NE(
      rig.result().find("PC->Camera(Single): written, but 1 word differs between camera and other.dat, the "
                        "first word 700 (02BC)"),
      std::string::npos)
      << rig.result();
  EXPECT_FALSE(rig["complete2"].visible());
}

// The changed-only transfer first reads all 1023 words (indices 0..1022). It then writes the 10
// that differ (1023..1032), sends the reset (1033) and reads the 10 back (1034..1043), 1044
// commands in all.
TEST(ChangedOnly, WritesExactlyTheWordsThatDifferThenVerifiesThem) {
  CopyRig rig;
  const std::array<std::uint16_t, 10> changed = {3, 40, 41, 300, 511, 512, 700, 901, 1000, 1022};
  auto words = rig.h.cam().eeprom;
  // Each chosen word is raised by one, so exactly these ten differ from the camera.
  for (auto a : changed) words[a] = static_cast<std::uint16_t>(words[a] + 1);
  const std::string file = adjust::writeAdjustFile(words);
  rig.mark();
  rig.h.dialogs.openAnswers.push_back(rig.file("ten.dat", file));
  rig.click("ptocChanged");

  const auto got = rig.since();
  ASSERT_EQ(got.size(), 1023u + 10u + 1u + 10u);
  for (std::size_t i = 0; i < 10; ++i) {
    const unsigned a = changed[i], w = words[a];
    // A write is 21 0C, the address high and low bytes, then the value high and low bytes.
    EXPECT_EQ(head(got[1023 + i], 6),
              (std::vector<std::uint8_t>{0x21, 0x0C, static_cast<std::uint8_t>(a >> 8),
                                         static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(w >> 8),
                                         static_cast<std::uint8_t>(w)}));
    EXPECT_EQ(head(got[1034 + i], 4),
              (std::vector<std::uint8_t>{0x31, 0x0C, static_cast<std::uint8_t>(a >> 8),
                                         static_cast<std::uint8_t>(a)}));
  }
  EXPECT_EQ(got[1033].p[0], 0xF1);
  EXPECT_TRUE(eepromHolds(rig.h.cam(), file));
  EXPECT_EQ(rig.result(),
            "PC->Camera(Changed): written and verified: the camera holds the 1023 words of ten.dat.");
}

// The hidden block transfer, as the command line starts it.
TEST(BlockTransfer, OneBlockThenTheResetAndWord1023StaysAsItWas) {
  CopyRig rig;
  // A value planted in word 1023 to show the block transfer leaves that word as it was.
  rig.h.cam().eeprom[1023] = 0x5A5A;
  const std::string file = otherCameraFile();
  rig.mark();
  rig.h.dialogs.openAnswers.push_back(rig.file("other.dat", file));
  // click() rather than userClick(), since the block button is hidden and started by code. h.run()
  // then lets it finish.
  rig["ptocOk2"].click();
  rig.h.run();

  // The block itself is counted in stats(), not among since(). There, word 1023 is read first (31
  // 0C 03 FF), then the reset goes out, then the 1023 verify reads.
  EXPECT_EQ(rig.h.sim->stats().blocks, 1);
  const auto got = rig.since();
  ASSERT_EQ(got.size(), 1u + 1u + 1023u) << "word 1023 read, the reset, the verify";
  EXPECT_EQ(head(got[0], 4), (std::vector<std::uint8_t>{0x31, 0x0C, 0x03, 0xFF}));
  EXPECT_EQ(got[1].p[0], 0xF1);
  EXPECT_TRUE(eepromHolds(rig.h.cam(), file));
  EXPECT_EQ(rig.h.cam().eeprom[1023], 0x5A5A);
  EXPECT_TRUE(rig["complete2"].visible());
  EXPECT_TRUE(rig["Same"].checked());
  EXPECT_EQ(rig["Label35"].caption(), "PC->Camera");
  EXPECT_EQ(rig.result(), "PC->Camera: written and verified: the camera holds the 1023 words of other.dat.");
  EXPECT_TRUE(rig["PageControl1"].enabled());
}

}  // namespace
}  // namespace z3u70::testing

namespace z3u70::testing {
namespace {

// The reset's answer comes after "Complete": until it has, nothing else may
// go out, or it would be taken for the answer to that.
TEST(BlockTransfer, HoldsTheLinkUntilTheCameraHasAnsweredTheReset) {
  CopyRig rig(115200);
  rig["VerifyAfterWrite"].userSetChecked(false);
  const std::string own = rig.file("own.dat", rig.h.cam().adjustFileText());
  rig.h.dialogs.openAnswers.push_back(own);
  rig["ptocOk2"].click();
  // Moves the clock only until "complete2" shows. The page must still be running, waiting for the
  // reset's answer.
  for (int guard = 0; guard < 100'000 && !rig["complete2"].visible(); ++guard) rig.h.loop.advance(1);
  ASSERT_TRUE(rig["complete2"].visible());
  EXPECT_TRUE(rig.h.w().copyPage.running());
  // Verify stays locked until that answer, so its reads cannot be taken for the reset's reply.
  EXPECT_FALSE(rig["VerifyFile"].enabled());
  rig.runUntilDone();
  EXPECT_EQ(rig.result(), "PC->Camera: 1023 words written and the camera reset.");
  // Once the run is done, the same file verifies against the camera that was just written.
  rig.h.dialogs.openAnswers.push_back(own);
  rig["VerifyFile"].userClick();
  rig.runUntilDone();
  EXPECT_EQ(rig.result(), "Verify: the camera holds the 1023 words of own.dat.");
}

}  // namespace
}  // namespace z3u70::testing
