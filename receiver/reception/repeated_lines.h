#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace orv {

class Clock;
class cDailyLog;
class cTextCatalogue;

// Log lines that one source (a connection) repeats, bounded so that a
// sender cannot grow the log faster than about one line a second: the first
// kFreeLines of a second are written as they come; the rest of that second
// are counted and written as one line "text … repeated N times" once the
// second is over, and so every second while the repeats go on. A second
// without a repeat ends the run; the next line is written again as it comes.
// A count is never dropped: Flush writes what is over, WriteAll the rest.
class cRepeatedLines {
 public:
  static constexpr int kFreeLines = 3;

  cRepeatedLines(const Clock& clock, cDailyLog& log, const cTextCatalogue& texts)
      : m_Clock(clock), m_Log(log), m_Texts(texts) {}

  void Write(const void* source, const std::string& text);
  // Writes the counts of seconds that are over. Called at least once a
  // second by a timer.
  void Flush();
  // Writes every count held, finished or not (the program closes).
  void WriteAll();

 private:
  struct Run {
    std::string text;
    int64_t second = 0;
    int inSecond = 0;        // lines written as they came in this second
    int64_t suppressed = 0;  // repeats counted in this second
    bool collapsed = false;  // the last second ended with repeats counted
  };
  int64_t Second() const;
  void WriteCount(Run& run) const;
  void Roll(Run& run, int64_t second) const;

  const Clock& m_Clock;
  cDailyLog& m_Log;
  const cTextCatalogue& m_Texts;
  std::map<const void*, Run> m_Runs;
};

}  // namespace orv
