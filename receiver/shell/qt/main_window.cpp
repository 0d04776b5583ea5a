#include "shell/qt/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>
#include <cstdio>

#include "foundation/catalogue.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "shell/qt/about_window.h"
#include "shell/qt/alarm_list_widget.h"
#include "shell/qt/debug_window.h"
#include "shell/qt/language_dialog.h"
#include "shell/window_placement.h"

namespace orv {

namespace {

QString Q(const std::string& cp1252) { return QString::fromStdString(ToUtf8(cp1252)); }

const char* kProgramTitle = "Orvane - Larmmottagare";

}  // namespace

bool cMainWindow::Unattended() {
  return QGuiApplication::platformName() == QLatin1String("offscreen");
}

cMainWindow::cMainWindow(std::string programFolder, std::string commandLine, const Clock& clock)
    : m_ProgramFolder(std::move(programFolder)),
      m_Client0(0, this),
      m_Client1(1, this),
      m_Data(cConnections::kDataBuffer, this),
      m_Listener(m_Data, this),
      m_Orvane3(m_ProgramFolder),
      m_Instance(m_ProgramFolder),
      m_LightLibrary(LoadLightLibrary(m_ProgramFolder)),
      // Without a display nobody hears the sound either.
      m_SoundPlayer(Unattended()
                        ? std::unique_ptr<SoundPlayer>(std::make_unique<cNullSoundPlayer>())
                        : std::make_unique<cQtSoundPlayer>(this)),
      m_TrayIcon(this),
      m_DebugTrace(clock),
      m_Trace(m_DebugTrace) {
  setObjectName(kMainWindowName);
  setWindowTitle(QString::fromUtf8(kProgramTitle));
  m_Receiver = std::make_unique<Receiver>(
      m_ProgramFolder, std::move(commandLine),
      cReceiverPorts{clock, *this, *this, m_Orvane3, m_Orvane3, m_Instance, m_Client0, m_Client1,
                     m_Data, m_Listener, *this, *m_SoundPlayer, m_PopupFactory, m_TrayIcon,
                     *m_LightLibrary, m_Trace});
  m_Client0.Bind(&m_Receiver->Connections());
  m_Client1.Bind(&m_Receiver->Connections());
  m_Data.Bind(&m_Receiver->Connections());
  m_Listener.Bind(&m_Receiver->Connections());

  BuildMenu();
  for (int i = 0; i < 2; ++i) {
    m_Panel[i] = new QLabel(this);
    statusBar()->addWidget(m_Panel[i], 1);
  }
  m_List = new cAlarmListWidget(m_Receiver->List(), this);
  m_List->SetEvents(&m_Receiver->ListEvents());
  setCentralWidget(m_List);
  resize(static_cast<int>(8916 / TwipsPerPixelX()), static_cast<int>(4524 / TwipsPerPixelY()));

  m_TimerConnect.setInterval(cConnections::kConnectInterval);
  m_TimerKeepAlive.setInterval(10000);
  m_TimerPlay.setInterval(500);
  m_TimerTidy.setInterval(Receiver::kTidyInterval);
  connect(&m_TimerConnect, &QTimer::timeout, this, [this] { m_Receiver->ConnectTick(); });
  connect(&m_TimerKeepAlive, &QTimer::timeout, this, [this] { m_Receiver->KeepAliveTick(); });
  connect(&m_TimerPlay, &QTimer::timeout, this, [this] { m_Receiver->PlayTick(); });
  connect(&m_TimerTidy, &QTimer::timeout, this, [this] { m_Receiver->TidyTick(); });
}

cMainWindow::~cMainWindow() {
  // The window itself closes only after this body, when the receiver is
  // gone: the list must not report its lost focus to it any more.
  if (m_List != nullptr) m_List->SetEvents(nullptr);
  m_Receiver->List().SetView(nullptr);
  delete m_DebugWindow;
  delete m_AboutWindow;
  m_Client0.Bind(nullptr);
  m_Client1.Bind(nullptr);
  m_Data.Bind(nullptr);
  m_Listener.Bind(nullptr);
}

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
  m_MenuSimulate = menuBar()->addMenu(QString());
  m_MenuSimAlarm = m_MenuSimulate->addAction(QString());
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
  connect(m_MenuStopSound, &QAction::triggered, this, [this] {
    if (m_Receiver->SoundActive()) m_Receiver->StopSound();
  });
  connect(m_MenuStopLight, &QAction::triggered, this, [this] {
    if (m_Receiver->StopLightEnabled()) m_Receiver->StopLight();
  });
  connect(m_MenuAckAll, &QAction::triggered, this, [this] { m_Receiver->AckAll(); });
  connect(m_MenuAckAllAndClosePopups, &QAction::triggered, this, [this] {
    if (m_Receiver->OpenPopupCount() > 0) m_Receiver->AckAllAndClosePopups();
  });
  connect(m_MenuExit, &QAction::triggered, this, [this] { close(); });
}

