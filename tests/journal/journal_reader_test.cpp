/*
 * Checks how journal text becomes dated lines and how a range of days is read back. The first
 * tests parse single lines, dates and filters from tables. The fixture tests write day files named
 * after their date into a temporary LogFiles folder, read them through ReadJournal with a query
 * and compare short summaries, so that one string shows date, time and text together. Text stays
 * in Windows-1252 bytes throughout; nothing here is converted to UTF-8.
 */
#include "journal/journal_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/text.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

// "date time|text" per line, "-" for the time of a line without one.
std::vector<std::string> Summary(const std::vector<cJournalLine>& lines) {
  std::vector<std::string> out;
  for (const cJournalLine& line : lines) {
    out.push_back(FormatJournalDate(line.m_Date) + " " + (line.m_HasTime ? line.TimeText() : "-") +
                  "|" + line.m_Text);
  }
  return out;
}

TEST(JournalLine, ParsesTheTimeStampOrKeepsTheLineAsText) {
  struct Case {
    const char* line;
    bool hasTime;
    int seconds;
    const char* text;
  };
  // A time stamp is two digits per part, the same separator twice, then a blank or the end of the
  // line. One blank is dropped, so two blanks leave one in the text. On a mismatch the whole line
  // becomes the text. 08:05:09 gives 8 * 3600 + 5 * 60 + 9 = 29109 seconds.
  const Case cases[] = {
      {"08:05:09 Started", true, 8 * 3600 + 5 * 60 + 9, "Started"},
      {"00:00:00 ", true, 0, ""},
      {"23:59:59", true, 86399, ""},
      {"12.30.00 dotted separator", true, 12 * 3600 + 30 * 60, "dotted separator"},
      {"12:30:00  two blanks", true, 12 * 3600 + 30 * 60, " two blanks"},
      {"24:00:00 hour out of range", false, 0, "24:00:00 hour out of range"},
      {"12:60:00 minute out of range", false, 0, "12:60:00 minute out of range"},
      {"12:3:45 short minute", false, 0, "12:3:45 short minute"},
      {"12:30:00x no blank", false, 0, "12:30:00x no blank"},
      {"12:30.00 mixed separators", false, 0, "12:30.00 mixed separators"},
      {"12 30 00 blanks as separators", false, 0, "12 30 00 blanks as separators"},
      {"1230:00 text", false, 0, "1230:00 text"},
      {"", false, 0, ""},
      {"garbage", false, 0, "garbage"},
  };
  const cJournalDate day{2024, 5, 6};
  for (const Case& c : cases) {
    const cJournalLine line = ParseJournalLine(day, c.line);
    EXPECT_EQ(line.m_HasTime, c.hasTime) << c.line;
    EXPECT_EQ(line.m_Text, c.text) << c.line;
    // The seconds of a line without a stamp are not pinned down here, so m_HasTime has to be
    // looked at first.
    if (c.hasTime) {
      EXPECT_EQ(line.m_Seconds, c.seconds) << c.line;
    }
    EXPECT_EQ(line.m_Date, day);
  }
  // The length is given because a plain literal would end at the NUL: 8 characters of stamp, a
  // blank and 3 of text make 12.
  const std::string withNul("01:02:03 a\0b", 12);
  EXPECT_EQ(ParseJournalLine(day, withNul).m_Text, std::string("a\0b", 3));
}

TEST(JournalLine, TimeTextAndMoment) {
  const cJournalLine line = ParseJournalLine({2024, 5, 6}, "18:00:00 x");
  EXPECT_EQ(line.TimeText(), "18:00:00");
  // 18:00:00 is 64800 of 86400 seconds, so the moment is the day's serial plus 0.75. A line
  // without a stamp counts as midnight.
  EXPECT_DOUBLE_EQ(line.When(), DateSerial(2024, 5, 6) + 0.75);
  const cJournalLine bare = ParseJournalLine({2024, 5, 6}, "x");
  EXPECT_EQ(bare.TimeText(), "");
  EXPECT_DOUBLE_EQ(bare.When(), DateSerial(2024, 5, 6));
}

