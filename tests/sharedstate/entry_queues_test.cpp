// The entry queues, through the exports of the library loaded into this
// test process (its own objects, see orv3_support.h).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "orv3_support.h"
#include "segment_layout.h"
#include "support/temp_folder.h"

namespace orv::test {
namespace {

// Writes the first index and count words of a queue straight into the
// segment, as a foreign program or a process that died mid-update might.
void WriteHeader(const orv::shm::QueueLayout& q, int32_t first, int32_t count) {
  // Takes no lock, so no other thread may be using the queue during the call. The names come from
  // the same prefix the library under test runs with. A failed ASSERT ends only this helper; the
  // calling test goes on.
  orv::shm::ObjectNames names;
  ASSERT_TRUE(orv::shm::MakeObjectNamesFor(Orv3Prefix().c_str(), true, names));
  // Without O_CREAT the segment has to exist already: a wrong name fails here instead of making a
  // fresh object the library never looks at.
  int fd = shm_open(names.segment, O_RDWR, 0);
  ASSERT_GE(fd, 0);
  // MAP_SHARED is what makes the two words visible to the library's own mapping; a private mapping
  // would change only this view's copy. The mapping outlives the close of its descriptor.
  void* view = mmap(nullptr, orv::shm::kSegmentSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  ASSERT_NE(view, MAP_FAILED);
  unsigned char* v = static_cast<unsigned char*>(view);
  std::memcpy(v + q.firstAt, &first, 4);
  std::memcpy(v + q.countAt, &count, 4);
  munmap(view, orv::shm::kSegmentSize);
}

// Reads the first index and count words of a queue straight from the segment.
std::pair<int32_t, int32_t> HeaderOf(const orv::shm::QueueLayout& q) {
  // EXPECT is used here because the ASSERT macros return without a value, which a function
  // returning a pair cannot do.
  orv::shm::ObjectNames names;
  EXPECT_TRUE(orv::shm::MakeObjectNamesFor(Orv3Prefix().c_str(), true, names));
  int fd = shm_open(names.segment, O_RDONLY, 0);
  EXPECT_GE(fd, 0);
  void* view = mmap(nullptr, orv::shm::kSegmentSize, PROT_READ, MAP_SHARED, fd, 0);
  close(fd);
  EXPECT_NE(view, MAP_FAILED);
  const unsigned char* v = static_cast<const unsigned char*>(view);
  int32_t first, count;
  std::memcpy(&first, v + q.firstAt, 4);
  std::memcpy(&count, v + q.countAt, 4);
  munmap(view, orv::shm::kSegmentSize);
  return {first, count};
}

// Drains queue q from the cursor onwards and leaves the cursor at the slot the next entry will
// take, so a second call gets only what was set in between. The loop ends at the first get that
// answers 0, which on an empty or fully read queue also sets the length to 0.
std::vector<std::string> ReadCommands(int32_t& cursor, int32_t q = 0) {
  std::vector<std::string> got;
  for (;;) {
    // Larger than the longest command text of 4095 characters, so texts are never cut by the
    // reader. The length is room on the way in and text length on the way out, and is therefore
    // set anew each round.
    char buffer[5000];
    int32_t length = sizeof buffer;
    if (Orv3().GetCommandEntry(&cursor, buffer, &length, q) == 0) {
      EXPECT_EQ(length, 0);
      break;
    }
    EXPECT_EQ(static_cast<std::size_t>(length), std::strlen(buffer));
    got.push_back(buffer);
  }
  return got;
}

// The queues outlive a single test, so each test starts by emptying them. A clear also puts the
// ring back to slot 0, which the exact indices and cursors expected below depend on.
class EntryQueues : public ::testing::Test {
 protected:
  void SetUp() override {
    const Orvane3Api& a = Orv3();
    a.ClearSysLogQueue();
    a.ClearTreeViewQueue();
    a.ClearDebugQueue();
    for (int q = 0; q < 4; ++q) a.ClearCommandQueue(q);
  }
};

// Texts "e1".."eN" set into Command queue 0 (capacity 50), optionally a clear
// and more sets, then a reader starting at `cursor` gets everything new.
struct RingCase {
  // The cursor is the slot to read next, not a count of entries. With 120 sets, the last 50
  // remain, e71 to e120; e120 sits in slot 119 mod 50 = 19, so the reader ends at 20. After
  // exactly 50 sets it ends at 50 mod 50 = 0. A cursor outside 0..49 starts at the oldest entry,
  // and a reader that gets nothing keeps its cursor.
  const char* name;
  int sets;
  bool clear;
  int setsAfterClear;
  int32_t cursor;
  int firstGot;  // number of the first text the reader gets, 0 for none
  int lastGot;
  int32_t cursorAfter;
};

TEST_F(EntryQueues, RingArithmetic) {
  const RingCase cases[] = {
      {"empty", 0, false, 0, -1, 0, 0, -1},
      {"one", 1, false, 0, -1, 1, 1, 1},
      {"three", 3, false, 0, -1, 1, 3, 3},
      {"full", 50, false, 0, -1, 1, 50, 0},
      {"wrapped by one", 51, false, 0, -1, 2, 51, 1},
      {"wrapped twice", 120, false, 0, -1, 71, 120, 20},
      {"cursor at the end", 3, false, 0, 3, 0, 0, 3},
      {"cursor inside", 3, false, 0, 1, 2, 3, 3},
      {"cursor at capacity starts at the oldest", 3, false, 0, 50, 1, 3, 3},
      {"cursor far out starts at the oldest", 51, false, 0, -7, 2, 51, 1},
      {"cleared", 3, true, 0, -1, 0, 0, -1},
      {"cleared then refilled", 3, true, 2, -1, 4, 5, 2},
  };
  for (const RingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the whole table, so each row has to empty the queue itself.
    Orv3().ClearCommandQueue(0);
    // Numbering runs on across the clear, so an old text that survived it would show: 3 sets, a
    // clear and 2 sets must give e4 and e5, not e1 and e2.
    int n = 0;
    for (int i = 0; i < c.sets; ++i) {
      ASSERT_EQ(Orv3().SetCommandEntry(("e" + std::to_string(++n)).c_str(), 0), 1);
    }
    if (c.clear) Orv3().ClearCommandQueue(0);
    for (int i = 0; i < c.setsAfterClear; ++i) {
      ASSERT_EQ(Orv3().SetCommandEntry(("e" + std::to_string(++n)).c_str(), 0), 1);
    }
    std::vector<std::string> expected;
    // A firstGot of 0 leaves the expected list empty; without that test the loop would add "e0".
    for (int i = c.firstGot; c.firstGot > 0 && i <= c.lastGot; ++i) {
      expected.push_back("e" + std::to_string(i));
    }
    int32_t cursor = c.cursor;
    EXPECT_EQ(ReadCommands(cursor), expected);
    EXPECT_EQ(cursor, c.cursorAfter);
  }
}

// On a full ring the slot after the newest entry is also the oldest entry's slot. After 50 reads
// the cursor is 0, and so is the first index, yet this must mean "nothing new" and not "start
// again". Then e51 overwrites slot 0, the first index moves to 1, and the cursor at 0 finds just
// e51.
TEST_F(EntryQueues, ReaderThatCaughtUpOnAFullQueueGetsExactlyTheNewEntry) {
  for (int i = 1; i <= 50; ++i) Orv3().SetCommandEntry(("e" + std::to_string(i)).c_str(), 0);
  int32_t cursor = -1;
  ASSERT_EQ(ReadCommands(cursor).size(), 50u);
  EXPECT_TRUE(ReadCommands(cursor).empty());
  Orv3().SetCommandEntry("e51", 0);
  EXPECT_EQ(ReadCommands(cursor), std::vector<std::string>{"e51"});
}

// SysLog holds 200 entries. Set number 201 goes into slot 0 over "s1", which moves the first index
// to 1 while the count stays at 200, so the oldest text left is "s2".
TEST_F(EntryQueues, SysLogAfter201SetsDropsTheOldest) {
  for (int i = 1; i <= 201; ++i) Orv3().SetSysLogEntry("", ("s" + std::to_string(i)).c_str());
  EXPECT_EQ(HeaderOf(orv::shm::kQueues[orv::shm::kSysLog]), std::make_pair(1, 200));
  char buffer[300];
  int32_t length = sizeof buffer;
  int32_t cursor = -1;
  ASSERT_EQ(Orv3().GetSysLogEntry(&cursor, buffer, &length), 1);
  EXPECT_STREQ(buffer, "s2");
}

// Every queue keeps texts up to its longest and cuts longer ones; SysLog
// marks the cut with "...".
TEST_F(EntryQueues, CutRules) {
  // The longest texts are 239 for syslog and debug, 1023 for treeview and 4095 for command; the
  // rows sit on each limit and one above. The syslog mark counts towards its limit: 236 characters
  // plus three dots make 239.
  struct Case {
    const char* queue;
    std::size_t length;
    std::string stored;  // "" means the text whole
  };
  const std::string x(5000, 'x');
  const Case cases[] = {
      {"syslog", 239, ""},
      {"syslog", 240, x.substr(0, 236) + "..."},
      {"syslog", 4000, x.substr(0, 236) + "..."},
      {"debug", 239, ""},
      {"debug", 240, x.substr(0, 239)},
      {"treeview", 1023, ""},
      {"treeview", 1024, x.substr(0, 1023)},
      {"command", 4095, ""},
      {"command", 4096, x.substr(0, 4095)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.queue) + " " + std::to_string(c.length));
    const std::string text = x.substr(0, c.length);
    const std::string expected = c.stored.empty() ? text : c.stored;
    // Has room for each queue's longest text plus its terminator, so a cut seen here was made when
    // the text was set, not when it was read.
    char buffer[5000];
    int32_t length = sizeof buffer;
    int32_t cursor = -1;
    int32_t got = 0;
    const std::string q = c.queue;
    if (q == "syslog") {
      Orv3().ClearSysLogQueue();
      Orv3().SetSysLogEntry("", text.c_str());
      got = Orv3().GetSysLogEntry(&cursor, buffer, &length);
    } else if (q == "debug") {
      Orv3().ClearDebugQueue();
      Orv3().SetDebugEntry(text.c_str());
      got = Orv3().GetDebugEntry(&cursor, buffer, &length);
    } else if (q == "treeview") {
      Orv3().ClearTreeViewQueue();
      Orv3().SetTreeViewEntry(1, 2, text.c_str(), 3, 4);
      int32_t n1, n2, n3, n4;
      got = Orv3().GetTreeViewEntry(&cursor, buffer, &length, &n1, &n2, &n3, &n4);
    } else {
      Orv3().ClearCommandQueue(1);
      Orv3().SetCommandEntry(text.c_str(), 1);
      got = Orv3().GetCommandEntry(&cursor, buffer, &length, 1);
    }
    ASSERT_EQ(got, 1);
    EXPECT_EQ(std::string(buffer), expected);
    EXPECT_EQ(static_cast<std::size_t>(length), expected.size());
  }
}

// The caller's length includes the terminator: size 10 gives 9 characters, size 20 loses the last
// of the 20, and 21 is the first that fits. Size 1 still counts as a successful read, with an
// empty text. A cut text is not an error, and the returned length is that of the copied part.
TEST_F(EntryQueues, GetCutsToTheCallersBuffer) {
  Orv3().SetDebugEntry("abcdefghijklmnopqrst");  // 20 characters
  struct Case {
    int32_t size;
    int32_t result;
    const char* copied;
  };
  const Case cases[] = {{10, 1, "abcdefghi"},
                        {20, 1, "abcdefghijklmnopqrs"},
                        {21, 1, "abcdefghijklmnopqrst"},
                        {1, 1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    char buffer[64];
    // The filler makes stray writes visible: the byte after the terminator must still be '#'.
    std::memset(buffer, '#', sizeof buffer);
    int32_t cursor = -1;
    int32_t length = c.size;
    EXPECT_EQ(Orv3().GetDebugEntry(&cursor, buffer, &length), c.result);
    EXPECT_STREQ(buffer, c.copied);
    EXPECT_EQ(length, static_cast<int32_t>(std::strlen(c.copied)));
    EXPECT_EQ(buffer[std::strlen(c.copied) + 1], '#') << "wrote past the copied text";
  }
}

// A refused get must leave the cursor where it was, or the reader would skip an entry it never
// received. The length stays as passed too, unlike the 0 that an empty queue reports.
TEST_F(EntryQueues, GetWithNoRoomOrNoPointersTouchesNothing) {
  Orv3().SetDebugEntry("text");
  for (int32_t size : {0, -1}) {
    char buffer[8] = "keep";
    int32_t cursor = -1;
    int32_t length = size;
    EXPECT_EQ(Orv3().GetDebugEntry(&cursor, buffer, &length), 0);
    EXPECT_EQ(cursor, -1);
    EXPECT_EQ(length, size);
    EXPECT_STREQ(buffer, "keep");
  }
  char buffer[8];
  int32_t cursor = -1;
  int32_t length = sizeof buffer;
  EXPECT_EQ(Orv3().GetDebugEntry(nullptr, buffer, &length), 0);
  EXPECT_EQ(Orv3().GetDebugEntry(&cursor, nullptr, &length), 0);
  EXPECT_EQ(Orv3().GetDebugEntry(&cursor, buffer, nullptr), 0);
  EXPECT_EQ(cursor, -1);
  EXPECT_EQ(Orv3().SetDebugEntry(nullptr), 1);  // the empty text
}

TEST_F(EntryQueues, CommandQueueNumberAboveThreeIsRefused) {
  EXPECT_EQ(Orv3().SetCommandEntry("fourth", 3), 1);
  EXPECT_EQ(Orv3().SetCommandEntry("none", 4), 0);
  EXPECT_EQ(Orv3().SetCommandEntry("none", -1), 0);  // above 3 as unsigned
  // Clearing a queue that does not exist must not empty a real one: "fourth" in queue 3 is still
  // read back at the end.
  Orv3().ClearCommandQueue(4);
  Orv3().ClearCommandQueue(-1);

  char buffer[16] = "keep";
  int32_t cursor = -1;
  int32_t length = sizeof buffer;
  EXPECT_EQ(Orv3().GetCommandEntry(&cursor, buffer, &length, 4), 0);
  EXPECT_EQ(length, static_cast<int32_t>(sizeof buffer));
  EXPECT_STREQ(buffer, "keep");

  // The refused sets must not have landed in another queue, for instance by wrapping 4 round to 0.
  for (int32_t q = 0; q < 3; ++q) {
    int32_t c = -1;
    EXPECT_TRUE(ReadCommands(c, q).empty()) << q;
  }
  cursor = -1;
  EXPECT_EQ(ReadCommands(cursor, 3), std::vector<std::string>{"fourth"});
}

// Four writers make 8000 sets into a ring of 500, so it wraps many times while they compete. Lost
// count updates or mixed texts would show in the final count, the parsing or the order.
TEST_F(EntryQueues, ThreadsSettingAtOnceKeepTheRingWhole) {
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([t] {
      for (int i = 0; i < 2000; ++i) {
        std::string text = "t" + std::to_string(t) + "-" + std::to_string(i);
        Orv3().SetDebugEntry(text.c_str());
      }
    });
  }
  for (auto& w : writers) w.join();
  EXPECT_EQ(HeaderOf(orv::shm::kQueues[orv::shm::kDebug]).second, 500);
  // Each writer's entries come out in its own order; every one is whole.
  int last[4] = {-1, -1, -1, -1};
  int32_t cursor = -1;
  int got = 0;
  for (;;) {
    char buffer[64];
    int32_t length = sizeof buffer;
    if (Orv3().GetDebugEntry(&cursor, buffer, &length) == 0) break;
    ++got;
    int t = -1, i = -1;
    ASSERT_EQ(std::sscanf(buffer, "t%d-%d", &t, &i), 2) << buffer;
    ASSERT_TRUE(t >= 0 && t < 4);
    // Strictly greater, not the next number: the entries left are the last 500 of all writers
    // together, and nothing fixes how many of them belong to each one.
    EXPECT_GT(i, last[t]);
    last[t] = i;
  }
  EXPECT_EQ(got, 500);
}

// Header words out of range never lead outside the queue's entries.
TEST_F(EntryQueues, DamagedHeaderWordsAreBroughtBackIntoRange) {
  struct Case {
    int32_t first, count;
    std::pair<int32_t, int32_t> afterSet;
  };
  const Case cases[] = {
      {9999, 3, {49, 4}},  // 9999 mod 50
      {-7, 2, {43, 3}},       {0, -5, {0, 1}},
      {10, 100000, {11, 50}}, {-2147483647 - 1, 2147483647, {3, 50}},
  };
  // The first index is taken modulo 50 into 0..49 and the count is held to 0..50 before the set
  // adds its entry. So -7 becomes 43, and a count of 2 becomes 3. With 10 and 100000 the ring
  // counts as full, so the set drops the oldest and first becomes 11. The smallest int32 leaves
  // -48, which becomes 2, then 3 after the set.
  const auto& q = orv::shm::kQueues[orv::shm::kCommand0];
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + "," + std::to_string(c.count));
    WriteHeader(q, c.first, c.count);
    int32_t cursor = -1;
    // Only the number of entries is bounded: the damaged words may expose slots with leftover
    // texts, so their content is not fixed.
    EXPECT_LE(ReadCommands(cursor).size(), 50u);
    EXPECT_EQ(Orv3().SetCommandEntry("fresh", 0), 1);
    EXPECT_EQ(HeaderOf(q), c.afterSet);
  }
}

