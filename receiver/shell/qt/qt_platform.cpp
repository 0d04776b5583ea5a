#include "shell/qt/qt_platform.h"

#include <QGuiApplication>
#include <QTimer>

#include "foundation/settings.h"
#include "reception/connections.h"
#include "shell/console_message_port.h"
#include "shell/null_ports.h"
#include "shell/qt/main_window.h"
#include "shell/qt/message_port_qt.h"
#include "shell/qt/qt_text.h"
#include "shell/qt/qt_translations.h"
#include "shell/qt/sound_player_qt.h"

namespace orv {

cQtPlatform::cQtPlatform(std::string programFolder, std::string commandLine, const Clock& clock)
    : m_Unattended(QGuiApplication::platformName() == QLatin1String("offscreen")),
      m_ProgramFolder(std::move(programFolder)),
      m_Client0(0),
      m_Client1(1),
      m_Data(cConnections::kDataBuffer),
      m_Listener(m_Data),
      m_Orvane3(m_ProgramFolder),
      m_Instance(m_ProgramFolder),
      m_LightLibrary(LoadLightLibrary(m_ProgramFolder)),
      // Without a display nobody hears the sound either.
      m_SoundPlayer(m_Unattended
                        ? std::unique_ptr<SoundPlayer>(std::make_unique<cNullSoundPlayer>())
                        : std::make_unique<cQtSoundPlayer>()),
      m_DebugTrace(clock),
      m_Trace(m_DebugTrace),
      // The offscreen platform has no stacking and says so at every call.
      m_Window(std::make_unique<cMainWindow>(m_ProgramFolder, m_DebugTrace, !m_Unattended)) {
  if (m_Unattended) {
    m_Messages = std::make_unique<cConsoleMessagePort>(SettingsFilePath(m_ProgramFolder));
  } else {
    m_Messages = std::make_unique<cQtMessagePort>(m_ProgramFolder, m_Window.get());
  }
  m_Receiver = std::make_unique<cReceiver>(
      m_ProgramFolder, std::move(commandLine),
      cReceiverPorts{clock, *m_Window, *m_Messages, *m_Window, m_Orvane3, m_Orvane3, m_Instance,
                     m_Client0, m_Client1, m_Data, m_Listener, *m_Window, *m_SoundPlayer,
                     m_PopupFactory, m_TrayIcon, *m_LightLibrary, m_Trace});
  for (cQtTcpConnection* connection : {&m_Client0, &m_Client1, &m_Data}) {
    connection->Bind(&m_Receiver->Connections());
  }
  m_Listener.Bind(&m_Receiver->Connections());
  m_Window->Attach(*m_Receiver);
  if (auto* boxes = dynamic_cast<cQtMessagePort*>(m_Messages.get()))
    boxes->FollowCatalogue(&m_Receiver->Texts());
}

cQtPlatform::~cQtPlatform() {
  // Nothing reaches the receiver once it starts going; the window and the
  // port objects outlive it.
  m_Window->Detach();
  for (cQtTcpConnection* connection : {&m_Client0, &m_Client1, &m_Data}) connection->Bind(nullptr);
  m_Listener.Bind(nullptr);
  m_Receiver.reset();
}

cReceiver::LoadResult cQtPlatform::Load() {
  const cReceiver::LoadResult result = m_Receiver->Load();
  // Standard dialogs and buttons speak the catalogue's language.
  if (result == cReceiver::LoadResult::kRunning && !m_Unattended) {
    InstallQtTranslations(ToQString(m_Receiver->Texts().GetText(0)));
    // The close question is built once the first events are served, so
    // that the alarm list paints first.
    if (auto* boxes = dynamic_cast<cQtMessagePort*>(m_Messages.get()))
      QTimer::singleShot(0, m_Window.get(), [boxes] { boxes->PrepareQuestion(); });
  }
  if (result == cReceiver::LoadResult::kRunning) m_Window->Run();
  return result;
}

void cQtPlatform::CloseForShutdown() { m_Window->CloseForShutdown(); }

}  // namespace orv
