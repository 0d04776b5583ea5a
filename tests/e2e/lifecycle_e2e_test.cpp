// Start-up, its ends, the registry bit and client mode of the running
// receiver.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "harness.h"

namespace orv::e2e {
namespace {

// The receiver's bit in the running-program registry, as another program of
// the family sees it.
int RegistryBit() {
  // Asks orvshm first and takes the hexadecimal number after "registry:". The receiver's bit has
  // the value 8, so 0x9 gives 1 and 0x1 gives 0.
  const std::string orvshm = ToolPath("orvshm");
  if (!orvshm.empty()) {
    int status = -1;
    const std::string out = RunCommand({orvshm, "status"}, &status);
    const std::size_t at = out.find("registry:");
    if (status == 0 && at != std::string::npos) {
      const unsigned long registry = std::stoul(out.substr(out.find("0x", at)), nullptr, 16);
      return (registry & 8u) != 0 ? 1 : 0;
    }
  }
  // Used when there is no orvshm, it failed, or it printed no registry line: the library is loaded
  // into the test process and asked directly. The result -1 means that neither way worked; it
  // matches neither 0 nor 1, so the tests fail on it.
  void* lib = dlopen(ORV_E2E_ORVANE3, RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) return -1;
  auto get = reinterpret_cast<int32_t (*)(int32_t)>(dlsym(lib, "GetRunningApps"));
  return get != nullptr ? get(8) : -1;
}

// The bit is read once start-up is complete and again after the exit, since it is the closing
// steps that must clear it.
TEST(StartUp, RegistryBitWhileRunningAndClearedAfterANormalClose) {
  const int port = FreePort();
  ProgramFolder folder(ServerSettings(port));
  ReceiverProcess receiver(folder);
  ASSERT_TRUE(receiver.WaitStarted()) << receiver.Stderr();
  EXPECT_EQ(RegistryBit(), 1);
  receiver.Terminate();
  EXPECT_EQ(receiver.WaitExit(), 0);
  EXPECT_EQ(RegistryBit(), 0);
  const auto log = folder.LogTexts();
  // Guards the fixed positions used below: the line of dashes comes first, the start line second,
  // and the closing line last.
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[0], std::string(120, '-'));
  EXPECT_EQ(log[1], folder.Text(TextId::kStarted));
  EXPECT_EQ(log.back(), folder.Text(TextId::kClosedBySystem)) << "closed as by a system shutdown";
}

TEST(StartUp, UnusablePortEndsStartUp) {
  // Someone else listens on the port.
  const int blocker = socket(AF_INET, SOCK_STREAM, 0);
  // Bound to all addresses on a port chosen by the kernel, so the receiver meets a conflict
  // whichever local IPv4 address it uses.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  a.sin_port = 0;
  ASSERT_EQ(bind(blocker, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(blocker, 1), 0);
  socklen_t len = sizeof a;
  getsockname(blocker, reinterpret_cast<sockaddr*>(&a), &len);
  const int port = ntohs(a.sin_port);

  ProgramFolder folder(ServerSettings(port));
  ReceiverProcess receiver(folder);
  // The blocker stays open until the receiver has ended; closing it earlier could free the port in
  // time for start-up to succeed.
  EXPECT_EQ(receiver.WaitExit(), 5);
  close(blocker);
  // The message names the port in brackets between two catalogue texts, so the expected text is
  // put together the same way.
  const std::string expected = folder.Text(TextId::kListenFailedBefore) + " (" +
                               std::to_string(port) + ") " +
                               folder.Text(TextId::kListenFailedAfter);
  EXPECT_NE(receiver.Stderr().find(expected), std::string::npos) << receiver.Stderr();
  const auto log = folder.LogTexts();
  // The failure falls between two log lines: the start is logged, its completion is not.
  EXPECT_EQ(std::count(log.begin(), log.end(), folder.Text(TextId::kStartupComplete)), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), folder.Text(TextId::kStarted)), 1);
}

