#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/datetime.h"

namespace orv {

class Clock;
class cTextCatalogue;

// Control characters of text (codes below 32, and 127) written as their
// code in angle brackets, CR and LF as <13> and <10>, as the debug window
// shows them: a sender's terminal escapes or line breaks cannot act on
// whoever reads the log.
std::string EscapeLineBreaks(std::string_view text);

// The age in days (30-day months, 365-day years) of the day file name
// "YYYYMMDD.Log" (any letter case) on today; nothing for a name that is not
// a day file's.
std::optional<int> LogFileAge(std::string_view name, const cCivilTime& today);

// The daily journal: one line per event in LogFiles/YYYYMMDD.Log. Outside a
// batch every line is in the file (written with write(2), so a killed
// program keeps it) when WriteLog returns; failures lose the line silently.
// The day file is kept open between lines; a file removed, renamed or
// replaced under the day's name is made again at the next line.
class cDailyLog {
 public:
  cDailyLog(std::string programFolder, const Clock& clock, const cTextCatalogue& texts);
  // Lines of a batch left open are written.
  ~cDailyLog();
  cDailyLog(const cDailyLog&) = delete;
  cDailyLog& operator=(const cDailyLog&) = delete;

  // "HH:NN:SS text" CR LF. Control characters inside text are written as
  // <n> (CR and LF as <13> and <10>) so that every event stays one line.
  // The day file is only ever a regular file of its own: a link or a FIFO
  // under its name gets no line and is never waited on.
  void WriteLog(std::string_view text);

  // Many lines in a row (one arrival of alarm lines): between Begin and End
  // the lines are collected and End appends them to their day files with
  // one write per file. Lines keep their own time stamps and days. Calls
  // may nest; only the outermost End writes.
  void BeginBatch();
  void EndBatch();

  // Deletes day files older than KeepForDays days (30-day months, 365-day
  // years) and logs each with TextId::kOldLogDeleted.
  void PurgeOldLogFiles(std::string_view pattern);

  void SetKeepForDays(int16_t days) { m_KeepForDays = days; }
  std::string LogFolder() const { return m_ProgramFolder + "LogFiles/"; }

 private:
  void AppendLines(const std::string& path, const std::string& lines);
  void CloseDayFile();

  std::string m_ProgramFolder;
  const Clock& m_Clock;
  const cTextCatalogue& m_Texts;
  int16_t m_KeepForDays = 0;
  int m_BatchDepth = 0;
  // The day file and the time stamp of the second m_StampSecond.
  int64_t m_StampSecond = 0;
  std::string m_StampPath;
  std::string m_Stamp;
  std::string m_PendingPath;  // the day file of m_Pending
  std::string m_Pending;      // whole lines, not yet written
  // The open day file: its name, device and inode (-1 when none is open).
  int m_Fd = -1;
  std::string m_FdPath;
  uint64_t m_FdDevice = 0;
  uint64_t m_FdInode = 0;
};

}  // namespace orv
