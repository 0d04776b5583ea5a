/*
 * Implements the receiver's main window: menus, alarm list with filter bar, status bar, and the
 * four timers that drive the receiver. Attach must supply the receiver before Run shows the window
 * and starts the timers, because the timer and menu handlers use m_Receiver unchecked. User
 * commands go from menu actions to the receiver, while the receiver's texts, placement and window
 * state come in through the setters. Closing passes through closeEvent, which may refuse, and
 * Detach finally cuts every tie to the receiver. The side windows (debug, about, sender status,
 * journal) are created on demand and deleted on close or by Detach.
 */
#include "shell/qt/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "foundation/catalogue.h"
#include "foundation/clock.h"
#include "foundation/settings.h"
#include "foundation/text_ids.h"
#include "journal/alarm_rates.h"
#include "shell/debug_trace.h"
#include "shell/qt/about_window.h"
#include "shell/qt/alarm_filter_bar.h"
#include "shell/qt/alarm_list_widget.h"
#include "shell/qt/artwork.h"
#include "shell/qt/debug_window.h"
#include "shell/qt/journal_window.h"
#include "shell/qt/qt_text.h"
#include "shell/qt/sender_status_window.h"
#include "shell/qt/twips.h"
#include "shell/qt/view_texts.h"
#include "shell/window_placement.h"