// A port that is not a number reads as 0; listening there would pick a
// random port no sender knows, so start-up ends as for a port in use.
TEST(StartUp, PortThatIsNotANumberEndsStartUp) {
  // Port 1 is never listened on; it only makes the text to replace known in advance, six
  // characters long, which a port from FreePort would not be.
  std::string settings = ServerSettings(1);
  settings.replace(settings.find("Port=1"), 6, "Port=abc");
  ProgramFolder folder(settings);
  ReceiverProcess receiver(folder);
  EXPECT_EQ(receiver.WaitExit(), 5);
  const std::string expected =
      folder.Text(TextId::kListenFailedBefore) + " (0) " + folder.Text(TextId::kListenFailedAfter);
  EXPECT_NE(receiver.Stderr().find(expected), std::string::npos) << receiver.Stderr();
  const auto log = folder.LogTexts();
  EXPECT_EQ(std::count(log.begin(), log.end(), folder.Text(TextId::kStartupComplete)), 0);
}

TEST(StartUp, SecondInstanceEndsUnlessAllowed) {
  const int port = FreePort();
  ProgramFolder folder(ServerSettings(port));
  // The empty list takes away the default /AllowMultipleInstances, so this copy and the next run
  // under the single-instance rule. Exit status 3 marks the copy that was turned away.
  ReceiverProcess first(folder, {});
  ASSERT_TRUE(first.WaitStarted()) << first.Stderr();
  {
    ReceiverProcess second(folder, {});
    EXPECT_EQ(second.WaitExit(), 3);
  }
  EXPECT_TRUE(first.Running());
  Sender sender(port);
  // A status field without a body, with only a line feed after the frame, is enough to get a
  // positive reply.
  ASSERT_TRUE(sender.Send(Framed("AS1", "S1") + "\n"));
  EXPECT_EQ(sender.Reply(), kPositive) << "the first copy goes on undisturbed";
  first.Terminate();
  EXPECT_EQ(first.WaitExit(), 0);
}

// Exit status 4 stands for shared state that cannot be used. The start line is in the log all the
// same, so the journal is already working at that point.
TEST(StartUp, MissingSharedStateLibraryEndsStartUp) {
  ProgramFolder folder(ServerSettings(FreePort()), /*withLibrary=*/false);
  ReceiverProcess receiver(folder);
  EXPECT_EQ(receiver.WaitExit(), 4);
  EXPECT_NE(receiver.Stderr().find(folder.Text(TextId::kSharedLibraryMissing)), std::string::npos)
      << receiver.Stderr();
  const auto log = folder.LogTexts();
  EXPECT_EQ(std::count(log.begin(), log.end(), folder.Text(TextId::kStarted)), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), folder.Text(TextId::kStartupComplete)), 0);
}

// A library that loads but cannot attach its shared memory (here: a name
// prefix no shared-memory object can have) registers nothing; start-up
// ends as without the library.
TEST(StartUp, SharedStateLibraryWithoutSharedMemoryEndsStartUp) {
  ProgramFolder folder(ServerSettings(FreePort()));
  // Copied into a string because setenv may invalidate the pointer that getenv returned.
  const std::string own =
      std::getenv("ORVANE3_PREFIX") != nullptr ? std::getenv("ORVANE3_PREFIX") : "";
  // The bad prefix is set only while the receiver is being started, which inherits it. It is put
  // back straight away, so that later children use this process's own segment again.
  setenv("ORVANE3_PREFIX", "no/such/prefix", 1);
  ReceiverProcess receiver(folder);
  setenv("ORVANE3_PREFIX", own.c_str(), 1);
  EXPECT_EQ(receiver.WaitExit(), 4);
  EXPECT_NE(receiver.Stderr().find(folder.Text(TextId::kSharedLibraryMissing)), std::string::npos)
      << receiver.Stderr();
}

