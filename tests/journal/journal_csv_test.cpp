/*
 * Checks field quoting and the record layout of the journal's CSV form. A raw line is parsed with
 * a given day, then turned into one record of date, time and text that ends in CR LF. The tables
 * pair raw input with the exact bytes expected.
 */
#include "journal/journal_csv.h"

#include <gtest/gtest.h>

#include <string>

namespace orv {
namespace {

TEST(JournalCsv, QuotesOnlyWhatRfc4180Asks) {
  struct Case {
    const char* text;
    const char* field;
  };
  const Case cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"lone\nLF", "\"lone\nLF\""},
      {"lone\rCR", "\"lone\rCR\""},
      {"semi;colon\ttab", "semi;colon\ttab"},
  };
  for (const Case& c : cases) EXPECT_EQ(CsvField(c.text), c.field) << c.text;
}

TEST(JournalCsv, ARecordPerLineInUtf8) {
  struct Case {
    const char* line;
    const char* record;
  };
  // The degree literals stop before the C because a hex escape takes in every hex digit after it,
  // so \xB0C would be read as one number.
  const Case cases[] = {
      {"08:00:01 AS1 alarm received: Active - Pump",
       "2024-05-06,08:00:01,AS1 alarm received: Active - Pump\r\n"},
      // Windows-1252 letters become UTF-8.
      {"08:00:02 Larm \xC5\xC4\xD6 -12 \xB0"
       "C",
       "2024-05-06,08:00:02,Larm \xC3\x85\xC3\x84\xC3\x96 -12 \xC2\xB0"
       "C\r\n"},
      {"08:00:03 a, b", "2024-05-06,08:00:03,\"a, b\"\r\n"},
      // A line without a time stamp keeps its whole text and an empty time.
      {"damaged \"line\"", "2024-05-06,,\"damaged \"\"line\"\"\"\r\n"},
  };
  const cJournalDate day{2024, 5, 6};
  for (const Case& c : cases) {
    EXPECT_EQ(JournalCsvRecord(ParseJournalLine(day, c.line)), c.record) << c.line;
  }
  EXPECT_STREQ(kJournalCsvHeader, "date,time,text\r\n");
}

}  // namespace
}  // namespace orv
