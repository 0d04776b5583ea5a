/*
 * Drives cConnections by hand, with fakes in place of the sockets, the listener, the status bar
 * and the traffic trace. A test opens a mode, then plays the timer and the socket events through
 * ConnectTick, OnDataArrival and the like, and reads back what the fakes recorded. Connection
 * indexes 0 and 1 are the two clients, 2 is the data connection of an accepted sender. Complete
 * lines reach a handler that stores them in handled, and hook tests use the size of that list to
 * tell when a hook ran.
 */
#include "reception/connections.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reception/receive_buffer.h"
#include "reception_fakes.h"

namespace orv {
namespace {

using test::FakeTcpConnection;

// Members are initialised in the order of their declaration. connections takes references to the
// fakes and to env, and its handler writes to handled, so it stays last: it is built after them
// and destroyed before them.
class ConnectionsTest : public ::testing::Test {
 protected:
  ConnectionsTest()
      : env({TextId::kListenFailedBefore, TextId::kListenFailedAfter, TextId::kListeningOnPort,
             TextId::kServerMode, TextId::kAlarmServer1, TextId::kAlarmServer2, TextId::kConnected,
             TextId::kNotConnected, TextId::kLineTooLong}),
        connections(
            client0, client1, data, listener, statusBar, env.texts, env.log, trace,
            [this](TcpConnection& c, const std::string& line) { handled.emplace_back(&c, line); }) {
    client0.connected = client1.connected = false;
  }

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const auto& h : handled) lines.push_back(h.second);
    return lines;
  }

  test::LoggedFolder env;
  FakeTcpConnection client0, client1, data;
  test::FakeTcpListener listener;
  test::FakeStatusBar statusBar;
  test::FakeTrafficTrace trace;
  std::vector<std::pair<TcpConnection*, std::string>> handled;
  cConnections connections;
};

TEST_F(ConnectionsTest, ServerModeListensLogsAndHidesTheStatusBar) {
  ASSERT_TRUE(connections.Open(cConnections::kServerMode, "", 12411));
  EXPECT_EQ(listener.port, 12411);
  // The fake bar holds 0 once hidden and 1 once shown; -1 means that nothing has set it, as the
  // test of the other modes expects.
  EXPECT_EQ(statusBar.visible, 0);
  EXPECT_EQ(env.LogLines(), std::vector<std::string>{test::Shown(TextId::kListeningOnPort) +
                                                     " 12411 " + test::Shown(TextId::kServerMode)});
}

TEST_F(ConnectionsTest, ListenFailureIsReportedWithThePort) {
  listener.listenResult = false;
  EXPECT_FALSE(connections.Open(cConnections::kServerMode, "", 80));
  EXPECT_EQ(connections.ListenFailedText(), test::Shown(TextId::kListenFailedBefore) + " (80) " +
                                                test::Shown(TextId::kListenFailedAfter));
  EXPECT_TRUE(env.LogLines().empty());
}

// A server port no sender can reach ends start-up like a port in use,
// without asking the system to listen on it.
TEST_F(ConnectionsTest, ServerPortOutsideOneTo65535CannotBeUsed) {
  for (int32_t port : {0, -1, 65536, 2147483647}) {
    listener.port = -1;
    EXPECT_FALSE(connections.Open(cConnections::kServerMode, "", port)) << port;
    EXPECT_EQ(listener.port, -1) << port;
    // Shown gives a text id as its number in brackets, so port 0 reads "[10015] (0) [10016]". The
    // refused port appears just as it was passed.
    EXPECT_EQ(connections.ListenFailedText(), "[10015] (" + std::to_string(port) + ") [10016]");
  }
  EXPECT_TRUE(env.LogLines().empty());
  // 65535 is the last usable port. A failed Open does not stop a later one on the same object.
  EXPECT_TRUE(connections.Open(cConnections::kServerMode, "", 65535));
}

TEST_F(ConnectionsTest, ClientModeSetsAddressesAndShowsTheirState) {
  ASSERT_TRUE(connections.Open(cConnections::kClientMode, "srv1:12411", 0));
  EXPECT_EQ(client0.host, "srv1");
  EXPECT_EQ(client0.port, 12411);
  // Only one address is given, so the second client gets an empty host and port 0, which panel 2
  // shows as ":0".
  EXPECT_EQ(client1.host, "");
  EXPECT_EQ(statusBar.texts[1], "srv1:12411 - " + test::Shown(TextId::kNotConnected));
  EXPECT_EQ(statusBar.texts[2], ":0 - " + test::Shown(TextId::kNotConnected));
  EXPECT_EQ(statusBar.tips[1], test::Shown(TextId::kAlarmServer1));
  EXPECT_EQ(statusBar.tips[2], test::Shown(TextId::kAlarmServer2));
  EXPECT_EQ(statusBar.visible, 1);
  EXPECT_EQ(client0.connects, 0) << "the first timer tick connects, not the start-up";
  EXPECT_TRUE(connections.AnyClientDown());
}

