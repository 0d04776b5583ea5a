#include "foundation/daily_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "foundation/catalogue.h"
#include "foundation/clock.h"
#include "foundation/datetime.h"
#include "foundation/files.h"
#include "foundation/text.h"

namespace orv {

namespace {

// Something other than a file of ours under the day's name (a link, a FIFO,
// a device) gets no line; it is told once on the error output, since the
// log itself cannot say it.
void TellNotAFile(const std::string& path) {
  static std::string told;
  if (told != path) {
    told = path;
    std::fprintf(stderr, "OrvReceiver: %s is not a regular file; log lines are not written\n",
                 path.c_str());
  }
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
  CloseDayFile();
}

void cDailyLog::CloseDayFile() {
  if (m_Fd >= 0) ::close(m_Fd);
  m_Fd = -1;
  m_FdPath.clear();
}

// One write of whole lines to a file opened for appending: lines of several
// writers never interleave, and a line is either whole or absent apart from
// a full disk. The day file stays open between writes; before each write
// one lstat of its name makes sure the name still leads to the open file,
// so that a day file removed, renamed or replaced (by the purge, by hand,
// by a planted link or FIFO) is opened again under its name, as an open
// per write would, and no line goes into a file that is no longer the
// day's. A failed write closes the file; the next line opens it afresh.
void cDailyLog::AppendLines(const std::string& path, const std::string& lines) {
  if (m_Fd >= 0) {
    struct stat named {};
    if (path != m_FdPath || ::lstat(path.c_str(), &named) != 0 || named.st_dev != m_FdDevice ||
        named.st_ino != m_FdInode)
      CloseDayFile();
  }
  if (m_Fd < 0) {
    const int fd = OpenForWriting(AT_FDCWD, path, O_WRONLY | O_APPEND | O_CREAT);
    if (fd < 0) {
      if (errno == ELOOP || errno == EINVAL || errno == ENXIO) TellNotAFile(path);
      return;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
      ::close(fd);
      return;
    }
    m_Fd = fd;
    m_FdPath = path;
    m_FdDevice = opened.st_dev;
    m_FdInode = opened.st_ino;
  }
  if (!WriteFully(m_Fd, lines)) CloseDayFile();
}

namespace {

// Whether any of the eight bytes of word is below 32 or is 127: the bytes
// that need no escape pass eight at a time.
bool AnyControl(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kHighs = 0x8080808080808080u;
  // A byte below 32: subtracting 32 borrows into its high bit, which was
  // clear. (A borrow runs on only from a byte that is itself below 32.)
  const uint64_t below32 = (word - 32 * kOnes) & ~word & kHighs;
  // A byte of 127: it becomes zero under the XOR.
  const uint64_t x = word ^ (127 * kOnes);
  const uint64_t del = (x - kOnes) & ~x & kHighs;
  return (below32 | del) != 0;
}

// Control characters as "<code>", so that a line of the log stays one line.
void AppendEscaped(std::string& out, std::string_view text) {
  std::size_t plain = 0;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, text.data() + i, sizeof word);
    if (AnyControl(word)) break;
  }
  for (; i < text.size(); ++i) {
    const auto code = static_cast<unsigned char>(text[i]);
    if (code >= 32 && code != 127) continue;
    out.append(text, plain, i - plain);
    out += '<';
    out += std::to_string(code);
    out += '>';
    plain = i + 1;
  }
  out.append(text, plain, text.size() - plain);
}

}  // namespace

std::string EscapeLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  AppendEscaped(out, text);
  return out;
}

void cDailyLog::WriteLog(std::string_view text) {
  const DateTime now = m_Clock.Now();
  // A flood writes many lines a second: the day file's name and the time
  // stamp are formatted once per second of the clock.
  const int64_t second = SecondNumber(now);
  if (m_Stamp.empty() || second != m_StampSecond) {
    m_StampSecond = second;
    m_StampPath = LogFolder() + FormatDateTime(now, "YYYYMMDD") + ".Log";
    m_Stamp = FormatDateTime(now, "HH:NN:SS") + " ";
  }
  if (m_BatchDepth == 0) {
    std::string line = m_Stamp;
    AppendEscaped(line, text);
    line += "\r\n";
    AppendLines(m_StampPath, line);
    return;
  }
  if (m_StampPath != m_PendingPath || m_Pending.size() >= kBatchFlushBytes) {
    if (!m_Pending.empty()) AppendLines(m_PendingPath, m_Pending);
    m_Pending.clear();
    m_PendingPath = m_StampPath;
  }
  // Straight into the batch: no line of its own to allocate.
  m_Pending += m_Stamp;
  AppendEscaped(m_Pending, text);
  m_Pending += "\r\n";
}

void cDailyLog::BeginBatch() { ++m_BatchDepth; }

void cDailyLog::EndBatch() {
  if (m_BatchDepth == 0 || --m_BatchDepth > 0) return;
  if (!m_Pending.empty()) AppendLines(m_PendingPath, m_Pending);
  m_Pending.clear();
}

std::optional<int> LogFileAge(std::string_view name, const cCivilTime& today) {
  const std::string upper = UpperCase(name);
  const std::size_t dot = upper.find(".LOG");
  if (dot == std::string::npos) return std::nullopt;
  const std::string stem = upper.substr(0, dot);
  // Only names made of a date are ours; anything else is left alone.
  if (stem.size() != 8 || !AllDigits(stem)) return std::nullopt;
  const int year = std::stoi(stem.substr(0, 4));
  const int month = std::stoi(stem.substr(4, 2));
  const int day = std::stoi(stem.substr(6, 2));
  // Every month counts 30 days and every year 365, as operators have
  // always configured it.
  return 365 * (today.year - year) + 30 * (today.month - month) + (today.day - day);
}

void cDailyLog::PurgeOldLogFiles(std::string_view pattern) {
  const cCivilTime today = CivilFromDateTime(m_Clock.Now());
  const std::string folder = LogFolder();
  for (const std::string& name : ListFiles(folder, pattern)) {
    const std::optional<int> age = LogFileAge(name, today);
    if (!age || *age <= m_KeepForDays) continue;
    const std::string path = folder + name;
    ::chmod(path.c_str(), kFileMode);
    // A file that cannot go stays; the next purge tries again.
    if (std::remove(path.c_str()) != 0) continue;
    WriteLog(m_Texts.GetText(TextId::kOldLogDeleted) + " " + folder + UpperCase(name).substr(0, 8) +
             ".LOG)");
  }
}

}  // namespace orv