namespace orv {

// Sets only the timers' intervals; they start in Run, since their handlers dereference m_Receiver,
// which Attach sets later.
cMainWindow::cMainWindow(std::string programFolder, cDebugTrace& debugTrace, bool raiseOnShow)
    : m_ProgramFolder(std::move(programFolder)),
      m_DebugTrace(debugTrace),
      m_RaiseOnShow(raiseOnShow) {
  setObjectName(kMainWindowName);
  setWindowTitle(QString::fromUtf8(kProgramTitle));
  setWindowIcon(art::ProgramIcon());
  BuildMenu();
  for (int i = 0; i < 2; ++i) {
    m_Panel[i] = new QLabel(this);
    statusBar()->addWidget(m_Panel[i], 1);
  }
  m_Warning = new QLabel(this);
  m_Warning->setStyleSheet(QStringLiteral("QLabel { color: white; background: #b00000; }"));
  m_Warning->setVisible(false);
  // The stretch factors are 1, 1 and 2, so a visible warning gets about half of the bar and the
  // two panels share the rest.
  statusBar()->addWidget(m_Warning, 2);
  resize(TwipsToPixelsX(8916, this), TwipsToPixelsY(4524, this));

  m_TimerConnect.setInterval(cConnections::kConnectInterval);
  m_TimerKeepAlive.setInterval(10000);
  m_TimerPlay.setInterval(500);
  m_TimerTidy.setInterval(cReceiver::kTidyInterval);
  connect(&m_TimerConnect, &QTimer::timeout, this, [this] { m_Receiver->ConnectTick(); });
  connect(&m_TimerKeepAlive, &QTimer::timeout, this, [this] { m_Receiver->KeepAliveTick(); });
  connect(&m_TimerPlay, &QTimer::timeout, this, [this] { m_Receiver->PlayTick(); });
  connect(&m_TimerTidy, &QTimer::timeout, this, [this] { m_Receiver->TidyTick(); });
}

// Detach returns at once when there is no receiver, so an earlier explicit call does no harm here.
cMainWindow::~cMainWindow() { Detach(); }

// Builds the central area around the receiver's list. The list widget is created before the filter
// bar, which takes a reference to it, but is laid out below it. The closing ApplyViewTexts covers
// captions that arrived before there was a receiver to take texts from.
void cMainWindow::Attach(cReceiver& receiver) {
  m_Receiver = &receiver;
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_List = new cAlarmListWidget(receiver.List(), central);
  m_List->SetEvents(&receiver.ListEvents());
  m_FilterBar = new cAlarmFilterBar(receiver.List(), *m_List, central);
  layout->addWidget(m_FilterBar);
  layout->addWidget(m_List, 1);
  setCentralWidget(central);
  ApplyViewTexts();
}

// Cuts the window off from the receiver while the receiver still exists. The timers stop first so
// that no tick can reach it, and m_Receiver is cleared last because the steps before still use it.
// A second call does nothing.
void cMainWindow::Detach() {
  if (m_Receiver == nullptr) return;
  m_TimerConnect.stop();
  m_TimerKeepAlive.stop();
  m_TimerPlay.stop();
  m_TimerTidy.stop();
  // The list must not report its lost focus to a receiver that is going,
  // and its widget must not outlive the records it shows: closing the window
  // later would still ask them for its header.
  m_List->SetEvents(nullptr);
  m_Receiver->List().SetView(nullptr);
  delete m_List;
  m_List = nullptr;
  // These windows were given the receiver's texts, or its senders, so they go before the receiver
  // does. Those closed earlier have already deleted themselves through WA_DeleteOnClose.
  delete m_DebugWindow;
  delete m_AboutWindow;
  delete m_SenderStatusWindow;
  delete m_JournalWindow;
  m_Receiver = nullptr;
}

// Creates the File and Simulate entries without text; SetMenuCaptions fills them in. The View menu
// is built in between so that it stands between them in the menu bar.
void cMainWindow::BuildMenu() {
  m_MenuFile = menuBar()->addMenu(QString());
  m_MenuStopSound = m_MenuFile->addAction(QString());
  m_MenuStopSound->setShortcut(QKeySequence(Qt::Key_F1));
  m_MenuStopLight = m_MenuFile->addAction(QString());
  m_MenuStopLight->setShortcut(QKeySequence(Qt::Key_F3));
  m_MenuStopLight->setVisible(false);
  m_MenuStopLight->setEnabled(false);
  m_MenuAckAll = m_MenuFile->addAction(QString());
  m_MenuAckAll->setShortcut(QKeySequence(Qt::Key_F9));
  m_MenuAckAllAndClosePopups = m_MenuFile->addAction(QString());
  m_MenuAckAllAndClosePopups->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F9));
  m_MenuFile->addSeparator();
  m_MenuExit = m_MenuFile->addAction(QString());
  BuildViewMenu();
  m_MenuSimulate = menuBar()->addMenu(QString());
  m_MenuSimAlarm = m_MenuSimulate->addAction(QString());
  // Hiding the menu's own action takes the whole menu off the bar until
  // SetSimulateMenuVisible(true).
  m_MenuSimulate->menuAction()->setVisible(false);

  // Shortcuts work whether or not the menu is open.
  for (QAction* action :
       {m_MenuStopSound, m_MenuStopLight, m_MenuAckAll, m_MenuAckAllAndClosePopups}) {
    action->setShortcutContext(Qt::ApplicationShortcut);
  }
  // The open menu shows which entries apply now. A disabled entry's
  // shortcut is dead, so once the menu closes the entries are enabled again
  // and each command checks for itself whether it applies: F1 must silence
  // a sound that started after the menu was last looked at.
  connect(m_MenuFile, &QMenu::aboutToShow, this, [this] {
    m_MenuStopSound->setEnabled(m_Receiver->SoundActive());
    m_MenuStopLight->setVisible(m_Receiver->StopLightVisible());
    m_MenuStopLight->setEnabled(m_Receiver->StopLightEnabled());
    m_MenuAckAllAndClosePopups->setEnabled(m_Receiver->OpenPopupCount() > 0);
  });
  connect(m_MenuFile, &QMenu::aboutToHide, this, [this] { ArmShortcuts(); });
  // Stopping the sound is logged also when nothing plays.
  connect(m_MenuStopSound, &QAction::triggered, this, [this] { m_Receiver->StopSound(); });
  // ArmShortcuts leaves this entry enabled even with no light to stop, so the check has to be
  // repeated at the moment of the command.
  connect(m_MenuStopLight, &QAction::triggered, this, [this] {
    if (m_Receiver->StopLightEnabled()) m_Receiver->StopLight();
  });
  connect(m_MenuAckAll, &QAction::triggered, this, [this] { m_Receiver->AckAll(); });
  connect(m_MenuAckAllAndClosePopups, &QAction::triggered, this, [this] {
    if (m_Receiver->OpenPopupCount() > 0) m_Receiver->AckAllAndClosePopups();
  });
  // Goes through close() so that closeEvent can ask its question and run the closing steps.
  connect(m_MenuExit, &QAction::triggered, this, [this] { close(); });
}

