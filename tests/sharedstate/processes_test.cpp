// Several real processes on one segment: helper programs that link the
// library, each on objects named for the test alone.

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "orv3_support.h"
#include "segment_layout.h"
#include "support/temp_folder.h"

namespace orv::test {
namespace {

using Lines = std::vector<std::string>;

class Processes : public ::testing::Test {
 protected:
  std::map<std::string, std::string> Env(bool userScope = false) const {
    std::map<std::string, std::string> env{{"ORVANE3_PREFIX", m_Prefix.Value()}};
    if (userScope) env["ORVANE3_SCOPE"] = "user";
    return env;
  }
  std::string ObjectPath(bool machineWide, bool mutex) const {
    orv::shm::ObjectNames names;
    orv::shm::MakeObjectNamesFor(m_Prefix.Value().c_str(), machineWide, names);
    return std::string("/dev/shm") + (mutex ? names.mutex : names.segment);
  }
  UniquePrefix m_Prefix;
};

TEST_F(Processes, TwoProcessesSeeEachOthersBitsWatchdogAndQueues) {
  Helper a({"set-bits", "8", "1", "inc-watchdog", "3", "command", "2", "from a", "debug", "debug a",
            "set-info", "status a", "ready", "wait"},
           Env());
  ASSERT_TRUE(a.WaitFor("ready"));

  Lines b = RunHelper({"get-bits", "8", "watchdog", "dump", "command2", "dump", "debug", "get-info",
                       "header", "set-bits", "16", "1", "command", "2", "from b"},
                      Env());
  ASSERT_GE(b.size(), 9u);
  EXPECT_EQ(b[0], "1");
  EXPECT_EQ(b[1], "3");
  EXPECT_EQ(b[2], "entry:from a");
  EXPECT_EQ(b[3], "end");
  EXPECT_EQ(b[4], "entry:debug a");
  EXPECT_EQ(b[5], "end");
  EXPECT_EQ(b[6], "8:status a");
  EXPECT_EQ(b[7].substr(0, 9), "attach=2 ");

  // a still holds the segment, so what b left is there for the next one.
  Lines c = RunHelper({"get-bits", "24", "get-bits", "16", "dump", "command2"}, Env());
  EXPECT_EQ(c, (Lines{"1", "1", "entry:from a", "entry:from b", "end"}));
  a.CloseStdin();
  EXPECT_EQ(a.Wait(), 0);
}

// A shared-memory folder that is full, or nearly full, fails the attach or
// holds the whole segment: no program of the family dies of SIGBUS at a
// write to a page the memory file system could not give it.
TEST_F(Processes, AFullSharedMemoryFolderNeverKillsTheProgram) {
  if (std::system("unshare -rm true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no mount namespaces";
  for (const int freeKiB : {0, 12}) {
    SCOPED_TRACE(std::to_string(freeKiB) + " KiB free");
    const std::string script =
        "mount -t tmpfs -o size=64k tmpfs /dev/shm && dd if=/dev/zero of=/dev/shm/fill bs=1k "
        "count=" +
        std::to_string(64 - freeKiB) + " 2>/dev/null; exec '" + ORV3_HELPER_PATH +
        "' set-bits 8 1 command 1 x command 3 y view-name";
    Helper helper({"-rm", "sh", "-c", script}, Env(), "/usr/bin/unshare");
    const int status = helper.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

TEST_F(Processes, ConcurrentUpdatesOfTheSharedWordsLoseNothing) {
  Helper keeper({"ready", "wait"}, Env());
  ASSERT_TRUE(keeper.WaitFor("ready"));
  Helper x({"inc-watchdog", "40000", "set-bits", "0x100", "1"}, Env());
  Helper y({"inc-watchdog", "40000", "set-bits", "0x200", "1"}, Env());
  x.CloseStdin();
  y.CloseStdin();
  EXPECT_EQ(x.Wait(), 0);
  EXPECT_EQ(y.Wait(), 0);
  // 80000 increments wrap once: 80000 - 65536.
  EXPECT_EQ(RunHelper({"watchdog", "get-bits", "0x100", "get-bits", "0x200"}, Env()),
            (Lines{"14464", "1", "1"}));
}

// Maps the structure mutex of a prefix to watch whether someone holds it.
class MutexProbe {
 public:
  explicit MutexProbe(const std::string& path) {
    int fd = open(path.c_str(), O_RDWR);
    if (fd >= 0) {
      void* p =
          mmap(nullptr, orv::shm::kMutexObjectSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      close(fd);
      if (p != MAP_FAILED) m_Block = static_cast<orv::shm::MutexBlock*>(p);
    }
  }
  ~MutexProbe() {
    if (m_Block != nullptr) munmap(m_Block, orv::shm::kMutexObjectSize);
  }
  bool Mapped() const { return m_Block != nullptr; }
  // True once another (live) process holds the mutex.
  bool WaitUntilHeld(std::chrono::seconds deadline) {
    auto until = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < until) {
      int rc = pthread_mutex_trylock(&m_Block->mutex);
      if (rc == EBUSY) return true;
      if (rc == 0) pthread_mutex_unlock(&m_Block->mutex);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

 private:
  orv::shm::MutexBlock* m_Block = nullptr;
};

TEST_F(Processes, HolderKilledInsideTheStructureMutexDoesNotBlockTheOthers) {
  TempFolder dir;
  const std::string fifo = dir.File("nobody-reads");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Helper keeper({"ready", "wait"}, Env());
  ASSERT_TRUE(keeper.WaitFor("ready"));

  // Appending to a FIFO whose reader never reads blocks inside the mutex
  // once the pipe is full.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const std::string stuck = "stuck" + std::string(100000, '.');
  Helper holder({"syslog", fifo, stuck}, Env());
  MutexProbe probe(ObjectPath(true, true));
  ASSERT_TRUE(probe.Mapped());
  ASSERT_TRUE(probe.WaitUntilHeld(std::chrono::seconds(60)));
  holder.Kill(SIGKILL);
  int status = holder.Wait();
  EXPECT_TRUE(WIFSIGNALED(status));

  // The next processes go on; the first recovers the mutex.
  for (const char* text : {"after 1", "after 2"}) {
    Helper next({"debug", text, "dump", "debug"}, Env());
    next.CloseStdin();
    EXPECT_EQ(next.ReadLine(), "1");
    EXPECT_EQ(next.Wait(), 0) << "a process blocked on a dead holder's mutex";
  }
  Lines dump = RunHelper({"dump", "debug", "dump", "syslog"}, Env());
  EXPECT_EQ(dump, (Lines{"entry:after 1", "entry:after 2", "end",
                         "entry:" + stuck.substr(0, 236) + "...", "end"}));
  keeper.CloseStdin();
  close(reader);
}

TEST_F(Processes, SegmentLeftByKilledProcessesComesBackZeroed) {
  Helper a({"set-bits", "8", "1", "inc-watchdog", "5", "set-info", "left", "syslog", "", "s",
            "command", "0", "c", "ready", "wait"},
           Env());
  Helper b({"set-bits", "16", "1", "debug", "d", "ready", "wait"}, Env());
  ASSERT_TRUE(a.WaitFor("ready"));
  ASSERT_TRUE(b.WaitFor("ready"));
  a.Kill(SIGKILL);
  b.Kill(SIGKILL);
  a.Wait();
  b.Wait();

  Lines c = RunHelper({"header", "get-bits", "-1", "watchdog", "get-info", "dump", "syslog", "dump",
                       "command0", "dump", "debug"},
                      Env());
  EXPECT_EQ(c, (Lines{"attach=1 syslog=0,0 treeview=0,0 debug=0,0 command0=0,0 command1=0,0 "
                      "command2=0,0 command3=0,0",
                      "0", "0", "0:", "end", "end", "end"}));
}

TEST_F(Processes, LastDetachReleasesTheSegment) {
  EXPECT_EQ(RunHelper({"set-bits", "8", "1", "set-info", "gone", "debug", "x"}, Env()),
            (Lines{"ok", "ok", "1"}));
  struct stat st;
  ASSERT_EQ(stat(ObjectPath(true, false).c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 0) << "the last detach drops the segment's pages";
  EXPECT_EQ(RunHelper({"get-bits", "8", "get-info", "dump", "debug", "header"}, Env()),
            (Lines{"0", "0:", "end",
                   "attach=1 syslog=0,0 treeview=0,0 debug=0,0 command0=0,0 command1=0,0 "
                   "command2=0,0 command3=0,0"}));
}

TEST_F(Processes, ForkedChildKeepsItsOwnHoldAfterTheParentDetaches) {
  // The parent's poller thread does not exist in the child: the child's
  // exit must not wait for it.
#if defined(__SANITIZE_ADDRESS__)
  // A child forked from a process with running threads can hang in the
  // sanitizer runtime's own locks; it then holds the test runner's output
  // open and stalls the whole run.
  GTEST_SKIP() << "fork of a threaded process under AddressSanitizer";
#endif
  TempFolder dir;
  Helper h({"set-bits", "8", "1", "watch", dir.File("x"), "fork", "pause", "get-bits", "8", "debug",
            "child", "dump", "debug", "header"},
           Env());
  EXPECT_EQ(h.ReadLine(), "ok");
  EXPECT_EQ(h.ReadLine(), "1");
  EXPECT_EQ(h.ReadLine(), "parent-done");
  EXPECT_EQ(h.Wait(), 0);  // the parent has exited and detached
  h.WriteLine("go");
  EXPECT_EQ(h.ReadLine(), "1");
  EXPECT_EQ(h.ReadLine(), "1");
  EXPECT_EQ(h.ReadLine(), "entry:child");
  EXPECT_EQ(h.ReadLine(), "end");
  EXPECT_EQ(h.ReadLine().substr(0, 9), "attach=1 ");
  h.CloseStdin();
  EXPECT_EQ(h.ReadLine(), "<eof>");
}

TEST_F(Processes, ExitWithRunningPollersEnds) {
  TempFolder dir;
  std::vector<std::string> args;
  for (int i = 0; i < 20; ++i) {
    args.push_back("watch");
    args.push_back(dir.File("file" + std::to_string(i) + "*"));
  }
  Helper h(args, Env());
  h.CloseStdin();
  for (int i = 0; i < 20; ++i) EXPECT_EQ(h.ReadLine(), "1");
  EXPECT_EQ(h.Wait(), 0) << "the detach hung on its pollers";
}

TEST_F(Processes, ObjectsAreCreatedForOwnerAndGroupOnly) {
  mode_t old = umask(022);
  Helper machine({"ready", "wait"}, Env());
  Helper user({"ready", "wait"}, Env(true));
  umask(old);
  ASSERT_TRUE(machine.WaitFor("ready"));
  ASSERT_TRUE(user.WaitFor("ready"));
  struct Case {
    bool machineWide;
    bool mutex;
    mode_t mode;
  };
  for (const Case& c : {Case{true, false, 0660}, Case{true, true, 0660}, Case{false, false, 0600},
                        Case{false, true, 0600}}) {
    const std::string path = ObjectPath(c.machineWide, c.mutex);
    SCOPED_TRACE(path);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.mode);
  }
}

TEST_F(Processes, PlantedWorldWritableSegmentIsRefused) {
  orv::shm::ObjectNames names;
  orv::shm::MakeObjectNamesFor(m_Prefix.Value().c_str(), true, names);
  int fd = shm_open(names.segment, O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(fchmod(fd, 0666), 0);
  close(fd);

  EXPECT_EQ(RunHelper({"view-name", "set-bits", "8", "1", "get-bits", "8"}, Env()),
            (Lines{"OrvShareView3", "ok", "1"}));
  struct stat st;
  ASSERT_EQ(stat(ObjectPath(true, false).c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 0) << "the planted object was written to";
}

// The machine-wide names are known to every local user: objects another
// user created first are refused (the per-user objects serve instead) and
// never written to; objects of root are used by everyone.
TEST_F(Processes, ObjectsOwnedByAnotherUserAreRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give an object to another user";
  const uid_t nobody = 65534;
  struct Case {
    const char* what;
    bool plantSegment;  // else the mutex object
    uid_t owner;
    uid_t caller;
    const char* viewName;
  };
  const Case cases[] = {
      {"segment of another user", true, nobody, 0, "OrvShareView3"},
      {"mutex object of another user", false, nobody, 0, "OrvShareView3"},
      {"segment of root, for another user", true, 0, nobody, "Global\\OrvShareView3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UniquePrefix prefix;
    orv::shm::ObjectNames names;
    orv::shm::MakeObjectNamesFor(prefix.Value().c_str(), true, names);
    const char* planted = c.plantSegment ? names.segment : names.mutex;
    const int fd = shm_open(planted, O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(fchown(fd, c.owner, nobody), 0);
    ASSERT_EQ(fchmod(fd, 0660), 0);
    close(fd);

    const std::vector<std::string> commands = {"view-name", "set-bits", "8", "1", "get-bits", "8"};
    std::vector<std::string> args;
    std::string program = ORV3_HELPER_PATH;
    if (c.caller != 0) {
      const std::string id = std::to_string(c.caller);
      args = {"--reuid=" + id, "--regid=" + id, "--clear-groups", ORV3_HELPER_PATH};
      program = "/usr/bin/setpriv";
    }
    args.insert(args.end(), commands.begin(), commands.end());
    EXPECT_EQ(RunHelper(args, {{"ORVANE3_PREFIX", prefix.Value()}}, program),
              (Lines{c.viewName, "ok", "1"}));
    struct stat st;
    ASSERT_EQ(stat((std::string("/dev/shm") + planted).c_str(), &st), 0);
    if (c.owner != 0) {
      EXPECT_EQ(st.st_size, 0) << "the planted object was written to";
    }
  }
}

// A process that holds the gate (the flock on the mutex object taken around
// every attach and detach) and never lets go: the start-up falls back as
// when the objects cannot be opened, within a bound, and the exit ends.
TEST_F(Processes, AHeldGateNeverBlocksStartUpCleanupOrExit) {
  Helper early({"ready", "wait"}, Env());
  ASSERT_TRUE(early.WaitFor("ready"));
  Helper machineHolder({"hold", "gate"}, Env());
  ASSERT_TRUE(machineHolder.WaitFor("held"));

  const Lines registerBit = {"view-name", "set-bits", "8", "1", "get-bits", "8"};
  EXPECT_EQ(RunHelper(registerBit, Env()), (Lines{"OrvShareView3", "ok", "1"}));
  // The machine-wide segment is live, but its gate cannot be had.
  EXPECT_EQ(RunHelper({"cyclic", "view-name"}, Env(true)), (Lines{"0,0", "OrvShareView3"}));
  // A process attached before the gate was taken still ends.
  early.CloseStdin();
  EXPECT_EQ(early.Wait(), 0) << "the exit waited for the held gate";

  // With the per-user gate held too, the process is not attached: every
  // export answers 0 and the names are empty.
  Helper userHolder({"hold", "gate"}, Env(true));
  ASSERT_TRUE(userHolder.WaitFor("held"));
  EXPECT_EQ(RunHelper(registerBit, Env()), (Lines{"", "ok", "0"}));

  for (Helper* holder : {&machineHolder, &userHolder}) {
    holder->Kill(SIGKILL);
    EXPECT_TRUE(WIFSIGNALED(holder->Wait()));
  }
  EXPECT_EQ(RunHelper(registerBit, Env()), (Lines{"Global\\OrvShareView3", "ok", "1"}));
}

// The attach and the registry never take the structure mutex, so a stopped
// holder of it delays neither a program's start-up nor its registration.
TEST_F(Processes, AStoppedHolderOfTheStructureMutexDoesNotDelayStartUp) {
  Helper holder({"hold", "mutex"}, Env());
  ASSERT_TRUE(holder.WaitFor("held"));
  Helper probe({"view-name", "set-bits", "8", "1", "get-bits", "8"}, Env());
  probe.CloseStdin();
  EXPECT_EQ(probe.ReadLine(), "Global\\OrvShareView3");
  EXPECT_EQ(probe.ReadLine(), "ok");
  EXPECT_EQ(probe.ReadLine(), "1");
  EXPECT_EQ(probe.Wait(), 0);
  holder.Kill(SIGKILL);
  EXPECT_TRUE(WIFSIGNALED(holder.Wait()));
}

TEST_F(Processes, CyclicCleanupMovesAPerUserProcessOntoTheMachineWideSegment) {
  // Nothing machine-wide lives yet (a stale object does not count).
  RunHelper({"debug", "x"}, Env());
  EXPECT_EQ(RunHelper({"cyclic", "view-name"}, Env(true)), (Lines{"0,0", "OrvShareView3"}));

  Helper early({"set-bits", "8", "1", "view-name", "ready", "pause", "cyclic", "view-name",
                "get-bits", "8", "get-bits", "16", "cyclic", "ready", "wait"},
               Env(true));
  EXPECT_EQ(early.ReadLine(), "ok");
  EXPECT_EQ(early.ReadLine(), "OrvShareView3");
  ASSERT_EQ(early.ReadLine(), "ready");

  Helper late({"set-bits", "16", "1", "ready", "wait"}, Env());
  ASSERT_TRUE(late.WaitFor("ready"));
  early.CloseStdin();  // ends "pause"; "wait" then returns at once
  EXPECT_EQ(early.ReadLine(), "1,1");
  EXPECT_EQ(early.ReadLine(), "Global\\OrvShareView3");
  EXPECT_EQ(early.ReadLine(), "1");  // its own bit came along
  EXPECT_EQ(early.ReadLine(), "1");  // and it sees the late one's
  EXPECT_EQ(early.ReadLine(), "0,0");
  EXPECT_EQ(early.ReadLine(), "ready");
  EXPECT_EQ(early.Wait(), 0);

  Lines seen = RunHelper({"get-bits", "8", "header"}, Env());
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "1");
  EXPECT_EQ(seen[1].substr(0, 9), "attach=2 ") << "late and this one";
  late.CloseStdin();
}

#ifdef ORVSHM_PATH
TEST_F(Processes, InspectorShowsAndWritesTheSegment) {
  Helper keeper({"set-bits", "0x108", "1", "inc-watchdog", "7", "debug", "d1", "debug", "d2",
                 "ready", "wait"},
                Env());
  ASSERT_TRUE(keeper.WaitFor("ready"));
  EXPECT_TRUE(RunHelper({"set-status", "All quiet"}, Env(), ORVSHM_PATH).empty());
  EXPECT_TRUE(RunHelper({"add-command", "3", "restart pump 4"}, Env(), ORVSHM_PATH).empty());
  EXPECT_TRUE(RunHelper({"add-command", "4", "refused"}, Env(), ORVSHM_PATH).empty());

  Lines status = RunHelper({}, Env(), ORVSHM_PATH);
  const Lines expected = {
      "segment:      Global\\OrvShareView3 (/dev/shm/" + m_Prefix.Value() + "OrvShareView3)",
      "mutex:        Global\\OrvStructMutEx3",
      "attach count: 2 (this inspector included)",
      "registry:     0x00000108 bit3 bit8",
      "watchdog:     7",
      "status text:  \"All quiet\"",
      "queue       first  count  capacity",
      "syslog          0      0       200",
      "treeview        0      0      1024",
      "debug           0      2       500",
      "command0        0      0        50",
      "command1        0      0        50",
      "command2        0      0        50",
      "command3        0      1        50",
  };
  EXPECT_EQ(status, expected);
  EXPECT_EQ(RunHelper({"dump", "command3"}, Env(), ORVSHM_PATH), Lines{"restart pump 4"});
  EXPECT_EQ(RunHelper({"dump", "debug"}, Env(), ORVSHM_PATH), (Lines{"d1", "d2"}));
  keeper.CloseStdin();
}
#endif

}  // namespace
}  // namespace orv::test