void cMainWindow::ArmShortcuts() {
  for (QAction* action : {m_MenuStopSound, m_MenuStopLight, m_MenuAckAllAndClosePopups}) {
    action->setEnabled(true);
  }
  // Without a light there is no light to stop, and no entry.
  m_MenuStopLight->setVisible(m_Receiver->StopLightVisible());
}

Receiver::cLoadResult cMainWindow::Load() {
  const Receiver::cLoadResult result = m_Receiver->Load();
  if (result != Receiver::cLoadResult::kRunning) return result;
  m_Loaded = true;
  switch (m_Receiver->RememberedWindowState()) {
    case cWindowState::kMinimized:
      showMinimized();
      break;
    case cWindowState::kMaximized:
      showMaximized();
      break;
    case cWindowState::kNormal:
      show();
      break;
  }
  m_TimerConnect.start();
  m_TimerKeepAlive.start();
  m_TimerPlay.start();
  m_TimerTidy.start();
  ArmShortcuts();
  return result;
}

void cMainWindow::CloseForShutdown() {
  m_ShutdownClose = true;
  close();
}

void cMainWindow::closeEvent(QCloseEvent* event) {
  if (!m_Loaded || m_Closed) {
    event->accept();
    return;
  }
  if (!m_Receiver->CloseQuestion(m_ShutdownClose)) {
    m_ShutdownClose = false;
    event->ignore();
    return;
  }
  m_Closed = true;
  m_TimerConnect.stop();
  m_TimerKeepAlive.stop();
  m_TimerPlay.stop();
  m_TimerTidy.stop();
  m_Receiver->ClosingSteps();
  event->accept();
  QApplication::quit();
}

void cMainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (!m_Loaded || m_Closed) return;
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    m_Receiver->OnActivated();
  } else if (event->type() == QEvent::WindowStateChange) {
    m_Receiver->OnWindowStateChanged();
  }
}

void cMainWindow::ShowMessage(cMessageIcon icon, const std::string& text) {
  if (Unattended()) {
    std::fprintf(stderr, "%s: %s\n", kProgramTitle, ToUtf8(text).c_str());
    return;
  }
  QMessageBox box(icon == cMessageIcon::kError         ? QMessageBox::Critical
                  : icon == cMessageIcon::kInformation ? QMessageBox::Information
                  : icon == cMessageIcon::kQuestion    ? QMessageBox::Question
                                                       : QMessageBox::Warning,
                  QString::fromUtf8(kProgramTitle), Q(text), QMessageBox::Ok, this);
  box.exec();
}