// The View entries start with English captions, unlike the File entries, because ApplyViewTexts
// passes the present caption as the fallback for a catalogue text.
void cMainWindow::BuildViewMenu() {
  m_MenuView = menuBar()->addMenu(QStringLiteral("View"));
  m_MenuFilter = m_MenuView->addAction(QStringLiteral("Filter alarms"));
  m_MenuFilter->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  connect(m_MenuFilter, &QAction::triggered, this, [this] {
    if (m_FilterBar) m_FilterBar->ShowAndFocus();
  });
  m_MenuSenderStatus = m_MenuView->addAction(QStringLiteral("Sender status"));
  connect(m_MenuSenderStatus, &QAction::triggered, this, [this] { ShowSenderStatus(); });
  AddJournalAction(m_MenuView);
}

// Runs from both Attach and SetMenuCaptions. Whichever comes first, the texts are applied once a
// receiver is there, and again whenever the captions are set anew.
void cMainWindow::ApplyViewTexts() {
  if (m_Receiver == nullptr) return;
  const cTextCatalogue& texts = m_Receiver->Texts();
  m_MenuView->setTitle(CatalogueText(texts, TextId::kMenuView, m_MenuView->title()));
  m_MenuFilter->setText(CatalogueText(texts, TextId::kMenuFilter, m_MenuFilter->text()));
  m_MenuSenderStatus->setText(
      CatalogueText(texts, TextId::kMenuSenderStatus, m_MenuSenderStatus->text()));
  m_MenuJournal->setText(CatalogueText(texts, TextId::kMenuJournal, m_MenuJournal->text()));
  if (m_FilterBar) m_FilterBar->SetTexts(texts);
}

// Reuses a window that is already open and brings it to the front, so there is one at most.
void cMainWindow::ShowSenderStatus() {
  if (m_Receiver == nullptr) return;
  if (!m_SenderStatusWindow) {
    // A window of its own, not owned by the main window: it may stay open
    // beside it. Detach deletes it.
    m_SenderStatusWindow = new cSenderStatusWindow(m_Receiver->Senders(), m_Receiver->Texts());
    m_SenderStatusWindow->setAttribute(Qt::WA_DeleteOnClose);
  }
  m_SenderStatusWindow->show();
  m_SenderStatusWindow->raise();
  m_SenderStatusWindow->activateWindow();
}

void cMainWindow::AddJournalAction(QMenu* menu) {
  m_MenuJournal = menu->addAction(QStringLiteral("Journal\u2026"));
  m_MenuJournal->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
  connect(m_MenuJournal, &QAction::triggered, this, [this] { ShowJournal(); });
}

