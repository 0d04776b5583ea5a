#include "shell/qt/qt_tcp.h"

#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QHostAddress>
#include <QTimer>
#include <utility>

#include "reception/connections.h"

namespace orv {

namespace {

// Options of a connected socket.
void SetConnectedOptions(int fd) {
  const int on = 1;
  // Replies go out at once rather than waiting to fill a segment.
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // A peer that vanishes without a close (power loss, a cable pulled) is
  // found within about a minute instead of staying "connected" for ever.
  const int idle = cQtTcpConnection::kKeepAliveIdleSeconds;
  const int interval = cQtTcpConnection::kKeepAliveIntervalSeconds;
  const int probes = cQtTcpConnection::kKeepAliveProbes;
  ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
}

bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

// Writes as much of bytes as the system takes without waiting: the count
// written, or -1 on a broken link.
ssize_t SendSome(int fd, std::string_view bytes) {
  if (bytes.empty()) return 0;
  const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  if (sent >= 0) return sent;
  return WouldBlock(errno) ? 0 : -1;
}

// Reads and drops what the peer sent and nobody will read, at most a few
// chunks, so that the close is not turned into a reset that could take
// replies still on their way with it.
void DrainReadable(int fd) {
  char scratch[16 * 1024];
  for (int i = 0; i < 16; ++i) {
    const ssize_t got = ::recv(fd, scratch, sizeof scratch, MSG_DONTWAIT);
    if (got <= 0) return;
  }
}

// A closed connection whose replies the system could not take at once:
// they still leave as the peer reads them, then the socket closes; at the
// latest after the linger time.
class cLingeringClose final : public QObject {
 public:
  // count: the closes of one connection still sending, this one included.
  cLingeringClose(int fd, std::string rest, std::shared_ptr<int> count, QObject* parent)
      : QObject(parent),
        m_Fd(fd),
        m_Rest(std::move(rest)),
        m_Count(std::move(count)),
        m_Writable(fd, QSocketNotifier::Write) {
    ++*m_Count;
    connect(&m_Writable, &QSocketNotifier::activated, this, &cLingeringClose::OnWritable);
    QTimer::singleShot(cQtTcpConnection::kLingerMilliseconds, this, &cLingeringClose::Finish);
  }
  ~cLingeringClose() override {
    --*m_Count;
    if (m_Fd >= 0) ::close(m_Fd);
  }

 private:
  void OnWritable() {
    const ssize_t sent = SendSome(m_Fd, std::string_view(m_Rest).substr(m_SentUpTo));
    if (sent < 0) return Finish();
    m_SentUpTo += static_cast<std::size_t>(sent);
    if (m_SentUpTo < m_Rest.size()) return;
    ::shutdown(m_Fd, SHUT_WR);
    DrainReadable(m_Fd);
    Finish();
  }
  void Finish() {
    m_Writable.setEnabled(false);
    deleteLater();
  }

