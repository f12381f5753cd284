// Camera->PC: every EEPROM word read in order, then saved; a file is only
// ever replaced whole.
#include <gtest/gtest.h>

#include "copy_rig.h"
#include "support/file_kinds.h"
#include "support/file_size_limit.h"
#include "transfer/copy_page.h"

namespace z3u70::testing {
namespace {

TEST(CameraToPc, ReadsTheWordsInOrderAndSavesTheCamerasOwnFile) {
  CopyRig rig;
  const std::string path = rig.dir.file("cam.dat");
  rig.mark();
  rig.h.dialogs.saveAnswers.push_back(path);
  rig.click("CtopOK2");

  const auto got = rig.since();
  ASSERT_EQ(got.size(), 1024u);
  for (unsigned a = 0; a < 1024; ++a)
    ASSERT_EQ(head(got[a], 4), (std::vector<std::uint8_t>{0x31, 0x0C, static_cast<std::uint8_t>(a >> 8),
                                                          static_cast<std::uint8_t>(a & 0xFF)}))
        << a;
  EXPECT_EQ(readAll(path), rig.h.cam().adjustFileText());
  EXPECT_EQ(rig.h.dialogs.saveFilters.back(), "データ(*.dat)|*.dat|すべてのファイル|*.*");
  EXPECT_TRUE(rig["complete2"].visible());
  EXPECT_EQ(rig["Copy_select"].itemIndex(), -1);
  EXPECT_EQ(rig["Label35"].caption(), "Camera->PC");
  EXPECT_EQ(rig["Copyfname2"].caption(), path);
  EXPECT_EQ(rig["ProgressBar3"].position(), 1023);
  EXPECT_EQ(rig.result(), "Camera->PC: 1023 words saved in cam.dat.");
  for (const char* n : {"CtopOK2", "ptocOk", "PageControl1", "ReLoad", "IDUpDown"})
    EXPECT_TRUE(rig[n].enabled()) << n << " given back";
}

TEST(CameraToPc, AnExistingFileIsReplacedOnlyWhenTheAdjusterSaysYes) {
  for (const Answer answer : {Answer::No, Answer::Yes}) {
    CopyRig rig;
    const std::string path = rig.file("cam.dat", "older");
    rig.mark();
    rig.h.dialogs.saveAnswers.push_back(path);
    rig.h.dialogs.questionAnswers.push_back(answer);
    rig.click("CtopOK2");
    ASSERT_FALSE(rig.h.dialogs.messages.empty());
    EXPECT_EQ(rig.h.dialogs.messages.back().text, "Do you really want to over write cam.dat?");
    EXPECT_EQ(rig.h.dialogs.messages.back().buttons, Buttons::YesNo);
    if (answer == Answer::No) {
      EXPECT_TRUE(rig.since().empty()) << "nothing sent";
      EXPECT_EQ(rig["Copyfname2"].caption(), "");
      EXPECT_EQ(rig["Copy_select"].itemIndex(), 0);
      EXPECT_EQ(readAll(path), "older");
    } else {
      EXPECT_EQ(rig.since().size(), 1024u);
      EXPECT_EQ(readAll(path), rig.h.cam().adjustFileText());
    }
  }
}

// The question is asked again at the moment of saving when a file has
// taken the name while the camera was read (41 s at 9600 baud); No keeps
// that file and saves the words beside it, so that the reading is not lost.
TEST(CameraToPc, AFileThatAppearsWhileTheCameraIsReadIsAskedAboutAgain) {
  const struct {
    const char* what;
    bool existedAtStart;
    Answer atTheEnd;  // to the question asked when the words are ready
    std::vector<std::string> questions;
    const char* camDatReads;  // "image": the camera's words
    const char* savedIn;
    const char* says;
  } rows[] = {
      {"appeared, No",
       false,
       Answer::No,
       {"Do you really want to over write cam.dat?"},
       "someone else's",
       "cam.1.dat",
       "Camera->PC: cam.dat appeared while the camera was read and was kept; the 1023 words were saved in "
       "{dir}/cam.1.dat instead."},
      {"appeared, Yes",
       false,
       Answer::Yes,
       {"Do you really want to over write cam.dat?"},
       "image",
       "cam.dat",
       "Camera->PC: 1023 words saved in cam.dat."},
      {"there at the start and replaced with Yes then: not asked again",
       true,
       Answer::No,
       {"Do you really want to over write cam.dat?"},
       "image",
       "cam.dat",
       "Camera->PC: 1023 words saved in cam.dat."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    CopyRig rig(9600);
    const std::string path = rig.dir.file("cam.dat");
    if (row.existedAtStart) {
      writeAll(path, "older");
      rig.h.dialogs.questionAnswers.push_back(Answer::Yes);
    }
    rig.h.dialogs.saveAnswers.push_back(path);
    rig.mark();
    rig["CtopOK2"].userClick();
    rig.runUntilReceived(500);
    writeAll(path, "someone else's");
    rig.h.dialogs.questionAnswers.push_back(row.atTheEnd);
    rig.runUntilDone();

    std::vector<std::string> asked;
    for (const auto& m : rig.h.dialogs.messages) asked.push_back(m.text);
    EXPECT_EQ(asked, row.questions);
    const std::string image = rig.h.cam().adjustFileText();
    EXPECT_EQ(readAll(path), std::string(row.camDatReads) == "image" ? image : row.camDatReads);
    EXPECT_EQ(readAll(rig.dir.file(row.savedIn)), image);
    std::string says = row.says;
    if (const auto at = says.find("{dir}"); at != std::string::npos) says.replace(at, 5, rig.dir.path());
    EXPECT_EQ(rig.result(), says);
    EXPECT_EQ(rig["Copyfname2"].caption(), rig.dir.file(row.savedIn));
    EXPECT_TRUE(rig["complete2"].visible());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(rig.dir.path()),
                            std::filesystem::directory_iterator()),
              std::string(row.savedIn) == "cam.dat" ? 1 : 2)
        << "nothing else left beside";
  }
}

// A name that cannot take the file is refused before a minute of reading,
// and nobody is asked whether to overwrite it.
TEST(CameraToPc, ANameThatCannotTakeTheFileIsRefusedBeforeTheCameraIsRead) {
  CopyRig rig;
  const std::string path = rig.dir.file("cam.dat");
  ASSERT_TRUE(makeFifo(path));
  rig.mark();
  rig.h.dialogs.saveAnswers.push_back(path);
  rig.h.dialogs.questionAnswers.push_back(Answer::Yes);
  rig.click("CtopOK2");
  EXPECT_TRUE(rig.since().empty()) << "nothing sent";
  ASSERT_EQ(rig.h.dialogs.messages.size(), 1u);
  EXPECT_EQ(rig.h.dialogs.messages[0].text,
            "File write Error occured\n" + path + "\nit is a FIFO, not a regular file");
  EXPECT_EQ(rig.h.dialogs.messages[0].caption, "File.ERR");
  EXPECT_EQ(rig.result(),
            "Camera->PC: cam.dat cannot be written (it is a FIFO, not a regular file); nothing was read.");
  EXPECT_EQ(rig.h.w().copyPage.outcome().kind, CopyOutcome::Kind::FileError);
  EXPECT_EQ(kindOf(path), "FIFO");
  for (const char* n : {"CtopOK2", "PageControl1"}) EXPECT_TRUE(rig[n].enabled()) << n;
}

TEST(CameraToPc, ACancelledDialogSendsNothing) {
  CopyRig rig;
  rig.mark();
  rig.click("CtopOK2");
  EXPECT_TRUE(rig.since().empty());
  EXPECT_EQ(rig["Copy_select"].itemIndex(), 0);
  EXPECT_EQ(rig["Copyfname2"].caption(), "");
}

TEST(CameraToPc, ASaveCutShortLeavesTheOldFileAndSaysWhy) {
  CopyRig rig;
  const std::string path = rig.file("cam.dat", "the old adjustment");
  rig.h.dialogs.saveAnswers.push_back(path);
  rig.h.dialogs.questionAnswers.push_back(Answer::Yes);
  {
    FileSizeLimit full(1000);  // the disk fills up half way through the file
    rig.click("CtopOK2");
  }

  EXPECT_EQ(readAll(path), "the old adjustment");
  ASSERT_FALSE(rig.h.dialogs.messages.empty());
  EXPECT_EQ(rig.h.dialogs.messages.back().text, "File write Error occured\n" + path + "\nFile too large");
  EXPECT_EQ(rig.h.dialogs.messages.back().caption, "File.ERR");
  EXPECT_FALSE(rig["complete2"].visible());
  EXPECT_EQ(rig["Copy_select"].itemIndex(), 0);
  EXPECT_EQ(rig.result(), "Camera->PC: cam.dat could not be written (File too large); it is as it was.");
  EXPECT_EQ(rig.h.w().copyPage.outcome().kind, CopyOutcome::Kind::FileError);
}

// A camera the test plays: the copy stops at an answer that is not the
// word asked for, and no file is written.
TEST(CameraToPc, ARefusedWordStopsTheCopyWithoutAFileAndAnAnswerNotItsOwnIsPassedOver) {
  const struct {
    const char* what;
    Frame answer;      // to the read of word 1
    const char* says;  // empty: not its answer, which is still awaited
    bool errorBox;
  } rows[] = {
      {"another group", {0xA0, 0x0D, 0x00, 0x01, 0x12, 0x34}, "", false},
      {"another word", {0xA0, 0x0C, 0x00, 0x05, 0x12, 0x34}, "", false},
      {"refused",
       {0xA1, 0x0C, 0x00, 0x01},
       "Camera->PC stopped at word 1 (0001): the camera refused it (status A1). No file was written.",
       true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TempDir dir;
    Harness h;
    h.finishSequence();
    openCopyPage(h);
    h.finishSequence();
    h.dialogs.saveAnswers.push_back(dir.file("cam.dat"));
    h["CtopOK2"].userClick();
    ASSERT_EQ(h.sentPayloads(), std::vector<Frame>{pl({0x31, 0x0C, 0x00, 0x00})});
    h.reply({0xA0, 0x0C, 0x00, 0x00, 0xAB, 0xCD});
    ASSERT_EQ(h.sentPayloads(), std::vector<Frame>{pl({0x31, 0x0C, 0x00, 0x01})});
    h.replyBody(row.answer);
    EXPECT_TRUE(h.sent().empty()) << "nothing more is asked";
    EXPECT_FALSE(std::filesystem::exists(dir.file("cam.dat")));
    EXPECT_EQ(h["Copy_select"].itemIndex(), 0);
    EXPECT_FALSE(h["complete2"].visible());
    EXPECT_EQ(!h.dialogs.messages.empty() && h.dialogs.messages.back().text == " Error ", row.errorBox);
    if (std::string(row.says).empty()) {
      // An answer that is not the word's own is no reason to stop: the
      // copy goes on with the word's own answer.
      EXPECT_TRUE(h.w().copyPage.running());
      EXPECT_EQ(h.w().link.strays(), 1);
      h.reply({0xA0, 0x0C, 0x00, 0x01, 0x12, 0x34});
      EXPECT_EQ(h.sentPayloads(), std::vector<Frame>{pl({0x31, 0x0C, 0x00, 0x02})});
      continue;
    }
    EXPECT_EQ(h["CopyResult"].caption(), row.says);
    EXPECT_TRUE(h["PageControl1"].enabled());
    // A late answer changes nothing.
    h.reply({0xA0, 0x0C, 0x00, 0x02, 0x00, 0x00});
    EXPECT_TRUE(h.sent().empty());
  }
}

TEST(CameraToPc, ProgressTellsWordsPerSecondAndTheTimeLeft) {
  CopyRig rig(9600);
  rig.h.dialogs.saveAnswers.push_back(rig.dir.file("cam.dat"));
  rig["CtopOK2"].userClick();
  rig.h.loop.advance(20'000);
  // 38 bytes an exchange at 9600 baud, which the simulated line on a clock
  // of whole milliseconds carries in 40 ms: 25 words a second.
  EXPECT_EQ(rig["CopyRate"].caption(), "Reading 500 of 1024 words, 25.0 words/s, 21 s left");
  rig.runUntilDone();
  EXPECT_EQ(rig["CopyRate"].caption(), "1024 words in 41 s, 25.0 words/s");
}

}  // namespace
}  // namespace z3u70::testing