// An open journal is only read again; its sources stay those of its creation. Otherwise the
// sources are gathered here and moved into a new window.
void cMainWindow::ShowJournal() {
  if (m_Receiver == nullptr) return;
  if (m_JournalWindow) {
    m_JournalWindow->Refresh();
  } else {
    const cReceiver& receiver = *m_Receiver;
    cJournalSources sources;
    // The folder name is appended directly, so ProgramFolder() has to end with a slash.
    sources.logFolder = receiver.ProgramFolder() + "LogFiles/";
    // Lines in the language in use, and in every other one delivered (the
    // language may have changed within the range).
    sources.markers.AddCatalogue(receiver.Texts());
    sources.markers.AddFolderCatalogues(receiver.ProgramFolder());
    // The built-in wordings serve only when neither the loaded catalogue nor those in the folder
    // gave a marker.
    if (sources.markers.Empty()) sources.markers.AddDeliveredWordings();
    sources.settings = ReadAlarmRateSettings(receiver.Ini());
    // Both callbacks capture this and look up m_Receiver at each call instead of holding the
    // receiver, so after Detach they yield 0 and an empty list.
    sources.now = [this] {
      return m_Receiver != nullptr ? JournalSecondsOf(m_Receiver->GetClock().Now()) : 0;
    };
    sources.listedAlarms = [this] {
      std::vector<cListedAlarm> alarms;
      if (m_Receiver == nullptr) return alarms;
      const cAlarmList& list = m_Receiver->List();
      for (int row = 0; row < list.RowCount(); ++row) {
        const cAlarmListRecord* record = list.RecordAt(row);
        // Rows without a record or without an alarm behind them are left out, so the result can be
        // shorter than RowCount().
        if (record == nullptr || !record->m_Alarm) continue;
        const cOrvaneRecieverAlarm& alarm = *record->m_Alarm;
        const int16_t status = alarm.m_Alarm.m_Status;
        alarms.push_back({alarm.m_Sender, alarm.m_Alarm.GetCondition(0),
                          status == kStatusActive     ? cListedAlarm::State::kActive
                          : status == kStatusInactive ? cListedAlarm::State::kInactive
                                                      : cListedAlarm::State::kOther,
                          alarm.m_Observed != 0, JournalSecondsOf(alarm.m_CreatedTime)});
      }
      return alarms;
    };
    // A window of its own beside the main window; Detach deletes it.
    m_JournalWindow = new cJournalWindow(receiver.Texts(), std::move(sources));
    m_JournalWindow->setAttribute(Qt::WA_DeleteOnClose);
  }
  m_JournalWindow->show();
  m_JournalWindow->raise();
  m_JournalWindow->activateWindow();
}

// Enables the entries regardless of whether they apply now. Run calls it too, since BuildMenu
// leaves the stop-light entry disabled and hidden.
void cMainWindow::ArmShortcuts() {
  for (QAction* action : {m_MenuStopSound, m_MenuStopLight, m_MenuAckAllAndClosePopups}) {
    action->setEnabled(true);
  }
  // Without a light there is no light to stop, and no entry.
  m_MenuStopLight->setVisible(m_Receiver->StopLightVisible());
}

// Needs an attached receiver. m_Loaded is set before the window is shown so that changeEvent
// already passes on the activation and state changes that showing causes.
void cMainWindow::Run() {
  m_Loaded = true;
  switch (m_Receiver->RememberedWindowState()) {
    case WindowShowState::kMinimized:
      showMinimized();
      break;
    case WindowShowState::kMaximized:
      showMaximized();
      break;
    case WindowShowState::kNormal:
      show();
      break;
  }
  m_TimerConnect.start();
  m_TimerKeepAlive.start();
  m_TimerPlay.start();
  m_TimerTidy.start();
  ArmShortcuts();
}

// The flag tells closeEvent, which close() calls, that the system and not the user wants the end.
void cMainWindow::CloseForShutdown() {
  m_ShutdownClose = true;
  close();
}

// Before Run, after a completed close or without a receiver, the event is simply accepted.
// Otherwise CloseQuestion decides, and a yes leads to the closing steps and the end of the event
// loop.
void cMainWindow::closeEvent(QCloseEvent* event) {
  if (!m_Loaded || m_Closed || m_Receiver == nullptr) {
    event->accept();
    return;
  }
  if (!m_Receiver->CloseQuestion(m_ShutdownClose)) {
    // After a refusal the flag is reset, or the next close by the user would pass for a shutdown.
    m_ShutdownClose = false;
    event->ignore();
    return;
  }
  // Set before the closing steps so that a further close event cannot run them twice, and
  // changeEvent stops reporting to the receiver.
  m_Closed = true;
  m_TimerConnect.stop();
  m_TimerKeepAlive.stop();
  m_TimerPlay.stop();
  m_TimerTidy.stop();
  m_Receiver->ClosingSteps();
  event->accept();
  // main turns off quitting on the last closed window, so the event loop has to be ended
  // explicitly.
  QApplication::quit();
}

// State changes during set-up and after closing are not reported.
void cMainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (!m_Loaded || m_Closed || m_Receiver == nullptr) return;
  // Qt sends ActivationChange for losing activation as well as gaining it; isActiveWindow() keeps
  // only the gain.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    m_Receiver->OnActivated();
  } else if (event->type() == QEvent::WindowStateChange) {
    m_Receiver->OnWindowStateChanged();
  }
}

