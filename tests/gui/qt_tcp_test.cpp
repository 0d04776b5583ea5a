#include "shell/qt/qt_tcp.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

namespace orv {
namespace {

bool WaitFor(const std::function<bool()>& condition) {
  QDeadlineTimer deadline(60000);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

int Option(qintptr fd, int level, int name) {
  int value = -1;
  socklen_t size = sizeof value;
  if (::getsockopt(static_cast<int>(fd), level, name, &value, &size) != 0) return -2;
  return value;
}

// Every connection the receiver holds probes an idle peer: about 30 s idle,
// then 10 s apart, 3 probes.
void ExpectKeepAlive(qintptr fd) {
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
  ASSERT_TRUE(WaitFor([&] { return client.IsConnected() && server.hasPendingConnections(); }));
  ExpectKeepAlive(client.Descriptor());

  cQtTcpConnection data(2);
  data.Adopt(server.nextPendingConnection());
  ASSERT_TRUE(data.IsConnected());
  ExpectKeepAlive(data.Descriptor());
  client.Close();
  data.Close();
}

}  // namespace
}  // namespace orv
