#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/temp_folder.h"

// A desktop of its own for a test: a virtual X server, a window manager and,
// when asked, a notification area. Everything it starts runs in process
// groups of its own and ends with the object.
namespace orv::test {

// The window managers the desktop tests run under.
enum class WindowManager { kNone, kOpenbox, kXfwm4 };
const char* WindowManagerName(WindowManager manager);

class DesktopSession {
 public:
  DesktopSession(WindowManager manager, bool tray, int width = 1280, int height = 800);
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  // True once the X server answers and the window manager (and the tray)
  // have taken their selections; Error() says otherwise what failed.
  bool Ready() const { return m_Error.empty(); }
  const std::string& Error() const { return m_Error; }
  // ":N", for DISPLAY.
  const std::string& Display() const { return m_Display; }
  int Width() const { return m_Width; }
  int Height() const { return m_Height; }

  // Runs a command on this desktop and waits for it; its standard output.
  std::string Run(const std::vector<std::string>& args, int* exitStatus = nullptr) const;

 private:
  pid_t Start(const std::vector<std::string>& args, int keepFd = -1) const;
  bool WaitForSelection(const std::string& selection, std::chrono::seconds deadline) const;
  void Stop(pid_t& pid) const;

  TempFolder m_Home;
  int m_Width;
  int m_Height;
  std::string m_Display;
  std::string m_Error;
  pid_t m_Server = -1;
  pid_t m_Manager = -1;
  pid_t m_Tray = -1;
};

// Polls condition until it holds or the deadline passes; its last value.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds deadline = std::chrono::seconds(60));

}  // namespace orv::test