void cMainWindow::SetCaption(const std::string& caption) { setWindowTitle(ToQString(caption)); }

void cMainWindow::SetMenuCaptions(const cMenuCaptions& c) {
  m_MenuFile->setTitle(ToQString(c.File));
  m_MenuStopSound->setText(ToQString(c.StopSound));
  m_MenuStopLight->setText(ToQString(c.StopLight));
  m_MenuAckAll->setText(ToQString(c.AckAll));
  m_MenuAckAllAndClosePopups->setText(ToQString(c.AckAllAndClosePopups));
  m_MenuExit->setText(ToQString(c.Exit));
  m_MenuSimulate->setTitle(ToQString(c.Simulate));
  m_MenuSimAlarm->setText(ToQString(c.SimAlarm));
  ApplyViewTexts();
}

void cMainWindow::SetSimulateMenuVisible(bool visible) {
  m_MenuSimulate->menuAction()->setVisible(visible);
}

// Qt hides a visible widget when its window flags change, so a call after Run has to be followed
// by a show.
void cMainWindow::SetTopMost() { setWindowFlag(Qt::WindowStaysOnTopHint, true); }

// Minimised is tested first because a maximised window that is then minimised can carry both
// states; it counts as minimised.
WindowShowState cMainWindow::WindowState() const {
  if (isMinimized()) return WindowShowState::kMinimized;
  if (isMaximized()) return WindowShowState::kMaximized;
  return WindowShowState::kNormal;
}

