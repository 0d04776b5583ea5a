/*
 * Brings up a virtual X server, then a window manager and a tray, each step waiting for proof that
 * the one before is ready: the server by the display number it writes, the others by the X
 * selection they own. Start gives each process its own group, which Stop later signals as a whole.
 * The first step that fails leaves its reason in m_Error and skips the rest, and the destructor
 * still stops whatever was started. Run executes a command on the desktop and collects its output.
 */
#include "support/desktop_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace orv::test {

namespace {

using SteadyClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Generous: a busy machine starts an X server and a window manager slowly.
constexpr auto kStartDeadline = 60s;

// Reads byte by byte up to the LF, so "99" and LF give "99". The short poll lets the deadline be
// checked about every 200 ms. A pipe closed before the LF, as when the server exits early, gives
// an empty string, and digits read so far are dropped.
std::string ReadDisplayNumber(int fd, std::chrono::seconds deadline) {
  std::string text;
  const auto end = SteadyClock::now() + deadline;
  while (SteadyClock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char c = 0;
    if (read(fd, &c, 1) != 1) break;
    if (c == '\n') return text;
    text += c;
  }
  return {};
}

}  // namespace

const char* WindowManagerName(WindowManager manager) {
  switch (manager) {
    case WindowManager::kNone:
      return "none";
    case WindowManager::kOpenbox:
      return "openbox";
    case WindowManager::kXfwm4:
      return "xfwm4";
  }
  return "?";
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
  const auto end = SteadyClock::now() + deadline;
  for (;;) {
    if (condition()) return true;
    // One last look after the deadline, so a condition that came true during the final sleep still
    // counts.
    if (SteadyClock::now() >= end) return condition();
    std::this_thread::sleep_for(50ms);
  }
}

DesktopSession::DesktopSession(WindowManager manager, bool tray, int width, int height)
    : m_Width(width), m_Height(height) {
  // The X server writes its display number to a pipe once it accepts
  // clients, so no number is guessed and no lock file is raced for.
  int pipeFds[2] = {-1, -1};
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    m_Error = "pipe failed";
    return;
  }
  // The write end loses its close-on-exec flag, since the X server has to inherit it; the read end
  // keeps the flag.
  fcntl(pipeFds[1], F_SETFD, 0);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // -noreset keeps the server from resetting when its last client disconnects, as WaitForSelection
  // does after its check.
  m_Server = Start({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", screen,
                    "-nolisten", "tcp", "-noreset"},
                   pipeFds[1]);
  // With this copy closed, a server that exits ends the pipe, and ReadDisplayNumber stops without
  // waiting out the deadline.
  close(pipeFds[1]);
  const std::string number = ReadDisplayNumber(pipeFds[0], kStartDeadline);
  close(pipeFds[0]);
  if (number.empty()) {
    m_Error = "the X server did not start";
    return;
  }
  // Set before the other processes start, because Start passes it on as DISPLAY; for the server
  // itself it was still empty.
  m_Display = ":" + number;

  switch (manager) {
    case WindowManager::kNone:
      break;
    case WindowManager::kOpenbox:
      m_Manager = Start({"openbox", "--sm-disable"});
      break;
    case WindowManager::kXfwm4:
      // xfwm4 keeps its settings behind a session bus; without its
      // compositor it behaves as on most operators' machines.
      m_Manager =
          Start({"dbus-run-session", "--", "xfwm4", "--compositor=off", "--sm-client-disable"});
      break;
  }
  if (manager != WindowManager::kNone && !WaitForSelection("WM_S0", kStartDeadline)) {
    m_Error = std::string(WindowManagerName(manager)) + " did not take over the screen";
    return;
  }
  if (tray) {
    m_Tray = Start({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                    "--height", "24", "--SetDockType", "true", "--transparent", "false"});
    if (!WaitForSelection("_NET_SYSTEM_TRAY_S0", kStartDeadline)) {
      m_Error = "the notification area did not start";
      return;
    }
  }
}

DesktopSession::~DesktopSession() {
  Stop(m_Tray);
  Stop(m_Manager);
  Stop(m_Server);
}

pid_t DesktopSession::Start(const std::vector<std::string>& args, int keepFd) const {
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    // Nothing outlives a test process that was killed: a manager that
    // loses its X server ends too.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (!m_Display.empty()) setenv("DISPLAY", m_Display.c_str(), 1);
    // The window manager's settings and caches stay in this session.
    setenv("HOME", m_Home.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", m_Home.File("config").c_str(), 1);
    setenv("XDG_CACHE_HOME", m_Home.File("cache").c_str(), 1);
    setenv("XDG_DATA_HOME", m_Home.File("data").c_str(), 1);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    for (int fd = 3; fd < 1024; ++fd) {
      if (fd != keepFd) close(fd);
    }
    std::vector<char*> argv;
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // Parent and child both set the group, so it exists whichever of them runs first and Stop can
  // signal -pid.
  if (pid > 0) setpgid(pid, pid);
  return pid;
}

bool DesktopSession::WaitForSelection(const std::string& selection,
                                      std::chrono::seconds deadline) const {
  xcb_connection_t* c = xcb_connect(m_Display.c_str(), nullptr);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return false;
  }
  // The zero asks the server to create the atom if it is missing, so the name is valid even before
  // the owner has used it.
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(selection.size()), selection.c_str()),
      nullptr);
  xcb_atom_t name = XCB_ATOM_NONE;
  if (atom) name = atom->atom;
  std::free(atom);
  const bool owned = WaitUntil(
      [&] {
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, name), nullptr);
        const bool has = owner && owner->owner != XCB_WINDOW_NONE;
        std::free(owner);
        return has;
      },
      deadline);
  xcb_disconnect(c);
  return owned;
}

// Asks the group to end, allows ten seconds, then forces it. Setting pid to -1 makes a second call
// do nothing.
void DesktopSession::Stop(pid_t& pid) const {
  if (pid <= 0) return;
  kill(-pid, SIGTERM);
  int status = 0;
  const bool ended = WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10s);
  if (!ended) {
    kill(-pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  // Helpers the process started (a session bus, settings daemons) share
  // its group.
  kill(-pid, SIGKILL);
  pid = -1;
}

std::string DesktopSession::Run(const std::vector<std::string>& args, int* exitStatus) const {
  int out[2] = {-1, -1};
  if (pipe2(out, O_CLOEXEC) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("DISPLAY", m_Display.c_str(), 1);
    dup2(out[1], 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    std::vector<char*> argv;
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // While this copy is open the read below would never return zero. Reading comes before waitpid,
  // since a child with more output than the pipe holds would block and never exit.
  close(out[1]);
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(out[0]);
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  if (exitStatus) *exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return text;
}

}  // namespace orv::test
