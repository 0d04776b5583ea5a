#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <string>

#include "reception/tcp_connection.h"
#include "shell/debug_trace.h"
#include "shell/debug_traffic.h"
#include "shell/null_ports.h"
#include "shell/qt/orvane3_loader.h"
#include "shell/qt/popup_window_qt.h"
#include "shell/qt/qt_tcp.h"
#include "shell/qt/single_instance.h"
#include "shell/qt/sound_player_qt.h"
#include "shell/qt/tray_icon_qt.h"
#include "shell/receiver.h"
#include "shell/shell_ports.h"
#include "signal/light_library.h"
#include "signal/main_window_port.h"

class QAction;
class QMenu;

namespace orv {

class Clock;
class cAboutWindow;
class cAlarmListWidget;
class cDebugWindow;

// Orvane_Receiver_Main: the receiver's one permanent window. It hosts the
// sockets, timers and menu, forwards every event to its Receiver and lends
// the receiver its message boxes, caption, state and placement.
class cMainWindow final : public QMainWindow,
                          public cMainWindowPort,
                          public MainWindowControl,
                          public cStatusBar {
  Q_OBJECT
 public:
  cMainWindow(std::string programFolder, std::string commandLine, const Clock& clock);
  ~cMainWindow() override;

  // The start-up sequence; on kRunning the window is shown and its timers
  // tick.
  Receiver::cLoadResult Load();

  // The system shuts down (or the user logs off): closes without the
  // question.
  void CloseForShutdown();

  Receiver& GetReceiver() { return *m_Receiver; }

  // When no one can answer a dialog (no display), message boxes are written
  // to the standard error and answered with their default.
  static bool Unattended();

  // cMainWindowPort
  void ShowMessage(cMessageIcon icon, const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  bool ShowLanguageDialog() override;
  void SetCaption(const std::string& caption) override;
  void SetMenuCaptions(const cMenuCaptions& captions) override;
  void SetSimulateMenuVisible(bool visible) override;
  void SetTopMost() override;
  cWindowState WindowState() const override;
  void SetWindowState(cWindowState state) override;
  void HideWindow() override;
  cWindowPlacement Placement() const override;
  void SetPlacement(const cWindowPlacement& placement) override;
  double ScreenWidth() const override;
  double ScreenHeight() const override;
  void ShowDebugWindow() override;
  void ShowAboutSplash() override;
  void CloseAboutSplash() override;

  // MainWindowControl
  bool IsIconified() const override;
  void SetNormalState() override;
  bool SetFocus() override;
  void Show() override;

  // cStatusBar
  void SetPanelText(int panel, const std::string& text) override;
  void SetPanelToolTip(int panel, const std::string& text) override;
  void SetVisible(bool visible) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildMenu();
  // Enables the File menu's shortcut entries (after loading and whenever
  // the menu closes); the stop-light entry only exists with a light.
  void ArmShortcuts();
  enum : int { kRaise = 1, kActivate = 2 };
  // Raises and/or activates the window once the event loop runs again.
  void BringForwardLater(int what);
  double TwipsPerPixelX() const;
  double TwipsPerPixelY() const;

  std::string m_ProgramFolder;
  cQtTcpConnection m_Client0;
  cQtTcpConnection m_Client1;
  cQtTcpConnection m_Data;
  cQtTcpListener m_Listener;
  cOrvane3Library m_Orvane3;
  cLockFileInstance m_Instance;
  std::unique_ptr<LightLibrary> m_LightLibrary;
  std::unique_ptr<SoundPlayer> m_SoundPlayer;
  cQtPopupFactory m_PopupFactory;
  cQtTrayIcon m_TrayIcon;
  cDebugTrace m_DebugTrace;
  cDebugTraffic m_Trace;
  cAlarmListWidget* m_List = nullptr;
  QPointer<cDebugWindow> m_DebugWindow;
  QPointer<cAboutWindow> m_AboutWindow;
  std::unique_ptr<Receiver> m_Receiver;

  QTimer m_TimerConnect;
  QTimer m_TimerKeepAlive;
  QTimer m_TimerPlay;
  QTimer m_TimerTidy;
  QLabel* m_Panel[2] = {nullptr, nullptr};

  QMenu* m_MenuFile = nullptr;
  QAction* m_MenuStopSound = nullptr;
  QAction* m_MenuStopLight = nullptr;
  QAction* m_MenuAckAll = nullptr;
  QAction* m_MenuAckAllAndClosePopups = nullptr;
  QAction* m_MenuExit = nullptr;
  QMenu* m_MenuSimulate = nullptr;
  QAction* m_MenuSimAlarm = nullptr;

  bool m_Loaded = false;
  int m_BringForward = 0;  // what BringForwardLater has pending
  bool m_ShutdownClose = false;
  bool m_Closed = false;
};

}  // namespace orv