TEST(JournalDates, ReadAndWritten) {
  struct Case {
    const char* text;
    bool ok;
  };
  // Month and day need both digits, the year needs four, and nothing may follow. 2024 is a leap
  // year and 2023 is not, which decides the two cases of 29 February.
  const Case cases[] = {{"2024-02-29", true},   {"2023-02-29", false}, {"2024-13-01", false},
                        {"2024-1-01", false},   {"24-01-01", false},   {"2024/01/01", false},
                        {"2024-01-01 ", false}, {"", false},           {"1899-12-30", true}};
  for (const Case& c : cases) {
    cJournalDate date;
    EXPECT_EQ(ParseJournalDate(c.text, date), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(FormatJournalDate(date), c.text);
    }
  }
  // From 28 February to 1 March 2024 is two days because the 29th lies between.
  EXPECT_EQ(cJournalDate({2024, 3, 1}).Serial() - cJournalDate({2024, 2, 28}).Serial(), 2);
}

TEST(ContainsNoCase, IgnoresWindows1252LetterCase) {
  struct Case {
    const char* text;
    const char* upperFilter;
    bool found;
  };
  // The filter comes in upper case already; the text is what has to be folded. Case pairs have no
  // fixed distance in Windows-1252: \xE5 to \xC5 is 0x20, \x9A to \x8A is 0x10 and \xFF to \x9F is
  // 0x60. An empty filter matches even an empty text.
  const Case cases[] = {
      {"Pump 3 stopped", "PUMP", true},
      {"pump 3 stopped", "3 STOP", true},
      {"\xE5sa \xE4r h\xE4r", "\xC5SA \xC4R", true},  // åsa är / ÅSA ÄR
      {"\x9A\x9C\xFF", "\x8A\x8C\x9F", true},         // š œ ÿ / Š Œ Ÿ
      {"Pump", "PUMPS", false},
      {"anything", "", true},
      {"", "", true},
      {"", "X", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ContainsNoCase(c.text, c.upperFilter), c.found) << c.text;
}

class JournalFolder : public ::testing::Test {
 protected:
  std::vector<std::string> Read(const char* from, const char* to, const std::string& filter = "") {
    cJournalQuery query;
    EXPECT_TRUE(ParseJournalDate(from, query.from));
    EXPECT_TRUE(ParseJournalDate(to, query.to));
    query.filter = filter;
    std::vector<cJournalLine> lines;
    // A range without lines is still a success, so this holds for the tests that expect an empty
    // result too.
    EXPECT_TRUE(ReadJournal(dir.File("LogFiles"), query, lines));
    return Summary(lines);
  }
  test::TempFolder dir;
};

TEST_F(JournalFolder, ReadsTheDaysOfARangeAcrossMonthsOldestFirst) {
  dir.Write("LogFiles/20231231.Log", "23:59:59 last of the year\r\n");
  dir.Write("LogFiles/20240131.Log", "10:00:00 b1\r\n11:00:00 b2\r\n");
  dir.Write("LogFiles/20240201.Log", "00:00:01 c1\r\n");
  dir.Write("LogFiles/20240130.Log", "09:00:00 a1\r\n");
  dir.Write("LogFiles/20240301.Log", "08:00:00 d1\r\n");
  // Files the journal never writes are no days.
  dir.Write("LogFiles/2024ABCD.Log", "01:00:00 no\r\n");
  // Eight digits are not enough: 30 February does not exist.
  dir.Write("LogFiles/20240230.Log", "01:00:00 no date\r\n");
  dir.Write("LogFiles/240201.Log", "01:00:00 short\r\n");
  dir.Write("LogFiles/Debug.txt", "01:00:00 debug\r\n");
  dir.Write("LogFiles/20240201.Log.bak", "01:00:00 copy\r\n");

  EXPECT_EQ(Read("2024-01-31", "2024-02-29"),
            (std::vector<std::string>{"2024-01-31 10:00:00|b1", "2024-01-31 11:00:00|b2",
                                      "2024-02-01 00:00:01|c1"}));
  EXPECT_EQ(
      Read("2023-12-31", "2024-01-30"),
      (std::vector<std::string>{"2023-12-31 23:59:59|last of the year", "2024-01-30 09:00:00|a1"}));
  EXPECT_EQ(Read("2024-03-01", "2024-03-01"), (std::vector<std::string>{"2024-03-01 08:00:00|d1"}));
  // Days without a file, and a range that ends before it starts, give nothing.
  EXPECT_TRUE(Read("2024-02-02", "2024-02-29").empty());
  EXPECT_TRUE(Read("2024-03-01", "2024-01-01").empty());
  // The five valid day files hold 1 + 2 + 1 + 1 + 1 = 6 lines; the other names add none.
  EXPECT_EQ(Read("1900-01-01", "2100-12-31").size(), 6u);
}

TEST_F(JournalFolder, KeepsDamagedLinesAndTheLastLineWithoutItsEnd) {
  // An array keeps its full size, NUL bytes included, and sizeof - 1 leaves out just the closing
  // NUL. CR LF, a lone LF and a lone CR each end one line, and the empty line is kept as an entry.
  const char content[] =
      "08:00:00 first\r\n"
      "garbage without a time\r\n"
      "\r\n"
      "08:00:0\r\n"
      "08:00:01 lone LF\n"
      "08:00:02 lone CR\r"
      "\0\0\0\r\n"
      "08:00:03 cut off";
  dir.Write("LogFiles/20240506.Log", std::string(content, sizeof content - 1));
  EXPECT_EQ(
      Read("2024-05-06", "2024-05-06"),
      (std::vector<std::string>{
          "2024-05-06 08:00:00|first", "2024-05-06 -|garbage without a time", "2024-05-06 -|",
          "2024-05-06 -|08:00:0", "2024-05-06 08:00:01|lone LF", "2024-05-06 08:00:02|lone CR",
          "2024-05-06 -|" + std::string(3, '\0'), "2024-05-06 08:00:03|cut off"}));
}

TEST_F(JournalFolder, FindsDayFilesInAnyLetterCase) {
  dir.Write("LogFiles/20240506.log", "08:00:00 lower\r\n");
  dir.Write("LogFiles/20240507.LOG", "08:00:00 upper\r\n");
  EXPECT_EQ(Read("2024-05-01", "2024-05-31"),
            (std::vector<std::string>{"2024-05-06 08:00:00|lower", "2024-05-07 08:00:00|upper"}));
}

TEST_F(JournalFolder, FiltersWithoutRegardToCaseOnWindows1252Text) {
  dir.Write("LogFiles/20240506.Log",
            "08:00:00 AS1 alarm received: Active - \xC5ngpanna 2 (Hall/Fire//)\r\n"
            "08:00:05 AS1 alarm received: Active - Pump 3 (Hall/Fire//)\r\n"
            "08:01:00 Acknowledged: Active - \xC5NGPANNA 2 (Hall/Fire//)\r\n"
            "\xE5ngpanna without a time\r\n");
  // The filter is the operator's text; the journal's own bytes are looked at.
  EXPECT_EQ(Read("2024-05-06", "2024-05-06", "\xE5ngpanna"),
            (std::vector<std::string>{
                "2024-05-06 08:00:00|AS1 alarm received: Active - \xC5ngpanna 2 (Hall/Fire//)",
                "2024-05-06 08:01:00|Acknowledged: Active - \xC5NGPANNA 2 (Hall/Fire//)",
                "2024-05-06 -|\xE5ngpanna without a time"}));
  EXPECT_EQ(Read("2024-05-06", "2024-05-06", "PUMP").size(), 1u);
  // The time stamp is not text.
  EXPECT_TRUE(Read("2024-05-06", "2024-05-06", "08:00").empty());
  EXPECT_TRUE(Read("2024-05-06", "2024-05-06", "nothing like it").empty());
}

TEST(JournalFolderErrors, AFolderThatCannotBeListedIsAnError) {
  test::TempFolder dir;
  dir.Write("NotAFolder", "x");
  const cJournalQuery query{{2024, 1, 1}, {2024, 12, 31}, ""};
  std::vector<cJournalLine> lines;
  EXPECT_FALSE(ReadJournal(dir.File("Missing"), query, lines));
  EXPECT_FALSE(ReadJournal(dir.File("NotAFolder"), query, lines));
  dir.MakeFolder("Empty");
  // The lines are checked after a read that succeeded; what a failed read leaves in them is not
  // pinned down.
  EXPECT_TRUE(ReadJournal(dir.File("Empty"), query, lines));
  EXPECT_TRUE(lines.empty());
  // With or without the closing separator.
  EXPECT_TRUE(ReadJournal(dir.File("Empty/"), query, lines));
}

}  // namespace
}  // namespace orv
