#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/datetime.h"

// Reading the daily journal back: the day files "YYYYMMDD.Log" of a date
// range, line by line, oldest first. The journal is the receiver's record of
// what happened, so nothing in it is dropped: a line that does not start
// with a time stamp is still handed out, as text.
namespace orv {

struct cJournalDate {
  int year = 0;
  int month = 0;
  int day = 0;
  // Days since 1899-12-30, for comparing and stepping.
  int64_t Serial() const;
  friend bool operator==(const cJournalDate&, const cJournalDate&) = default;
};

// "YYYY-MM-DD" (exactly that form, a real date); false otherwise.
bool ParseJournalDate(std::string_view text, cJournalDate& date);
std::string FormatJournalDate(const cJournalDate& date);

struct cJournalLine {
  cJournalDate m_Date;     // the day of the file the line is in
  bool m_HasTime = false;  // false: the line could not be read as "HH:NN:SS text"
  int32_t m_Seconds = 0;   // time of day in seconds, when m_HasTime
  std::string m_Text;      // the text after the time stamp, or the whole line
  // "HH:NN:SS", or the empty text for a line without a time stamp.
  std::string TimeText() const;
  // The moment of the line (the day's start for a line without a time).
  DateTime When() const;
};

// Splits one journal line. The time is two digits for hour (00-23), minute
// and second (00-59) joined by one separator character (the locale's time
// separator, normally ":"), then one blank and the text.
cJournalLine ParseJournalLine(const cJournalDate& day, std::string_view line);

struct cJournalQuery {
  cJournalDate from;  // first day, included
  cJournalDate to;    // last day, included
  // Windows-1252 text looked for in each line's text without regard to
  // letter case; empty matches every line.
  std::string filter;
};

// The day files of logFolder in [from, to], oldest day first; a day without a
// file is simply absent. Names match without regard to letter case, as the
// journal's own purge does. Returns false when the folder cannot be listed
// (missing, not a folder, no rights); a day file that cannot be read is
// skipped.
bool ListJournalDays(const std::string& logFolder, const cJournalDate& from, const cJournalDate& to,
                     std::vector<std::pair<cJournalDate, std::string>>& days);

// Hands every line of the range that passes the filter to sink, oldest day
// first and in file order within a day. Lines end with CR LF; a lone CR or LF
// also ends one, and a last line without its line end is still read. False
// when the folder cannot be listed.
bool ReadJournal(const std::string& logFolder, const cJournalQuery& query,
                 const std::function<void(const cJournalLine&)>& sink);

// The lines of one day file (path, holding the day date) that pass the
// filter, given already in upper case (UpperCase), in file order. False when
// the file cannot be read.
bool ReadJournalDay(const std::string& path, const cJournalDate& date,
                    const std::string& upperFilter,
                    const std::function<void(const cJournalLine&)>& sink);

// The same, collected.
bool ReadJournal(const std::string& logFolder, const cJournalQuery& query,
                 std::vector<cJournalLine>& lines);

}  // namespace orv