TEST_F(ConnectionsTest, AddressWithoutPortGivesPortZero) {
  // The comma parts the two clients. "a" has no colon and "x" is no number, so both ports become 0
  // while the hosts are still set.
  connections.Open(cConnections::kClientMode, "a,b:x", 0);
  EXPECT_EQ(client0.host, "a");
  EXPECT_EQ(client0.port, 0);
  EXPECT_EQ(client1.host, "b");
  EXPECT_EQ(client1.port, 0);
}

TEST_F(ConnectionsTest, ConnectTimerConnectsAtOnceThenEveryThirtySeconds) {
  connections.Open(cConnections::kClientMode, "srv1:1", 0);
  connections.ConnectTick();
  EXPECT_EQ(client0.connects, 1);
  EXPECT_EQ(client1.connects, 0) << "no address, never touched";
  // The countdown starts out expired, so tick 1 connected. Ticks 2 to 30 only count, and tick 31
  // connects again.
  for (int i = 0; i < 29; ++i) connections.ConnectTick();
  EXPECT_EQ(client0.connects, 1);
  connections.ConnectTick();
  EXPECT_EQ(client0.connects, 2);

  // Held at 30,000 while connected; a break is retried 30 ticks later.
  client0.connected = true;
  for (int i = 0; i < 100; ++i) connections.ConnectTick();
  // A hundred ticks would have run the countdown out three times over; it reads full because it
  // does not run while connected. A break therefore begins with a whole wait.
  EXPECT_EQ(connections.Countdown(0), cConnections::kReconnectAfter);
  client0.connected = false;
  for (int i = 0; i < 29; ++i) connections.ConnectTick();
  EXPECT_EQ(client0.connects, 2);
  connections.ConnectTick();
  EXPECT_EQ(client0.connects, 3);
}

TEST_F(ConnectionsTest, OtherModesUseNoSocket) {
  // 2 is neither the server nor the client mode. Open still succeeds, and AnyClientDown stays
  // false although client0 is not connected.
  ASSERT_TRUE(connections.Open(2, "srv1:1", 12411));
  connections.ConnectTick();
  EXPECT_EQ(listener.port, -1);
  EXPECT_EQ(client0.connects, 0);
  EXPECT_EQ(statusBar.visible, -1);
  EXPECT_FALSE(connections.AnyClientDown());
}

TEST_F(ConnectionsTest, ClientEventsAreLoggedAndShown) {
  connections.Open(cConnections::kClientMode, "srv1:5,srv2:6", 0);
  client1.connected = true;
  connections.OnClientConnected(1);
  EXPECT_EQ(statusBar.texts[2], "srv2:6 - " + test::Shown(TextId::kConnected));
  // Text without a line end must not outlive its connection. Were it kept, the next connection's
  // first line would begin with "unfinished".
  connections.OnDataArrival(1, "unfinished");
  client1.connected = false;
  connections.OnClientClosed(1);
  EXPECT_EQ(statusBar.texts[2], "srv2:6 - " + test::Shown(TextId::kNotConnected));
  EXPECT_EQ(connections.Pending(1), 0u);
  EXPECT_EQ(client1.closes, 1);
  EXPECT_EQ(
      env.LogLines(),
      (std::vector<std::string>{
          test::Shown(TextId::kAlarmServer2) + " srv2:6 " + test::Shown(TextId::kConnected),
          test::Shown(TextId::kAlarmServer2) + " srv2:6 " + test::Shown(TextId::kNotConnected)}));
}

TEST_F(ConnectionsTest, LinesGoToTheHandlerInOrderWithTheirConnection) {
  connections.Open(cConnections::kServerMode, "", 1);
  // A CR LF pair split over two arrivals still ends one line, and the CR does not reach the
  // handler.
  connections.OnDataArrival(2, "first\r");
  connections.OnDataArrival(2, "\nsec");
  // Arrives while connection 2 holds "sec". Each connection has its own buffer, so this line
  // completes at once and the next arrival still makes "second".
  connections.OnDataArrival(0, "from client 0\n");
  connections.OnDataArrival(2, "ond\nthird\n\n");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"first", "from client 0", "second", "third", ""}));
  EXPECT_EQ(handled[0].first, &data);
  EXPECT_EQ(handled[1].first, &client0);
}