TEST(StartUp, MissingCatalogueEndsSilently) {
  // No catalogue exists for this language, so the receiver has no texts to log or show. The folder
  // object loads its own texts from the 044 catalogue and is not affected.
  ProgramFolder folder("[General]\r\nLanguage=999\r\n[TCPIP]\r\nSocketMode=2\r\n");
  ReceiverProcess receiver(folder);
  EXPECT_EQ(receiver.WaitExit(), 2);
  // Unlike the other failed starts, this one does not even leave the start line in the log.
  EXPECT_TRUE(folder.LogTexts().empty());
}

// An alarm server played by orvsend: it sends alarms to a receiver that
// connects to it.
class AlarmServer {
 public:
  AlarmServer(int port, int count) : m_Child(Options(port, count)) {}
  // Reads the server's output until it holds text.
  bool WaitFor(const std::string& text, int times = 1) {
    // Counts over the whole output since the server started, so times is a total and not a number
    // of new matches. The count comes before the check for the end of output, so text printed just
    // before the server ended is still found.
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (Count(text) < times) {
      if (std::chrono::steady_clock::now() > end || m_Child.OutputEnded()) return false;
      m_Child.ReadSome(200ms);
    }
    return true;
  }
  void Stop() { m_Child.Kill(); }
  const std::string& Output() const { return m_Child.Output(); }
  int Count(const std::string& text) const {
    int n = 0;
    for (std::size_t at = Output().find(text); at != std::string::npos;
         at = Output().find(text, at + 1))
      ++n;
    return n;
  }

 private:
  // Static because it supplies the argument for m_Child while the object is still being
  // constructed.
  static test::ChildOptions Options(int port, int count) {
    test::ChildOptions options;
    options.args = {ToolPath("orvsend"),
                    "--port",
                    std::to_string(port),
                    "listen",
                    "--count",
                    std::to_string(count),
                    "--sender",
                    "SRV"};
    return options;
  }

  test::ChildProcess m_Child;  // killed when still running at the end
};

TEST(ClientMode, ConnectsReceivesAndReconnectsAfterTheServerWentAway) {
  const int serverPort = FreePort();
  const std::string settings =
      "[General]\r\nLanguage=044\r\nEventRestore=0\r\n"
      "[TCPIP]\r\nSocketMode=1\r\nServerAddress=127.0.0.1:" +
      std::to_string(serverPort) + "\r\n";
  ProgramFolder folder(settings);
  // The server must be listening before the receiver starts, or the first attempt to connect would
  // fail and the test would have to wait for the retry.
  auto server = std::make_unique<AlarmServer>(serverPort, 2);
  ASSERT_TRUE(server->WaitFor("listening"));
  ReceiverProcess receiver(folder);
  ASSERT_TRUE(receiver.WaitStarted()) << receiver.Stderr();
  ASSERT_TRUE(server->WaitFor("connected 1")) << server->Output();
  // One positive reply for each of the two alarms this server sends.
  ASSERT_TRUE(server->WaitFor("reply positive <4>04<10><13>", 2)) << server->Output();
  const std::string label =
      folder.Text(TextId::kAlarmServer1) + " 127.0.0.1:" + std::to_string(serverPort) + " ";
  EXPECT_TRUE(WaitForLog(folder, label + folder.Text(TextId::kConnected)));

  // The server goes away: logged, and a new server is connected to within
  // the 30-second retry.
  server->Stop();
  EXPECT_TRUE(WaitForLog(folder, label + folder.Text(TextId::kNotConnected)));
  server = std::make_unique<AlarmServer>(serverPort, 1);
  ASSERT_TRUE(server->WaitFor("listening"));
  // Checked in the new server's output, which starts empty; the receiver's log already holds a
  // connected line from the first server.
  EXPECT_TRUE(server->WaitFor("connected 1")) << server->Output();
  EXPECT_TRUE(server->WaitFor("reply positive")) << server->Output();
  // Two alarms from the first server and one from the second, each kept in a file of its own.
  EXPECT_EQ(folder.AlarmFiles().size(), 3u);
  receiver.Terminate();
  EXPECT_EQ(receiver.WaitExit(), 0);
}

}  // namespace
}  // namespace orv::e2e