// The extreme values show that the numbers pass through at full 32-bit width with their sign. The
// smallest is written as a subtraction because 2147483648 does not fit an int.
TEST_F(EntryQueues, TreeViewKeepsItsFourNumbers) {
  Orv3().SetTreeViewEntry(1, -2, "node", 2147483647, -2147483647 - 1);
  char buffer[64];
  int32_t length = sizeof buffer;
  int32_t cursor = -1;
  int32_t n[4] = {0, 0, 0, 0};
  ASSERT_EQ(Orv3().GetTreeViewEntry(&cursor, buffer, &length, &n[0], &n[1], &n[2], &n[3]), 1);
  EXPECT_STREQ(buffer, "node");
  EXPECT_EQ(n[0], 1);
  EXPECT_EQ(n[1], -2);
  EXPECT_EQ(n[2], 2147483647);
  EXPECT_EQ(n[3], -2147483647 - 1);
  EXPECT_EQ(Orv3().GetTreeViewEntry(&cursor, buffer, &length, &n[0], nullptr, &n[2], &n[3]), 0);
}

TEST_F(EntryQueues, SysLogAppendsEachTextToItsFileInTextMode) {
  TempFolder dir;
  const std::string log = dir.File("sys.log");
  // Above the queue's limit of 239, so the file, which must get the text whole, and the queue,
  // which cuts it, give different results.
  const std::string longText(300, 'L');
  EXPECT_EQ(Orv3().SetSysLogEntry(log.c_str(), "first\nline"), 1);
  EXPECT_EQ(Orv3().SetSysLogEntry(log.c_str(), "-"), 1);
  EXPECT_EQ(Orv3().SetSysLogEntry(log.c_str(), longText.c_str()), 1);
  EXPECT_EQ(dir.Read("sys.log"),
            "first\r\nline\r\n"
            "\r\n--------------------------------------------------------------------\r\n\r\n" +
                longText + "\r\n");

  // The separator takes a slot holding the empty text; the long text is cut
  // in the queue only.
  std::vector<std::string> got;
  int32_t cursor = -1;
  for (;;) {
    char buffer[300];
    int32_t length = sizeof buffer;
    if (Orv3().GetSysLogEntry(&cursor, buffer, &length) == 0) break;
    got.push_back(buffer);
  }
  EXPECT_EQ(got, (std::vector<std::string>{"first\nline", "", longText.substr(0, 236) + "..."}));
}

