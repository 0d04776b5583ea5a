#include "store/alarm_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>

#include "store_fixture.h"

namespace orv::test {
namespace {

class AlarmStoreTest : public StoreTest {
 protected:
  std::vector<std::string> StoreTexts() const {
    std::vector<std::string> texts_;
    for (size_t i = 0; i < store->Count(); ++i)
      texts_.push_back(store->At(i).m_Alarm.GetCondition(0));
    return texts_;
  }
  DateTime At(int hour) const { return DateTimeFromCivil({2024, 5, 6, hour, 0, 0}); }
};

TEST(AlarmFileName, SevenDigits) {
  EXPECT_EQ(cAlarmStore::FileName(42), "A0000042.alm");
  EXPECT_EQ(cAlarmStore::FileName(1234), "A0001234.alm");
  EXPECT_EQ(cAlarmStore::FileName(9999999), "A9999999.alm");
  EXPECT_EQ(cAlarmStore::FileName(0), "A0000000.alm");
  EXPECT_EQ(cAlarmStore::FileName(1000000), "A1000000.alm");
  EXPECT_EQ(cAlarmStore::FileName(12345678), "A2345678.alm");  // the last seven digits
  EXPECT_EQ(cAlarmStore::FileName(-5), "A-000005.alm");
}

TEST(FileIdSet, HoldsIdsInsideAndOutsideTheDrawnRange) {
  cFileIdSet ids;
  const int32_t cases[] = {0, 1, 63, 64, 65, 9999999, -1, 10000000, INT32_MIN, INT32_MAX};
  for (int32_t id : cases) EXPECT_EQ(ids.count(id), 0u) << id;
  for (int32_t id : cases) ids.insert(id);
  for (int32_t id : cases) EXPECT_EQ(ids.count(id), 1u) << id;
  // Neighbours of the ids stay out.
  for (int32_t id : {2, 62, 66, 9999998, -2, 10000001}) EXPECT_EQ(ids.count(id), 0u) << id;
  ids.insert(64);  // twice is once
  ids.erase(64);
  EXPECT_EQ(ids.count(64), 0u);
  EXPECT_EQ(ids.count(63), 1u);
  EXPECT_EQ(ids.count(65), 1u);
  ids.erase(10000000);
  EXPECT_EQ(ids.count(10000000), 0u);
  ids.erase(12345);  // not held: nothing
  ids.clear();
  for (int32_t id : cases) EXPECT_EQ(ids.count(id), 0u) << id;
}

TEST_F(AlarmStoreTest, SaveWritesTheWholeAlarmUnderANewId) {
  Start();
  AlarmPtr alarm = NewAlarm(1);
  ASSERT_TRUE(store->SaveAlarmFile(*alarm));
  ASSERT_GE(alarm->m_FileId, 1);
  ASSERT_LE(alarm->m_FileId, 9999999);
  cByteWriter expected;
  alarm->WriteToDisk(expected);
  EXPECT_EQ(folder.Read("Alarms/" + cAlarmStore::FileName(alarm->m_FileId)), expected.Bytes());

  // A rewrite keeps the name and replaces the content.
  const int32_t id = alarm->m_FileId;
  alarm->m_Observed = -1;
  ASSERT_TRUE(store->SaveAlarmFile(*alarm));
  EXPECT_EQ(alarm->m_FileId, id);
  cOrvaneRecieverAlarm back;
  const std::string bytes = folder.Read("Alarms/" + cAlarmStore::FileName(id));
  cByteReader in(bytes);
  back.ReadFromDisk(in);
  EXPECT_EQ(back.m_Observed, -1);
  EXPECT_EQ(ListFiles(folder.Path() + "Alarms/", "*").size(), 1u);  // no temporary left
}

TEST_F(AlarmStoreTest, AnExistingFileMakesANewAlarmDrawAgain) {
  Start();
  AlarmPtr first = NewAlarm(1);
  store->SaveAlarmFile(*first);
  // The same sequence of draws again: the first id is taken by a file now.
  store->SeedFileIds(12345);
  AlarmPtr second = NewAlarm(1);
  store->SaveAlarmFile(*second);
  EXPECT_NE(second->m_FileId, first->m_FileId);
  EXPECT_TRUE(AlarmFileExists(first->m_FileId));
  EXPECT_TRUE(AlarmFileExists(second->m_FileId));
}

TEST_F(AlarmStoreTest, ANewAlarmNeverTakesOverAFileOfItsDrawnName) {
  Start();
  AlarmPtr probe = NewAlarm(1);
  store->SaveAlarmFile(*probe);
  const int32_t drawn = probe->m_FileId;
  store->DeleteAlarmFile(*probe);
  // Something else holds the first name of the sequence: a file of another
  // program, and once a folder.
  for (const bool asFolder : {false, true}) {
    SCOPED_TRACE(asFolder ? "folder" : "file");
    const std::string name = "Alarms/" + cAlarmStore::FileName(drawn);
    std::filesystem::remove_all(folder.File(name));
    if (asFolder) {
      folder.MakeFolder(name);
    } else {
      folder.Write(name, "not ours");
    }
    store->SeedFileIds(12345);
    AlarmPtr alarm = NewAlarm(1);
    ASSERT_TRUE(store->SaveAlarmFile(*alarm));
    EXPECT_NE(alarm->m_FileId, drawn);
    if (!asFolder) {
      EXPECT_EQ(folder.Read(name), "not ours");
    }
    store->DeleteAlarmFile(*alarm);
  }
}

TEST_F(AlarmStoreTest, NewFilesWithFlushAndInBatches) {
  Start();
  for (const bool flush : {false, true}) {
    SCOPED_TRACE(flush ? "flush" : "no flush");
    store->SetFlushToDisk(flush);
    AlarmPtr single = NewAlarm(1, "FIRE", "single");
    ASSERT_TRUE(store->SaveAlarmFile(*single));
    store->BeginSaveBatch();
    AlarmPtr batched = NewAlarm(1, "FIRE", "batched");
    ASSERT_TRUE(store->SaveAlarmFile(*batched));
    // A new file is complete at once; only rewrites wait for the end.
    EXPECT_TRUE(AlarmFileExists(batched->m_FileId));
    store->EndSaveBatch();
    for (const AlarmPtr& alarm : {single, batched}) {
      cByteWriter expected;
      alarm->WriteToDisk(expected);
      EXPECT_EQ(folder.Read("Alarms/" + cAlarmStore::FileName(alarm->m_FileId)), expected.Bytes());
    }
  }
  EXPECT_TRUE(ListFiles(folder.Path() + "Alarms/", "*.tmp").empty());
}

TEST_F(AlarmStoreTest, AnIdHeldByAStoredAlarmIsNotDrawnEvenWithoutItsFile) {
  Start();
  AlarmPtr first = Receive(1);
  store->DeleteAlarmFile(*first);  // its file got lost
  store->SeedFileIds(12345);
  AlarmPtr second = NewAlarm(1);
  store->SaveAlarmFile(*second);
  EXPECT_NE(second->m_FileId, first->m_FileId);
}

TEST_F(AlarmStoreTest, AFailedRewriteKeepsTheOldContent) {
  Start();
  AlarmPtr alarm = NewAlarm(1, "FIRE", "old text");
  ASSERT_TRUE(store->SaveAlarmFile(*alarm));
  const std::string name = "Alarms/" + cAlarmStore::FileName(alarm->m_FileId);
  const std::string before = folder.Read(name);
  // The temporary file cannot be made (a folder holds its name).
  std::string tmp = name.substr(0, name.size() - 4) + ".tmp";
  folder.MakeFolder(tmp);
  alarm->m_Alarm.SetCondition(0, "new text");
  EXPECT_FALSE(store->SaveAlarmFile(*alarm));
  EXPECT_EQ(folder.Read(name), before);
}

TEST_F(AlarmStoreTest, BatchedSavesAppearAtTheEnd) {
  Start();
  AlarmPtr kept = NewAlarm(1, "FIRE", "kept");
  AlarmPtr dropped = NewAlarm(1, "FIRE", "dropped");
  store->SaveAlarmFile(*kept);
  store->SaveAlarmFile(*dropped);
  const std::string before = folder.Read("Alarms/" + cAlarmStore::FileName(kept->m_FileId));
  store->BeginSaveBatch();
  store->BeginSaveBatch();
  kept->m_Observed = -1;
  dropped->m_Observed = -1;
  EXPECT_TRUE(store->SaveAlarmFile(*kept));
  EXPECT_TRUE(store->SaveAlarmFile(*dropped));
  store->DeleteAlarmFile(*dropped);  // leaves the store while its rewrite waits
  store->EndSaveBatch();
  EXPECT_EQ(folder.Read("Alarms/" + cAlarmStore::FileName(kept->m_FileId)), before);  // not yet
  store->EndSaveBatch();
  EXPECT_NE(folder.Read("Alarms/" + cAlarmStore::FileName(kept->m_FileId)), before);
  EXPECT_FALSE(AlarmFileExists(dropped->m_FileId));
  EXPECT_EQ(ListFiles(folder.Path() + "Alarms/", "*").size(), 1u);
  store->EndSaveBatch();  // unbalanced: nothing
}

TEST_F(AlarmStoreTest, AFileThatCouldNotBeWrittenIsWrittenAtALaterTick) {
  Start({"[General]", "MaxEvents=2"});
  // The first draw of this seed; no file can be made in the alarm folder (a
  // plain file has taken its place), as on a full disk.
  AlarmPtr probe = NewAlarm(1);
  store->SaveAlarmFile(*probe);
  const int32_t id = probe->m_FileId;
  store->DeleteAlarmFile(*probe);
  store->SeedFileIds(12345);
  BlockAlarmsFolder();
  const std::string tmp = "Alarms/" + cAlarmStore::FileName(id).substr(0, 8) + ".tmp";

  AlarmPtr alarm = Receive(1);
  ASSERT_EQ(alarm->m_FileId, id);
  EXPECT_FALSE(AlarmFileExists(id));
  EXPECT_EQ(store->UnsavedCount(), 1u);
  store->DailyAgeing();  // still full
  EXPECT_EQ(store->UnsavedCount(), 1u);
  UnblockAlarmsFolder();  // space again
  store->DailyAgeing();
  EXPECT_TRUE(AlarmFileExists(id));
  EXPECT_EQ(store->UnsavedCount(), 0u);

  // An alarm that leaves the store is not written again.
  folder.MakeFolder(tmp);
  store->SaveAlarmFile(*alarm);
  EXPECT_EQ(store->UnsavedCount(), 1u);
  clock.AdvanceSeconds(1);
  Receive(1);
  clock.AdvanceSeconds(1);
  Receive(1);  // pushes the first out
  EXPECT_EQ(store->UnsavedCount(), 0u);
}

// Files that cannot be written make one log line with the reason for the
// whole episode, and one when every stored alarm's file is written again;
// alarms that leave the store unwritten do not end it.
TEST_F(AlarmStoreTest, AnEpisodeOfUnwritableFilesIsLoggedOnceEachWay) {
  folder.Write("Orvane_Texts.001", "10053=cannot write\r\n10054=all written\r\n");
  texts.LoadFile(folder.File("Orvane_Texts.001"));
  Start({"[General]", "MaxEvents=2"});
  BlockAlarmsFolder();
  for (int i = 0; i < 4; ++i) {
    clock.AdvanceSeconds(1);
    Receive(1);
  }
  EXPECT_TRUE(store->WritesFailing());
  ASSERT_EQ(LogLinesWith("cannot write"), 1);
  const std::vector<std::string> lines = LogLines();
  const auto failure = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("cannot write") != std::string::npos;
  });
  // The reason follows the folder: the system's word for the failure.
  const std::string where = "Alarms/: ";
  const std::size_t at = failure->find(where);
  ASSERT_NE(at, std::string::npos) << *failure;
  EXPECT_GT(failure->size(), at + where.size() + 1) << *failure;
  EXPECT_NE(failure->substr(at + where.size()), "?") << *failure;
  store->DailyAgeing();  // still failing; the two stored alarms wait
  EXPECT_EQ(LogLinesWith("cannot write"), 1);
  EXPECT_EQ(LogLinesWith("all written"), 0);
  EXPECT_EQ(store->UnsavedCount(), 2u);

