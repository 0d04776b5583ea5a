#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <memory>
#include <string>

#include "reception/tcp_connection.h"
#include "shell/qt/sender_status_window.h"
#include "shell/receiver.h"
#include "shell/shell_ports.h"
#include "signal/main_window_port.h"

class QAction;
class QMenu;

namespace orv {

class cAboutWindow;
class cAlarmFilterBar;
class cAlarmListWidget;
class cDebugTrace;
class cDebugWindow;
class cJournalWindow;

// Orvane_Receiver_Main: the receiver's one permanent window. It hosts the
// timers and menu, forwards their events and its own to the receiver it is
// given, and lends the receiver its caption, state, placement and status
// bar.
class cMainWindow final : public QMainWindow,
                          public MainWindowPort,
                          public MainWindowControl,
                          public StatusBar {
  Q_OBJECT
 public:
  // debugTrace feeds the debug window. raiseOnShow: the window system
  // stacks windows (there is one to raise a window in).
  cMainWindow(std::string programFolder, cDebugTrace& debugTrace, bool raiseOnShow);
  ~cMainWindow() override;

  // Hands the window the receiver its events go to; once, before Run.
  void Attach(cReceiver& receiver);
  // Takes the receiver away again before it goes: nothing reaches it after.
  void Detach();

  // After a load that ended kRunning: shows the window in the state the
  // receiver remembers and starts its timers.
  void Run();

  // The system shuts down (or the user logs off): closes without the
  // question.
  void CloseForShutdown();

  // The View menu's windows and bar (for tests and screenshots).
  cAlarmListWidget* AlarmList() const { return m_List; }
  cAlarmFilterBar* FilterBar() const { return m_FilterBar; }
  QMenu* ViewMenu() const { return m_MenuView; }
  QAction* FilterAction() const { return m_MenuFilter; }
  QAction* SenderStatusAction() const { return m_MenuSenderStatus; }
  cSenderStatusWindow* SenderStatusWindow() const { return m_SenderStatusWindow; }

  // MainWindowPort
  void SetCaption(const std::string& caption) override;
  void SetMenuCaptions(const cMenuCaptions& captions) override;
  void SetSimulateMenuVisible(bool visible) override;
  void SetTopMost() override;
  WindowShowState WindowState() const override;
  void SetWindowState(WindowShowState state) override;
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

  // StatusBar
  void SetPanelText(int panel, const std::string& text) override;
  void SetPanelToolTip(int panel, const std::string& text) override;
  void SetVisible(bool visible) override;
  void SetWarning(const std::string& text) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildMenu();
  // The View menu: ways of looking at the alarms and the senders. Each entry
  // is one action and one handler, so that further views are added beside.
  void BuildViewMenu();
  void ApplyViewTexts();
  void ShowSenderStatus();
  // The journal's entry of the View menu, and the window it opens (once;
  // opened again it reads the journal anew).
  void AddJournalAction(QMenu* menu);
  void ShowJournal();
  // Enables the File menu's shortcut entries (after loading and whenever
  // the menu closes); the stop-light entry only exists with a light.
  void ArmShortcuts();
  enum : int { kRaise = 1, kActivate = 2 };
  // Raises and/or activates the window once the event loop runs again.
  void BringForwardLater(int what);

  std::string m_ProgramFolder;
  cDebugTrace& m_DebugTrace;
  const bool m_RaiseOnShow;
  cReceiver* m_Receiver = nullptr;
  cAlarmListWidget* m_List = nullptr;
  QPointer<cDebugWindow> m_DebugWindow;
  QPointer<cAboutWindow> m_AboutWindow;
  cAlarmFilterBar* m_FilterBar = nullptr;
  QPointer<cSenderStatusWindow> m_SenderStatusWindow;
  QPointer<cJournalWindow> m_JournalWindow;

  QTimer m_TimerConnect;
  QTimer m_TimerKeepAlive;
  QTimer m_TimerPlay;
  QTimer m_TimerTidy;
  QLabel* m_Panel[2] = {nullptr, nullptr};
  QLabel* m_Warning = nullptr;
  bool m_BarVisible = true;  // as the mode wants it, without a warning

  QMenu* m_MenuFile = nullptr;
  QAction* m_MenuStopSound = nullptr;
  QAction* m_MenuStopLight = nullptr;
  QAction* m_MenuAckAll = nullptr;
  QAction* m_MenuAckAllAndClosePopups = nullptr;
  QAction* m_MenuExit = nullptr;
  QMenu* m_MenuView = nullptr;
  QAction* m_MenuFilter = nullptr;
  QAction* m_MenuSenderStatus = nullptr;
  QAction* m_MenuJournal = nullptr;
  QMenu* m_MenuSimulate = nullptr;
  QAction* m_MenuSimAlarm = nullptr;

  bool m_Loaded = false;
  int m_BringForward = 0;  // what BringForwardLater has pending
  // The last placement applied, in twips and as the pixels it became.
  cWindowPlacement m_AppliedPlacement;
  QRect m_AppliedPixels;
  bool m_PlacementApplied = false;
  bool m_ShutdownClose = false;
  bool m_Closed = false;
};

}  // namespace orv
