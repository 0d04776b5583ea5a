// The printer writer and the file-existence pollers, in this test process.
// Waits are generous deadlines for something to happen, never bounds on how
// fast it happens.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "orv3_support.h"
#include "support/temp_folder.h"

namespace orv::test {
namespace {

bool Eventually(const std::function<bool()>& condition,
                std::chrono::seconds deadline = std::chrono::seconds(30)) {
  auto until = std::chrono::steady_clock::now() + deadline;
  while (std::chrono::steady_clock::now() < until) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

// Points printer port `port` (0 is LPT1:) at a path for the test's length.
class PortOverride {
 public:
  PortOverride(int port, const std::string& path)
      : m_Name("ORVANE3_LPT" + std::to_string(port + 1)) {
    setenv(m_Name.c_str(), path.c_str(), 1);
  }
  ~PortOverride() { unsetenv(m_Name.c_str()); }

 private:
  std::string m_Name;
};

// Waits until no writer is busy, by printing into a scratch file.
void WaitUntilWriterIdle(const TempFolder& dir) {
  dir.Write("idle.prn", "");
  PortOverride port(9, dir.File("idle.prn"));
  ASSERT_TRUE(Eventually([] { return Orv3().SendPRN("", 9) == 1; }));
}

TEST(Printer, WritesTextModeToTheDeviceOfItsPort) {
  TempFolder dir;
  dir.Write("lpt1.prn", "");
  dir.Write("lpt3.prn", "");
  PortOverride lpt1(0, dir.File("lpt1.prn"));
  PortOverride lpt3(2, dir.File("lpt3.prn"));
  WaitUntilWriterIdle(dir);

  EXPECT_EQ(Orv3().SendPRN("Alarm 1\nline two\n", 2), 1);
  EXPECT_EQ(Orv3().SendPRN("next\n\n", 2), 1);
  EXPECT_EQ(Orv3().SendPRN("first port", 0), 1);
  EXPECT_EQ(dir.Read("lpt3.prn"), "Alarm 1\r\nline two\r\nnext\r\n\r\n");
  EXPECT_EQ(dir.Read("lpt1.prn"), "first port");
}

TEST(Printer, MissingDeviceFailsAndIsNeverCreated) {
  TempFolder dir;
  WaitUntilWriterIdle(dir);
  PortOverride lpt5(4, dir.File("no-such-printer"));
  EXPECT_EQ(Orv3().SendPRN("text\n", 4), 0);
  EXPECT_FALSE(dir.Exists("no-such-printer"));
  // Nothing stays busy after a failed open.
  dir.Write("ok.prn", "");
  PortOverride lpt6(5, dir.File("ok.prn"));
  EXPECT_EQ(Orv3().SendPRN("x", 5), 1);
}

TEST(Printer, BlockedPrinterTimesOutAndStaysBusyUntilItEnds) {
  TempFolder dir;
  WaitUntilWriterIdle(dir);
  const std::string fifo = dir.File("printer.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  dir.Write("other.prn", "");
  PortOverride lpt2(1, fifo);
  PortOverride lpt3(2, dir.File("other.prn"));

  // Nobody reads the FIFO: the writer blocks and the call gives up.
  EXPECT_EQ(Orv3().SendPRN("blocked\n", 1), 0);
  // The writer is still busy: a further call fails at once, writing nothing.
  EXPECT_EQ(Orv3().SendPRN("not now\n", 2), 0);
  EXPECT_EQ(dir.Read("other.prn"), "");

  // A reader lets the blocked writer finish on its own.
  int fd = open(fifo.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  std::string got;
  char chunk[256];
  for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) got.append(chunk, n);
  close(fd);
  EXPECT_EQ(got, "blocked\r\n");

  ASSERT_TRUE(Eventually([] { return Orv3().SendPRN("later\n", 2) == 1; }));
  EXPECT_EQ(dir.Read("other.prn"), "later\r\n");
}

class FileExist : public ::testing::Test {
 protected:
  int16_t Ask(const std::string& path, int32_t interval = 1) {
    return Orv3().AsynchFileExist(path.c_str(), interval);
  }
  bool Becomes(const std::string& path, int16_t value) {
    return Eventually([&] { return Ask(path) == value; });
  }
  TempFolder m_Dir;
};

TEST_F(FileExist, FirstAnswerIsOneThenTheRealState) {
  const std::string missing = m_Dir.File("missing.txt");
  EXPECT_EQ(Ask(missing), 1);
  EXPECT_TRUE(Becomes(missing, 0));

  m_Dir.Write("present.txt", "x");
  const std::string present = m_Dir.File("present.txt");
  EXPECT_EQ(Ask(present, 1000), 1);
  // A deleted file turns to 0 at its next check.
  ASSERT_EQ(unlink(present.c_str()), 0);
  EXPECT_TRUE(Becomes(present, 0));
  m_Dir.Write("present.txt", "again");
  EXPECT_TRUE(Becomes(present, 1));
}

TEST_F(FileExist, LetterCaseIsIgnoredOnDiskAndInTheTable) {
  const std::string asked = m_Dir.File("REPORT.Txt");
  EXPECT_EQ(Ask(asked), 1);
  EXPECT_TRUE(Becomes(asked, 0));
  m_Dir.Write("report.txt", "x");
  EXPECT_TRUE(Becomes(asked, 1));

  // Another spelling shares the slot, and with it the first call's long
  // interval: it answers the slot's last result, not a fresh 1.
  const std::string slow = m_Dir.File("Slow.dat");
  EXPECT_EQ(Ask(slow, 3600000), 1);
  EXPECT_TRUE(Becomes(slow, 0));
  m_Dir.Write("slow.dat", "x");
  EXPECT_EQ(Ask(m_Dir.File("SLOW.DAT"), 1), 0);
}

TEST_F(FileExist, WildcardsMatchAnyFileOrFolder) {
  const std::string pattern = m_Dir.File("alarm??.*");
  EXPECT_EQ(Ask(pattern), 1);
  EXPECT_TRUE(Becomes(pattern, 0));
  m_Dir.Write("ALARM42.log", "x");
  EXPECT_TRUE(Becomes(pattern, 1));

  const std::string folders = m_Dir.File("sub*/inner.txt");
  EXPECT_EQ(Ask(folders), 1);
  EXPECT_TRUE(Becomes(folders, 0));
  m_Dir.Write("Sub1/Inner.TXT", "x");
  EXPECT_TRUE(Becomes(folders, 1));
}

TEST_F(FileExist, PathsOver260CharactersAreNotWatched) {
  std::string base = m_Dir.File("");
  const std::string p260 = base + std::string(260 - base.size(), 'a');
  const std::string p261 = base + std::string(261 - base.size(), 'b');
  ASSERT_EQ(p260.size(), 260u);
  EXPECT_EQ(Ask(p261), 1);
  EXPECT_EQ(Ask(p260), 1);
  EXPECT_TRUE(Becomes(p260, 0));
  // The 260-character path, asked later, has had its first check; the
  // longer one is still answered with 1: it has no slot and no poller.
  EXPECT_EQ(Ask(p261), 1);
  EXPECT_EQ(Orv3().AsynchFileExist(nullptr, 1), 1);
}

}  // namespace
}  // namespace orv::test
