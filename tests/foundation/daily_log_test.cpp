#include "foundation/daily_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "foundation/catalogue.h"
#include "foundation/files.h"
#include "support/fake_clock.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

class DailyLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("Orvane_Texts.044", "141=Deleted old log file (\r\n");
    texts.LoadFile(dir.File("Orvane_Texts.044"));
    dir.MakeFolder("LogFiles");
  }
  test::TempFolder dir;
  test::FakeClock clock{DateTimeFromCivil({2019, 3, 21, 8, 5, 9})};
  cTextCatalogue texts;
  cDailyLog log{dir.Path(), clock, texts};
};

TEST_F(DailyLogTest, AppendsTimeStampedLinesToTheDayFile) {
  log.WriteLog("Started");
  log.WriteLog("Started");
  clock.AdvanceSeconds(1);
  log.WriteLog("\xC5sa \xE4r h\xE4r");
  EXPECT_EQ(dir.Read("LogFiles/20190321.Log"),
            "08:05:09 Started\r\n08:05:09 Started\r\n08:05:10 \xC5sa \xE4r h\xE4r\r\n");
  clock.Set({2019, 3, 22, 0, 0, 1});
  log.WriteLog("Next day");
  EXPECT_EQ(dir.Read("LogFiles/20190322.Log"), "00:00:01 Next day\r\n");
}

TEST_F(DailyLogTest, LineBreaksInsideATextCannotForgeLines) {
  log.WriteLog("Active - Pump\r\n08:00:00 Forged line\rx\ny");
  EXPECT_EQ(dir.Read("LogFiles/20190321.Log"),
            "08:05:09 Active - Pump<13><10>08:00:00 Forged line<13>x<10>y\r\n");
}

// Every control character a sender may send is written as its code, so a
// look at the log with a terminal runs none of a sender's escapes.
TEST_F(DailyLogTest, ControlCharactersAreWrittenAsTheirCodes) {
  struct Row {
    std::string text;
    std::string written;
  };
  const Row rows[] = {
      {"esc \x1b[2J", "esc <27>[2J"},
      {std::string("nul \0 x", 7), "nul <0> x"},
      {"vt \v ff \f bel \a", "vt <11> ff <12> bel <7>"},
      {"tab\tdel\x7f", "tab<9>del<127>"},
      {"\x1f\x01", "<31><1>"},
      {"kept \x80\x9b \xC5 ~ \xFF", "kept \x80\x9b \xC5 ~ \xFF"},
  };
  for (const Row& row : rows) EXPECT_EQ(EscapeLineBreaks(row.text), row.written) << row.written;
  log.WriteLog("AS1 \x1b]0;owned\x07");
  EXPECT_EQ(dir.Read("LogFiles/20190321.Log"), "08:05:09 AS1 <27>]0;owned<7>\r\n");
}

// Plain text is passed over several bytes at a time: every byte value, at
// every place of texts of every length around that step, is escaped as
// one byte at a time would.
TEST(EscapeLineBreaks, EveryByteAtEveryPlace) {
  const auto oneByOne = [](const std::string& text) {
    std::string out;
    for (const char c : text) {
      const auto code = static_cast<unsigned char>(c);
      if (code < 32 || code == 127)
        out += "<" + std::to_string(code) + ">";
      else
        out += c;
    }
    return out;
  };
  // Plain bytes on both sides of 32 and 127, and the high ones.
  const std::string plains = " !~\x80\xA0\xFF";
  for (size_t length = 1; length <= 19; ++length) {
    for (size_t at = 0; at < length; ++at) {
      for (int code = 0; code < 256; ++code) {
        std::string text(length, plains[(length + at) % plains.size()]);
        text[at] = static_cast<char>(code);
        ASSERT_EQ(EscapeLineBreaks(text), oneByOne(text)) << length << " " << at << " " << code;
      }
    }
  }
  EXPECT_EQ(EscapeLineBreaks(""), "");
  EXPECT_EQ(EscapeLineBreaks("abcdefgh\x1f"), "abcdefgh<31>");
  EXPECT_EQ(EscapeLineBreaks("abcdefghijklmnop"), "abcdefghijklmnop");
}

