#include "shell/qt/qt_tcp.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <QHostAddress>
#include <QTimer>

#include "reception/connections.h"

namespace orv {

namespace {

// Options that need an open socket: set once it is connected (an accepted
// socket is connected from the start).
void SetConnectedOptions(QTcpSocket& socket) {
  // Replies go out at once rather than waiting to fill a segment.
  socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
  const qintptr fd = socket.socketDescriptor();
  if (fd < 0) return;
  // A peer that vanishes without a close (power loss, a cable pulled) is
  // found within about a minute instead of staying "connected" for ever.
  const int on = 1;
  const int idle = cQtTcpConnection::kKeepAliveIdleSeconds;
  const int interval = cQtTcpConnection::kKeepAliveIntervalSeconds;
  const int probes = cQtTcpConnection::kKeepAliveProbes;
  const int s = static_cast<int>(fd);
  ::setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  ::setsockopt(s, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
  ::setsockopt(s, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
  ::setsockopt(s, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
}

}  // namespace

cQtTcpConnection::cQtTcpConnection(int buffer, QObject* parent)
    : QObject(parent), m_Buffer(buffer) {}

cQtTcpConnection::~cQtTcpConnection() { Close(); }

void cQtTcpConnection::Attach(QTcpSocket* socket) {
  m_Socket = socket;
  m_EndReported = false;
  socket->setParent(this);
  if (socket->state() == QAbstractSocket::ConnectedState) SetConnectedOptions(*socket);
  // Qt keeps at most this much unread; the rest waits in the system.
  socket->setReadBufferSize(kReadChunk);
  connect(socket, &QTcpSocket::readyRead, this, &cQtTcpConnection::OnReadyRead);
  // Replies that leave make room to read again.
  connect(socket, &QTcpSocket::bytesWritten, this, [this] { ScheduleMore(); });
  connect(socket, &QTcpSocket::connected, this, &cQtTcpConnection::OnConnected);
  connect(socket, &QTcpSocket::disconnected, this, &cQtTcpConnection::OnEnded);
  connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
    // A peer's orderly close is reported by the disconnected signal.
    if (error == QAbstractSocket::RemoteHostClosedError && IsConnected()) return;
    OnEnded();
  });
}

void cQtTcpConnection::Adopt(QTcpSocket* socket) {
  Close();
  Attach(socket);
}

bool cQtTcpConnection::Send(std::string_view bytes) {
  if (!IsConnected()) return false;
  return m_Socket->write(bytes.data(), static_cast<qint64>(bytes.size())) ==
         static_cast<qint64>(bytes.size());
}

void cQtTcpConnection::Flush() {
  if (IsConnected()) m_Socket->flush();
}

void cQtTcpConnection::Close() {
  if (!m_Socket) return;
  QTcpSocket* socket = m_Socket;
  m_Socket = nullptr;
  socket->disconnect(this);
  // Replies to lines already handled still leave: their alarms are stored.
  if (socket->state() == QAbstractSocket::ConnectedState) socket->flush();
  socket->abort();
  socket->deleteLater();
}

void cQtTcpConnection::Connect() {
  Close();
  auto* socket = new QTcpSocket(this);
  Attach(socket);
  socket->connectToHost(QString::fromStdString(m_Host), static_cast<quint16>(m_Port));
}

bool cQtTcpConnection::IsConnected() const {
  return m_Socket && m_Socket->state() == QAbstractSocket::ConnectedState;
}

void cQtTcpConnection::SetRemote(const std::string& host, int32_t port) {
  m_Host = host;
  m_Port = port;
}

std::string cQtTcpConnection::RemoteHost() const {
  if (m_Buffer == cConnections::kDataBuffer && m_Socket)
    return m_Socket->peerAddress().toString().toStdString();
  return m_Host;
}

int32_t cQtTcpConnection::RemotePort() const {
  if (m_Buffer == cConnections::kDataBuffer && m_Socket) return m_Socket->peerPort();
  return m_Port;
}

void cQtTcpConnection::OnReadyRead() { ScheduleMore(); }

bool cQtTcpConnection::CanRead() const {
  return m_Socket && m_Socket->bytesAvailable() > 0 && m_Socket->bytesToWrite() < kMaxUnsent;
}

void cQtTcpConnection::Pump() {
  m_PumpScheduled = false;
  if (!m_Socket || !m_Connections) return;
  if (m_Connections->Backlog(m_Buffer)) {
    m_Connections->ContinueArrival(m_Buffer);
  } else if (CanRead()) {
    // At most kReadChunk: Qt buffers no more. A read that empties its
    // buffer lets it take more from the system.
    const QByteArray bytes = m_Socket->readAll();
    if (!bytes.isEmpty()) {
      m_Connections->OnDataArrival(
          m_Buffer, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }
  } else {
    return;
  }
  // The slice's files and log lines are written: its replies leave now,
  // before the event loop can take a close of the peer and drop them.
  if (m_Socket) m_Socket->flush();
  ScheduleMore();
}

void cQtTcpConnection::ScheduleMore() {
  if (m_PumpScheduled || !m_Socket || !m_Connections) return;
  if (!m_Connections->Backlog(m_Buffer) && !CanRead()) return;
  // The next slice comes after the events that wait meanwhile.
  m_PumpScheduled = true;
  QTimer::singleShot(0, this, &cQtTcpConnection::Pump);
}

void cQtTcpConnection::OnConnected() {
  if (m_Socket) SetConnectedOptions(*m_Socket);
  if (m_Connections && m_Buffer != cConnections::kDataBuffer)
    m_Connections->OnClientConnected(m_Buffer);
}

void cQtTcpConnection::OnEnded() {
  if (m_EndReported || !m_Socket) return;
  m_EndReported = true;
  // Lines that arrived just before the close are still handled, all of
  // them: nothing follows this event.
  while (m_Socket && m_Connections) {
    if (m_Connections->Backlog(m_Buffer)) {
      m_Connections->ContinueArrival(m_Buffer);
    } else if (m_Socket->bytesAvailable() > 0) {
      const QByteArray bytes = m_Socket->readAll();
      if (bytes.isEmpty()) break;
      m_Connections->OnDataArrival(
          m_Buffer, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } else {
      break;
    }
  }
  if (!m_Connections) return;
  if (m_Buffer == cConnections::kDataBuffer)
    m_Connections->OnDataClosed();
  else
    m_Connections->OnClientClosed(m_Buffer);
}

cQtTcpListener::cQtTcpListener(cQtTcpConnection& data, QObject* parent)
    : QObject(parent), m_Data(data) {
  connect(&m_Server, &QTcpServer::newConnection, this, &cQtTcpListener::OnNewConnection);
}

bool cQtTcpListener::Listen(int32_t port) {
  if (port < 0 || port > 65535) return false;
  return m_Server.listen(QHostAddress::Any, static_cast<quint16>(port));
}

bool cQtTcpListener::AcceptPending() {
  QTcpSocket* socket = m_Server.nextPendingConnection();
  if (socket == nullptr) return false;
  m_Data.Adopt(socket);
  return true;
}

void cQtTcpListener::OnNewConnection() {
  while (m_Server.hasPendingConnections()) {
    if (m_Connections)
      m_Connections->OnConnectionRequest();
    else
      delete m_Server.nextPendingConnection();
  }
}

}  // namespace orv