TEST_F(ConnectionsTest, ALongArrivalIsHandledInSlicesEachSettledOnItsOwn) {
  connections.Open(cConnections::kServerMode, "", 1);
  std::vector<std::string> events;
  connections.SetArrivalHooks([&] { events.push_back("begin@" + std::to_string(handled.size())); },
                              [&] { events.push_back("end@" + std::to_string(handled.size())); });
  const int slice = cConnections::kSliceLines;
  std::string burst;
  for (int i = 0; i < 2 * slice + 5; ++i) burst += "line " + std::to_string(i) + "\n";
  burst += "unfinis";

  // One call handles at most kSliceLines lines and leaves the rest as backlog; the caller goes on
  // with ContinueArrival while Backlog is true. The burst makes two full slices and one of five
  // lines.
  connections.OnDataArrival(2, burst);
  EXPECT_EQ(handled.size(), static_cast<std::size_t>(slice));
  EXPECT_TRUE(connections.Backlog(2));
  connections.ContinueArrival(2);
  EXPECT_EQ(handled.size(), static_cast<std::size_t>(2 * slice));
  EXPECT_TRUE(connections.Backlog(2));
  connections.ContinueArrival(2);
  EXPECT_EQ(handled.size(), static_cast<std::size_t>(2 * slice + 5));
  EXPECT_FALSE(connections.Backlog(2)) << "an unfinished line is no backlog";
  // With no backlog the call handles nothing, and the expected events hold no fourth begin.
  connections.ContinueArrival(2);
  EXPECT_EQ(handled.size(), static_cast<std::size_t>(2 * slice + 5));

  const std::vector<std::string> expected{"begin@0",
                                          "end@" + std::to_string(slice),
                                          "begin@" + std::to_string(slice),
                                          "end@" + std::to_string(2 * slice),
                                          "begin@" + std::to_string(2 * slice),
                                          "end@" + std::to_string(2 * slice + 5)};
  EXPECT_EQ(events, expected);
  // The tail "unfinis" stayed in the buffer through all slices and is joined with this arrival.
  connections.OnDataArrival(2, "hed\n");
  EXPECT_EQ(handled.back().second, "unfinished");
  EXPECT_EQ(handled[static_cast<std::size_t>(slice)].second, "line " + std::to_string(slice));
}

TEST_F(ConnectionsTest, AnEndlessLineAfterABacklogIsFoundInItsSlice) {
  connections.Open(cConnections::kServerMode, "", 1);
  std::string burst;
  // One line more than a slice, then a tail one byte over the cap. The first slice stops before
  // the last complete line and so does not reach the tail.
  for (int i = 0; i < cConnections::kSliceLines + 1; ++i) burst += "x\n";
  connections.OnDataArrival(2, burst + std::string(cReceiveBuffer::kMaxLineLength + 1, 'y'));
  EXPECT_EQ(data.closes, 0);
  EXPECT_TRUE(connections.Backlog(2));
  // Handles the remaining line first, then finds the overlong tail and closes. The rest is
  // dropped, so no backlog remains.
  connections.ContinueArrival(2);
  EXPECT_EQ(data.closes, 1);
  EXPECT_EQ(handled.size(), static_cast<std::size_t>(cConnections::kSliceLines + 1));
  EXPECT_FALSE(connections.Backlog(2));
}

TEST_F(ConnectionsTest, NewSenderReplacesTheOldAndItsUnfinishedLine) {
  connections.Open(cConnections::kServerMode, "", 1);
  connections.OnDataArrival(2, "half a li");
  // The pending "half a li" belongs to the sender being replaced. If it were not dropped here, the
  // new sender's "ne" would complete it to "half a line".
  connections.OnConnectionRequest();
  EXPECT_EQ(data.closes, 1);
  EXPECT_EQ(listener.accepts, 1);
  connections.OnDataArrival(2, "ne\n");
  EXPECT_EQ(Lines(), std::vector<std::string>{"ne"});
}

