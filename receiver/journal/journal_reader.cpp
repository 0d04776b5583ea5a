/*
 * Finds the day files of a date range and hands their lines to a callback. ReadJournal lists and
 * sorts the files through ListJournalDays, then ReadJournalDay loads each one whole, cuts it at
 * the line ends and lets ParseJournalLine separate the time stamp from the text. The filter is put
 * into upper case once, before the first file. Dates are compared by their serial day number
 * throughout.
 */
#include "journal/journal_reader.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "foundation/files.h"
#include "foundation/text.h"

namespace orv {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number of the digits text[at, at + count), or -1 when one is no digit.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
  // A range past the end gives -1, so callers may ask for digits of a text that is too short.
  if (at + count > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!IsDigit(text[i])) return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// The date of a day file's name "YYYYMMDD.Log" in any letter case.
bool DayOfFileName(std::string_view name, cJournalDate& date) {
  // The 12 characters are eight digits and the four of ".log".
  if (name.size() != 12 || !EqualsNoCase(name.substr(8), ".log")) return false;
  const int year = Digits(name, 0, 4);
  const int month = Digits(name, 4, 2);
  const int day = Digits(name, 6, 2);
  if (year < 0 || month < 0 || day < 0 || !IsValidDate(year, month, day)) return false;
  date = {year, month, day};
  return true;
}

}  // namespace

int64_t cJournalDate::Serial() const { return DayNumber(DateSerial(year, month, day)); }

bool ParseJournalDate(std::string_view text, cJournalDate& date) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  const int year = Digits(text, 0, 4);
  const int month = Digits(text, 5, 2);
  const int day = Digits(text, 8, 2);
  if (year < 0 || month < 0 || day < 0 || !IsValidDate(year, month, day)) return false;
  date = {year, month, day};
  return true;
}

std::string FormatJournalDate(const cJournalDate& date) {
  char buffer[16];
  // The remainders hold large values to four and two digits, so the text keeps its width and fits
  // the buffer.
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year % 10000, date.month % 100,
                date.day % 100);
  return buffer;
}

std::string cJournalLine::TimeText() const {
  if (!m_HasTime) return {};
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", m_Seconds / 3600 % 100,
                m_Seconds / 60 % 60, m_Seconds % 60);
  return buffer;
}

DateTime cJournalLine::When() const {
  // A DateTime counts days, so the seconds become a fraction of one: 43200 adds 0.5.
  return DateSerial(m_Date.year, m_Date.month, m_Date.day) + (m_HasTime ? m_Seconds / 86400.0 : 0);
}

cJournalLine ParseJournalLine(const cJournalDate& day, std::string_view line) {
  cJournalLine parsed;
  parsed.m_Date = day;
  const int hour = Digits(line, 0, 2);
  const int minute = Digits(line, 3, 2);
  const int second = Digits(line, 6, 2);
  // The length is tested first, which makes line[2] and line[5] valid to read. Both separators
  // must be the same character.
  const bool separators = line.size() >= 8 && !IsDigit(line[2]) && line[5] == line[2] &&
                          line[2] != ' ' && line[2] != '\t';
  // The blank after the time is part of the stamp; a stamp alone (an empty
  // text whose blank went missing) still reads.
  const bool blank = line.size() == 8 || (line.size() > 8 && line[8] == ' ');
  if (separators && blank && hour >= 0 && minute >= 0 && second >= 0 &&
      IsValidTime(hour, minute, second)) {
    parsed.m_HasTime = true;
    // "12:05:09 Pump" gives 43200 + 300 + 9 = 43509 and the text "Pump".
    parsed.m_Seconds = hour * 3600 + minute * 60 + second;
    // A line of 8 or 9 characters is a stamp with nothing after it, so its text is empty.
    parsed.m_Text = std::string(line.size() > 9 ? line.substr(9) : std::string_view());
  } else {
    parsed.m_Text = std::string(line);
  }
  return parsed;
}

bool ListJournalDays(const std::string& logFolder, const cJournalDate& from, const cJournalDate& to,
                     std::vector<std::pair<cJournalDate, std::string>>& days) {
  days.clear();
  std::error_code error;
  std::filesystem::directory_iterator it(logFolder, error);
  if (error) return false;
  const int64_t first = from.Serial();
  const int64_t last = to.Serial();
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (error) return false;
    const std::string name = it->path().filename().string();
    cJournalDate date;
    if (!DayOfFileName(name, date)) continue;
    const int64_t serial = date.Serial();
    // Both ends are included; when from lies after to, no file matches and the list stays empty.
    if (serial < first || serial > last) continue;
    days.emplace_back(date, name);
  }
  // A case-sensitive file system may hold one day under two spellings: both
  // are read, in name order.
  std::sort(days.begin(), days.end(), [](const auto& a, const auto& b) {
    const int64_t sa = a.first.Serial();
    const int64_t sb = b.first.Serial();
    return sa != sb ? sa < sb : a.second < b.second;
  });
  return true;
}

bool ReadJournalDay(const std::string& path, const cJournalDate& date,
                    const std::string& upperFilter,
                    const std::function<void(const cJournalLine&)>& sink) {
  std::string content;
  if (!ReadWholeFile(path, content)) return false;
  const std::string_view all(content);
  std::size_t start = 0;
  // Two line ends in a row yield an empty line, which is offered to the filter as well. A line end
  // at the very end of the file adds no further line.
  while (start < all.size()) {
    std::size_t end = all.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = all.size();
    const cJournalLine line = ParseJournalLine(date, all.substr(start, end - start));
    // The filter sees the text after the stamp, so a search for digits does not match the time of
    // day.
    if (ContainsNoCase(line.m_Text, upperFilter)) sink(line);
    start = end;
    if (start < all.size()) {
      // CR LF is stepped over as one line end; counting it as two would add an empty line after
      // each real one.
      start += (all[start] == '\r' && start + 1 < all.size() && all[start + 1] == '\n') ? 2 : 1;
    }
  }
  return true;
}

bool ReadJournal(const std::string& logFolder, const cJournalQuery& query,
                 const std::function<void(const cJournalLine&)>& sink) {
  std::vector<std::pair<cJournalDate, std::string>> days;
  if (!ListJournalDays(logFolder, query.from, query.to, days)) return false;
  std::string folder = logFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  const std::string filter = UpperCase(query.filter);
  // The result is ignored on purpose: a day file that cannot be read is passed over and the later
  // days are still read.
  for (const auto& [date, name] : days) ReadJournalDay(folder + name, date, filter, sink);
  return true;
}

bool ReadJournal(const std::string& logFolder, const cJournalQuery& query,
                 std::vector<cJournalLine>& lines) {
  // Cleared first, so lines from an earlier call never mix with the new ones, and a folder that
  // cannot be opened leaves the list empty.
  lines.clear();
  return ReadJournal(logFolder, query, [&](const cJournalLine& line) { lines.push_back(line); });
}

}  // namespace orv
