/*
 * Checks the receiver's TCP connection over real loopback sockets: the keep-alive options on both
 * the connecting and the accepting side, and that closing does not lose data still queued. The
 * tests turn the event loop through WaitFor, since the Qt sockets only progress there.
 */
#include "shell/qt/qt_tcp.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <cerrno>
#include <functional>
#include <string>

namespace orv {
namespace {

// The condition is tested before the deadline and again after each turn, so it may do work itself,
// as the reading peer does below.
bool WaitFor(const std::function<bool()>& condition) {
  QDeadlineTimer deadline(60000);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

int Option(qintptr fd, int level, int name) {
  // -2 marks a failed call.
  int value = -1;
  socklen_t size = sizeof value;
  if (::getsockopt(static_cast<int>(fd), level, name, &value, &size) != 0) return -2;
  return value;
}

// Every connection the receiver holds probes an idle peer: about 30 s idle,
// then 10 s apart, 3 probes.
void ExpectKeepAlive(qintptr fd) {
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_GE(fd, 0);
  EXPECT_NE(Option(fd, SOL_SOCKET, SO_KEEPALIVE), 0);
  EXPECT_EQ(Option(fd, IPPROTO_TCP, TCP_KEEPIDLE), 30);
  EXPECT_EQ(Option(fd, IPPROTO_TCP, TCP_KEEPINTVL), 10);
  EXPECT_EQ(Option(fd, IPPROTO_TCP, TCP_KEEPCNT), 3);
  EXPECT_NE(Option(fd, IPPROTO_TCP, TCP_NODELAY), 0);
}

TEST(QtTcp, ClientAndAcceptedConnectionsUseKeepAlive) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));

  cQtTcpConnection client(0);
  client.SetRemote("127.0.0.1", server.serverPort());
  client.Connect();
  // Both ends are awaited, because the client may be connected before the server has taken the
  // connection in.
  ASSERT_TRUE(WaitFor([&] { return client.IsConnected() && server.hasPendingConnections(); }));
  ExpectKeepAlive(client.Descriptor());

  cQtTcpConnection data(2);
  data.Adopt(server.nextPendingConnection());
  ASSERT_TRUE(data.IsConnected());
  ExpectKeepAlive(data.Descriptor());
  client.Close();
  data.Close();
}

// A listening socket of the test's own on 127.0.0.1, whose accepted
// connections take little at a time.
class SlowPeer {
 public:
  SlowPeer() {
    m_Listen = ::socket(AF_INET, SOCK_STREAM, 0);
    // Set before listen, so that accepted connections inherit the small receive buffer.
    const int small = 4096;
    ::setsockopt(m_Listen, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_Listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_Listen, 1);
    // The port was left at 0 for the system to choose; getsockname tells which one it took.
    socklen_t size = sizeof address;
    ::getsockname(m_Listen, reinterpret_cast<sockaddr*>(&address), &size);
    m_Port = ntohs(address.sin_port);
  }
  ~SlowPeer() {
    if (m_Fd >= 0) ::close(m_Fd);
    ::close(m_Listen);
  }
  int Port() const { return m_Port; }
  bool Accept() {
    // Blocks until a connection is there, so the test calls it once the client is connected.
    m_Fd = ::accept(m_Listen, nullptr, nullptr);
    return m_Fd >= 0;
  }
  // Reads what has come; true once the connection has ended.
  bool ReadSome(std::string& into) {
    char chunk[4096];
    for (;;) {
      const ssize_t got = ::recv(m_Fd, chunk, sizeof chunk, MSG_DONTWAIT);
      if (got == 0) return true;
      // "Nothing there yet" means not ended; any other error counts as the end.
      if (got < 0) return errno != EAGAIN && errno != EWOULDBLOCK;
      into.append(chunk, static_cast<std::size_t>(got));
    }
  }

 private:
  int m_Listen = -1;
  int m_Fd = -1;
  int m_Port = 0;
};

// Replies the system could not take before the close still reach a peer
// that reads slowly, in full and in order, and the connection then ends.
TEST(QtTcp, ACloseStillDeliversWhatThePeerHasNotTakenYet) {
  SlowPeer peer;
  cQtTcpConnection client(0);
  client.SetRemote("127.0.0.1", peer.Port());
  client.Connect();
  ASSERT_TRUE(WaitFor([&] { return client.IsConnected(); }));
  ASSERT_TRUE(peer.Accept());
  // With small buffers on both sides the system takes only part of the data, and the rest still
  // waits in the program at Close.
  const int small = 4096;
  ::setsockopt(static_cast<int>(client.Descriptor()), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);

  std::string sent;
  // Running numbers make lost or swapped pieces show up in the comparison.
  for (int i = 0; sent.size() < 256 * 1024; ++i) sent += std::to_string(i) + ",";
  ASSERT_TRUE(client.Send(sent));
  client.Flush();
  client.Close();
  // The connection counts as closed at once, though its data is still on the way.
  EXPECT_FALSE(client.IsConnected());

  std::string received;
  EXPECT_TRUE(WaitFor([&] { return peer.ReadSome(received); }));
  EXPECT_EQ(received.size(), sent.size());
  // Compared as a bool so that a failure does not print both long strings.
  EXPECT_TRUE(received == sent);
}

}  // namespace
}  // namespace orv