  UnblockAlarmsFolder();
  store->DailyAgeing();
  EXPECT_FALSE(store->WritesFailing());
  EXPECT_EQ(LogLinesWith("all written"), 1);
  EXPECT_EQ(ListFiles(folder.Path() + "Alarms/", "*").size(), 2u);

  // A second episode is logged again.
  BlockAlarmsFolder();
  clock.AdvanceSeconds(1);
  Receive(1);
  EXPECT_EQ(LogLinesWith("cannot write"), 2);
}

TEST_F(AlarmStoreTest, SaveMakesAMissingAlarmFolderAgain) {
  Start();
  std::filesystem::remove_all(folder.Path() + "Alarms");
  AlarmPtr alarm = NewAlarm(1);
  EXPECT_TRUE(store->SaveAlarmFile(*alarm));
  EXPECT_TRUE(AlarmFileExists(alarm->m_FileId));
}

TEST_F(AlarmStoreTest, DeleteIgnoresMissingFiles) {
  Start();
  AlarmPtr alarm = NewAlarm(1);
  store->DeleteAlarmFile(*alarm);  // no id yet
  alarm->m_FileId = 77;
  store->DeleteAlarmFile(*alarm);  // no file
  WriteAlarmFile(77, clock.Now());
  store->DeleteAlarmFile(*alarm);
  EXPECT_FALSE(AlarmFileExists(77));
}

