#pragma once

#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <string>

#include "reception/tcp_connection.h"

namespace orv {

class cConnections;

// A connection of the receiver on a QTcpSocket. Its events go to the
// connections' On* handlers: data arrival with its receive buffer number, and
// for client connections connected and closed (an error counts as closed,
// reported once per attempt). The data connection of server mode gets its
// socket from the listener; its close is reported the same way. Connected
// sockets send without delay and probe an idle peer (TCP keep-alive), so
// that a vanished peer ends the connection as an error.
//
// Flow: at most kReadChunk bytes are taken from the socket at a time, and
// nothing more while lines of the last read wait for their slice or while
// kMaxUnsent bytes of replies wait to be sent (a peer that does not read its
// replies); the system's buffers then fill and TCP holds the peer back.
// Nothing received is dropped.
class cQtTcpConnection final : public QObject, public TcpConnection {
  Q_OBJECT
 public:
  static constexpr int kKeepAliveIdleSeconds = 30;
  static constexpr int kKeepAliveIntervalSeconds = 10;
  static constexpr int kKeepAliveProbes = 3;
  static constexpr qint64 kReadChunk = 64 * 1024;
  static constexpr qint64 kMaxUnsent = 1024 * 1024;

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
  qintptr Descriptor() const { return m_Socket ? m_Socket->socketDescriptor() : -1; }

 private:
  void Attach(QTcpSocket* socket);
  void OnReadyRead();
  // Handles one slice (the backlog's next, or a new read), sends its
  // replies and schedules the next turn while there is more to do.
  void Pump();
  bool CanRead() const;
  void ScheduleMore();
  void OnConnected();
  void OnEnded();

  int m_Buffer;
  cConnections* m_Connections = nullptr;
  QPointer<QTcpSocket> m_Socket;
  std::string m_Host;
  int32_t m_Port = 0;
  bool m_EndReported = false;
  bool m_PumpScheduled = false;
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
