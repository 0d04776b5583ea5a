/*
 * Wires the receiver's parts together, runs the start-up sequence and passes timer ticks, window
 * events, menu commands and received lines to the part concerned. A line goes from the connections
 * through HandleLine to the message handling, and a new alarm comes back through ProcessNewAlarm
 * to the dispatcher. The constructor only connects the parts. Load fills them from the settings
 * file in a fixed order and opens the connections last, and ClosingSteps starts by closing them
 * again. A few flags carry state between events: the splash, the shown store warning, the alarm
 * count since the last tidy tick and the remembered window state.
 */
#include "shell/receiver.h"

#include <random>

#include "alarm/received_alarm.h"
#include "foundation/clock.h"
#include "foundation/files.h"
#include "shell/window_placement.h"

namespace orv {

// Members are built in the order the class declares them, so a part may only use earlier ones
// while it is being constructed. The lambdas given to m_TraySource, m_Senders and m_Handling reach
// members that are built later, so they must not be called before construction is complete.
cReceiver::cReceiver(std::string programFolder, std::string commandLine, cReceiverPorts ports)
    : m_ProgramFolder(std::move(programFolder)),
      m_Ports(ports),
      m_CommandLine(cCommandLine::Parse(commandLine)),
      m_Ini(SettingsFilePath(m_ProgramFolder)),
      m_Log(m_ProgramFolder, ports.clock, m_Texts),
      m_List(m_Categories, m_Texts),
      m_Store(m_ProgramFolder + "Alarms/", ports.clock, m_Log, m_Texts, m_List),
      m_Sound(ports.soundPlayer, m_Log, m_Texts),
      m_PopupServices(m_Store, m_TextEnvironment),
      m_Popups(ports.popupFactory, m_PopupServices, m_Sound, m_Ini, ports.clock, m_Log, m_Texts),
      m_Light(ports.lightLibrary, m_Log, m_Texts),
      m_Tray(ports.trayIcon, m_Sound, ports.windowControl),
      m_AckSignals(m_Sound, m_Popups),
      m_Ack(m_List, m_Store, m_Log, m_Texts, m_AckSignals),
      m_ListEvents(m_List, m_Ack, m_Ini, m_StartUp),
      m_TraySource(m_List, m_Store, [this] { return m_Connections.AnyClientDown(); }),
      m_Dispatcher(cDispatcherParts{m_List, m_Store, m_Popups, m_Sound, ports.windowControl,
                                    ports.printer, m_Light, m_Log, m_Texts, m_TextEnvironment,
                                    m_Settings}),
      m_Refusals(ports.clock, m_Log, m_Texts),
      m_Senders(
          ports.clock, m_Log, m_Texts,
          [this](AlarmPtr alarm) { ProcessNewAlarm(std::move(alarm)); },
          [this] { m_Store.DailyAgeing(); }),
      m_Handling{ports.clock, m_Texts,
                 m_Log,       m_Senders,
                 ports.trace, [this](AlarmPtr alarm) { ProcessNewAlarm(std::move(alarm)); },
                 &m_Refusals},
      m_Connections(ports.client0, ports.client1, ports.data, ports.listener, ports.statusBar,
                    m_Texts, m_Log, ports.trace,
                    [this](TcpConnection& connection, const std::string& line) {
                      HandleLine(connection, line);
                    }) {
  // Popups and acknowledgement need each other: m_Ack reaches the popups through m_AckSignals, and
  // the popups' services are built before m_Ack exists. This call closes the circle.
  m_PopupServices.SetAcknowledgement(&m_Ack);
  // The alarm files of one arrival reach the disk with one flush and its log
  // lines the day file with one write, all before the replies leave. The
  // alarms' signals (popups, window, sound, printer, light) start once the
  // replies have left.
  m_Connections.SetArrivalHooks(
      [this] {
        m_Store.BeginSaveBatch();
        m_Log.BeginBatch();
        m_Dispatcher.HoldSignals();
      },
      [this] {
        m_Store.EndSaveBatch();
        m_Log.EndBatch();
        // Asked after the batch has ended, so that the answer takes in the writes of this arrival.
        ShowStoreWarning();
      },
      [this] { m_Dispatcher.ReleaseSignals(); });
  // These pointers lead to members of this same object; they stay valid because a receiver cannot
  // be copied or assigned.
  m_TextEnvironment.Texts = &m_Texts;
  m_TextEnvironment.Ini = &m_Ini;
  // A settings file that cannot be rewritten keeps its old content; the
  // operator's changes (window places, column widths) are lost until it can.
  m_Ini.SetWriteFailureReporter([this](const std::string& path, const std::string& reason) {
    m_Log.WriteLog(m_Texts.GetText(TextId::kSettingsNotWritten) + " " + path + " (" + reason + ")");
  });
}

// Members are destroyed in reverse order of declaration: m_Connections goes before the log, the
// store and the dispatcher that its callbacks use.
cReceiver::~cReceiver() = default;

// Hands the values in m_Settings and m_Named to the parts, so both must be filled first. Changing
// m_Settings later does not repeat these calls.
void cReceiver::ApplySettings() {
  m_Log.SetKeepForDays(m_Settings.KeepForDays);
  m_Store.SetLimits(m_Settings.MaxEvents, m_Settings.MaxDays);
  m_Store.SetDeferRemovals(true);
  m_Store.SetCreateAhead(true);
  m_TextEnvironment.DateFormat = m_Settings.DateFormat;
  m_TextEnvironment.TimeFormat = m_Settings.TimeFormat;
  m_TextEnvironment.Named = m_Named;
  m_Sound.SetEventSoundFileDelay(m_Settings.EventSoundFileDelay);
  // The values are matched by position, so their order must follow that of cPopupGeneralSettings.
  m_Popups.SetGeneralSettings(cPopupGeneralSettings{
      m_Settings.ViewOnlyOnePopupForm, m_Settings.PopupFormTopMostCategory,
      m_Settings.AckEventWhenPopupFormIsClosed, m_Settings.EventSignalUntilNoMorePopupForms,
      m_Settings.MaxOpenPopupForms});
  m_Ack.SetSignalUntilNoMorePopupForms(m_Settings.EventSignalUntilNoMorePopupForms);
  m_ListEvents.SetColumnWidthStore(m_Settings.ColumnWidthStore);
  m_Tray.SetEventSignalStopByNotifyClick(m_Settings.EventSignalStopByNotifyClick);
  cSupervisionSettings supervision;
  supervision.AutoResetKeepAliveTimer = m_Settings.AutoResetKeepAliveTimer;
  supervision.SystemErrorCategory = m_Settings.SystemErrorCategory;
  supervision.DateFormat = m_Settings.DateFormat;
  supervision.TimeFormat = m_Settings.TimeFormat;
  supervision.Named = m_Named;
  m_Senders.SetSettings(supervision);
  m_Handling.refuseUnlistedSenders = m_Settings.RefuseUnlistedSenders;
}

cReceiver::LoadResult cReceiver::Load() {
  MainWindowPort& window = m_Ports.window;
  MessagePort& messages = m_Ports.messages;

  // File numbers are drawn from a generator seeded by the clock and the
  // system's random source.
  std::random_device entropy;
  // The clock value is scaled by the milliseconds in a day: 45000.5 gives 3888043200000. That is
  // wider than 32 bits, so it overlaps the random number in the upper half, and the exclusive or
  // keeps both in play there.
  m_Store.SeedFileIds(static_cast<uint64_t>(m_Ports.clock.Now() * 86400000.0) ^
                      (static_cast<uint64_t>(entropy()) << 32));
  m_StartUp = true;

  CopySettingsTemplates(m_ProgramFolder);
  // The copy may have made the settings file, in the letter case of its
  // template's name.
  m_Ini.SetPath(SettingsFilePath(m_ProgramFolder));
  MakeFolders(m_ProgramFolder + "LogFiles");
  MakeFolders(m_ProgramFolder + "Alarms");

  // The dialog's own result is not looked at; the second attempt to load the texts decides.
  // Without texts there is nothing to word a message or log line with, so the log starts only
  // after this step.
  if (!m_Texts.LoadTexts(m_ProgramFolder, m_Ini.Path())) {
    messages.ShowLanguageDialog();
    if (!m_Texts.LoadTexts(m_ProgramFolder, m_Ini.Path())) return LoadResult::kNoCatalogue;
  }
  m_Log.WriteLog(std::string(120, '-'));
  m_Log.WriteLog(m_Texts.GetText(TextId::kStarted));

  m_Light.Probe();

  // The list's columns come from the first keys of [General].
  m_Named = cNamedFormats::FromLocale();
  // This first reading serves the list's columns. The settings are read again further down, and
  // ApplySettings works from that second reading.
  m_Settings = ReadReceiverSettings(m_Ini);
  m_List.SetUp(m_Settings, m_Ini, m_Named);

  m_Categories.Build(m_Ini, m_ProgramFolder);
  // Needs the Probe above for the device count. The menu entry takes both a category that uses the
  // light and at least one device.
  if (m_Categories.AnyUsesUsbLight() && m_Light.DeviceTotal() > 0) m_Light.ShowStopLightEntry();
  m_List.SetDefaultFont(m_Categories.Default());

  cMenuCaptions captions;
  captions.File = m_Texts.GetText(TextId::kMenuFile);
  captions.StopSound = m_Texts.GetText(TextId::kMenuStopSound);
  captions.StopLight = m_Texts.GetText(TextId::kMenuStopLight);
  captions.AckAll = m_Texts.GetText(TextId::kMenuAckAll);
  // The escapes are the single-byte codes of two Swedish letters. Each ends at the n that follows
  // because n is no hex digit; a letter from a to f there would be read as part of the code.
  captions.AckAllAndClosePopups = "Kvittera alla och st\xE4ng alla &popupf\xF6nster";
  captions.Exit = m_Texts.GetText(TextId::kMenuExit) + "\tAlt+F4";
  captions.Simulate = m_Texts.GetText(TextId::kMenuSimulate);
  captions.SimAlarm = m_Texts.GetText(TextId::kMenuSimAlarm);
  window.SetMenuCaptions(captions);

  if (m_CommandLine.AllowMultipleInstances) {
    m_Ports.singleInstance.RunBesideOthers();
  } else if (m_Ports.singleInstance.AnotherInstanceRunning()) {
    messages.ShowMessage(MessageIcon::kWarning, m_Texts.GetText(TextId::kAlreadyRunning));
    return LoadResult::kSecondInstance;
  }

  // Only the success of the call matters here, as proof that the library can be used; the value
  // read is not examined.
  int32_t running = 0;
  if (!m_Ports.orvane3.GetRunningApps(kRegistryBit, running)) {
    messages.ShowMessage(MessageIcon::kError, m_Texts.GetText(TextId::kSharedLibraryMissing));
    return LoadResult::kNoOrvane3;
  }

  window.SetCaption(m_Texts.GetText(TextId::kAppTitle) + " (" +
                    m_Ini.ReadIniString("General", "Object", "none") + ")" + " - Version " +
                    kVersion);

  m_Settings = ReadReceiverSettings(m_Ini);
  ApplySettings();

  m_Sound.StartUp();
  m_Sound.OpenSoundFile(m_Categories.Default().m_EventSoundFile);

  if (m_CommandLine.TopMost) window.SetTopMost();
  if (m_CommandLine.Debug) window.ShowDebugWindow();
  // Maximize wins over Minimize, and the stored placement is then not applied.
  if (m_CommandLine.Maximize) {
    window.SetWindowState(WindowShowState::kMaximized);
  } else {
    RestoreWindowPlacement(window, kMainWindowName, m_Ini);
    if (m_CommandLine.Minimize || m_Settings.ViewPopupForm) {
      // Raised before the splash is shown, so that an activation from here on closes the splash
      // instead of opening one.
      m_AboutSplash = true;
      window.ShowAboutSplash();
      window.SetWindowState(WindowShowState::kMinimized);
      // The window reacts to its new state at once, as to any later one:
      // with PreventMinimize on it goes back to the remembered (normal)
      // state.
      PreventMinimize();
    }
  }
  window.SetSimulateMenuVisible(m_CommandLine.Simulate);

  m_Tray.StartUp(m_Settings.ShowInTaskBar);

  m_Senders.LoadSenders(m_Ini.Path(), [&messages](const std::string& text) {
    messages.ShowMessage(MessageIcon::kWarning, text);
  });
  m_Senders.WarnWhenRefusingWithoutSenders(m_Settings.RefuseUnlistedSenders);
  // Purging and loading depend on ApplySettings having set the days to keep and the store's
  // limits.
  m_Log.PurgeOldLogFiles("????????.log");
  m_Store.LoadAlarmFiles();
  m_Senders.LogSenders();

  // Opened only now, so that the first alarm to arrive finds the senders, the stored alarms and
  // the settings in place.
  if (!m_Connections.Open(m_Settings.SocketMode, m_Settings.ServerAddress, m_Settings.Port)) {
    messages.ShowMessage(MessageIcon::kWarning, m_Connections.ListenFailedText());
    return LoadResult::kListenFailed;
  }

  m_RememberedState = window.WindowState();
  m_Log.WriteLog(m_Texts.GetText(TextId::kStartupComplete));
  // -1 switches the program's bit on; ClosingSteps passes 0 to switch it off.
  m_Ports.orvane3.SetRunningApps(kRegistryBit, -1);
  m_StartUp = false;
  m_Running = true;
  return LoadResult::kRunning;
}

void cReceiver::ConnectTick() {
  m_Connections.ConnectTick();
  m_Refusals.Flush();
}

void cReceiver::KeepAliveTick() {
  // The tick's ageing step also writes again the files that could not be
  // written (a full or read-only disk).
  m_Senders.KeepAliveTick();
  ShowStoreWarning();
}

void cReceiver::ShowStoreWarning() {
  // Alarms are still answered while their files cannot be written: the
  // operator has them on screen, and is told that the disk does not.
  const bool failing = m_Store.WritesFailing();
  // Acts only on a change, so the calls after each arrival and keep-alive tick leave the status
  // bar and tray alone while the state stays the same.
  if (failing == m_StoreWarningShown) return;
  m_StoreWarningShown = failing;
  const std::string text = failing ? m_Texts.GetText(TextId::kAlarmFilesWarning) : std::string();
  m_Ports.statusBar.SetWarning(text);
  m_Tray.SetWarning(text);
}

void cReceiver::PlayTick() { PlayTimerTick(m_Sound, m_Tray, m_TraySource); }

void cReceiver::TidyTick() {
  // Up to 20 alarms a tick (200 a second) leave room for a slice of about
  // 5 ms of deletions; a flood leaves the files waiting until it is over.
  constexpr int kCalmAlarms = 20;
  constexpr size_t kSlice = 200;
  // With 20 alarms since the last tick up to 200 files may go; with 21 none do. The count restarts
  // either way, so each tick is judged on its own. The files wait here because ApplySettings has
  // the store defer removals.
  const bool calm = m_AlarmsSinceTidy <= kCalmAlarms;
  m_AlarmsSinceTidy = 0;
  if (calm) m_Store.RemovePushedOutFiles(kSlice);
}

void cReceiver::OnActivated() {
  MainWindowPort& window = m_Ports.window;
  if (m_AboutSplash) {
    window.CloseAboutSplash();
    return;
  }
  // After Load, this is reached with Minimize set only if Maximize was given too, since Load's own
  // minimising branch has already raised the flag.
  if (m_CommandLine.Minimize) window.SetWindowState(WindowShowState::kMinimized);
  m_AboutSplash = true;
  window.ShowAboutSplash();
}

void cReceiver::PreventMinimize() {
  MainWindowPort& window = m_Ports.window;
  if (!m_Settings.PreventMinimize) return;
  if (window.WindowState() == WindowShowState::kMinimized) {
    // A window that was maximised before goes back to maximised, any other to normal. If the
    // window reports this change through OnWindowStateChanged, the other branch runs and nothing
    // loops.
    window.SetWindowState(m_RememberedState == WindowShowState::kMaximized
                              ? WindowShowState::kMaximized
                              : WindowShowState::kNormal);
  } else {
    m_RememberedState = window.WindowState();
  }
}

void cReceiver::OnWindowStateChanged() {
  MainWindowPort& window = m_Ports.window;
  PreventMinimize();
  // The state is read afresh, because PreventMinimize may just have restored the window; only one
  // that is still minimised is hidden.
  if (window.WindowState() == WindowShowState::kMinimized && !m_Settings.ShowInTaskBar)
    window.HideWindow();
}

void cReceiver::StopSound() { m_Sound.MenuStopSound(); }

void cReceiver::StopLight() { m_Light.StopLight(StopLightDeviceLists(m_Categories)); }

void cReceiver::AckAll() { m_Ack.AcknowledgeAll(); }

void cReceiver::AckAllAndClosePopups() { m_Ack.AcknowledgeAllAndCloseAllPopups(); }

bool cReceiver::SoundActive() const { return m_Sound.StopSoundEnabled(); }

int32_t cReceiver::OpenPopupCount() const { return m_Popups.OpenPopupCount(); }

bool cReceiver::StopLightVisible() const { return m_Light.StopLightVisible(); }

bool cReceiver::StopLightEnabled() const { return m_Light.StopLightEnabled(); }

bool cReceiver::CloseQuestion(bool systemShutdown) {
  // Tested first, so that DisableShutdown cannot hold up a system shutdown. DisableShutdown itself
  // refuses without a question or a log line.
  if (systemShutdown) {
    m_Log.WriteLog(m_Texts.GetText(TextId::kClosedBySystem));
    return true;
  }
  if (m_Settings.DisableShutdown) return false;
  if (!m_Ports.messages.AskYesNo(m_Texts.GetText(TextId::kCloseQuestion))) return false;
  m_Log.WriteLog(m_Texts.GetText(TextId::kClosedByOperator));
  return true;
}

void cReceiver::ClosingSteps() {
  // Nothing more is taken once the program closes; replies to what was
  // handled still leave.
  m_Connections.CloseAll();
  SaveWindowPlacement(m_Ports.window, kMainWindowName, m_Ini);
  m_Sound.Shutdown();
  m_Tray.Shutdown();
  m_Ports.orvane3.SetRunningApps(kRegistryBit, 0);
  StopLight();
  if (m_Popups.OpenPopupCount() > 0) m_Popups.CloseAllPopups();
  // Comes after the connections are closed, when no further line can add a refusal.
  m_Refusals.WriteAll();
  m_Running = false;
}

void cReceiver::HandleLine(TcpConnection& connection, const std::string& line) {
  HandleMessage(m_Handling, connection, line);
}

// Alarms from received lines and those raised by the sender supervision both pass here, so both
// count towards the flood measure of TidyTick.
void cReceiver::ProcessNewAlarm(AlarmPtr alarm) {
  ++m_AlarmsSinceTidy;
  m_Dispatcher.ProcessNewAlarm(std::move(alarm));
}

}  // namespace orv
