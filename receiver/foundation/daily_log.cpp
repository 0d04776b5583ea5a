#include "foundation/daily_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "foundation/catalogue.h"
#include "foundation/clock.h"
#include "foundation/datetime.h"
#include "foundation/files.h"
#include "foundation/text.h"

namespace orv {

namespace {

// One write of whole lines to a file opened for appending: lines of several
// writers never interleave, and a line is either whole or absent apart from
// a full disk.
void AppendLines(const std::string& path, const std::string& lines) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  WriteFully(fd, lines);
  ::close(fd);
}

// A batch writes early when it holds this much, so that a long arrival
// keeps its memory bounded.
constexpr std::size_t kBatchFlushBytes = 256 * 1024;

bool AllDigits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

cDailyLog::cDailyLog(std::string programFolder, const Clock& clock, const cTextCatalogue& texts)
    : m_ProgramFolder(std::move(programFolder)), m_Clock(clock), m_Texts(texts) {}

cDailyLog::~cDailyLog() {
  if (!m_Pending.empty()) AppendLines(m_PendingPath, m_Pending);
}

std::string EscapeLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\r')
      out += "<13>";
    else if (c == '\n')
      out += "<10>";
    else
      out += c;
  }
  return out;
}

void cDailyLog::WriteLog(std::string_view text) const {
  const DateTime now = m_Clock.Now();
  const std::string path = LogFolder() + FormatDateTime(now, "YYYYMMDD") + ".Log";
  const std::string line = FormatDateTime(now, "HH:NN:SS") + " " + EscapeLineBreaks(text) + "\r\n";
  if (m_BatchDepth == 0) {
    AppendLines(path, line);
    return;
  }
  if (path != m_PendingPath || m_Pending.size() >= kBatchFlushBytes) {
    if (!m_Pending.empty()) AppendLines(m_PendingPath, m_Pending);
    m_Pending.clear();
    m_PendingPath = path;
  }
  m_Pending += line;
}

void cDailyLog::BeginBatch() const { ++m_BatchDepth; }

void cDailyLog::EndBatch() const {
  if (m_BatchDepth == 0 || --m_BatchDepth > 0) return;
  if (!m_Pending.empty()) AppendLines(m_PendingPath, m_Pending);
  m_Pending.clear();
}

void cDailyLog::PurgeOldLogFiles(std::string_view pattern) const {
  const CivilTime today = CivilFromDateTime(m_Clock.Now());
  const std::string folder = LogFolder();
  for (const std::string& name : ListFiles(folder, pattern)) {
    const std::string upper = UpperCase(name);
    const std::size_t dot = upper.find(".LOG");
    if (dot == std::string::npos) continue;
    const std::string stem = upper.substr(0, dot);
    // Only names made of a date are ours; anything else is left alone.
    if (stem.size() != 8 || !AllDigits(stem)) continue;
    const int year = std::stoi(stem.substr(0, 4));
    const int month = std::stoi(stem.substr(4, 2));
    const int day = std::stoi(stem.substr(6, 2));
    // Every month counts 30 days and every year 365, as operators have
    // always configured it.
    const int age = 365 * (today.year - year) + 30 * (today.month - month) + (today.day - day);
    if (age <= m_KeepForDays) continue;
    const std::string path = folder + name;
    ::chmod(path.c_str(), 0644);
    // A file that cannot go stays; the next purge tries again.
    if (std::remove(path.c_str()) != 0) continue;
    WriteLog(m_Texts.GetText(TextId::kOldLogDeleted) + " " + folder + stem + ".LOG)");
  }
}

}  // namespace orv
