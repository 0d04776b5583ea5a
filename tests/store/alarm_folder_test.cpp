#include "store/alarm_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <thread>

#include "support/temp_folder.h"

namespace orv::test {
namespace {

TEST(AlarmFolder, ReadsManyFilesWhateverTheirSize) {
  // ReadMany hands every file on on the calling thread; ReadManyInParallel
  // on the reading threads, each index once.
  for (const bool parallel : {false, true}) {
    SCOPED_TRACE(parallel);
    TempFolder folder;
    std::vector<std::string> names;
    std::map<std::string, std::string> contents;
    // More files than one batch holds, and some larger than a batch slot.
    for (int i = 0; i < 700; ++i) {
      const std::string name = "A" + std::to_string(1000000 + i) + ".alm";
      std::string bytes(static_cast<size_t>(i % 7 == 0 ? 9000 + i : i),
                        static_cast<char>('a' + i % 26));
      folder.Write("Alarms/" + name, bytes);
      names.push_back(name);
      contents[name] = bytes;
    }
    // Missing files in the first batch, in the batch read while the first is
    // handed on, in the second half (read on a thread of its own where the
    // machine has two processors) and at the end.
    names.insert(names.begin() + 3, "A9999996.alm");
    names.insert(names.begin() + 300, "A9999997.alm");
    names.insert(names.begin() + 500, "A9999998.alm");
    names.push_back("A9999999.alm");
    ASSERT_GE(names.size(), cAlarmFolder::kReadInTwoFrom);
    cAlarmFolder alarms(folder.Path() + "Alarms/");
    for (bool open : {true, false}) {
      SCOPED_TRACE(open);
      if (open) {
        ASSERT_TRUE(alarms.Open());
      } else {
        alarms.Close();
      }
      // Filled per index only, as the parallel form allows; checked here.
      struct Call {
        std::atomic<int> count{0};
        bool ok = false;
        std::string bytes;
        std::thread::id thread;
      };
      std::vector<Call> calls(names.size());
      const auto done = [&](size_t i, bool ok, std::string_view bytes) {
        Call& call = calls.at(i);
        ++call.count;
        call.ok = ok;
        call.bytes.assign(bytes);
        call.thread = std::this_thread::get_id();
      };
      // The second thread's heap readied for what a decoded alarm takes.
      if (parallel)
        alarms.ReadManyInParallel(names, done, 600);
      else
        alarms.ReadMany(names, done);
      const std::thread::id caller = std::this_thread::get_id();
      for (size_t i = 0; i < names.size(); ++i) {
        const Call& call = calls[i];
        ASSERT_EQ(call.count, 1) << i;
        // The first half is always read and handed on by the caller.
        if (!parallel || i < names.size() / 2) {
          EXPECT_EQ(call.thread, caller) << i;
        }
        if (contents.count(names[i]) == 0) {
          EXPECT_FALSE(call.ok) << names[i];
        } else {
          EXPECT_TRUE(call.ok) << names[i];
          EXPECT_EQ(call.bytes, contents[names[i]]) << names[i];
        }
      }
    }
  }
}

TEST(AlarmFolder, ListsRegularFilesByPattern) {
  TempFolder folder;
  folder.Write("Alarms/A0000001.alm", "x");
  folder.Write("Alarms/a0000002.ALM", "x");
  folder.Write("Alarms/B0000003.alm", "x");
  folder.MakeFolder("Alarms/A0000004.alm");
  cAlarmFolder alarms(folder.Path() + "Alarms");
  for (bool open : {true, false}) {
    if (open) {
      ASSERT_TRUE(alarms.Open());
    }
    std::vector<std::string> names = alarms.List("A???????.Alm");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A0000001.alm", "a0000002.ALM"})) << open;
    alarms.Close();
  }
  EXPECT_EQ(alarms.Path(), folder.Path() + "Alarms/");
}

// Links planted under a temporary's or a new alarm's name are never written
// through: what they point at stays as it was.
TEST(AlarmFolder, PlantedLinksAreNotWrittenThrough) {
  TempFolder folder;
  folder.Write("outside", "keep");
  folder.MakeFolder("Alarms");
  std::filesystem::create_symlink(folder.File("outside"), folder.File("Alarms/A0000001.tmp"));
  std::filesystem::create_symlink(folder.File("outside"), folder.File("Alarms/A0000002.alm"));
  // A link to nothing yet: creating the alarm's file must not make its target.
  std::filesystem::create_symlink(folder.File("missing"), folder.File("Alarms/A0000003.alm"));
  cAlarmFolder alarms(folder.Path() + "Alarms");
  ASSERT_TRUE(alarms.Open());
  EXPECT_TRUE(alarms.Replace("A0000001.alm", "A0000001.tmp", "new", false));
  EXPECT_EQ(folder.Read("Alarms/A0000001.alm"), "new");
  EXPECT_NE(alarms.Create("A0000002.alm", "new", false), cAlarmFolder::CreateResult::kCreated);
  EXPECT_NE(alarms.Create("A0000003.alm", "new", false), cAlarmFolder::CreateResult::kCreated);
  EXPECT_EQ(folder.Read("outside"), "keep");
  EXPECT_FALSE(std::filesystem::exists(folder.File("missing")));
}

// A FIFO under an alarm's name is neither listed nor waited on.
TEST(AlarmFolder, AFifoIsSkippedNotWaitedOn) {
  TempFolder folder;
  folder.MakeFolder("Alarms");
  ASSERT_EQ(::mkfifo(folder.File("Alarms/A0000001.alm").c_str(), 0600), 0);
  cAlarmFolder alarms(folder.Path() + "Alarms");
  ASSERT_TRUE(alarms.Open());
  EXPECT_TRUE(alarms.List("A*.alm").empty());
  std::string bytes;
  EXPECT_FALSE(alarms.Read("A0000001.alm", bytes));
  EXPECT_NE(alarms.Create("A0000001.alm", "new", false), cAlarmFolder::CreateResult::kCreated);
}

TEST(AlarmFolder, AFifoAmongFilesToReadIsRefusedNotWaitedOn) {
  // A FIFO that took a listed file's name before it is read: the reads in
  // batches open it without waiting for a writer, and refuse it as the
  // plain read does; every other file reads as before.
  for (const bool parallel : {false, true}) {
    SCOPED_TRACE(parallel);
    TempFolder folder;
    folder.MakeFolder("Alarms");
    std::vector<std::string> names;
    for (int i = 0; i < 600; ++i) {
      names.push_back("A" + std::to_string(1000000 + i) + ".alm");
      folder.Write("Alarms/" + names.back(), std::to_string(i));
    }
    // In the first half and in the second (read by a thread of its own).
    for (const size_t at : {size_t{5}, size_t{450}}) {
      names[at] = "A" + std::to_string(2000000 + at) + ".alm";
      ASSERT_EQ(::mkfifo(folder.File("Alarms/" + names[at]).c_str(), 0600), 0);
    }
    cAlarmFolder alarms(folder.Path() + "Alarms/");
    ASSERT_TRUE(alarms.Open());
    std::vector<int> calls(names.size());
    std::vector<int> ok(names.size());
    std::vector<std::string> bytes(names.size());
    const auto done = [&](size_t i, bool read, std::string_view content) {
      ++calls.at(i);
      ok[i] = read;
      bytes[i].assign(content);
    };
    if (parallel)
      alarms.ReadManyInParallel(names, done);
    else
      alarms.ReadMany(names, done);
    for (size_t i = 0; i < names.size(); ++i) {
      ASSERT_EQ(calls[i], 1) << i;
      if (i == 5 || i == 450) {
        EXPECT_FALSE(ok[i]) << i;
      } else {
        EXPECT_TRUE(ok[i]) << i;
        EXPECT_EQ(bytes[i], std::to_string(i)) << i;
      }
    }
  }
}

TEST(AlarmFolder, FilesAndFoldersGiveNoAccessToOthers) {
  TempFolder folder;
  const mode_t old = ::umask(0);
  cAlarmFolder alarms(folder.Path() + "Alarms");
  const auto created = alarms.Create("A0000001.alm", "x", false);
  const bool replaced = alarms.Replace("A0000002.alm", "A0000002.tmp", "y", false);
  ::umask(old);
  EXPECT_EQ(created, cAlarmFolder::CreateResult::kCreated);
  EXPECT_TRUE(replaced);
  for (const char* name : {"Alarms", "Alarms/A0000001.alm", "Alarms/A0000002.alm"}) {
    struct stat st {};
    ASSERT_EQ(::stat(folder.File(name).c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_mode & 0777, S_ISDIR(st.st_mode) ? 0750u : 0640u) << name;
  }
}

}  // namespace
}  // namespace orv::test
