/*
 * Starts the receiver as a child process in a temporary program folder and observes it from
 * outside: through loopback TCP, its log files, its standard error and its exit status. A
 * ProgramFolder is built first, then a ReceiverProcess that keeps a reference to it, so the folder
 * must outlive the process. Waiting is done by polling against a deadline, which lets a stuck
 * receiver fail a test instead of hanging it. Before main runs, a name prefix for shared memory is
 * put into the environment for the child processes.
 */
#include "harness.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "foundation/files.h"

namespace orv::e2e {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
// Every test runs in a process of its own; its receivers and the orvshm it
// runs share a segment of their own, so tests running side by side never see
// each other's registry bits.
std::string SegmentPrefix() { return "orve2e" + std::to_string(getpid()); }

// Runs at exit. The error codes keep a missing directory or an entry that is already gone from
// throwing, which would terminate the process at this point.
void RemoveOwnSegment() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/dev/shm", ec)) {
    if (entry.path().filename().string().rfind(SegmentPrefix(), 0) == 0)
      fs::remove(entry.path(), ec);
  }
}

// Only the side effects of this initialiser matter: it runs during static initialisation, before a
// test can start a child, and replaces a prefix inherited from the caller's environment.
[[maybe_unused]] const bool kOwnSegment = [] {
  std::atexit(RemoveOwnSegment);
  return setenv("ORVANE3_PREFIX", SegmentPrefix().c_str(), 1) == 0;
}();
}  // namespace

// Port 0 lets the kernel choose, and getsockname tells which port it took. The socket is closed
// again before the return, so the port is not reserved for the caller.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

ProgramFolder::ProgramFolder(const std::string& settings, bool withLibrary) {
  const fs::path dist = ORV_E2E_DIST;
  std::error_code ec;
  fs::copy(dist, m_Dir.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing,
           ec);
  if (withLibrary) fs::copy_file(ORV_E2E_ORVANE3, m_Dir.File("liborvane3.so"), ec);
  // Written after the copy, because overwrite_existing would otherwise let a delivered settings
  // file replace the test's own.
  m_Dir.Write("OrvReceiver.INI", settings);
  m_Texts.LoadFile(m_Dir.File("Orvane_Texts.044"));
}

// The day files are named by date, so sorting the names puts them in time order. The first nine
// characters of a line are the time and a separator: "12:34:56 Started" becomes "Started". A line
// of nine characters or fewer stays as an empty entry, so positions and counts still match the
// files.
std::vector<std::string> ProgramFolder::LogTexts() const {
  std::vector<std::string> names = ListFiles(m_Dir.File("LogFiles"), "????????.Log");
  std::sort(names.begin(), names.end());
  std::vector<std::string> texts;
  for (const std::string& name : names) {
    std::vector<std::string> lines;
    ReadLines(m_Dir.File("LogFiles/" + name), lines);
    for (const std::string& line : lines) texts.push_back(line.size() > 9 ? line.substr(9) : "");
  }
  return texts;
}

std::vector<std::string> ProgramFolder::AlarmFiles() const {
  std::vector<std::string> names = ListFiles(m_Dir.File("Alarms"), "A???????.alm");
  std::sort(names.begin(), names.end());
  return names;
}

// The extra text lands inside [General], so it holds settings of that section and must end with a
// line break; otherwise "[TCPIP]" would be glued to its last line and not start a section.
std::string ServerSettings(int port, const std::string& extra) {
  return "[General]\r\nLanguage=044\r\nObject=E2E\r\nEventRestore=0\r\n"
         "Columns=StateIcon,AlarmDate,AlarmTime,T0,T2,T4\r\n" +
         extra + "[TCPIP]\r\nSocketMode=0\r\nPort=" + std::to_string(port) + "\r\n";
}

std::string ToolPath(const char* name) {
  if (std::string(name) == "orvsend") return ORV_E2E_ORVSEND;
  if (std::string(name) == "orvshm") return ORV_E2E_ORVSHM;
  return ORV_E2E_RECEIVER;
}

namespace {
// display: an X display to run on, or empty for the offscreen platform.
test::ChildOptions ReceiverOptions(const ProgramFolder& folder, std::vector<std::string> args,
                                   const std::string& display) {
  // A runtime directory of its own for each program folder, open to the owner alone, as the XDG
  // rules demand of XDG_RUNTIME_DIR.
  const std::string runtime = folder.Dir().File("runtime");
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  test::ChildOptions options;
  options.args = {ORV_E2E_RECEIVER};
  options.args.insert(options.args.end(), args.begin(), args.end());
  options.environment = {{"ORV_PROGRAM_FOLDER", folder.Path()}, {"XDG_RUNTIME_DIR", runtime}};
  if (display.empty()) {
    options.environment["QT_QPA_PLATFORM"] = "offscreen";
  } else {
    options.environment["QT_QPA_PLATFORM"] = "xcb";
    options.environment["DISPLAY"] = display;
  }
  // Kept in a file of the program folder, so that Stderr() can still read it after the process has
  // ended.
  options.outputFile = folder.Dir().File("stderr.txt");
  return options;
}
}  // namespace

