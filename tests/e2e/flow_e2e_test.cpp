// The running receiver under load: senders that do not read their replies,
// bursts, popup floods, and the end of the program in the middle of them.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"

namespace orv::e2e {
namespace {

using Clock = std::chrono::steady_clock;

const std::string kBody = "2024-05-06|12:34:56|Pump 3|Hall|Fire|x|Smoke|y";

// The resident memory of a process in KiB, 0 once it is gone.
long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// A sender that writes and never reads: pushes bytes until all are sent or
// the receiver has held it back (no progress) for a while.
class PushingSender {
 public:
  explicit PushingSender(int port) {
    m_Fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(m_Fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      close(m_Fd);
      m_Fd = -1;
      return;
    }
    fcntl(m_Fd, F_SETFL, fcntl(m_Fd, F_GETFL) | O_NONBLOCK);
  }
  ~PushingSender() {
    if (m_Fd >= 0) close(m_Fd);
  }
  bool Connected() const { return m_Fd >= 0; }

  // Bytes sent of total (a pattern of lines repeated); stops when all went,
  // when nothing went for stallFor, or when stop is set.
  std::size_t Push(const std::string& pattern, std::size_t total, Seconds stallFor,
                   const std::atomic<bool>& stop) {
    std::size_t sent = 0;
    std::size_t offset = 0;
    auto lastProgress = Clock::now();
    while (sent < total && !stop && Clock::now() - lastProgress < stallFor) {
      pollfd p{m_Fd, POLLOUT, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      const std::size_t n = std::min(pattern.size() - offset, total - sent);
      const ssize_t done = send(m_Fd, pattern.data() + offset, n, MSG_NOSIGNAL);
      if (done <= 0) {
        if (done < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        break;
      }
      sent += static_cast<std::size_t>(done);
      offset = (offset + static_cast<std::size_t>(done)) % pattern.size();
      lastProgress = Clock::now();
    }
    return sent;
  }

 private:
  int m_Fd = -1;
};

using Flow = ServerReceiverTest;

// 50 MB of short unframed lines, each answered negatively, from a sender
// that never reads: the replies must not pile up in the receiver, and the
// next sender is served.
TEST_F(Flow, ASenderThatNeverReadsIsHeldBackAndTheNextIsAnswered) {
  Start();
  const std::size_t total = 50u * 1000u * 1000u;
  std::string pattern;
  for (int i = 0; i < 4096; ++i) pattern += "x\n";

  PushingSender pusher(port);
  ASSERT_TRUE(pusher.Connected());
  std::atomic<bool> stop{false};
  std::atomic<bool> done{false};
  std::size_t sent = 0;
  std::thread thread([&] {
    sent = pusher.Push(pattern, total, Seconds(5), stop);
    done = true;
  });
  long peak = 0;
  const auto deadline = Clock::now() + 4 * kDeadline;
  while (!done && Clock::now() < deadline) {
    peak = std::max(peak, ResidentKiB(receiver->Pid()));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  stop = true;
  thread.join();

  // The next sender takes the place of the one that does not read.
  std::atomic<bool> answered{false};
  std::string reply;
  std::thread second([&] {
    Sender next(port);
    if (next.Send(AlarmLine("AS2", 1, kBody) + "\r\n")) reply = next.Reply(4 * kDeadline);
    answered = true;
  });
  while (!answered) {
    peak = std::max(peak, ResidentKiB(receiver->Pid()));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  second.join();
  EXPECT_EQ(reply, kPositive);
  EXPECT_LT(peak, 100L * 1024L) << "peak VmRSS in KiB; " << sent << " bytes sent";
}

// A burst far longer than a slice: the first replies leave while the rest
// waits, and a new sender is served before the burst is done.
TEST_F(Flow, ABurstIsAnsweredAsItIsHandledAndANewSenderGetsIn) {
  Start();
  const int count = 30000;
  std::string burst;
  for (int i = 0; i < count; ++i) burst += AlarmLine("AS1", 1, kBody) + "\r\n";
  Sender first(port);
  ASSERT_TRUE(first.Connected());
  std::thread sending([&] { first.Send(burst); });
  EXPECT_EQ(first.Reply(), kPositive);
  Sender second(port);
  ASSERT_TRUE(second.Send(AlarmLine("AS2", 1, kBody) + "\r\n"));
  EXPECT_EQ(second.Reply(4 * kDeadline), kPositive);
  sending.join();
  const std::vector<std::string> log = folder->LogTexts();
  const int fromFirst = CountContaining(log, "AS1 " + folder->Text(TextId::kAlarmReceived));
  EXPECT_LT(fromFirst, count) << "the new sender waited for the whole burst";
  EXPECT_EQ(CountContaining(log, "AS2 " + folder->Text(TextId::kAlarmReceived)), 1);
}

// SIGTERM in the middle of a flood with popups on: the program ends soon,
// with its closing steps, deleting the files the count limit pushed out.
TEST_F(Flow, SigtermDuringAPopupFloodEndsTheProgramWithItsClosingSteps) {
  Start("ViewPopupForm=1\r\nMaxEvents=100\r\nMaxOpenPopupForms=50\r\n");
  const int count = 5000;
  std::string burst;
  for (int i = 0; i < count; ++i) {
    burst += AlarmLine("AS1", 1,
                       "2024-05-06|12:34:56|Pump " + std::to_string(i) + "|Hall|Fire|x|Smoke|y") +
             "\r\n";
  }
  Sender sender(port);
  ASSERT_TRUE(sender.Connected());
  std::thread sending([&] { sender.Send(burst); });
  for (int i = 0; i < 300; ++i) ASSERT_EQ(sender.Reply(), kPositive) << i;

  const auto asked = Clock::now();
  receiver->Terminate();
  const int status = receiver->WaitExit(4 * kDeadline);
  const auto took = Clock::now() - asked;
  sending.join();
  receiver.reset();
  EXPECT_EQ(status, 0);
  EXPECT_LT(took, Seconds(10));
  const std::vector<std::string> log = folder->LogTexts();
  EXPECT_EQ(CountContaining(log, folder->Text(TextId::kClosedBySystem)), 1)
      << "the shutdown log line";
  EXPECT_LE(folder->AlarmFiles().size(), 100u);
}

}  // namespace
}  // namespace orv::e2e
