#pragma once

#include <memory>
#include <string>

#include "shell/debug_trace.h"
#include "shell/debug_traffic.h"
#include "shell/qt/orvane3_loader.h"
#include "shell/qt/popup_window_qt.h"
#include "shell/qt/qt_tcp.h"
#include "shell/qt/single_instance.h"
#include "shell/qt/tray_icon_qt.h"
#include "shell/receiver.h"
#include "shell/shell_ports.h"
#include "signal/light_library.h"
#include "signal/sound_player.h"

namespace orv {

class Clock;
class cMainWindow;

// The program wired on Qt: chooses the platform's objects once (without a
// display, messages go to the standard error and no sound is played), owns
// them, builds the receiver on them and hands it to the main window. Needs
// a QApplication; everything lives until this object goes.
class cQtPlatform {
 public:
  cQtPlatform(std::string programFolder, std::string commandLine, const Clock& clock);
  ~cQtPlatform();
  cQtPlatform(const cQtPlatform&) = delete;
  cQtPlatform& operator=(const cQtPlatform&) = delete;

  // True when no one can answer a dialog or see a window: Qt runs on its
  // offscreen platform.
  bool Unattended() const { return m_Unattended; }

  // The start-up sequence; on kRunning the window is shown and its timers
  // tick.
  cReceiver::LoadResult Load();

  // The system shuts down (or the user logs off): closes without the
  // question.
  void CloseForShutdown();

  cMainWindow& Window() { return *m_Window; }
  cReceiver& GetReceiver() { return *m_Receiver; }

 private:
  const bool m_Unattended;
  std::string m_ProgramFolder;
  cQtTcpConnection m_Client0;
  cQtTcpConnection m_Client1;
  cQtTcpConnection m_Data;
  cQtTcpListener m_Listener;
  cOrvane3Library m_Orvane3;
  cLockFileSingleInstance m_Instance;
  std::unique_ptr<LightLibrary> m_LightLibrary;
  std::unique_ptr<SoundPlayer> m_SoundPlayer;
  cQtPopupWindowFactory m_PopupFactory;
  cQtTrayIcon m_TrayIcon;
  cDebugTrace m_DebugTrace;
  cDebugTrafficTrace m_Trace;
  std::unique_ptr<cMainWindow> m_Window;
  std::unique_ptr<MessagePort> m_Messages;
  std::unique_ptr<cReceiver> m_Receiver;
};

}  // namespace orv
