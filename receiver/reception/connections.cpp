/*
 * Feeds received bytes into one buffer per connection, takes complete lines from it and passes
 * each to the handler, flushing the replies once per slice. Open comes first: it stores the mode
 * that ConnectTick and AnyClientDown test and, in client mode, gives both clients their remote
 * addresses. OnDataArrival and ContinueArrival both end in HandleSlice, which brackets the lines
 * with the arrival hooks. Buffers 0 and 1 belong to the clients with the same index, kDataBuffer
 * to the data connection.
 */
#include "reception/connections.h"

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "foundation/catalogue.h"
#include "foundation/daily_log.h"
#include "foundation/numbers.h"
#include "foundation/strings.h"
#include "reception/traffic_trace.h"

namespace orv {

namespace {

// ORV_TRACE_SLICES=<microseconds>: every slice that takes longer, from its
// first line to its replies handed to the system, is written to the error
// output with the time of each step and the processor time the thread got
// meanwhile (a slice whose processor time is far below its time waited
// for the machine, not for the receiver's own work).
long SliceTraceThreshold() {
  static const long threshold = [] {
    // The environment is read once, at the first slice; a later change has no effect. An unset or
    // non-numeric value gives 0, which turns the measuring off.
    const char* value = std::getenv("ORV_TRACE_SLICES");
    return value != nullptr ? std::strtol(value, nullptr, 10) : 0L;
  }();
  return threshold;
}

// Taken from the steady clock, so setting the system time cannot distort a measured span.
int64_t NowMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int64_t ThreadCpuMicroseconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  // Seconds and nanoseconds are joined into microseconds: 2 s and 500,000 ns give 2,000,500. The
  // cast comes before the multiplication so that it is done in 64 bits.
  return static_cast<int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

}  // namespace

cConnections::cConnections(TcpConnection& client0, TcpConnection& client1, TcpConnection& data,
                           TcpListener& listener, StatusBar& statusBar, const cTextCatalogue& texts,
                           cDailyLog& log, TrafficTrace& trace, LineHandler handler)
    : m_Clients{&client0, &client1},
      m_Data(data),
      m_Listener(listener),
      m_StatusBar(statusBar),
      m_Texts(texts),
      m_Log(log),
      m_Trace(trace),
      m_Handler(std::move(handler)) {}

bool cConnections::Open(int32_t socketMode, const std::string& serverAddress, int32_t port) {
  m_Mode = socketMode;
  // Stored before the range check, so that ListenFailedText can name a port that was refused.
  m_Port = port;
  if (socketMode == kServerMode) {
    // Port 0 would listen on a port the system picks, where no sender looks
    // (a value that is not a number reads as 0); a port beyond 16 bits would
    // wrap to another.
    if (port < 1 || port > 65535 || !m_Listener.Listen(port)) return false;
    m_Log.WriteLog(m_Texts.GetText(TextId::kListeningOnPort) + " " + std::to_string(port) + " " +
                   m_Texts.GetText(TextId::kServerMode));
    m_StatusBar.SetVisible(false);
  } else if (socketMode == kClientMode) {
    // The address list is split at the comma, then each entry at the colon: "alpha:4001,beta:4002"
    // gives client 1 the host beta and port 4002. Nothing connects here; the first ConnectTick
    // does that.
    for (int16_t i = 0; i < 2; ++i) {
      const std::string address = GetField(serverAddress, i, ",");
      const std::string host = GetField(address, 0, ":");
      const int32_t remotePort = ToInt32(GetField(address, 1, ":"));
      m_Clients[static_cast<std::size_t>(i)]->SetRemote(host, remotePort);
    }
    ShowTCPClientState();
    m_StatusBar.SetPanelToolTip(1, m_Texts.GetText(TextId::kAlarmServer1));
    m_StatusBar.SetPanelToolTip(2, m_Texts.GetText(TextId::kAlarmServer2));
    m_StatusBar.SetVisible(true);
  }
  // A mode that is neither server nor client also ends here with true, having opened nothing.
  return true;
}

std::string cConnections::ListenFailedText() const {
  return m_Texts.GetText(TextId::kListenFailedBefore) + " (" + std::to_string(m_Port) + ") " +
         m_Texts.GetText(TextId::kListenFailedAfter);
}

void cConnections::CloseAll() {
  for (TcpConnection* client : m_Clients) client->Close();
  m_Data.Close();
  // Without this, complete lines still waiting could be handled by a later ContinueArrival, after
  // their connection was closed.
  for (cReceiveBuffer& buffer : m_Buffers) buffer.Clear();
}

void cConnections::ConnectTick() {
  if (m_Mode != kClientMode) return;
  for (std::size_t i = 0; i < 2; ++i) {
    TcpConnection& client = *m_Clients[i];
    // A client without a configured host is never tried.
    if (client.RemoteHost().empty()) continue;
    if (client.IsConnected()) {
      // The countdown is kept full while connected, so a dropped connection is first retried after
      // the whole wait, not at the next tick.
      m_Countdown[i] = kReconnectAfter;
      continue;
    }
    // The countdown starts at 0, so the first tick brings it to -1000 and connects at once. After
    // that, 30 ticks of 1000 take it from 30000 to 0 for the next try.
    m_Countdown[i] -= kConnectInterval;
    if (m_Countdown[i] <= 0) {
      // An attempt still pending from the last try is given up before a new one starts.
      client.Close();
      client.Connect();
      m_Countdown[i] = kReconnectAfter;
    }
  }
}

void cConnections::ShowTCPClientState() {
  for (std::size_t i = 0; i < 2; ++i) {
    const TcpConnection& client = *m_Clients[i];
    // Clients 0 and 1 show in panels 1 and 2, the same panels that got their tool tips in Open.
    m_StatusBar.SetPanelText(
        static_cast<int>(i) + 1,
        client.RemoteHost() + ":" + std::to_string(client.RemotePort()) + " - " +
            m_Texts.GetText(client.IsConnected() ? TextId::kConnected : TextId::kNotConnected));
  }
}

// Expects an index from 0 to kDataBuffer; the public entry points check the range before
// HandleSlice gets here.
TcpConnection& cConnections::Connection(int buffer) {
  return buffer == kDataBuffer ? m_Data : *m_Clients[static_cast<std::size_t>(buffer)];
}

void cConnections::OnDataArrival(int buffer, std::string_view bytes) {
  if (buffer < 0 || buffer > kDataBuffer) return;
  // The trace gets the bytes as they were read, before they are cut into lines, so a line may be
  // spread over several entries.
  if (m_Trace.IsTracing() && !bytes.empty()) m_Trace.AddDebugEntry(bytes, kTraceFromSender);
  m_Buffers[static_cast<std::size_t>(buffer)].Append(bytes);
  HandleSlice(buffer);
}

void cConnections::ContinueArrival(int buffer) {
  if (buffer < 0 || buffer > kDataBuffer) return;
  HandleSlice(buffer);
}

bool cConnections::Backlog(int buffer) const {
  if (buffer < 0 || buffer > kDataBuffer) return false;
  return m_Buffers[static_cast<std::size_t>(buffer)].HasLine();
}

// Handles at most kSliceLines lines and leaves the rest in the buffer, where Backlog reports them:
// 450 waiting lines take three calls, of 200, 200 and 50.
void cConnections::HandleSlice(int buffer) {
  cReceiveBuffer& received = m_Buffers[static_cast<std::size_t>(buffer)];
  TcpConnection& connection = Connection(buffer);
  std::string line;
  bool begun = false;
  int handled = 0;
  const long traceAbove = SliceTraceThreshold();
  const int64_t start = traceAbove > 0 ? NowMicroseconds() : 0;
  const int64_t startCpu = traceAbove > 0 ? ThreadCpuMicroseconds() : 0;
  int64_t linesDone = 0;
  int64_t filesDone = 0;
  for (; handled < kSliceLines; ++handled) {
    const cReceiveBuffer::Result result = received.NextLine(line);
    if (result == cReceiveBuffer::Result::kNoLine) break;
    if (result == cReceiveBuffer::Result::kOverflow) {
      // A peer that never ends its line is cut off; what it sent is dropped.
      // The lines before it are settled first, so that their replies can
      // still leave with the close.
      if (begun && m_EndArrival) m_EndArrival();
      // Marks the lines as settled, so that the block after the loop neither runs the end hook a
      // second time nor flushes the closed connection.
      begun = false;
      m_Log.WriteLog(connection.RemoteHost() + ":" + std::to_string(connection.RemotePort()) + " " +
                     m_Texts.GetText(TextId::kLineTooLong));
      connection.Close();
      // The status bar shows only the two clients, so closing the data connection changes nothing
      // there.
      if (buffer != kDataBuffer) {
        ShowTCPClientState();
      }
      break;
    }
    // The begin hook waits for the first complete line; an arrival that brings only part of a line
    // runs no hooks at all.
    if (!begun && m_BeginArrival) m_BeginArrival();
    begun = true;
    m_Handler(connection, line);
  }
  if (begun) {
    if (traceAbove > 0) linesDone = NowMicroseconds();
    // The end hook must stay ahead of Flush: a reply may leave only once the alarm files of its
    // line are written.
    if (m_EndArrival) m_EndArrival();
    if (traceAbove > 0) filesDone = NowMicroseconds();
    connection.Flush();
    if (traceAbove > 0) {
      const int64_t end = NowMicroseconds();
      if (end - start > traceAbove) {
        std::fprintf(
            stderr,
            "slice: %d lines, %lld us: lines %lld, files and log %lld, replies %lld; "
            "processor %lld us\n",
            handled, static_cast<long long>(end - start), static_cast<long long>(linesDone - start),
            static_cast<long long>(filesDone - linesDone), static_cast<long long>(end - filesDone),
            static_cast<long long>(ThreadCpuMicroseconds() - startCpu));
      }
    }
  }
  // Tests handled rather than begun, so this also runs when an overlong line ended the slice after
  // some good ones.
  if (handled > 0 && m_AfterReplies) m_AfterReplies();
}

void cConnections::LogClient(int i, TextId text) {
  const TcpConnection& client = *m_Clients[static_cast<std::size_t>(i)];
  m_Log.WriteLog(m_Texts.GetText(i == 0 ? TextId::kAlarmServer1 : TextId::kAlarmServer2) + " " +
                 client.RemoteHost() + ":" + std::to_string(client.RemotePort()) + " " +
                 m_Texts.GetText(text));
}

void cConnections::OnClientConnected(int i) {
  if (i < 0 || i > 1) return;
  ShowTCPClientState();
  LogClient(i, TextId::kConnected);
}

void cConnections::OnClientClosed(int i) {
  if (i < 0 || i > 1) return;
  m_Clients[static_cast<std::size_t>(i)]->Close();
  ShowTCPClientState();
  // Half a line left from the old connection would otherwise be joined to the first bytes of the
  // next one.
  m_Buffers[static_cast<std::size_t>(i)].Clear();
  LogClient(i, TextId::kNotConnected);
}

void cConnections::OnConnectionRequest() {
  // One sender at a time: the newcomer takes the place of the connection
  // there was, and the unfinished line of the old one is dropped.
  m_Data.Close();
  m_Buffers[kDataBuffer].Clear();
  m_Listener.AcceptPending();
}

void cConnections::OnDataClosed() { m_Data.Close(); }

std::size_t cConnections::Pending(int buffer) const {
  return m_Buffers[static_cast<std::size_t>(buffer)].Pending();
}

bool cConnections::AnyClientDown() const {
  if (m_Mode != kClientMode) return false;
  for (const TcpConnection* client : m_Clients) {
    // A client without a host is not in use and does not count as down.
    if (!client->RemoteHost().empty() && !client->IsConnected()) return true;
  }
  return false;
}

}  // namespace orv