TEST_F(AlarmStoreTest, EqualCreationTimesKeepTheOrderOfInsertion) {
  Start();
  for (const char* text : {"a", "b", "c"}) Receive(1, "FIRE", text);
  clock.AdvanceSeconds(-5);
  Receive(1, "FIRE", "older");
  clock.AdvanceSeconds(10);
  Receive(1, "FIRE", "newer");
  EXPECT_EQ(StoreTexts(), (std::vector<std::string>{"older", "a", "b", "c", "newer"}));
  EXPECT_TRUE(store->Contains(store->At(2)));
  EXPECT_FALSE(store->Contains(*NewAlarm(1)));
}

TEST_F(AlarmStoreTest, CountLimitDropsTheOldest) {
  Start({"[General]", "MaxEvents=3", "Columns=t0"});
  std::vector<AlarmPtr> alarms;
  for (int i = 0; i < 3; ++i) {
    alarms.push_back(Receive(1, "FIRE", std::to_string(i)));
    clock.AdvanceMinutes(1);
  }
  AlarmPtr fourth = NewAlarm(1, "FIRE", "3");
  list.AddAlarmToList(fourth);
  store->SaveAlarmFile(*fourth);
  list.ClearListChanged();
  EXPECT_FALSE(store->InsertAlarm(fourth, 3));
  EXPECT_EQ(StoreTexts(), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_FALSE(AlarmFileExists(alarms[0]->m_FileId));
  EXPECT_EQ(alarms[0]->m_Record, nullptr);
  EXPECT_EQ(RowTexts(0), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_TRUE(list.ListChanged());
  // Only one alarm is dropped per insertion, and none below the limit.
  EXPECT_TRUE(store->InsertAlarm(NewAlarm(1), 0));
  EXPECT_EQ(store->Count(), 4u);
}

TEST_F(AlarmStoreTest, DeferredRemovalsWaitHoldTheirIdsAndGoInOrder) {
  Start({"[General]", "MaxEvents=2"});
  store->SetDeferRemovals(true);
  std::vector<AlarmPtr> alarms;
  for (int i = 0; i < 5; ++i) {
    alarms.push_back(Receive(1, "FIRE", std::to_string(i)));
    clock.AdvanceSeconds(1);
  }
  EXPECT_EQ(StoreTexts(), (std::vector<std::string>{"3", "4"}));
  EXPECT_EQ(store->PushedOutFiles(), 3u);
  for (const AlarmPtr& alarm : alarms) EXPECT_TRUE(AlarmFileExists(alarm->m_FileId));

  // The ids of waiting files are not drawn again.
  store->SeedFileIds(12345);  // the sequence that gave alarms[0] its id
  AlarmPtr next = NewAlarm(1, "FIRE", "5");
  ASSERT_TRUE(store->SaveAlarmFile(*next));
  for (const AlarmPtr& alarm : alarms) EXPECT_NE(next->m_FileId, alarm->m_FileId);
  store->DeleteAlarmFile(*next);

  EXPECT_EQ(store->RemovePushedOutFiles(2), 1u);
  EXPECT_FALSE(AlarmFileExists(alarms[0]->m_FileId));
  EXPECT_FALSE(AlarmFileExists(alarms[1]->m_FileId));
  EXPECT_TRUE(AlarmFileExists(alarms[2]->m_FileId));
  EXPECT_EQ(store->RemovePushedOutFiles(100), 0u);
  EXPECT_FALSE(AlarmFileExists(alarms[2]->m_FileId));
  EXPECT_EQ(ListFiles(folder.Path() + "Alarms/", "*").size(), 2u);
}

TEST_F(AlarmStoreTest, DeferredRemovalsAreDoneWhenTheStoreGoesOrLoadsAgain) {
  for (const bool reload : {false, true}) {
    SCOPED_TRACE(reload ? "reload" : "destroyed");
    std::filesystem::remove_all(folder.File("Alarms"));
    folder.MakeFolder("Alarms");
    Start({"[General]", "MaxEvents=3"});
    store->SetDeferRemovals(true);
    for (int i = 0; i < 10; ++i) {
      Receive(1, "FIRE", std::to_string(i));
      clock.AdvanceSeconds(1);
    }
    EXPECT_EQ(ListFiles(folder.Path() + "Alarms/", "*").size(), 10u);
    if (reload) {
      store->LoadAlarmFiles();
      EXPECT_EQ(StoreTexts(), (std::vector<std::string>{"7", "8", "9"}));
    } else {
      ack.reset();
      events.reset();
      store.reset();
    }
    EXPECT_EQ(ListFiles(folder.Path() + "Alarms/", "*").size(), 3u);
  }
}

// Loading reads many files at once where the system allows it; whatever
// way it takes, it leaves no descriptor open and every other one alone.
TEST_F(AlarmStoreTest, LoadingLeavesNoDescriptorsOpenAndTheOthersAlone) {
  Start({"[General]", "MaxEvents=0", "MaxDays=0"});
  for (int i = 1; i <= 600; ++i) WriteAlarmFile(i, clock.Now());
  const auto openDescriptors = [] {
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
      (void)entry;
      ++n;
    }
    return n;
  };
  // Descriptor 0 is what a slot close without its slot would close.
  int zero = 0;
  if (::fcntl(0, F_GETFD) < 0) zero = ::open(folder.File("OrvReceiver.INI").c_str(), O_RDONLY);
  ASSERT_EQ(zero, 0);
  struct stat before {};
  ASSERT_EQ(::fstat(0, &before), 0);
  // The day's log file stays open between lines: it is open before as after.
  log->WriteLog("before loading");
  const size_t openBefore = openDescriptors();
  store->LoadAlarmFiles();
  EXPECT_EQ(store->Count(), 600u);
  EXPECT_EQ(openDescriptors(), openBefore);
  struct stat after {};
  ASSERT_EQ(::fstat(0, &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST_F(AlarmStoreTest, AnAlarmTooOldIsNotAdded) {
  Start({"[General]", "MaxDays=30", "Columns=t0"});
  clock.AdvanceDays(-31);
  AlarmPtr old = NewAlarm(1);
  clock.AdvanceDays(31);
  list.AddAlarmToList(old);
  store->SaveAlarmFile(*old);
  EXPECT_FALSE(store->InsertAlarm(old, 1000));
  EXPECT_EQ(store->Count(), 0u);
  EXPECT_EQ(list.RowCount(), 0);
  EXPECT_FALSE(AlarmFileExists(old->m_FileId));
}

TEST_F(AlarmStoreTest, NoLimitsKeepEverything) {
  Start({"[General]", "MaxDays=0", "MaxEvents=0"});
  WriteAlarmFile(1, clock.Now() - 3650);
  WriteAlarmFile(2, clock.Now() - 1);
  store->LoadAlarmFiles();
  EXPECT_EQ(store->Count(), 2u);
  clock.AdvanceDays(1);
  store->DailyAgeing();
  clock.AdvanceDays(400);
  store->DailyAgeing();
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(store->InsertAlarm(NewAlarm(1), 0));
  EXPECT_EQ(store->Count(), 7u);
}

TEST_F(AlarmStoreTest, LoadingKeepsTheNewestWhateverTheListingOrder) {
  // Each permutation gives the four files other names, so the folder lists
  // them in other orders.
  std::vector<int> ids = {11, 22, 33, 44};
  do {
    SCOPED_TRACE(testing::PrintToString(ids));
    std::filesystem::remove_all(folder.Path() + "Alarms");
    std::filesystem::remove_all(folder.Path() + "LogFiles");
    folder.MakeFolder("LogFiles");
    folder.MakeFolder("Alarms");
    Start({"[General]", "MaxEvents=3", "Columns=t0"});
    for (int hour = 10; hour <= 13; ++hour) {
      WriteAlarmFile(ids[static_cast<size_t>(hour - 10)], At(hour), false, std::to_string(hour));
    }
    store->LoadAlarmFiles();
    EXPECT_EQ(StoreTexts(), (std::vector<std::string>{"11", "12", "13"}));
    EXPECT_EQ(RowTexts(0), (std::vector<std::string>{"11", "12", "13"}));
    EXPECT_FALSE(AlarmFileExists(ids[0]));
    for (size_t i = 1; i < 4; ++i) EXPECT_TRUE(AlarmFileExists(ids[i]));
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"1 alarms dropped", "3 alarms loaded"}));
    EXPECT_EQ(store->At(0).m_FileId, ids[1]);
  } while (std::next_permutation(ids.begin(), ids.end()));
}

TEST_F(AlarmStoreTest, LoadingSameTimesKeepsTheListingOrderAndTheLimit) {
  Start({"[General]", "MaxEvents=2", "Columns=t0"});
  for (int id : {5, 6, 7}) WriteAlarmFile(id, At(10), false, std::to_string(id));
  store->LoadAlarmFiles();
  ASSERT_EQ(store->Count(), 2u);
  EXPECT_EQ(LogLines().front(), "1 alarms dropped");
  // Whatever came first in the listing went first.
  int alive = 0;
  for (int id : {5, 6, 7}) alive += AlarmFileExists(id) ? 1 : 0;
  EXPECT_EQ(alive, 2);
}

TEST_F(AlarmStoreTest, LoadingOrdersByTimeThenByTheListing) {
  // Many files, times repeating, so that the sort meets long runs of equal
  // times in no order of names: equal times keep the folder's listing order.
  Start({"[General]", "MaxEvents=0", "MaxDays=0", "Columns=t0"});
  for (int id = 1; id <= 300; ++id) {
    WriteAlarmFile(id * 7919 % 9999991, At(10 + id % 5), false, std::to_string(id));
  }
  std::vector<std::string> expected;
  for (int hour = 10; hour < 15; ++hour) {
    for (const std::string& name : ListFiles(folder.Path() + "Alarms/", "A???????.alm")) {
      const int32_t fileId = cAlarmStore::FileIdOfName(name);
      for (int id = 1; id <= 300; ++id) {
        if (id * 7919 % 9999991 == fileId && 10 + id % 5 == hour) {
          expected.push_back(std::to_string(id));
        }
      }
    }
  }
  store->LoadAlarmFiles();
  EXPECT_EQ(StoreTexts(), expected);
  EXPECT_EQ(RowTexts(0), expected);
}

TEST_F(AlarmStoreTest, LoadingFilesMadeInTimeOrder) {
  // Files made one after the other in time order, as a receiver makes
  // them, are usually read in that order too and need no sorting; runs of
  // equal times still keep the listing order, and both limits still apply.
  struct Case {
    const char* maxEvents;
    int repeat;  // files per hour
    size_t kept;
  };
  for (const Case& c : {Case{"0", 1, 40}, Case{"0", 4, 40}, Case{"25", 1, 25}, Case{"25", 4, 25}}) {
    SCOPED_TRACE(std::string("MaxEvents=") + c.maxEvents + ", per hour " +
                 std::to_string(c.repeat));
    std::filesystem::remove_all(folder.Path() + "Alarms");
    std::filesystem::remove_all(folder.Path() + "LogFiles");
    folder.MakeFolder("LogFiles");
    folder.MakeFolder("Alarms");
    Start({"[General]", std::string("MaxEvents=") + c.maxEvents, "MaxDays=0", "Columns=t0"});
    std::map<int32_t, int> hourOf;
    for (int n = 0; n < 40; ++n) {
      const int32_t id = 1 + n * 104729 % 9999991;  // names in no order of times
      hourOf[id] = n / c.repeat;
      WriteAlarmFile(id, At(0) + n / c.repeat / 24.0, false, std::to_string(id));
    }
    std::vector<std::string> expected;
    for (int hour = 0; hour < 40; ++hour) {
      for (const std::string& name : ListFiles(folder.Path() + "Alarms/", "A???????.alm")) {
        const int32_t id = cAlarmStore::FileIdOfName(name);
        if (hourOf.at(id) == hour) expected.push_back(std::to_string(id));
      }
    }
    expected.erase(expected.begin(), expected.end() - static_cast<std::ptrdiff_t>(c.kept));
    store->LoadAlarmFiles();
    EXPECT_EQ(StoreTexts(), expected);
    EXPECT_EQ(RowTexts(0), expected);
    for (const auto& [id, hour] : hourOf) {
      const bool kept =
          std::find(expected.begin(), expected.end(), std::to_string(id)) != expected.end();
      EXPECT_EQ(AlarmFileExists(id), kept) << id;
    }
  }
}

TEST_F(AlarmStoreTest, LoadingLeavesTheFilesAccessTimes) {
  // Reading a store back must not make the system write every file's inode
  // again: the access time stays as it was.
  Start({"[General]", "MaxEvents=0", "MaxDays=0"});
  for (int id = 1; id <= 40; ++id) WriteAlarmFile(id, At(10));
  const auto accessTime = [this](int32_t id) {
    struct stat st {};
    EXPECT_EQ(::stat(folder.File("Alarms/" + cAlarmStore::FileName(id)).c_str(), &st), 0);
    return st.st_atim.tv_sec;
  };
  // An access time older than the content: the one the system would bring
  // up to date at the next read.
  const time_t old = ::time(nullptr) - 3 * 86400;
  for (int id = 1; id <= 40; ++id) {
    const timespec times[2] = {{old, 0}, {0, UTIME_OMIT}};
    ASSERT_EQ(
        ::utimensat(AT_FDCWD, folder.File("Alarms/" + cAlarmStore::FileName(id)).c_str(), times, 0),
        0);
  }
  store->LoadAlarmFiles();
  ASSERT_EQ(store->Count(), 40u);
  for (int id = 1; id <= 40; ++id) EXPECT_EQ(accessTime(id), old) << id;
}

TEST_F(AlarmStoreTest, EmptyOrMissingAlarmFolder) {
  for (bool missing : {false, true}) {
    std::filesystem::remove_all(folder.Path() + "LogFiles");
    folder.MakeFolder("LogFiles");
    if (missing) std::filesystem::remove_all(folder.Path() + "Alarms");
    Start();
    view.visible = false;
    store->LoadAlarmFiles();
    EXPECT_EQ(store->Count(), 0u);
    EXPECT_EQ(list.RowCount(), 0);
    EXPECT_TRUE(view.visible);
    EXPECT_EQ(LogLines(), std::vector<std::string>{"0 alarms loaded"});
  }
}

TEST_F(AlarmStoreTest, LoadingRestoresStateAndShowsTheRows) {
  Start({"[General]", "Columns=StateIcon,t0,Observed"});
  WriteAlarmFile(42, At(9), true, "seen");
  WriteAlarmFile(43, At(8), false, "unseen");
  store->LoadAlarmFiles();
  ASSERT_EQ(store->Count(), 2u);
  EXPECT_EQ(store->At(0).m_FileId, 43);
  EXPECT_EQ(store->At(1).m_Observed, -1);
  EXPECT_EQ(store->CountUnobserved(), 1);
  EXPECT_EQ(RowTexts(1), (std::vector<std::string>{"unseen", "seen"}));
  EXPECT_EQ(list.RecordAt(1)->m_Cells[2].m_Picture, kPictureObserved);
  EXPECT_GE(view.resets, 1);
  EXPECT_TRUE(view.visible);
  EXPECT_TRUE(list.SelectedRows().empty());
  EXPECT_TRUE(list.ListChanged());
}

TEST_F(AlarmStoreTest, LoadingSkipsForeignNamesAndCleansLeftovers) {
  Start();
  WriteAlarmFile(42, At(9));
  folder.Write("Alarms/AB12345C.alm", "x");
  folder.Write("Alarms/A12.4567.alm", "x");
  folder.Write("Alarms/A0000000.alm", "x");
  folder.Write("Alarms/A0000042.tmp", "half written");
  folder.Write("Alarms/A0000043.alm", "");  // a save cut off at its start
  folder.Write("Alarms/notes.txt", "x");
  store->LoadAlarmFiles();
  EXPECT_EQ(store->Count(), 1u);
  EXPECT_FALSE(folder.Exists("Alarms/A0000043.alm"));
  EXPECT_TRUE(folder.Exists("Alarms/AB12345C.alm"));
  EXPECT_TRUE(folder.Exists("Alarms/A12.4567.alm"));
  EXPECT_TRUE(folder.Exists("Alarms/A0000000.alm"));
  EXPECT_TRUE(folder.Exists("Alarms/notes.txt"));
  EXPECT_FALSE(folder.Exists("Alarms/A0000042.tmp"));
}

TEST_F(AlarmStoreTest, LoadingTakesOtherSpellingsUnderTheOwnName) {
  for (const char* spelling : {"a0000042.ALM", "A0000042.ALM", "a0000042.alm", "A0000042.Alm"}) {
    SCOPED_TRACE(spelling);
    Start();
    WriteAlarmFile(42, At(9));
    std::filesystem::rename(folder.File("Alarms/A0000042.alm"),
                            folder.File(std::string("Alarms/") + spelling));
    store->LoadAlarmFiles();
    ASSERT_EQ(store->Count(), 1u);
    EXPECT_EQ(store->At(0).m_FileId, 42);
    EXPECT_TRUE(AlarmFileExists(42));
    EXPECT_FALSE(folder.Exists(std::string("Alarms/") + spelling));
    std::filesystem::remove(folder.File("Alarms/A0000042.alm"));
  }
}

TEST_F(AlarmStoreTest, AgeLimitAtLoadingAndDailyAgeing) {
  Start({"[General]", "MaxDays=30", "Columns=t0"});
  const DateTime now = clock.Now();
  WriteAlarmFile(1, now - 31, false, "31 days");
  WriteAlarmFile(2, now - 29, false, "29 days");
  store->LoadAlarmFiles();
  EXPECT_EQ(StoreTexts(), std::vector<std::string>{"29 days"});
  EXPECT_FALSE(AlarmFileExists(1));

  store->DailyAgeing();  // remembers today
  clock.AdvanceDays(1);  // 30 days old: stays
  store->DailyAgeing();
  EXPECT_EQ(store->Count(), 1u);
  clock.AdvanceMinutes(60);  // older than 30 x 24 hours, but the same date
  store->DailyAgeing();
  EXPECT_EQ(store->Count(), 1u);
  clock.AdvanceDays(1);
  view.changed.clear();
  store->DailyAgeing();
  EXPECT_EQ(store->Count(), 0u);
  EXPECT_EQ(list.RowCount(), 0);
  EXPECT_FALSE(AlarmFileExists(2));
  EXPECT_EQ(LogLines().back(), "1 alarms dropped");
}

TEST_F(AlarmStoreTest, DailyAgeingPurgesLogFilesAtADateChange) {
  Start({"[General]", "MaxDays=30"});
  log->SetKeepForDays(1);
  folder.Write("LogFiles/20240101.Log", "old\r\n");
  store->DailyAgeing();  // first call: only remembers the date
  EXPECT_TRUE(folder.Exists("LogFiles/20240101.Log"));
  clock.AdvanceDays(1);
  store->DailyAgeing();
  EXPECT_FALSE(folder.Exists("LogFiles/20240101.Log"));
}

TEST_F(AlarmStoreTest, AcknowledgedAlarmIsObservedAfterARestart) {
  Start({"[General]", "Columns=t0"});
  AlarmPtr alarm = Receive(1);
  ack->AcknowledgeAlarm(nullptr, alarm.get());
  const int32_t id = alarm->m_FileId;
  // The next run.
  Start({"[General]", "Columns=t0"});
  store->LoadAlarmFiles();
  ASSERT_EQ(store->Count(), 1u);
  EXPECT_EQ(store->At(0).m_FileId, id);
  EXPECT_EQ(store->At(0).m_Observed, -1);
  EXPECT_EQ(store->CountUnobserved(), 0);
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

// New files made ahead on the writer thread during a save batch: the
// batch's end settles them as a save made at once would have.
class CreateAheadTest : public StoreTest {
 protected:
  void StartAhead(const std::vector<std::string>& iniLines) {
    Start(iniLines);
    store->SetCreateAhead(true);
  }
  // What the dispatcher does with a new alarm, as far as the store goes.
  AlarmPtr ReceiveAhead(const std::string& text0 = "Pump 3 fault") {
    clock.AdvanceSeconds(1);
    AlarmPtr alarm = NewAlarm(1, "FIRE", text0);
    list.AddAlarmToList(alarm);
    store->SaveNewAlarmFile(alarm);
    store->InsertAlarm(alarm, store->MaxEvents());
    return alarm;
  }
  std::string Bytes(const cOrvaneRecieverAlarm& alarm) const {
    cByteWriter out;
    alarm.WriteToDisk(out);
    return out.Bytes();
  }
  size_t FilesInFolder() const { return ListFiles(folder.Path() + "Alarms/", "*").size(); }
};

TEST_F(CreateAheadTest, EveryFileIsWrittenWholeByTheEndOfTheBatch) {
  StartAhead({"[General]", "MaxEvents=0"});
  // Outside a batch a new file is made at once.
  AlarmPtr single = ReceiveAhead("single");
  EXPECT_TRUE(AlarmFileExists(single->m_FileId));
  std::vector<AlarmPtr> alarms;
  store->BeginSaveBatch();
  for (int i = 0; i < 300; ++i) alarms.push_back(ReceiveAhead("batched " + std::to_string(i)));
  EXPECT_EQ(store->FilesBeingMade(), 300u);
  store->EndSaveBatch();
  EXPECT_EQ(store->FilesBeingMade(), 0u);
  std::set<int32_t> ids{single->m_FileId};
  for (const AlarmPtr& alarm : alarms) {
    ASSERT_NE(alarm->m_FileId, 0);
    ids.insert(alarm->m_FileId);
    EXPECT_EQ(folder.Read("Alarms/" + cAlarmStore::FileName(alarm->m_FileId)), Bytes(*alarm));
  }
  EXPECT_EQ(ids.size(), 301u);
  EXPECT_EQ(FilesInFolder(), 301u);
  EXPECT_EQ(store->UnsavedCount(), 0u);
  EXPECT_FALSE(store->WritesFailing());
}

TEST_F(CreateAheadTest, ANameTakenByAnotherFileGetsAnotherIdAtTheEnd) {
  StartAhead({"[General]", "MaxEvents=0"});
  AlarmPtr probe = NewAlarm(1);
  store->SaveAlarmFile(*probe);
  const int32_t drawn = probe->m_FileId;
  store->DeleteAlarmFile(*probe);
  const std::string name = "Alarms/" + cAlarmStore::FileName(drawn);
  folder.Write(name, "not ours");
  store->SeedFileIds(12345);
  store->BeginSaveBatch();
  AlarmPtr alarm = ReceiveAhead();
  AlarmPtr next = ReceiveAhead();
  store->EndSaveBatch();
  EXPECT_NE(alarm->m_FileId, drawn);
  EXPECT_NE(alarm->m_FileId, 0);
  EXPECT_NE(alarm->m_FileId, next->m_FileId);
  EXPECT_EQ(folder.Read(name), "not ours");
  EXPECT_EQ(folder.Read("Alarms/" + cAlarmStore::FileName(alarm->m_FileId)), Bytes(*alarm));
  EXPECT_TRUE(store->Contains(*alarm));
  EXPECT_FALSE(store->WritesFailing());
  // The alarm's own file goes with it; the other stays.
  store->DeleteAlarmFile(*alarm);
  EXPECT_FALSE(AlarmFileExists(alarm->m_FileId));
  EXPECT_EQ(folder.Read(name), "not ours");
}

struct LeavingCase {
  const char* name;
  bool deferred;
  int maxDays;
};
std::ostream& operator<<(std::ostream& out, const LeavingCase& c) { return out << c.name; }

class CreateAheadLeavingTest : public CreateAheadTest,
                               public ::testing::WithParamInterface<LeavingCase> {};

// Alarms that leave the store while their files are being made: the file is
// made first and then deleted (or left to the deferred deletions), never
// made after its deletion.
TEST_P(CreateAheadLeavingTest, TheFileGoesAfterItIsMade) {
  const LeavingCase& c = GetParam();
  StartAhead({"[General]", "MaxEvents=1", "MaxDays=" + std::to_string(c.maxDays)});
  store->SetDeferRemovals(c.deferred);
  std::vector<AlarmPtr> alarms;
  store->BeginSaveBatch();
  for (int i = 0; i < 5; ++i) {
    if (c.maxDays == 1) {
      // Created two days ago: dropped as it comes.
      clock.AdvanceSeconds(1);
      auto alarm = std::make_shared<cOrvaneRecieverAlarm>(clock.Now() - 2.0);
      alarm->m_Alarm.m_Status = 1;
      alarm->m_Alarm.SetCondition(0, "old");
      list.AddAlarmToList(alarm);
      store->SaveNewAlarmFile(alarm);
      EXPECT_FALSE(store->InsertAlarm(alarm, store->MaxEvents()));
      alarms.push_back(alarm);
    } else {
      alarms.push_back(ReceiveAhead(std::to_string(i)));
    }
  }
  store->EndSaveBatch();
  store->RemovePushedOutFiles(store->PushedOutFiles());
  if (c.maxDays == 1) {
    EXPECT_EQ(store->Count(), 0u);
    EXPECT_EQ(FilesInFolder(), 0u);
  } else {
    ASSERT_EQ(store->Count(), 1u);
    EXPECT_EQ(store->At(0).m_Alarm.GetCondition(0), "4");
    EXPECT_EQ(FilesInFolder(), 1u);
    EXPECT_TRUE(AlarmFileExists(alarms.back()->m_FileId));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CreateAheadLeavingTest,
                         ::testing::Values(LeavingCase{"PushedOutDeletedAtOnce", false, 30},
                                           LeavingCase{"PushedOutDeferred", true, 30},
                                           LeavingCase{"TooOld", false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CreateAheadTest, AnEpisodeOfUnwritableFilesIsLoggedOnceAndEnds) {
  folder.Write("Orvane_Texts.001", "10053=cannot write\r\n10054=all written\r\n");
  texts.LoadFile(folder.File("Orvane_Texts.001"));
  StartAhead({"[General]", "MaxEvents=2"});
  BlockAlarmsFolder();
  for (int batch = 0; batch < 2; ++batch) {
    store->BeginSaveBatch();
    for (int i = 0; i < 3; ++i) ReceiveAhead();
    store->EndSaveBatch();
    EXPECT_TRUE(store->WritesFailing());
    EXPECT_EQ(LogLinesWith("cannot write"), 1);
  }
  EXPECT_EQ(store->UnsavedCount(), 2u);
  UnblockAlarmsFolder();
  store->DailyAgeing();
  EXPECT_FALSE(store->WritesFailing());
  EXPECT_EQ(LogLinesWith("all written"), 1);
  EXPECT_EQ(FilesInFolder(), 2u);
}

}  // namespace
}  // namespace orv::test