ReceiverProcess::ReceiverProcess(const ProgramFolder& folder, std::vector<std::string> args,
                                 const std::string& display)
    : m_Folder(folder), m_Child(ReceiverOptions(folder, std::move(args), display)) {}

bool ReceiverProcess::Running() { return m_Child.Running(); }

int ReceiverProcess::WaitExit(Seconds deadline) { return m_Child.WaitExit(deadline); }

// Compares whole lines, unlike WaitForLog. The log is read before the process is checked, so a
// completion line already written counts even if the receiver has ended since.
bool ReceiverProcess::WaitStarted() {
  const std::string done = m_Folder.Text(TextId::kStartupComplete);
  const auto end = Clock::now() + kDeadline;
  while (Clock::now() < end) {
    const auto lines = m_Folder.LogTexts();
    if (std::find(lines.begin(), lines.end(), done) != lines.end()) return true;
    if (!Running()) return false;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

void ReceiverProcess::Terminate() { m_Child.Signal(SIGTERM); }

void ReceiverProcess::Kill() { m_Child.Kill(); }

std::string ReceiverProcess::Stderr() const { return m_Folder.Dir().Read("stderr.txt"); }

// Each pass reads the whole log again, so a line written before the call counts too; this cannot
// tell a second occurrence from the first.
bool WaitForLog(const ProgramFolder& folder, const std::string& text, Seconds deadline) {
  const auto end = Clock::now() + deadline;
  while (Clock::now() < end) {
    for (const std::string& line : folder.LogTexts())
      if (line.find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

// Tries a fresh socket every 100 ms until kDeadline, since a socket whose connect failed should
// not be used again. If none connects, m_Fd stays -1 and Connected() is false.
Sender::Sender(int port) {
  const auto end = Clock::now() + kDeadline;
  while (Clock::now() < end) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
      const int one = 1;
      // Without this, small lines could be held back until earlier ones are acknowledged.
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      m_Fd = fd;
      return;
    }
    close(fd);
    std::this_thread::sleep_for(100ms);
  }
}

Sender::~Sender() {
  if (m_Fd >= 0) close(m_Fd);
}

void Sender::FinishSending() {
  if (m_Fd >= 0) shutdown(m_Fd, SHUT_WR);
}

// send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed connection
// into a false result instead of a SIGPIPE that ends the test process. After false, some bytes may
// already have gone out.
bool Sender::Send(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = send(m_Fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// TCP does not keep replies apart, so bytes collect in m_Buffer and leave it five at a time. If 12
// bytes arrive at once, this call and the next return a reply each, and the remaining 2 wait for 3
// more. An incomplete reply stays buffered when the deadline passes.
std::string Sender::Reply(Seconds deadline) {
  const auto end = Clock::now() + deadline;
  while (m_Buffer.size() < 5 && !m_Closed) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) break;
    pollfd p{m_Fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[4096];
    const ssize_t n = recv(m_Fd, chunk, sizeof chunk, 0);
    if (n <= 0) {
      // Remembered for later calls, which still hand out complete buffered replies but no longer
      // wait for more.
      m_Closed = true;
      break;
    }
    m_Buffer.append(chunk, static_cast<std::size_t>(n));
  }
  if (m_Buffer.size() < 5) return {};
  std::string reply = m_Buffer.substr(0, 5);
  m_Buffer.erase(0, 5);
  return reply;
}

// The end of the stream shows only after the data before it has been read, so incoming bytes are
// thrown away here. Replies still wanted must be fetched with Reply first.
bool Sender::WaitClosed(Seconds deadline) {
  const auto end = Clock::now() + deadline;
  while (!m_Closed && Clock::now() < end) {
    pollfd p{m_Fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char chunk[4096];
    const ssize_t n = recv(m_Fd, chunk, sizeof chunk, 0);
    if (n <= 0) m_Closed = true;
  }
  return m_Closed;
}

std::string Framed(const std::string& sender, const std::string& field1) {
  return orvsend::FramedLine(sender, field1, orvsend::Check::kRight);
}

// The status digit is followed directly by the body: status 1 and "2024-05-06|..." give the field
// "S12024-05-06|...".
std::string AlarmLine(const std::string& sender, int status, const std::string& body) {
  return Framed(sender, "S" + std::to_string(status) + body);
}

std::string RunCommand(const std::vector<std::string>& args, int* exitStatus) {
  test::ChildOptions options;
  options.args = args;
  test::ChildProcess child(options);
  // The output is drained before the exit is waited for, so a command with much to print does not
  // get stuck writing.
  child.ReadToEnd();
  const bool ended = child.WaitExit(kDeadline) >= 0;
  if (exitStatus) {
    // A command that was ended by a signal or did not end in time gives -1, which no normal exit
    // status can be.
    const int raw = child.RawStatus();
    *exitStatus = ended && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  return child.Output();
}

// Counts lines, not occurrences: a line that holds the part twice counts once.
int CountContaining(const std::vector<std::string>& lines, const std::string& part) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.find(part) != std::string::npos;
  }));
}

}  // namespace orv::e2e
