#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace orv {

class Clock;

// One row of the debug list: time, direction and a stretch of the traffic
// made printable.
struct cDebugRow {
  std::string m_Time;       // "HH:NN:SS"
  std::string m_Direction;  // "O<-S", "O->S", ... "O<>?"
  std::string m_Text;       // at most 185 characters
  int16_t m_Picture = 2;    // 1 outgoing, 2 incoming
};

// The window that shows the rows. Rows are only appended at the end and
// removed from the front, so a view can follow them without a full rebuild.
class DebugTraceView {
 public:
  virtual ~DebugTraceView() = default;
  virtual void RowAdded(const cDebugRow& row) = 0;
  virtual void FirstRowRemoved() = 0;
};

// Direction codes of the traffic; the first letter is the receiver's side.
inline constexpr int16_t kDebugFromSender = 1;
inline constexpr int16_t kDebugToSender = 2;

// The direction text and picture of a direction code.
struct cDebugDirection {
  const char* m_Text;
  int16_t m_Picture;
};
cDebugDirection DebugDirection(int16_t code);

// The raw traffic with the senders, for commissioning. Tracing is on from the
// moment the debug window opens until it closes; once closed it never starts
// again in this run, and AddDebugEntry does nothing. Callers should test
// IsTracing() before building any text to trace.
class cDebugTrace {
 public:
  static constexpr std::size_t kSplitAfter = 180;
  static constexpr std::size_t kMaxRows = 400;

  explicit cDebugTrace(const Clock& clock);

  bool IsTracing() const { return m_Tracing; }

  // The debug window opened (start-up with the debug switch). Refused after a
  // close: the window cannot be opened twice in one run. view may be null.
  bool StartTracing(DebugTraceView* view);

  // The debug window closed: tracing stops for the rest of the run and the
  // rows are dropped.
  void StopTracing();

  // Appends text as one or more rows. Characters below 32 and above 127
  // become "<code>"; a row is cut after the character (or code) that takes it
  // past 180 characters. The oldest rows go beyond 400.
  void AddDebugEntry(std::string_view text, int16_t direction);

  const std::deque<cDebugRow>& Rows() const { return m_Rows; }

  // Appends a header block and every row, oldest first, to path (8-bit text,
  // CR LF). False when the file cannot be written; nothing else happens then.
  bool SaveDebugRows(const std::string& path) const;

 private:
  void AddRow(const std::string& time, const cDebugDirection& dir, std::string text);

  const Clock& m_Clock;
  bool m_Tracing = false;
  bool m_Closed = false;
  DebugTraceView* m_View = nullptr;
  std::deque<cDebugRow> m_Rows;
};

// The file the save command appends to.
std::string DebugSaveFilePath(const std::string& programFolder);

// Widths in twips of the debug list's three columns, read from section
// "Parameters" of the per-user settings file (keys "1DebugViewColWidth" to
// "3DebugViewColWidth"), defaults 823, 853 and 2000, each at least 100. The
// receiver never writes the file.
struct cDebugColumnWidths {
  int32_t m_Width[3] = {823, 853, 2000};
};
cDebugColumnWidths ReadDebugColumnWidths(const std::string& userSettingsPath);

// The per-user settings file that the family's programs share:
// $XDG_CONFIG_HOME (or ~/.config) + "/Orvane/Orvane Alarm Server 3.ini".
// Empty when neither variable is set.
std::string UserSettingsPath();

}  // namespace orv