// A link planted under today's name is not followed, and a FIFO there is
// never waited on: the line is lost, the program goes on.
TEST_F(DailyLogTest, APlantedDayFileIsNotWrittenThrough) {
  dir.Write("outside", "keep");
  std::filesystem::create_symlink(dir.File("outside"), dir.File("LogFiles/20190321.Log"));
  log.WriteLog("one");
  EXPECT_EQ(dir.Read("outside"), "keep");
  clock.Set({2019, 3, 22, 8, 0, 0});
  ASSERT_EQ(::mkfifo(dir.File("LogFiles/20190322.Log").c_str(), 0600), 0);
  log.WriteLog("two");  // would block for ever on open without a reader
  log.BeginBatch();
  log.WriteLog("three");
  log.EndBatch();
  struct stat st {};
  ASSERT_EQ(::lstat(dir.File("LogFiles/20190322.Log").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// The day file stays open between lines; whatever happens to its name
// meanwhile, the next line goes to a file of the day's name as an open per
// line would put it: a removed or renamed file is made again (the renamed
// one keeps its lines and gets no more), a link or FIFO planted in its place
// gets nothing and is not waited on.
TEST_F(DailyLogTest, TheDayFileIsMadeAgainWhenItsNameNoLongerLeadsToIt) {
  const std::string day = "LogFiles/20190321.Log";
  struct Row {
    const char* what;
    std::function<void(test::TempFolder&)> change;
    std::string afterwards;  // today's file after "two" and "three"
    std::string aside;       // what "aside" holds (empty: nothing there)
  };
  const Row rows[] = {
      {"removed", [&](test::TempFolder& d) { std::filesystem::remove(d.File(day)); },
       "08:05:09 two\r\n08:05:09 three\r\n", ""},
      {"renamed",
       [&](test::TempFolder& d) { std::filesystem::rename(d.File(day), d.File("aside")); },
       "08:05:09 two\r\n08:05:09 three\r\n", "08:05:09 one\r\n"},
      {"a link",
       [&](test::TempFolder& d) {
         std::filesystem::rename(d.File(day), d.File("aside"));
         std::filesystem::create_symlink(d.File("aside"), d.File(day));
       },
       "", "08:05:09 one\r\n"},
      {"a FIFO",
       [&](test::TempFolder& d) {
         std::filesystem::remove(d.File(day));
         ASSERT_EQ(::mkfifo(d.File(day).c_str(), 0600), 0);
       },
       "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    test::TempFolder d;
    d.MakeFolder("LogFiles");
    cDailyLog kept(d.Path(), clock, texts);
    kept.WriteLog("one");
    row.change(d);
    kept.WriteLog("two");
    kept.BeginBatch();
    kept.WriteLog("three");
    kept.EndBatch();
    struct stat st {};
    ASSERT_EQ(::lstat(d.File(day).c_str(), &st), 0);
    if (S_ISREG(st.st_mode)) {
      EXPECT_EQ(d.Read(day), row.afterwards);
      EXPECT_EQ(st.st_mode & 0007, 0u);
    } else {
      EXPECT_EQ(row.afterwards, "");
    }
    if (row.aside.empty()) {
      EXPECT_FALSE(d.Exists("aside"));
    } else {
      EXPECT_EQ(d.Read("aside"), row.aside);
    }
  }
}

// At the change of day the next line opens the new day's file; the old
// one keeps its lines and gets no more.
TEST_F(DailyLogTest, TheChangeOfDayOpensTheNewDaysFile) {
  log.WriteLog("late");
  clock.Set({2019, 3, 22, 0, 0, 0});
  log.WriteLog("early");
  clock.Set({2019, 3, 22, 0, 0, 1});
  log.WriteLog("next");
  EXPECT_EQ(dir.Read("LogFiles/20190321.Log"), "08:05:09 late\r\n");
  EXPECT_EQ(dir.Read("LogFiles/20190322.Log"), "00:00:00 early\r\n00:00:01 next\r\n");
}

TEST_F(DailyLogTest, DayFilesGiveNoAccessToOthers) {
  const mode_t old = ::umask(0);
  log.WriteLog("one");
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat(dir.File("LogFiles/20190321.Log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(DailyLogTest, BatchWritesItsLinesAtTheOutermostEndInTheirDayFiles) {
  log.WriteLog("before");
  log.BeginBatch();
  log.BeginBatch();
  log.WriteLog("first");
  clock.AdvanceSeconds(1);
  log.WriteLog("second");
  log.EndBatch();
  EXPECT_EQ(dir.Read("LogFiles/20190321.Log"), "08:05:09 before\r\n");
  clock.Set({2019, 3, 22, 0, 0, 1});
  log.WriteLog("next day");
  log.EndBatch();
  EXPECT_EQ(dir.Read("LogFiles/20190321.Log"),
            "08:05:09 before\r\n08:05:09 first\r\n08:05:10 second\r\n");
  EXPECT_EQ(dir.Read("LogFiles/20190322.Log"), "00:00:01 next day\r\n");
  log.EndBatch();  // one End too many changes nothing
  log.WriteLog("after");
  EXPECT_EQ(dir.Read("LogFiles/20190322.Log"), "00:00:01 next day\r\n00:00:01 after\r\n");
}

TEST_F(DailyLogTest, LongBatchWritesAsItGoes) {
  log.BeginBatch();
  const std::string text(1000, 'x');
  for (int i = 0; i < 1000; ++i) log.WriteLog(text);
  const std::string partial = dir.Read("LogFiles/20190321.Log");
  EXPECT_GT(partial.size(), 0u);
  EXPECT_LT(partial.size(), 1000u * 1011u);
  EXPECT_EQ(partial.size() % 1011u, 0u) << "only whole lines";
  log.EndBatch();
  EXPECT_EQ(dir.Read("LogFiles/20190321.Log").size(), 1000u * 1011u);
}

TEST_F(DailyLogTest, MissingFolderLosesTheLineQuietly) {
  test::TempFolder other;
  cDailyLog lost(other.Path(), clock, texts);
  lost.WriteLog("lost");
  EXPECT_FALSE(other.Exists("LogFiles"));
}

TEST_F(DailyLogTest, PurgeKeepsFilesByThirtyDayMonths) {
  clock.Set({2019, 3, 1, 12, 0, 0});
  log.SetKeepForDays(30);
  for (const char* name : {"20190131.Log", "20190130.log", "20190301.Log", "20190401.Log",
                           "2019ABCD.log", "190101.log", "20180101.txt", "20170101.LOG.bak"}) {
    dir.Write(std::string("LogFiles/") + name, "x");
  }
  log.PurgeOldLogFiles("????????.log");
  EXPECT_TRUE(dir.Exists("LogFiles/20190131.Log"));   // age 30: stays
  EXPECT_FALSE(dir.Exists("LogFiles/20190130.log"));  // age 31: goes
  EXPECT_TRUE(dir.Exists("LogFiles/20190301.Log"));   // today
  EXPECT_TRUE(dir.Exists("LogFiles/20190401.Log"));   // future
  EXPECT_TRUE(dir.Exists("LogFiles/2019ABCD.log"));
  EXPECT_TRUE(dir.Exists("LogFiles/190101.log"));
  EXPECT_TRUE(dir.Exists("LogFiles/20180101.txt"));
  EXPECT_TRUE(dir.Exists("LogFiles/20170101.LOG.bak"));
  EXPECT_EQ(dir.Read("LogFiles/20190301.Log"),
            "x12:00:00 Deleted old log file ( " + dir.Path() + "LogFiles/20190130.LOG)\r\n");
}

TEST_F(DailyLogTest, PurgeWithDefaultKeepsOnlyToday) {
  dir.Write("LogFiles/20190320.Log", "yesterday");
  dir.Write("LogFiles/20190321.Log", "today");
  const std::string readOnly = dir.File("LogFiles/20190101.log");
  dir.Write("LogFiles/20190101.log", "old");
  chmod(readOnly.c_str(), 0444);
  log.PurgeOldLogFiles("????????.log");
  EXPECT_FALSE(dir.Exists("LogFiles/20190320.Log"));
  EXPECT_FALSE(dir.Exists("LogFiles/20190101.log"));
  EXPECT_TRUE(dir.Exists("LogFiles/20190321.Log"));
}

}  // namespace
}  // namespace orv
