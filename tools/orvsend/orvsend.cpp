// orvsend: plays an alarm sender (or, in listen mode, an alarm server) for
// an alarm receiver. See Usage() below.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "orvsend/sender_line.h"

using namespace orvsend;
using Clock = std::chrono::steady_clock;

namespace {

void Usage() {
  std::fputs(
      "usage: orvsend [--host H] [--port P] [--timeout MS] [--crlf] COMMAND ...\n"
      "  alarm SENDER [--status N] [--date D] [--time T] [--check right|wrong|lower]\n"
      "        [C0 [C1 [C2 [C3 [C4 [C5]]]]]]   an alarm line (\\n in a condition: DLE)\n"
      "  keepalive SENDER [--empty]            keep-alive: \"S1\" without body, or no field 1\n"
      "  message SENDER TEXT                   an \"S3\" message\n"
      "  raw TEXT [--no-lf]                    bytes as given (escapes \\n \\r \\t \\xHH)\n"
      "  flood SENDER --count N [--rate PER_S] [--mode pipelined|sequential]\n"
      "        [--connect-retry MS] [--latencies FILE]\n"
      "                                        many alarms; throughput and latencies\n"
      "                                        (each reply's, in order, into FILE)\n"
      "  listen [--count N] [--sender S] [--interval MS] [--connections K]\n"
      "        plays the alarm server: accepts a receiver in client mode, sends N\n"
      "        alarms one at a time, prints the replies, keeps the connection\n"
      "  Replies are printed as 'reply positive|negative|other <bytes>'; a line\n"
      "  that gets none within the timeout prints 'reply none'. Exit status 0 when\n"
      "  every expected reply came and was positive, 1 otherwise, 2 on errors.\n",
      stderr);
}

struct Options {
  std::string host = "127.0.0.1";
  int port = 12411;
  int timeoutMs = 5000;
  bool crlf = false;
};

std::string LineEnd(const Options& o) { return o.crlf ? "\r\n" : "\n"; }

// Tries each address the host name resolves to and returns the first connected socket, which the
// caller must close, or -1. The deadline is checked only after a full pass, so retryMs 0 still
// makes one attempt; a larger value repeats the pass, name lookup included, every 100 ms. This
// lets a flood start before its receiver is listening.
int ConnectTo(const Options& o, int retryMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(retryMs);
  for (;;) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    const std::string port = std::to_string(o.port);
    if (getaddrinfo(o.host.c_str(), port.c_str(), &hints, &res) == 0) {
      for (addrinfo* a = res; a != nullptr; a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd < 0) continue;
        if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
          freeaddrinfo(res);
          const int one = 1;
          // Without this, Nagle's algorithm may hold back a short line while earlier data is
          // unacknowledged, which would show up as receiver latency.
          setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
          return fd;
        }
        close(fd);
      }
      freeaddrinfo(res);
    }
    if (Clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

// send may accept only part of the bytes, so the view shrinks by what was taken until it is empty.
// MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE.
bool SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Replies of the receiver, read in 5-byte units.
class ReplyReader {
 public:
  // Borrows the descriptor; whoever opened it closes it, after the last call to Next.
  explicit ReplyReader(int fd) : m_Fd(fd) {}
  // The next reply, or empty when none came within timeoutMs (or the
  // connection closed; Closed() tells).
  std::string Next(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // TCP keeps no reply boundaries, so surplus bytes wait in m_Buffer. If 12 bytes arrive at
    // once, this call and the next each return 5 without touching the socket, and 2 stay as the
    // start of a third reply.
    while (m_Buffer.size() < 5) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      // The closed flag matters only when fewer than 5 bytes are buffered, so complete replies
      // that came before the close are still handed out.
      if (left.count() <= 0 || m_Closed) return {};
      pollfd p{m_Fd, POLLIN, 0};
      // A timeout and an interrupted poll both go back to the top, where the remaining time is
      // worked out afresh; the total wait keeps to the one deadline.
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char chunk[65536];
      const ssize_t n = recv(m_Fd, chunk, sizeof chunk, 0);
      // A receive error counts as a close, like the orderly end of the stream. An incomplete reply
      // left in the buffer is not returned.
      if (n <= 0) {
        m_Closed = true;
        return {};
      }
      m_Buffer.append(chunk, static_cast<std::size_t>(n));
    }
    std::string reply = m_Buffer.substr(0, 5);
    m_Buffer.erase(0, 5);
    return reply;
  }
  bool Closed() const { return m_Closed; }

 private:
  int m_Fd;
  std::string m_Buffer;
  bool m_Closed = false;
};

