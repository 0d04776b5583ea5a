/*
 * Builds CSV records from journal lines; only the text goes through CsvField, since the date and
 * time hold just digits, "-" and ":".
 */
#include "journal/journal_csv.h"

#include "foundation/text.h"

namespace orv {

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string JournalCsvRecord(const cJournalLine& line) {
  return FormatJournalDate(line.m_Date) + "," + line.TimeText() + "," +
         CsvField(ToUtf8(line.m_Text)) + "\r\n";
}

}  // namespace orv
