/*
 * Collects traffic as rows for a debug view and appends them to a file on request; it also reads
 * the view's column widths and finds the user's settings file. AddDebugEntry makes the bytes
 * readable and cuts them into rows, and AddRow stores each and keeps the view in step. StopTracing
 * is final: after it StartTracing refuses.
 */
#include "shell/debug_trace.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "foundation/clock.h"
#include "foundation/datetime.h"
#include "foundation/inifile.h"
#include "foundation/numbers.h"
#include "shell/about.h"

namespace orv {

cDebugDirection DebugDirection(int16_t code) {
  switch (code) {
    case 1:
      return {"O<-S", 2};
    case 2:
      return {"O->S", 1};
    case 3:
      return {"O<-R", 2};
    case 4:
      return {"O->R", 1};
    case 5:
      return {"O<-C", 2};
    case 6:
      return {"O->C", 1};
    default:
      return {"O<>?", 2};
  }
}

cDebugTrace::cDebugTrace(const Clock& clock) : m_Clock(clock) {}

bool cDebugTrace::StartTracing(DebugTraceView* view) {
  if (m_Closed) return false;
  m_Tracing = true;
  m_View = view;
  return true;
}

void cDebugTrace::StopTracing() {
  m_Tracing = false;
  m_Closed = true;
  m_View = nullptr;
  m_Rows.clear();
}

void cDebugTrace::AddRow(const std::string& time, const cDebugDirection& dir, std::string text) {
  cDebugRow row{time, dir.m_Text, std::move(text), dir.m_Picture};
  m_Rows.push_back(std::move(row));
  if (m_View) m_View->RowAdded(m_Rows.back());
  // The view hears of the new row before the oldest goes, so it briefly holds one row more than
  // kMaxRows.
  while (m_Rows.size() > kMaxRows) {
    m_Rows.pop_front();
    if (m_View) m_View->FirstRowRemoved();
  }
}

void cDebugTrace::AddDebugEntry(std::string_view text, int16_t direction) {
  if (!m_Tracing) return;
  const cDebugDirection dir = DebugDirection(direction);
  // All rows of one entry carry the same time, taken once.
  const std::string time = FormatDateTime(m_Clock.Now(), "HH:NN:SS");
  std::string line;
  line.reserve(kSplitAfter + 8);
  for (char ch : text) {
    const auto code = static_cast<unsigned char>(ch);
    // CR LF appears as <13><10>. Without the unsigned cast, byte 200 could come out as <-56>.
    if (code < 32 || code > 127) {
      line += '<';
      line += std::to_string(code);
      line += '>';
    } else {
      line += ch;
    }
    // Tested only after a whole character or code, so no "<200>" is split; a row can thus pass
    // kSplitAfter by up to 5 characters.
    if (line.size() > kSplitAfter) {
      AddRow(time, dir, std::move(line));
      // A moved-from string has no defined content, so it is emptied before reuse.
      line.clear();
    }
  }
  if (!line.empty()) AddRow(time, dir, std::move(line));
}

bool cDebugTrace::SaveDebugRows(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  if (!out) return false;
  const std::string crlf = "\r\n";
  out << std::string(120, '-') << crlf;
  out << "DEBUG INFO" << crlf;
  out << "Saved from Orvane Alarm Receiver version " << kReceiverVersion << std::string(6, ' ')
      << FormatDateTime(m_Clock.Now(), "YY-MM-DD HH:NN:SS") << crlf;
  out << std::string(80, '-') << crlf;
  std::size_t index = 0;
  for (const cDebugRow& row : m_Rows) {
    char number[16];
    std::snprintf(number, sizeof number, "%03zu ", index++);
    out << number << row.m_Time << ' ' << row.m_Direction << ' ' << row.m_Text << crlf;
  }
  // Flushed before the state is read, so that a write failing late still gives false.
  out.flush();
  return static_cast<bool>(out);
}

std::string DebugSaveFilePath(const std::string& programFolder) {
  // programFolder must end with its separator; none is added.
  return programFolder + "LogFiles/Debug.txt";
}

cDebugColumnWidths ReadDebugColumnWidths(const std::string& userSettingsPath) {
  cDebugColumnWidths widths;
  if (userSettingsPath.empty()) return widths;
  for (int i = 0; i < 3; ++i) {
    const std::string key = std::to_string(i + 1) + "DebugViewColWidth";
    const std::string value =
        ReadIniString("Parameters", key, std::to_string(widths.m_Width[i]), userSettingsPath);
    // A stored 40 becomes 100.
    widths.m_Width[i] = std::max<int32_t>(ToInt32(value), 100);
  }
  return widths;
}

std::string UserSettingsPath() {
  std::string base;
  // A variable set to nothing counts as unset. With neither one the path is empty, and
  // ReadDebugColumnWidths keeps its defaults.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::string(home) + "/.config";
  } else {
    return {};
  }
  return base + "/Orvane/Orvane Alarm Server 3.ini";
}

}  // namespace orv