TEST_F(ConnectionsTest, TracesWhatArrivesOnlyWhileTracing) {
  connections.Open(cConnections::kServerMode, "", 1);
  connections.OnDataArrival(2, "a\n");
  EXPECT_TRUE(trace.entries.empty());
  trace.tracing = true;
  connections.OnDataArrival(2, "b\r\n");
  ASSERT_EQ(trace.entries.size(), 1u);
  EXPECT_EQ(trace.entries[0].first, kTraceFromSender);
  EXPECT_EQ(trace.entries[0].second, "b\r\n");
}

TEST_F(ConnectionsTest, EndlessLineClosesTheConnectionOnce) {
  connections.Open(cConnections::kServerMode, "", 1);
  data.host = "10.0.0.9";
  data.port = 4000;
  connections.OnDataArrival(2, "ok\n");
  // Four chunks make the cap exactly only if kMaxLineLength is divisible by four. With another cap
  // the single byte sent after them might not cross it.
  const std::string chunk(cReceiveBuffer::kMaxLineLength / 4, 'x');
  for (int i = 0; i < 4; ++i) connections.OnDataArrival(2, chunk);
  EXPECT_EQ(data.closes, 0) << "a line of the cap exactly is still a line";
  connections.OnDataArrival(2, "x");
  EXPECT_EQ(data.closes, 1);
  EXPECT_EQ(connections.Pending(2), 0u);
  EXPECT_EQ(Lines(), std::vector<std::string>{"ok"});
  const auto log = env.LogLines();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1], "10.0.0.9:4000 " + test::Shown(TextId::kLineTooLong));
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

TEST_F(ConnectionsTest, OneArrivalIsOneBatchAroundItsLines) {
  std::vector<std::string> events;
  connections.SetArrivalHooks([&] { events.push_back("begin"); },
                              [&] { events.push_back("end " + std::to_string(handled.size())); });
  connections.Open(cConnections::kServerMode, "", 1);
  // The first arrival completes two lines and keeps "c". The second completes none, so no hook
  // runs. The third turns "cc" into a line, which gives the batch that ends at 3.
  connections.OnDataArrival(2, "a\nb\nc");
  connections.OnDataArrival(2, "c");
  connections.OnDataArrival(2, "\n");
  EXPECT_EQ(events, (std::vector<std::string>{"begin", "end 2", "begin", "end 3"}));
}

TEST_F(ConnectionsTest, LinesBeforeAnEndlessLineAreSettledBeforeTheClose) {
  std::vector<std::string> events;
  connections.SetArrivalHooks(
      [&] { events.push_back("begin"); },
      [&] { events.push_back("end, closes " + std::to_string(data.closes)); });
  connections.Open(cConnections::kServerMode, "", 1);
  // The end hook still sees 0 closes, so the complete line is settled while the connection is
  // open. The overlong tail starts no batch of its own.
  connections.OnDataArrival(2, "a\n" + std::string(cReceiveBuffer::kMaxLineLength + 1, 'x'));
  EXPECT_EQ(Lines(), std::vector<std::string>{"a"});
  EXPECT_EQ(events, (std::vector<std::string>{"begin", "end, closes 0"}));
  EXPECT_EQ(data.closes, 1);
}

// The hooks run in the order begin, end, after, with the flush of the connection between the last
// two: end sees 0 flushes, after sees 1.
TEST_F(ConnectionsTest, TheSlowWorkOfAnArrivalWaitsUntilItsRepliesAreHandedOn) {
  std::vector<std::string> events;
  connections.SetArrivalHooks(
      [&] { events.push_back("begin"); },
      [&] { events.push_back("end, flushes " + std::to_string(data.flushes)); },
      [&] {
        events.push_back("after, flushes " + std::to_string(data.flushes) + ", lines " +
                         std::to_string(Lines().size()));
      });
  connections.Open(cConnections::kServerMode, "", 1);
  connections.OnDataArrival(2, "a\nb\n");
  connections.OnDataArrival(2, "c");  // no line yet: nothing runs
  EXPECT_EQ(events,
            (std::vector<std::string>{"begin", "end, flushes 0", "after, flushes 1, lines 2"}));
  // An endless line after a complete one: the complete one is settled and
  // answered with the close, then the slow work runs.
  events.clear();
  // The line feed completes the "c" kept from before, which is the third line. The flush count
  // stays at 1, since on this path the close takes the place of the flush.
  connections.OnDataArrival(2, "\n" + std::string(cReceiveBuffer::kMaxLineLength + 1, 'x'));
  EXPECT_EQ(events,
            (std::vector<std::string>{"begin", "end, flushes 1", "after, flushes 1, lines 3"}));
  EXPECT_EQ(data.closes, 1);
}

}  // namespace
}  // namespace orv
