#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

// One TCP connection of the receiver, as the platform's event-driven socket
// gives it. Its events (data arrival, connected, closed, error) reach the
// receiver through cConnections on the program's one thread. No operation
// blocks; none reports an error other than through its result.
class TcpConnection {
 public:
  virtual ~TcpConnection() = default;

  // Queues bytes for sending, exactly as given. False when the connection is
  // not connected; the bytes are then dropped.
  virtual bool Send(std::string_view bytes) = 0;

  // Hands the bytes queued so far to the system, as far as it takes them
  // without waiting. Never blocks; does nothing on a closed connection.
  virtual void Flush() {}

  // Closes the connection (if open) without waiting: the bytes queued so far
  // still leave, for a bounded time, as the peer takes them. Closing a
  // closed connection does nothing.
  virtual void Close() = 0;

  // Starts connecting to the remote host and port set by SetRemote; the
  // outcome arrives later as the connected or the error event.
  virtual void Connect() = 0;

  virtual bool IsConnected() const = 0;

  // Client connections: the address the connect timer uses. Accepted
  // connections report their peer.
  virtual void SetRemote(const std::string& host, int32_t port) = 0;
  virtual std::string RemoteHost() const = 0;
  virtual int32_t RemotePort() const = 0;
};

// The listening socket of server mode. A connection request is reported as
// an event; AcceptPending then takes it into the data connection.
class TcpListener {
 public:
  virtual ~TcpListener() = default;
  // Starts listening on every local address. False when the port is in use
  // or not allowed.
  virtual bool Listen(int32_t port) = 0;
  // Accepts the oldest pending request into the data connection, which must
  // be closed. False when no request is pending.
  virtual bool AcceptPending() = 0;
};

// The main window's status bar, shown only in client mode; panels 1 and 2.
class StatusBar {
 public:
  virtual ~StatusBar() = default;
  virtual void SetPanelText(int panel, const std::string& text) = 0;
  virtual void SetPanelToolTip(int panel, const std::string& text) = 0;
  virtual void SetVisible(bool visible) = 0;
  // A lasting warning to the operator, shown in the status bar whatever
  // the mode (the bar is shown while there is one); empty removes it.
  virtual void SetWarning(const std::string& text) = 0;
};

}  // namespace orv
