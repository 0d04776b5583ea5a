#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "foundation/text_ids.h"
#include "reception/receive_buffer.h"
#include "reception/tcp_connection.h"

namespace orv {

class cDailyLog;
class cTextCatalogue;
class TrafficTrace;

// The receiver's TCP side. In server mode it listens for one sender at a
// time, a new request taking the place of the connection there was; in client
// mode it keeps two connections to alarm servers open, retrying every 30
// seconds. Complete lines go to the line handler in order of arrival, each
// answered before the next is handled. The platform's socket events are
// forwarded to the On* methods on the program's one thread.
//
// An arrival is handled in slices of at most kSliceLines lines: after each
// slice its replies can leave and the event loop serves other events (a new
// connection, the close question, a signal). The platform continues a
// connection with a backlog by ContinueArrival, and reads nothing more from
// it until the backlog is gone, so the lines waiting here stay bounded by
// what one read brings.
class cConnections {
 public:
  enum Mode : int32_t { kServerMode = 0, kClientMode = 1 };
  static constexpr int kDataBuffer = 2;  // receive buffer of the data connection
  static constexpr int32_t kConnectInterval = 1000;
  static constexpr int32_t kReconnectAfter = 30000;
  static constexpr int kSliceLines = 200;

  using LineHandler = std::function<void(TcpConnection&, const std::string& line)>;

  cConnections(TcpConnection& client0, TcpConnection& client1, TcpConnection& data,
               TcpListener& listener, StatusBar& statusBar, const cTextCatalogue& texts,
               cDailyLog& log, TrafficTrace& trace, LineHandler handler);

  // The start-up socket step. False only when server mode cannot listen on
  // its port; the caller then tells the operator (MessageListenFailed) and
  // ends the program.
  bool Open(int32_t socketMode, const std::string& serverAddress, int32_t port);
  std::string ListenFailedText() const;

  // Called before and after the lines of one slice are handled, so that
  // their alarm files reach the disk together, before any of their replies
  // leaves; the slice's replies are then handed to the system, and only after
  // that afterReplies runs (the slow work that the replies must not wait for).
  void SetArrivalHooks(std::function<void()> begin, std::function<void()> end,
                       std::function<void()> afterReplies = nullptr) {
    m_BeginArrival = std::move(begin);
    m_EndArrival = std::move(end);
    m_AfterReplies = std::move(afterReplies);
  }

  // Closes every connection (the program ends); replies queued so far leave
  // as far as the system takes them.
  void CloseAll();

  // Connect timer, every 1,000 ms.
  void ConnectTick();
  void ShowTCPClientState();

  // Socket events. buffer: 0 and 1 the client connections, 2 the data
  // connection.
  // Takes what arrived and handles its first slice.
  void OnDataArrival(int buffer, std::string_view bytes);
  // Handles the next slice of complete lines that wait on buffer.
  void ContinueArrival(int buffer);
  // True when complete lines wait on buffer for their slice.
  bool Backlog(int buffer) const;
  void OnClientConnected(int i);
  void OnClientClosed(int i);  // also the error event
  void OnConnectionRequest();
  void OnDataClosed();  // also the error event

  int32_t Mode() const { return m_Mode; }
  int32_t Port() const { return m_Port; }
  int32_t Countdown(int i) const { return m_Countdown[static_cast<std::size_t>(i)]; }
  std::size_t Pending(int buffer) const;
  // Client mode: a configured client connection is not connected (the tray
  // icon blinks then).
  bool AnyClientDown() const;

 private:
  TcpConnection& Connection(int buffer);
  void LogClient(int i, TextId text);
  void HandleSlice(int buffer);

  std::array<TcpConnection*, 2> m_Clients;
  TcpConnection& m_Data;
  TcpListener& m_Listener;
  StatusBar& m_StatusBar;
  const cTextCatalogue& m_Texts;
  cDailyLog& m_Log;
  TrafficTrace& m_Trace;
  LineHandler m_Handler;
  std::function<void()> m_BeginArrival;
  std::function<void()> m_EndArrival;
  std::function<void()> m_AfterReplies;

  int32_t m_Mode = -1;
  int32_t m_Port = 0;
  std::array<cReceiveBuffer, 3> m_Buffers;
  std::array<int32_t, 2> m_Countdown{0, 0};
};

}  // namespace orv