// Prints a reply; true when it is the positive one.
bool PrintReply(const std::string& reply) {
  if (reply.empty()) {
    std::printf("reply none\n");
  } else if (reply == kPositiveReply) {
    std::printf("reply positive %s\n", Visible(reply).c_str());
  } else if (reply == kNegativeReply) {
    std::printf("reply negative %s\n", Visible(reply).c_str());
  } else {
    std::printf("reply other %s\n", Visible(reply).c_str());
  }
  std::fflush(stdout);
  return reply == kPositiveReply;
}

// Local time of this machine, as the date or as the time of day.
std::string TimeText(bool date) {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, date ? "%Y-%m-%d" : "%H:%M:%S", &tm);
  return text;
}

// Sends one line and waits for its reply (unless none is expected).
int SendOne(const Options& o, const std::string& line, bool expectReply) {
  // The result is the exit status: 2 when connecting or sending fails, otherwise 0 or 1 by the
  // reply.
  const int fd = ConnectTo(o, 0);
  if (fd < 0) {
    std::fprintf(stderr, "orvsend: cannot connect to %s:%d\n", o.host.c_str(), o.port);
    return 2;
  }
  std::printf("send %s\n", Visible(line).c_str());
  std::fflush(stdout);
  if (!SendAll(fd, line)) {
    close(fd);
    return 2;
  }
  ReplyReader reader(fd);
  const std::string reply = reader.Next(o.timeoutMs);
  const bool positive = PrintReply(reply);
  close(fd);
  // Here silence is the success, and a reply of whatever kind is a failure. Proving silence takes
  // the whole timeout unless the peer closes earlier.
  if (!expectReply) return reply.empty() ? 0 : 1;
  return positive ? 0 : 1;
}