TEST_F(EntryQueues, SeparatorNeverHandsOutAnOlderRoundsText) {
  // Fill the ring once, so that every slot holds a text, then write the
  // separator over the oldest.
  for (int i = 0; i < 200; ++i) Orv3().SetSysLogEntry("", "old");
  // The 200 sets used slots 0 to 199, so this one goes to slot 0. If the separator only advanced
  // the ring without emptying the slot's text, the reader would get "old" a second time.
  Orv3().SetSysLogEntry("", "-");
  int32_t cursor = 199;  // the newest "old", then the separator's slot
  char buffer[64];
  int32_t length = sizeof buffer;
  ASSERT_EQ(Orv3().GetSysLogEntry(&cursor, buffer, &length), 1);
  EXPECT_STREQ(buffer, "old");
  // The first get left the length at 3, the size of "old"; it has to be the buffer's room again
  // before the next call.
  length = sizeof buffer;
  ASSERT_EQ(Orv3().GetSysLogEntry(&cursor, buffer, &length), 1);
  EXPECT_STREQ(buffer, "");
}

TEST_F(EntryQueues, SysLogWithoutAUsableFileStillQueues) {
  TempFolder dir;
  // An empty path asks for no file, and the other path cannot be opened because its folders do not
  // exist. In both cases the set still answers 1, and the folders must not be created.
  for (const std::string& path : {std::string(), dir.File("missing/folder/sys.log")}) {
    Orv3().ClearSysLogQueue();
    EXPECT_EQ(Orv3().SetSysLogEntry(path.c_str(), "kept"), 1);
    char buffer[64];
    int32_t length = sizeof buffer;
    int32_t cursor = -1;
    ASSERT_EQ(Orv3().GetSysLogEntry(&cursor, buffer, &length), 1);
    EXPECT_STREQ(buffer, "kept");
  }
  EXPECT_FALSE(dir.Exists("missing"));
}

