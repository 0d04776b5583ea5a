#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/catalogue.h"
#include "foundation/daily_log.h"
#include "foundation/datetime.h"
#include "foundation/inifile.h"
#include "foundation/settings.h"
#include "reception/connections.h"
#include "reception/message_handling.h"
#include "reception/repeated_lines.h"
#include "reception/sender_supervision.h"
#include "reception/traffic_trace.h"
#include "shell/command_line.h"
#include "shell/shell_ports.h"
#include "signal/dispatcher.h"
#include "signal/light_signal.h"
#include "signal/popup_text.h"
#include "signal/popups.h"
#include "signal/sound_signal.h"
#include "signal/store_links.h"
#include "signal/tray_notice.h"
#include "store/acknowledgement.h"
#include "store/alarm_list.h"
#include "store/alarm_store.h"
#include "store/category_setting.h"

namespace orv {

class Clock;
class LightLibrary;
class MainWindowControl;
class PopupWindowFactory;
class PrinterPort;
class SoundPlayer;
class TrayIcon;

// The platform as the receiver reaches it; all owned by the caller and
// living longer than the receiver.
struct cReceiverPorts {
  const Clock& clock;
  MainWindowPort& window;
  MessagePort& messages;
  MainWindowControl& windowControl;
  Orvane3Access& orvane3;
  PrinterPort& printer;
  SingleInstance& singleInstance;
  TcpConnection& client0;
  TcpConnection& client1;
  TcpConnection& data;
  TcpListener& listener;
  StatusBar& statusBar;
  SoundPlayer& soundPlayer;
  PopupWindowFactory& popupFactory;
  TrayIcon& trayIcon;
  LightLibrary& lightLibrary;
  TrafficTrace& trace;
};

// The receiver: the one object that owns the state of the running program
// (settings, texts, log, category settings, alarm store and list, senders,
// signalling state, flags) and handles every event the main window forwards
// to it, one at a time.
class cReceiver {
 public:
  // How the load sequence ended.
  enum class LoadResult { kRunning, kNoCatalogue, kSecondInstance, kNoOrvane3, kListenFailed };

  static constexpr int32_t kRegistryBit = 8;
  static constexpr const char* kVersion = "3.00.05";

  cReceiver(std::string programFolder, std::string commandLine, cReceiverPorts ports);
  ~cReceiver();
  cReceiver(const cReceiver&) = delete;
  cReceiver& operator=(const cReceiver&) = delete;

  // The start-up sequence. On any result but kRunning the program ends at
  // once, without the closing steps; the registry bit is not set then.
  LoadResult Load();

  // The main window's timers, ticking from the end of Load.
  void ConnectTick();
  void KeepAliveTick();
  void PlayTick();
  // Housekeeping at calm moments: unless a flood of alarms is arriving,
  // deletes a slice of the files of alarms pushed out by the count limit.
  // Meant to tick every kTidyInterval ms.
  void TidyTick();
  static constexpr int kTidyInterval = 100;

  // The main window became the active window.
  void OnActivated();
  // The window's size or state changed.
  void OnWindowStateChanged();

  // Menu commands, and what the File menu shows before it opens.
  void StopSound();
  void StopLight();
  void AckAll();
  void AckAllAndClosePopups();
  bool SoundActive() const;
  int32_t OpenPopupCount() const;
  bool StopLightVisible() const;
  bool StopLightEnabled() const;

  // The close question. systemShutdown: the system shuts down or the user
  // logs off (never refused). True when the close goes ahead.
  bool CloseQuestion(bool systemShutdown);
  // The closing steps after an accepted close.
  void ClosingSteps();

  // Takes over a new received alarm.
  void ProcessNewAlarm(AlarmPtr alarm);

  cConnections& Connections() { return m_Connections; }
  cAlarmList& List() { return m_List; }
  cAlarmListEvents& ListEvents() { return m_ListEvents; }
  cAlarmStore& Store() { return m_Store; }
  cSenderSupervision& Senders() { return m_Senders; }
  cTrayNotice& Tray() { return m_Tray; }
  cPopupManager& Popups() { return m_Popups; }
  const cReceiverSettings& Settings() const { return m_Settings; }
  const cTextCatalogue& Texts() const { return m_Texts; }
  cDailyLog& Log() { return m_Log; }
  const cCommandLine& CommandLine() const { return m_CommandLine; }
  const std::string& ProgramFolder() const { return m_ProgramFolder; }
  const Clock& GetClock() const { return m_Ports.clock; }
  const cIniFile& Ini() const { return m_Ini; }
  const bool& StartUpFlag() const { return m_StartUp; }
  WindowShowState RememberedWindowState() const { return m_RememberedState; }
  bool Running() const { return m_Running; }

 private:
  // With PreventMinimize on, a minimised window goes back to the
  // remembered state; any other state becomes the remembered one.
  void PreventMinimize();
  void HandleLine(TcpConnection& connection, const std::string& line);
  // Shows or removes the warning that alarm files cannot be written.
  void ShowStoreWarning();
  void ApplySettings();

  std::string m_ProgramFolder;
  cReceiverPorts m_Ports;
  cCommandLine m_CommandLine;
  cIniFile m_Ini;
  cReceiverSettings m_Settings;
  cNamedFormats m_Named;
  cTextCatalogue m_Texts;
  cDailyLog m_Log;

  cCategorySettings m_Categories;
  cAlarmList m_List;
  cAlarmStore m_Store;
  cPopupTextEnvironment m_TextEnvironment;
  cSoundSignal m_Sound;
  cStorePopupAlarmServices m_PopupServices;
  cPopupManager m_Popups;
  cLightSignal m_Light;
  cTrayNotice m_Tray;
  cSoundPopupAcknowledgeSignals m_AckSignals;
  cAcknowledgement m_Ack;
  cAlarmListEvents m_ListEvents;
  cStoreTrayNoticeSource m_TraySource;
  cNewAlarmDispatcher m_Dispatcher;
  cRepeatedLines m_Refusals;
  cSenderSupervision m_Senders;
  cMessageHandlingContext m_Handling;
  cConnections m_Connections;

  bool m_StartUp = false;
  bool m_AboutSplash = false;
  bool m_Running = false;
  bool m_StoreWarningShown = false;
  int m_AlarmsSinceTidy = 0;
  WindowShowState m_RememberedState = WindowShowState::kNormal;
};

}  // namespace orv