// Takes its own copy to sort, because Flood afterwards writes the latencies to the file in arrival
// order.
double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Adding 0.5 before the cast rounds to the nearest rank. For 10 values, p 90 gives 0.9 * 9 + 0.5
  // = 8.6, so index 8, the ninth smallest; p 100 gives 9.5, so index 9, the maximum.
  const auto index =
      static_cast<std::size_t>(p / 100.0 * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

// Sends count alarms over one connection and measures each reply. Replies carry no line number, so
// the n-th reply is taken to answer the n-th line. The run ends at the first reply that fails to
// come within the timeout, and the result is 0 only when count positive replies arrived.
int Flood(const Options& o, const std::string& sender, long count, double rate, bool pipelined,
          int connectRetryMs, const std::string& latencyFile) {
  const int fd = ConnectTo(o, connectRetryMs);
  if (fd < 0) {
    std::fprintf(stderr, "orvsend: cannot connect to %s:%d\n", o.host.c_str(), o.port);
    return 2;
  }
  const std::string date = TimeText(true);
  const std::string time = TimeText(false);
  // Lines are built in full before the clock starts, so formatting costs don't enter the
  // throughput. Every alarm therefore carries the same date and time; the number in the first
  // condition tells them apart.
  std::vector<std::string> lines(static_cast<std::size_t>(count));
  for (long i = 0; i < count; ++i) {
    AlarmFields alarm;
    alarm.status = 1;
    alarm.date = date;
    alarm.time = time;
    alarm.conditions = {"Flood " + std::to_string(i + 1), "Bench", "Flood", "x", "Load test", "y"};
    lines[static_cast<std::size_t>(i)] =
        FramedLine(sender, AlarmField1(alarm), Check::kRight) + LineEnd(o);
  }
  // Atomic because in pipelined mode the writer thread stores the send times while this thread
  // reads them. The vector keeps its size from here on, since atomics can't be moved.
  std::vector<std::atomic<int64_t>> sentAt(static_cast<std::size_t>(count));
  std::vector<double> latencies;
  latencies.reserve(static_cast<std::size_t>(count));
  long positive = 0, negative = 0, other = 0;
  const auto start = Clock::now();
  // Nanoseconds since start on the steady clock, so a change of the system time can't distort a
  // latency.
  auto nanos = [start] {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
  };
  ReplyReader reader(fd);
  // Reads the reply to line i and files its latency in milliseconds: 2500000 ns become 2.5. False
  // means that no reply came, and nothing is counted then.
  auto take = [&](long i) {
    const std::string reply = reader.Next(o.timeoutMs);
    if (reply.empty()) return false;
    latencies.push_back(static_cast<double>(nanos() - sentAt[static_cast<std::size_t>(i)].load()) /
                        1e6);
    if (reply == kPositiveReply)
      ++positive;
    else if (reply == kNegativeReply)
      ++negative;
    else
      ++other;
    return true;
  };
  // Line i at its time (with a rate), its send moment noted for the latency.
  const auto sendLine = [&](long i) {
    if (rate > 0) {
      const auto due = start + std::chrono::nanoseconds(
                                   static_cast<int64_t>(1e9 * static_cast<double>(i) / rate));
      std::this_thread::sleep_until(due);
    }
    // Stored before sending, because the reply may be read by the other thread before SendAll
    // returns. The latency thus includes the time spent in send.
    sentAt[static_cast<std::size_t>(i)].store(nanos());
    return SendAll(fd, lines[static_cast<std::size_t>(i)]);
  };
  long received = 0;
  if (pipelined) {
    // Writing has its own thread so that lines go out without waiting for replies, while this
    // thread keeps draining them.
    std::thread writer([&] {
      for (long i = 0; i < count; ++i) {
        if (!sendLine(i)) break;
      }
    });
    while (received < count && take(received)) ++received;
    // The writer uses the socket, the lines and the send times by reference, so it must have ended
    // before the socket is closed and the locals go away. It may still be sending when the reading
    // loop has given up.
    writer.join();
  } else {
    // Only one line is under way at a time, so each latency is a plain round trip, free of
    // queueing behind earlier lines.
    for (long i = 0; i < count; ++i) {
      if (!sendLine(i)) break;
      if (!take(i)) break;
      ++received;
    }
  }
  const double seconds = static_cast<double>(nanos()) / 1e9;
  close(fd);
  std::printf("flood sent=%ld replies=%ld positive=%ld negative=%ld other=%ld missing=%ld\n", count,
              received, positive, negative, other, count - received);
  std::printf("flood seconds=%.3f throughput=%.1f lines/s\n", seconds,
              seconds > 0 ? static_cast<double>(received) / seconds : 0.0);
  std::printf("latency_ms p50=%.3f p90=%.3f p99=%.3f max=%.3f\n", Percentile(latencies, 50),
              Percentile(latencies, 90), Percentile(latencies, 99), Percentile(latencies, 100));
  std::fflush(stdout);
  if (!latencyFile.empty()) {
    if (FILE* f = std::fopen(latencyFile.c_str(), "w")) {
      for (const double ms : latencies) std::fprintf(f, "%.3f\n", ms);
      std::fclose(f);
    }
  }
  return (positive == count) ? 0 : 1;
}

// Serves one receiver at a time. With connections at 0 or below it goes on until accept fails;
// otherwise the result is 0 only if every reply was positive.
int Listen(const Options& o, long count, const std::string& sender, int intervalMs,
           long connections) {
  const int server = socket(AF_INET, SOCK_STREAM, 0);
  const int one = 1;
  // Lets a new run bind the port while connections of the previous one linger in TIME_WAIT.
  setsockopt(server, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(o.port));
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  if (bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(server, 4) != 0) {
    std::fprintf(stderr, "orvsend: cannot listen on port %d: %s\n", o.port, std::strerror(errno));
    return 2;
  }
  // Printed only once the port is open, so a script can wait for this line before it starts the
  // receiver.
  std::printf("listening %d\n", o.port);
  std::fflush(stdout);
  bool allPositive = true;
  for (long c = 0; connections <= 0 || c < connections; ++c) {
    const int fd = accept(server, nullptr, nullptr);
    if (fd < 0) return 2;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::printf("connected %ld\n", c + 1);
    std::fflush(stdout);
    ReplyReader reader(fd);
    for (long i = 0; i < count; ++i) {
      AlarmFields alarm;
      alarm.date = TimeText(true);
      alarm.time = TimeText(false);
      // Connection and alarm number, both from 1: the second alarm on the third connection is
      // "Listen 3.2".
      alarm.conditions = {"Listen " + std::to_string(c + 1) + "." + std::to_string(i + 1),
                          "Server",
                          "Listen",
                          "",
                          "From the alarm server",
                          ""};
      const std::string line = FramedLine(sender, AlarmField1(alarm), Check::kRight) + LineEnd(o);
      std::printf("send %s\n", Visible(line).c_str());
      if (!SendAll(fd, line)) break;
      // PrintReply stands left of the && on purpose: after one failure the other order would skip
      // the call, and later replies would be neither read nor printed.
      allPositive = PrintReply(reader.Next(o.timeoutMs)) && allPositive;
      if (intervalMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
    }
    // Hold the connection until the receiver closes it.
    while (!reader.Closed()) {
      // The one-second wait only paces the loop, as an empty result may mean timeout or close.
      // Late replies are printed but don't change the exit status.
      const std::string extra = reader.Next(1000);
      if (!extra.empty()) PrintReply(extra);
    }
    std::printf("closed %ld\n", c + 1);
    std::fflush(stdout);
    close(fd);
  }
  close(server);
  return allPositive ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  // SendAll already suppresses the signal for sockets; this also covers stdout when the reader of
  // a pipe has gone.
  std::signal(SIGPIPE, SIG_IGN);
  // Line buffering even into a pipe or file, where stdout would otherwise be written in large
  // blocks.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Options o;
  std::vector<std::string> args;
  std::map<std::string, std::string> named;
  std::vector<std::string> flags;
  const std::vector<std::string> valued = {
      "--host",   "--port",     "--timeout",     "--status",        "--date",
      "--time",   "--check",    "--count",       "--rate",          "--mode",
      "--sender", "--interval", "--connections", "--connect-retry", "--latencies"};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option that takes a value swallows the next argument whatever it looks like, and the last
    // of several equal options wins. As the final argument, without a value, it drops to the flags
    // below and its default applies.
    if (std::find(valued.begin(), valued.end(), a) != valued.end() && i + 1 < argc) {
      named[a] = argv[++i];
    } else if (a.rfind("--", 0) == 0) {
      flags.push_back(a);
    } else {
      args.push_back(a);
    }
  }
  const auto has = [&flags](const char* f) {
    return std::find(flags.begin(), flags.end(), f) != flags.end();
  };
  const auto value = [&named](const char* k, const std::string& def) {
    const auto it = named.find(k);
    return it == named.end() ? def : it->second;
  };
  if (args.empty() || has("--help")) {
    Usage();
    return 2;
  }
  o.host = value("--host", o.host);
  o.port = std::atoi(value("--port", "12411").c_str());
  o.timeoutMs = std::atoi(value("--timeout", "5000").c_str());
  o.crlf = has("--crlf");
  const std::string command = args[0];

  if (command == "alarm" && args.size() >= 2) {
    AlarmFields alarm;
    alarm.status = std::atoi(value("--status", "1").c_str());
    alarm.date = value("--date", TimeText(true));
    alarm.time = value("--time", TimeText(false));
    // Arguments 2 to 7 become conditions 0 to 5, and further ones are ignored. Conditions not
    // given stay empty but keep their place in the line.
    for (std::size_t i = 2; i < args.size() && i < 8; ++i)
      alarm.conditions[i - 2] = Unescape(args[i]);
    const std::string check = value("--check", "right");
    const Check c = check == "wrong"   ? Check::kWrong
                    : check == "lower" ? Check::kLowerCase
                                       : Check::kRight;
    return SendOne(o, FramedLine(args[1], AlarmField1(alarm), c) + LineEnd(o), true);
  }
  if (command == "keepalive" && args.size() >= 2) {
    return SendOne(o, FramedLine(args[1], has("--empty") ? "" : "S1", Check::kRight) + LineEnd(o),
                   true);
  }
  if (command == "message" && args.size() >= 3) {
    return SendOne(o, FramedLine(args[1], "S3||" + Unescape(args[2]), Check::kRight) + LineEnd(o),
                   true);
  }
  if (command == "raw" && args.size() >= 2) {
    // Raw text gets no framing or check digits, so malformed lines can be sent on purpose.
    const std::string line = Unescape(args[1]) + (has("--no-lf") ? "" : LineEnd(o));
    return SendOne(o, line, !has("--no-reply"));
  }
  if (command == "flood" && args.size() >= 2) {
    return Flood(o, args[1], std::atol(value("--count", "1000").c_str()),
                 std::atof(value("--rate", "0").c_str()),
                 value("--mode", "pipelined") != "sequential",
                 std::atoi(value("--connect-retry", "0").c_str()), value("--latencies", ""));
  }
  if (command == "listen") {
    return Listen(o, std::atol(value("--count", "1").c_str()), value("--sender", "AS1"),
                  std::atoi(value("--interval", "0").c_str()),
                  std::atol(value("--connections", "0").c_str()));
  }
  Usage();
  return 2;
}