bool cMainWindow::AskYesNo(const std::string& text) {
  if (Unattended()) {
    std::fprintf(stderr, "%s: %s (Yes)\n", kProgramTitle, ToUtf8(text).c_str());
    return true;
  }
  return QMessageBox::question(this, QString::fromUtf8(kProgramTitle), Q(text),
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

bool cMainWindow::ShowLanguageDialog() {
  if (Unattended()) {
    std::fprintf(stderr, "%s: no language chosen in %s\n", kProgramTitle,
                 SettingsFilePath(m_ProgramFolder).c_str());
    return false;
  }
  RunLanguageDialog(m_ProgramFolder, SettingsFilePath(m_ProgramFolder),
                    LocaleNames::FromEnvironment());
  return true;
}

void cMainWindow::SetCaption(const std::string& caption) { setWindowTitle(Q(caption)); }

void cMainWindow::SetMenuCaptions(const cMenuCaptions& c) {
  m_MenuFile->setTitle(Q(c.File));
  m_MenuStopSound->setText(Q(c.StopSound));
  m_MenuStopLight->setText(Q(c.StopLight));
  m_MenuAckAll->setText(Q(c.AckAll));
  m_MenuAckAllAndClosePopups->setText(Q(c.AckAllAndClosePopups));
  m_MenuExit->setText(Q(c.Exit));
  m_MenuSimulate->setTitle(Q(c.Simulate));
  m_MenuSimAlarm->setText(Q(c.SimAlarm));
}

void cMainWindow::SetSimulateMenuVisible(bool visible) {
  m_MenuSimulate->menuAction()->setVisible(visible);
}

void cMainWindow::SetTopMost() { setWindowFlag(Qt::WindowStaysOnTopHint, true); }

cWindowState cMainWindow::WindowState() const {
  if (isMinimized()) return cWindowState::kMinimized;
  if (isMaximized()) return cWindowState::kMaximized;
  return cWindowState::kNormal;
}

void cMainWindow::SetWindowState(cWindowState state) {
  switch (state) {
    case cWindowState::kMinimized:
      setWindowState((windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
      break;
    case cWindowState::kMaximized:
      setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
      break;
    case cWindowState::kNormal:
      setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
      break;
  }
}

void cMainWindow::HideWindow() { hide(); }

double cMainWindow::TwipsPerPixelX() const { return 1440.0 / std::max(1, logicalDpiX()); }
double cMainWindow::TwipsPerPixelY() const { return 1440.0 / std::max(1, logicalDpiY()); }

cWindowPlacement cMainWindow::Placement() const {
  cWindowPlacement p;
  p.Left = pos().x() * TwipsPerPixelX();
  p.Top = pos().y() * TwipsPerPixelY();
  p.Width = width() * TwipsPerPixelX();
  p.Height = height() * TwipsPerPixelY();
  return p;
}

void cMainWindow::SetPlacement(const cWindowPlacement& p) {
  move(static_cast<int>(p.Left / TwipsPerPixelX()), static_cast<int>(p.Top / TwipsPerPixelY()));
  resize(static_cast<int>(p.Width / TwipsPerPixelX()),
         static_cast<int>(p.Height / TwipsPerPixelY()));
}

double cMainWindow::ScreenWidth() const {
  const QScreen* s = screen();
  return s != nullptr ? s->geometry().width() * TwipsPerPixelX() : 1e9;
}

double cMainWindow::ScreenHeight() const {
  const QScreen* s = screen();
  return s != nullptr ? s->geometry().height() * TwipsPerPixelY() : 1e9;
}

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
  m_AboutWindow->repaint();
}

void cMainWindow::CloseAboutSplash() {
  if (m_AboutWindow) m_AboutWindow->close();
}

bool cMainWindow::IsIconified() const { return isMinimized() && isVisible(); }

void cMainWindow::SetNormalState() { SetWindowState(cWindowState::kNormal); }

bool cMainWindow::SetFocus() {
  if (!isVisible()) return false;
  BringForwardLater(kActivate);
  return true;
}

void cMainWindow::Show() {
  // A window hidden in the notification area is still minimised; it comes
  // back in its normal state.
  if (isMinimized()) SetWindowState(cWindowState::kNormal);
  show();
  // The offscreen platform has no stacking and says so at every call.
  if (!Unattended()) BringForwardLater(kRaise);
}

void cMainWindow::BringForwardLater(int what) {
  // Every alarm of a flood asks for this; the window system hears it once,
  // when the arrival has been handled.
  const bool scheduled = m_BringForward != 0;
  m_BringForward |= what;
  if (scheduled) return;
  QTimer::singleShot(0, this, [this] {
    const int pending = m_BringForward;
    m_BringForward = 0;
    if ((pending & kRaise) != 0) raise();
    if ((pending & kActivate) != 0 && isVisible()) activateWindow();
  });
}

void cMainWindow::SetPanelText(int panel, const std::string& text) {
  if (panel >= 1 && panel <= 2) m_Panel[panel - 1]->setText(Q(text));
}

void cMainWindow::SetPanelToolTip(int panel, const std::string& text) {
  if (panel >= 1 && panel <= 2) m_Panel[panel - 1]->setToolTip(Q(text));
}

void cMainWindow::SetVisible(bool visible) { statusBar()->setVisible(visible); }

}  // namespace orv