// A log path that is a pipe nobody reads would hold the structure mutex, and
// with it every queue call of every program, until a reader came: such a
// file counts as one that fails to open.
TEST_F(EntryQueues, SysLogToAPipeNobodyReadsStillQueuesAndReturns) {
  TempFolder dir;
  const std::string fifo = dir.File("log.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::atomic<bool> done{false};
  int32_t result = 0;
  std::thread writer([&] {
    result = Orv3().SetSysLogEntry(fifo.c_str(), "line");
    done = true;
  });
  // The main thread polls instead of joining at once, since a join would hang the test for as long
  // as the call is blocked.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Taken before the pipe gets a reader: opening it below lets a blocked call finish, after which
  // done would be true in either case.
  const bool returned = done;
  if (!returned) {
    // Let the blocked call finish so the test can end.
    int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    // The read end stays open until the writer has ended, so the released call still has a reader.
    // The join also makes the plain variable result readable here without a race.
    writer.join();
    if (fd >= 0) close(fd);
  } else {
    writer.join();
  }
  ASSERT_TRUE(returned) << "the call waited for a reader of the pipe";
  EXPECT_EQ(result, 1);
  char buffer[64];
  int32_t length = sizeof buffer;
  int32_t cursor = -1;
  ASSERT_EQ(Orv3().GetSysLogEntry(&cursor, buffer, &length), 1);
  EXPECT_STREQ(buffer, "line");
}

}  // namespace
}  // namespace orv::test
