// The "AF" page: samples taken once or continuously, listed as lines of hex
// groups, and the list saved as a text file.
#include "aflog/af_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "aflog/af_line.h"
#include "support/file_kinds.h"
#include "support/file_size_limit.h"
#include "support/harness.h"
#include "ui/tables.h"

namespace z3u70::testing {
namespace {

// The page opened as the programs' option opens it, and read; the test
// plays the camera.
struct AfPage {
  Harness h;
  // Each step waits on the one before: the start-up read must finish before the hidden AF page is
  // shown and chosen, and choosing it starts a read of its own.
  AfPage() {
    h.finishSequence();  // the start-up read of "Easy"
    h.w().showHiddenPage(tables::Af);
    h["PageControl1"].userSelectPage(tables::Af);
    h.finishSequence();  // the page's own read, which lists nothing
    // Draining what has been sent here lets each test see only the queries its own clicks cause.
    h.sent();
  }
  std::vector<std::string> lines() { return h["Memo2"].lines(); }
  // A sample answer of kind 0x39 whose first value is n.
  void sample(std::uint8_t n, std::uint8_t group = 0x39) { h.reply({0xA0, group, 0x00, 0x00, n}); }
};

TEST(AfLog, OneSampleOfEachKindGivesOneLineInItsFormat) {
  // For kind 0 the twelve bytes after A0 and the group split 3+4+3+2 into 24-, 32-, 24- and 16-bit
  // values, so 01 02 03 lists as 00010203; kind 1 splits them 4+4+4 into three 32-bit groups.
  const struct {
    const char* what;
    int kind;  // af_sel
    Frame query;
    std::initializer_list<std::uint8_t> answer;
    const char* line;
  } rows[] = {
      {"AF , Focus",
       0,
       pl({0x31, 0x39}),
       {0xA0, 0x39, 0x01, 0x02, 0x03, 0x00, 0x00, 0x10, 0x00, 0x0A, 0x0B, 0x0C, 0x12, 0x34},
       "00010203 00001000 000A0B0C 1234"},
      {"AF , Focus: 24-bit values at their largest",
       0,
       pl({0x31, 0x39}),
       {0xA0, 0x39, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       "00FFFFFF FFFFFFFF 00FFFFFF FFFF"},
      {"AF Only",
       1,
       pl({0x31, 0x38}),
       {0xA0, 0x38, 0x00, 0xC0, 0x12, 0x34, 0x01, 0x20, 0x1B, 0x4E, 0xFF, 0x00, 0x09, 0x12},
       "00C01234 01201B4E FF000912"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    AfPage p;
    p.h["af_sel"].userSelect(r.kind);
    p.h["af_1tim"].userClick();
    // af_sel chooses the group byte of the query: 0x39 for kind 0, 0x38 for kind 1.
    EXPECT_EQ(p.h.sentPayloads(), std::vector<Frame>{r.query});
    p.h.reply(r.answer);
    EXPECT_EQ(p.lines(), std::vector<std::string>{r.line});
    EXPECT_TRUE(p.h.sent().empty()) << "one sample only";
    EXPECT_TRUE(p.h.w().settled());
  }
}

TEST(AfLog, SamplingAsksAgainOnEachAnswerAndStopAddsExactlyOneMoreLine) {
  AfPage p;
  p.h["af_smp_start"].userClick();
  // Each answer to a sampling query is listed and at once followed by the next query, so one query
  // is outstanding at a time.
  for (std::uint8_t n = 1; n <= 3; ++n) {
    EXPECT_EQ(p.h.sentPayloads(), std::vector<Frame>{pl({0x31, 0x39})});
    p.sample(n);
  }
  p.h["af_sel"].userSelect(1);  // takes effect at the next start, not now
  EXPECT_EQ(p.h.sentPayloads(), std::vector<Frame>{pl({0x31, 0x39})});
  p.h["af_smp_stop"].userClick();
  EXPECT_FALSE(p.h.w().settled()) << "the query in flight";
  // The answer to the query already sent is still listed, as kind 0x39, giving the fourth line;
  // after it nothing more is asked.
  p.sample(4);
  EXPECT_TRUE(p.h.sent().empty());
  EXPECT_EQ(p.lines().size(), 4u);
  // sample(4) answers 00 00 04, the first 24-bit value, and the values the short answer leaves out
  // list as zeros.
  EXPECT_EQ(p.lines().back(), "00000004 00000000 00000000 0000");
  EXPECT_TRUE(p.h.w().settled());
}

TEST(AfLog, ARefusedOrMissingAnswerEndsTheLoop) {
  AfPage p;
  p.h["af_smp_start"].userClick();
  p.h.sent();
  // A first byte of 0xA1 rather than 0xA0 is a refusal: nothing is listed and no further query is
  // sent, yet the flag stays set.
  p.h.reply({0xA1, 0x39, 0x00, 0x00, 0x01});
  EXPECT_TRUE(p.lines().empty());
  EXPECT_TRUE(p.h.sent().empty());
  EXPECT_EQ(p.h.w().afLog.SamplingOn, 1) << "until SMP Stop or 1time";

  p.h["af_smp_start"].userClick();
  p.h.sent();
  p.h.loop.advance(kGiveUpMs);  // no answer: sent again, then given up
  p.h.sent();
  EXPECT_TRUE(p.h.w().settled());
  p.h.loop.advance(5000);
  EXPECT_TRUE(p.h.sent().empty());
}

TEST(AfLog, ClearDuringSamplingStartsANewList) {
  AfPage p;
  p.h["af_smp_start"].userClick();
  p.sample(1);
  p.sample(2);
  // Clearing empties the list without stopping: SamplingOn stays 1 and the next answer becomes the
  // new first line.
  p.h["af_clear"].userClick();
  EXPECT_TRUE(p.lines().empty());
  p.sample(3);
  EXPECT_EQ(p.lines(), std::vector<std::string>{"00000003 00000000 00000000 0000"});
  EXPECT_EQ(p.h.w().afLog.SamplingOn, 1);
}

TEST(AfLog, StartDuringAPageReadDoesNothing) {
  AfPage p;
  p.h["ReLoad"].userClick();  // Camera -> Load reads the page again
  p.h.sent();
  // While the page read is running neither button sends a query or sets SamplingOn.
  p.h["af_smp_start"].userClick();
  p.h["af_1tim"].userClick();
  EXPECT_TRUE(p.h.sent().empty());
  EXPECT_EQ(p.h.w().afLog.SamplingOn, 0);
}

TEST(AfLog, AFullListStopsSamplingAndSaysSo) {
  AfPage p;
  // The adjuster pastes a long list in; two samples fill it.
  std::string pasted;
  // kCapacity - 2 pasted lines leave room for exactly two samples, so the second sample fills the
  // list.
  for (int i = 0; i < AfLog::kCapacity - 2; ++i) pasted += "x\r\n";
  p.h["Memo2"].userSetText(pasted);
  p.h["af_smp_start"].userClick();
  p.sample(1);
  p.sample(2);
  EXPECT_EQ(p.lines().size(), static_cast<std::size_t>(AfLog::kCapacity));
  EXPECT_EQ(p.h.w().afLog.SamplingOn, 0);
  EXPECT_TRUE(p.h.w().settled()) << "no query after the last line that fits";
  EXPECT_NE(p.h["StatusBar1"].panelText(3).find("AF list is full"), std::string::npos);
  p.h.sent();
  // With the list full, 1time sends nothing; only after Clear does it send the kind-0 query again.
  p.h["af_1tim"].userClick();
  EXPECT_TRUE(p.h.sent().empty()) << "nothing to list it in";
  p.h["af_clear"].userClick();
  p.h["af_1tim"].userClick();
  EXPECT_EQ(p.h.sentPayloads(), std::vector<Frame>{pl({0x31, 0x39})});
}

// ---- saving ---------------------------------------------------------------------

std::string slurp(const std::filesystem::path& f) {
  std::ifstream in(f, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct SaveDir {
  // The process id and the test's name give each test, and each concurrent run, a directory of its
  // own.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("z3u70_aflog_" + std::to_string(::getpid()) + "_" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  SaveDir() {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~SaveDir() { std::filesystem::remove_all(dir); }
};

TEST(AfLog, SaveWritesTheListAsShownAndAsksBeforeReplacingAFile) {
  const struct {
    const char* what;
    const char* old;  // nullptr: no file there yet
    std::vector<Answer> answers;
    int samples;
    std::string file;
    bool named;
  } rows[] = {
      {"an empty list: an empty file", nullptr, {}, 0, "", true},
      {"two samples",
       nullptr,
       {},
       2,
       "00000001 00000000 00000000 0000\r\n00000002 00000000 00000000 0000\r\n",
       true},
      {"over an old file, Yes", "old\r\n", {Answer::Yes}, 1, "00000001 00000000 00000000 0000\r\n", true},
      {"over an old file, No", "old\r\n", {Answer::No}, 1, "old\r\n", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    SaveDir d;
    const auto file = d.dir / "af.txt";
    // The old file is written before the page opens, so the overwrite question has something to
    // ask about.
    if (r.old) std::ofstream(file, std::ios::binary) << r.old;
    AfPage p;
    for (std::uint8_t n = 1; n <= r.samples; ++n) {
      p.h["af_1tim"].userClick();
      p.sample(n);
    }
    // The queued path answers the save dialog; the queued Yes or No answers the overwrite
    // question, which comes only when the file exists.
    p.h.dialogs.saveAnswers.push_back(file.string());
    for (auto a : r.answers) p.h.dialogs.questionAnswers.push_back(a);
    p.h["af_save"].userClick();
    EXPECT_EQ(p.h.dialogs.saveFilters, std::vector<std::string>{"データ(*.txt)|*.txt|全てのファイル|*.*"});
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(slurp(file), r.file);
    // af_fname shows the path only after a save happened; answering No leaves the old file and an
    // empty caption.
    EXPECT_EQ(p.h["af_fname"].caption(), r.named ? file.string() : "");
    if (r.old) {
      ASSERT_EQ(p.h.dialogs.messages.size(), 1u);
      EXPECT_EQ(p.h.dialogs.messages[0].text, "Do you really want to over write af.txt?");
      EXPECT_EQ(p.h.dialogs.messages[0].buttons, Buttons::YesNo);
    } else {
      EXPECT_TRUE(p.h.dialogs.messages.empty());
    }
    // Exactly one entry in the directory: the saved or kept file and nothing beside it.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(d.dir), std::filesystem::directory_iterator()), 1)
        << "no temporary file left";
  }
}

TEST(AfLog, ASaveThatFailsLeavesTheOldFileAsItWas) {
  SaveDir d;
  const auto file = d.dir / "af.txt";
  std::ofstream(file, std::ios::binary) << "old log\r\n";
  AfPage p;
  p.h["af_1tim"].userClick();
  p.sample(1);
  p.h.dialogs.saveAnswers.push_back(file.string());
  p.h.dialogs.questionAnswers.push_back(Answer::Yes);
  {
    // The one line is 33 bytes, 31 characters and \r\n, so a limit of 8 stops the write part-way.
    FileSizeLimit full(8);  // the disk fills up after 8 bytes
    p.h["af_save"].userClick();
  }
  EXPECT_EQ(slurp(file), "old log\r\n");
  // The first message is the overwrite question, answered Yes; the second is the write error.
  ASSERT_EQ(p.h.dialogs.messages.size(), 2u);
  EXPECT_EQ(p.h.dialogs.messages[1].text, "File write Error occured\n" + file.string() + "\nFile too large");
  EXPECT_EQ(p.h.dialogs.messages[1].caption, "File.ERR");
  EXPECT_EQ(p.h["af_fname"].caption(), "") << "no file was saved";
  EXPECT_EQ(p.lines().size(), 1u) << "the list is kept";
}

// The question comes only for what a save may replace: a FIFO is refused
// at once; a link to nothing is a name taken, and asked about; Yes saves
// the list where the link leads and the link stays.
TEST(AfLog, SaveAsksOnlyAboutWhatItMayReplace) {
  const struct {
    const char* what;
    bool fifo;  // else a link to log.txt, which does not exist
    std::vector<std::string> messages;
    bool named;
  } rows[] = {
      {"a FIFO", true, {"File write Error occured\n{file}\nit is a FIFO, not a regular file"}, false},
      {"a link to nothing", false, {"Do you really want to over write af.txt?"}, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    SaveDir d;
    const auto file = d.dir / "af.txt";
    if (r.fifo)
      ASSERT_TRUE(makeFifo(file.string()));
    else
      std::filesystem::create_symlink("log.txt", file);
    AfPage p;
    p.h["af_1tim"].userClick();
    p.sample(1);
    p.h.dialogs.saveAnswers.push_back(file.string());
    p.h.dialogs.questionAnswers.push_back(Answer::Yes);
    p.h["af_save"].userClick();
    std::vector<std::string> texts;
    for (const auto& m : p.h.dialogs.messages) texts.push_back(m.text);
    std::vector<std::string> expected;
    for (std::string m : r.messages) {
      // The {file} marker, six characters long, is replaced by the path, which differs on every
      // run.
      if (const auto at = m.find("{file}"); at != std::string::npos) m.replace(at, 6, file.string());
      expected.push_back(m);
    }
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(p.h["af_fname"].caption(), r.named ? file.string() : "");
    // The file kind is unchanged afterwards: the FIFO is still a FIFO and the link still points to
    // log.txt.
    EXPECT_EQ(kindOf(file.string()), r.fifo ? "FIFO" : "link to log.txt");
    // Saving through the link creates log.txt holding the one sample's line.
    if (!r.fifo) EXPECT_EQ(slurp(d.dir / "log.txt"), "00000001 00000000 00000000 0000\r\n");
  }
}

TEST(AfLog, CancelInTheSaveDialogWritesNothing) {
  AfPage p;
  p.h["af_save"].userClick();  // no name given: the dialog was cancelled
  EXPECT_EQ(p.h.dialogs.saveFilters.size(), 1u);
  EXPECT_TRUE(p.h.dialogs.messages.empty());
  EXPECT_EQ(p.h["af_fname"].caption(), "");
}

// The plot reads the list back: lines the log wrote, not what was typed.
TEST(AfLine, ReadsBackTheLinesTheLogWritesAndNothingElse) {
  const AfSample withFocus{0x00FFFFFF, 0x12345678, 0x00000001, 0x0B00};
  // An AF-only sample has no fourth value, so it round-trips with nullopt; the focus sample's
  // first value fits 24 bits, as kind 0 lists it, while this one uses all 32.
  const AfSample only{0xFFFFFFFF, 0, 0x80000000, std::nullopt};
  EXPECT_EQ(parseAfLine(afLine(withFocus)), withFocus);
  EXPECT_EQ(parseAfLine(afLine(only)), only);
  // Each is refused: empty, not hex, a last group of three digits, a dash between groups, a G, and
  // a space after the last group.
  for (const char* typed : {"", "x", "00FFFFFF 12345678 00000001 0B0", "00FFFFFF-12345678 00000001",
                            "00FFFFFG 12345678 00000001", "00FFFFFF 12345678 00000001 0B00 "})
    EXPECT_EQ(parseAfLine(typed), std::nullopt) << typed;
}

}  // namespace
}  // namespace z3u70::testing