  int m_Fd;
  std::string m_Rest;
  std::size_t m_SentUpTo = 0;
  std::shared_ptr<int> m_Count;
  QSocketNotifier m_Writable;
};

}  // namespace

cQtTcpConnection::cQtTcpConnection(int buffer, QObject* parent)
    : QObject(parent), m_Buffer(buffer) {}

cQtTcpConnection::~cQtTcpConnection() { Close(); }

void cQtTcpConnection::TakeOver(QTcpSocket* socket) {
  socket->disconnect(this);
  const int fd = ::fcntl(static_cast<int>(socket->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
  if (fd >= 0) {
    m_PeerHost = socket->peerAddress().toString().toStdString();
    m_PeerPort = socket->peerPort();
    // Nothing is normally read yet; whatever Qt took is the first arrival.
    const QByteArray early = socket->readAll();
    m_Early.assign(early.constData(), static_cast<std::size_t>(early.size()));
  }
  // The copy of the descriptor keeps the connection: the Qt socket's close
  // only lets go of its own.
  socket->abort();
  socket->deleteLater();
  if (fd < 0) {
    m_Broken = true;
    return;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  SetConnectedOptions(fd);
  m_Fd = fd;
  if (!m_ReadBuffer) m_ReadBuffer = std::make_unique<char[]>(kReadChunk);
  m_ReadNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  m_WriteNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
  m_WriteNotifier->setEnabled(false);
  connect(m_ReadNotifier.get(), &QSocketNotifier::activated, this, &cQtTcpConnection::OnReadable);
  connect(m_WriteNotifier.get(), &QSocketNotifier::activated, this, &cQtTcpConnection::OnWritable);
  if (!m_Early.empty()) ScheduleMore();
}

void cQtTcpConnection::Adopt(QTcpSocket* socket) {
  Close();
  m_EndReported = false;
  socket->setParent(this);
  TakeOver(socket);
}

bool cQtTcpConnection::Send(std::string_view bytes) {
  if (!IsConnected()) return false;
  m_Unsent.append(bytes);
  // Outside a slice (whose end flushes) the bytes leave when the system
  // can take them.
  m_WriteNotifier->setEnabled(true);
  return true;
}

void cQtTcpConnection::Flush() {
  if (IsConnected()) SendWaiting();
}

void cQtTcpConnection::SendWaiting() {
  const ssize_t sent = SendSome(m_Fd, std::string_view(m_Unsent).substr(m_SentUpTo));
  if (sent < 0) {
    m_Broken = true;
    m_Unsent.clear();
    m_SentUpTo = 0;
    m_WriteNotifier->setEnabled(false);
    return;
  }
  m_SentUpTo += static_cast<std::size_t>(sent);
  if (m_SentUpTo == m_Unsent.size()) {
    m_Unsent.clear();
    m_SentUpTo = 0;
  } else if (m_SentUpTo > m_Unsent.size() / 2) {
    m_Unsent.erase(0, m_SentUpTo);
    m_SentUpTo = 0;
  }
  m_WriteNotifier->setEnabled(Unsent() > 0);
}

void cQtTcpConnection::Close() {
  if (m_Connecting) {
    QTcpSocket* socket = m_Connecting;
    m_Connecting = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
  }
  if (m_Fd < 0) {
    m_Broken = false;
    return;
  }
  // Closing may happen in a notifier's own signal (a slice run from
  // OnReadable): the notifiers go at the next turn of the loop.
  for (std::unique_ptr<QSocketNotifier>* notifier : {&m_ReadNotifier, &m_WriteNotifier}) {
    if (!*notifier) continue;
    (*notifier)->setEnabled(false);
    (*notifier)->disconnect(this);
    (*notifier)->setParent(this);
    notifier->release()->deleteLater();
  }
  const int fd = std::exchange(m_Fd, -1);
  std::string rest;
  if (!m_Broken) {
    // Replies to lines already handled still leave: their alarms are stored.
    const ssize_t sent = SendSome(fd, std::string_view(m_Unsent).substr(m_SentUpTo));
    if (sent >= 0) rest = m_Unsent.substr(m_SentUpTo + static_cast<std::size_t>(sent));
  }
  if (!rest.empty() && *m_Lingering < kMaxLingering) {
    new cLingeringClose(fd, std::move(rest), m_Lingering, this);
  } else {
    if (!m_Broken) {
      ::shutdown(fd, SHUT_WR);
      DrainReadable(fd);
    }
    ::close(fd);
  }
  m_Unsent.clear();
  m_SentUpTo = 0;
  m_Early.clear();
  m_Readable = false;
  m_ReadEnded = false;
  m_Broken = false;
  m_PeerHost.clear();
  m_PeerPort = 0;
}

void cQtTcpConnection::Connect() {
  Close();
  m_EndReported = false;
  auto* socket = new QTcpSocket(this);
  m_Connecting = socket;
  connect(socket, &QTcpSocket::connected, this, &cQtTcpConnection::OnConnected);
  connect(socket, &QTcpSocket::errorOccurred, this, [this] { OnEnded(); });
  socket->connectToHost(QString::fromStdString(m_Host), static_cast<quint16>(m_Port));
}

bool cQtTcpConnection::IsConnected() const { return m_Fd >= 0 && !m_Broken; }

void cQtTcpConnection::SetRemote(const std::string& host, int32_t port) {
  m_Host = host;
  m_Port = port;
}

std::string cQtTcpConnection::RemoteHost() const {
  if (m_Buffer == cConnections::kDataBuffer && m_Fd >= 0) return m_PeerHost;
  return m_Host;
}

int32_t cQtTcpConnection::RemotePort() const {
  if (m_Buffer == cConnections::kDataBuffer && m_Fd >= 0) return m_PeerPort;
  return m_Port;
}

void cQtTcpConnection::OnReadable() {
  m_Readable = true;
  // The notice is itself an event-loop turn: the slice runs in it, with no
  // event posted, and the notifier stays on when the read empties the
  // socket (a lone line costs no wake-up of the loop). Level-triggered, it
  // is quiet while a read is still to come (a full read, a backlog, replies
  // that wait to leave): the posted slices go on then, between other events.
  if (!m_PumpScheduled) Pump();
  if (m_Fd >= 0 && m_Readable && m_ReadNotifier) m_ReadNotifier->setEnabled(false);
}

void cQtTcpConnection::OnWritable() {
  SendWaiting();
  // Replies that left make room to read again; a broken link ends.
  ScheduleMore();
}

bool cQtTcpConnection::CanRead() const {
  return IsConnected() && (!m_Early.empty() || (m_Readable && !m_ReadEnded)) &&
         Unsent() < static_cast<std::size_t>(kMaxUnsent);
}

void cQtTcpConnection::Pump() {
  m_PumpScheduled = false;
  if (m_Fd < 0 || !m_Connections) return;
  if (m_Broken) return OnEnded();
  if (m_Connections->Backlog(m_Buffer)) {
    m_Connections->ContinueArrival(m_Buffer);
  } else if (CanRead()) {
    if (!m_Early.empty()) {
      const std::string early = std::move(m_Early);
      m_Early.clear();
      m_Connections->OnDataArrival(m_Buffer, early);
    } else {
      const ssize_t got = ::recv(m_Fd, m_ReadBuffer.get(), kReadChunk, 0);
      if (got > 0) {
        // A short read emptied the socket: wait for the next notice.
        if (got < kReadChunk) {
          m_Readable = false;
          m_ReadNotifier->setEnabled(true);
        }
        m_Connections->OnDataArrival(
            m_Buffer, std::string_view(m_ReadBuffer.get(), static_cast<std::size_t>(got)));
      } else if (got == 0) {
        // The peer sends no more; it may still wait for its replies.
        m_ReadEnded = true;
      } else if (WouldBlock(errno)) {
        m_Readable = false;
        m_ReadNotifier->setEnabled(true);
      } else {
        m_Broken = true;
      }
    }
  }
  // A handler may have closed the connection.
  if (m_Fd < 0) return;
  // The slice's files and log lines are written: its replies leave now.
  if (!m_Broken) SendWaiting();
  if (m_Broken || (m_ReadEnded && !m_Connections->Backlog(m_Buffer))) return OnEnded();
  ScheduleMore();
}

void cQtTcpConnection::ScheduleMore() {
  if (m_PumpScheduled || m_Fd < 0 || !m_Connections) return;
  if (!m_Broken && !m_ReadEnded && !m_Connections->Backlog(m_Buffer) && !CanRead()) return;
  // The next slice comes after the events that wait meanwhile.
  m_PumpScheduled = true;
  QTimer::singleShot(0, this, &cQtTcpConnection::Pump);
}

void cQtTcpConnection::OnConnected() {
  QTcpSocket* socket = m_Connecting;
  if (!socket) return;
  m_Connecting = nullptr;
  TakeOver(socket);
  if (m_Broken) return OnEnded();
  if (m_Connections && m_Buffer != cConnections::kDataBuffer)
    m_Connections->OnClientConnected(m_Buffer);
}

void cQtTcpConnection::OnEnded() {
  if (m_EndReported || (m_Fd < 0 && !m_Connecting && !m_Broken)) return;
  m_EndReported = true;
  // Lines that arrived before a broken link are still handled, all of them
  // (their replies have nowhere to go): nothing follows this event.
  while (m_Fd >= 0 && m_Connections && m_Connections->Backlog(m_Buffer))
    m_Connections->ContinueArrival(m_Buffer);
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
