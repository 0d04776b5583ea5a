#pragma once

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <string>

#include "reception/tcp_connection.h"

namespace orv {

class cConnections;

// A connection of the receiver. Qt's sockets make the connection (host
// lookup and connect for client connections, accept for the data
// connection of server mode); the connected socket is then served here on
// its descriptor, so that the receiver alone decides when to read and when
// to close. Its events go to the connections' On* handlers: data arrival
// with its receive buffer number, and for client connections connected and
// closed (an error counts as closed, reported once per attempt). Connected
// sockets send without delay and probe an idle peer (TCP keep-alive), so
// that a vanished peer ends the connection as an error.
//
// Flow: at most kReadChunk bytes are taken from the socket at a time, and
// nothing more while lines of the last read wait for their slice or while
// kMaxUnsent bytes of replies wait to be sent (a peer that does not read its
// replies); the system's buffers then fill and TCP holds the peer back.
// Nothing received is dropped.
//
// A peer that ends its sending (a close, or a half-close while it waits for
// its replies) ends the connection only once every line it sent has been
// handled and its replies have been handed to the system. A close leaves
// gracefully: replies the system could not take yet still leave, for at
// most kLingerMilliseconds, after which the socket is dropped.
class cQtTcpConnection final : public QObject, public TcpConnection {
  Q_OBJECT
 public:
  static constexpr int kKeepAliveIdleSeconds = 30;
  static constexpr int kKeepAliveIntervalSeconds = 10;
  static constexpr int kKeepAliveProbes = 3;
  static constexpr qint64 kReadChunk = 64 * 1024;
  static constexpr qint64 kMaxUnsent = 1024 * 1024;
  static constexpr int kLingerMilliseconds = 10000;
  // Closed sockets of one connection still sending at once; beyond it a
  // close drops its rest.
  static constexpr int kMaxLingering = 16;

  cQtTcpConnection(int buffer, QObject* parent = nullptr);
  ~cQtTcpConnection() override;

  void Bind(cConnections* connections) { m_Connections = connections; }
  // The data connection takes an accepted socket.
  void Adopt(QTcpSocket* socket);

  bool Send(std::string_view bytes) override;
  void Flush() override;
  void Close() override;
  void Connect() override;
  bool IsConnected() const override;
  void SetRemote(const std::string& host, int32_t port) override;
  std::string RemoteHost() const override;
  int32_t RemotePort() const override;
  // The socket's descriptor, -1 without one (for checks of its options).
  qintptr Descriptor() const { return m_Fd; }

 private:
  // Takes over a connected Qt socket's descriptor and lets the Qt socket go.
  void TakeOver(QTcpSocket* socket);
  void OnReadable();
  void OnWritable();
  // Hands waiting bytes to the system as far as it takes them; a broken
  // link marks the connection broken.
  void SendWaiting();
  // Handles one slice (the backlog's next, or a new read), sends its
  // replies and schedules the next turn while there is more to do.
  void Pump();
  bool CanRead() const;
  void ScheduleMore();
  void OnConnected();
  void OnEnded();
  std::size_t Unsent() const { return m_Unsent.size() - m_SentUpTo; }

  int m_Buffer;
  cConnections* m_Connections = nullptr;
  // A client connection being made.
  QPointer<QTcpSocket> m_Connecting;
  int m_Fd = -1;
  std::unique_ptr<QSocketNotifier> m_ReadNotifier;
  std::unique_ptr<QSocketNotifier> m_WriteNotifier;
  std::unique_ptr<char[]> m_ReadBuffer;
  // Bytes received before the take-over, handed on as the first arrival.
  std::string m_Early;
  std::string m_Unsent;
  std::size_t m_SentUpTo = 0;
  bool m_Readable = false;
  bool m_ReadEnded = false;
  bool m_Broken = false;
  std::string m_Host;
  int32_t m_Port = 0;
  std::string m_PeerHost;
  int32_t m_PeerPort = 0;
  bool m_EndReported = false;
  bool m_PumpScheduled = false;
  // Closes still sending; shared with them, as they may outlive this.
  std::shared_ptr<int> m_Lingering = std::make_shared<int>(0);
};

// The listening socket of server mode.
class cQtTcpListener final : public QObject, public TcpListener {
  Q_OBJECT
 public:
  cQtTcpListener(cQtTcpConnection& data, QObject* parent = nullptr);
  void Bind(cConnections* connections) { m_Connections = connections; }
  bool Listen(int32_t port) override;
  bool AcceptPending() override;

 private:
  void OnNewConnection();

  QTcpServer m_Server;
  cQtTcpConnection& m_Data;
  cConnections* m_Connections = nullptr;
};

}  // namespace orv