// Changes only the minimised and maximised bits and keeps the others, such as the active one.
// Clearing the opposite bit prevents a window from ending up with both. It does not show a hidden
// window.
void cMainWindow::SetWindowState(WindowShowState state) {
  switch (state) {
    case WindowShowState::kMinimized:
      setWindowState((windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
      break;
    case WindowShowState::kMaximized:
      setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
      break;
    case WindowShowState::kNormal:
      setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
      break;
  }
}

void cMainWindow::HideWindow() { hide(); }

// Each of the four values is decided on its own, so a window only moved sideways keeps its stored
// top, width and height. For example, at 15 twips per pixel a left of 100 falls between pixels 6
// and 7; converting back would give 90 or 105, but an unmoved window reports 100.
cWindowPlacement cMainWindow::Placement() const {
  // Twips seldom make whole pixels: a value still at the pixel it was
  // applied as is reported as applied, so that a close and the next start
  // keep the stored placement.
  const QRect now(pos(), size());
  const QRect& was = m_AppliedPixels;
  const cWindowPlacement& applied = m_AppliedPlacement;
  const bool known = m_PlacementApplied;
  cWindowPlacement p;
  p.Left = known && now.x() == was.x() ? applied.Left : PixelsToTwipsX(now.x(), this);
  p.Top = known && now.y() == was.y() ? applied.Top : PixelsToTwipsY(now.y(), this);
  p.Width = known && now.width() == was.width() ? applied.Width : PixelsToTwipsX(now.width(), this);
  p.Height =
      known && now.height() == was.height() ? applied.Height : PixelsToTwipsY(now.height(), this);
  return p;
}

// Remembers both the twips asked for and the pixels they convert to, not the geometry reached. If
// the window ends up elsewhere, the comparison in Placement fails and the real position is
// converted.
void cMainWindow::SetPlacement(const cWindowPlacement& p) {
  move(TwipsToPixelsX(p.Left, this), TwipsToPixelsY(p.Top, this));
  resize(TwipsToPixelsX(p.Width, this), TwipsToPixelsY(p.Height, this));
  m_AppliedPlacement = p;
  m_AppliedPixels = QRect(TwipsToPixelsX(p.Left, this), TwipsToPixelsY(p.Top, this),
                          TwipsToPixelsX(p.Width, this), TwipsToPixelsY(p.Height, this));
  m_PlacementApplied = true;
}

// In twips, like the placement. With no screen it gives 1e9, a practically unlimited width, rather
// than zero.
double cMainWindow::ScreenWidth() const {
  const QScreen* s = screen();
  return s != nullptr ? PixelsToTwipsX(s->geometry().width(), this) : 1e9;
}

double cMainWindow::ScreenHeight() const {
  const QScreen* s = screen();
  return s != nullptr ? PixelsToTwipsY(s->geometry().height(), this) : 1e9;
}

// A debug window that is already open is left as it is, without being raised.
void cMainWindow::ShowDebugWindow() {
  if (m_DebugWindow) return;
  m_DebugWindow =
      new cDebugWindow(m_DebugTrace, m_Receiver->Texts(), m_ProgramFolder, UserSettingsPath());
  m_DebugWindow->setAttribute(Qt::WA_DeleteOnClose);
  m_DebugWindow->show();
}

void cMainWindow::ShowAboutSplash() {
  if (!m_AboutWindow) {
    m_AboutWindow = new cAboutWindow(m_Receiver->Texts());
    m_AboutWindow->setAttribute(Qt::WA_DeleteOnClose);
  }
  m_AboutWindow->show();
  // Paints at once instead of waiting for the event loop, so the splash has its content even if
  // start-up work keeps the loop from running.
  m_AboutWindow->repaint();
}

void cMainWindow::CloseAboutSplash() {
  if (m_AboutWindow) m_AboutWindow->close();
}

// A window hidden while minimised does not count as iconified, since it has no visible icon to
// restore it from.
bool cMainWindow::IsIconified() const { return isMinimized() && isVisible(); }

void cMainWindow::SetNormalState() { SetWindowState(WindowShowState::kNormal); }

// True means that activation was requested, not that the window is active already; the request is
// carried out in a later turn of the event loop. A hidden window gives false and is left alone.
bool cMainWindow::SetFocus() {
  if (!isVisible()) return false;
  BringForwardLater(kActivate);
  return true;
}

void cMainWindow::Show() {
  // A window hidden in the notification area is still minimised; it comes
  // back in its normal state.
  if (isMinimized()) SetWindowState(WindowShowState::kNormal);
  show();
  // The offscreen platform has no stacking and says so at every call.
  if (m_RaiseOnShow) BringForwardLater(kRaise);
}

// Requests are collected as bits until a zero-delay timer fires. Show followed by SetFocus in one
// turn leaves kRaise | kActivate pending with a single timer, and further calls add no other.
void cMainWindow::BringForwardLater(int what) {
  // Every alarm of a flood asks for this; the window system hears it once,
  // when the arrival has been handled.
  const bool scheduled = m_BringForward != 0;
  m_BringForward |= what;
  if (scheduled) return;
  QTimer::singleShot(0, this, [this] {
    const int pending = m_BringForward;
    // Cleared before acting, so a request made during raise() or activateWindow() schedules a new
    // timer instead of being lost.
    m_BringForward = 0;
    if ((pending & kRaise) != 0) raise();
    // Visibility is checked again because the window may have been hidden since SetFocus was
    // called.
    if ((pending & kActivate) != 0 && isVisible()) activateWindow();
  });
}

// Panels are numbered from 1, so panel 1 is m_Panel[0]; numbers other than 1 and 2 are ignored.
void cMainWindow::SetPanelText(int panel, const std::string& text) {
  if (panel >= 1 && panel <= 2) m_Panel[panel - 1]->setText(ToQString(text));
}

void cMainWindow::SetPanelToolTip(int panel, const std::string& text) {
  if (panel >= 1 && panel <= 2) m_Panel[panel - 1]->setToolTip(ToQString(text));
}

// Concerns the status bar, not the window. A warning keeps the bar in view even when it is
// switched off.
void cMainWindow::SetVisible(bool visible) {
  m_BarVisible = visible;
  statusBar()->setVisible(visible || !m_Warning->text().isEmpty());
}

void cMainWindow::SetWarning(const std::string& text) {
  m_Warning->setText(ToQString(text));
  m_Warning->setVisible(!text.empty());
  // m_BarVisible keeps the wanted setting while a warning overrides it: with the bar switched off,
  // a warning brings it up and an empty text hides it again.
  statusBar()->setVisible(m_BarVisible || !text.empty());
}

}  // namespace orv
