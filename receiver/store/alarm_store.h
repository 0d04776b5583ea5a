#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "alarm/byte_stream.h"
#include "store/alarm_folder.h"
#include "store/alarm_list.h"
#include "store/create_queue.h"

namespace orv {

class Clock;
class cDailyLog;
class cTextCatalogue;

// A set of alarm file ids: one bit per id of the range the store draws from
// (about 1.2 MB, fixed), so that adding and removing an alarm allocates
// nothing; ids outside it, which only damaged or foreign data can bring, go
// to a hash set. The names follow the standard sets'.
class cFileIdSet {
 public:
  static constexpr int32_t kLargestId = 9999999;

  size_t count(int32_t id) const {
    if (InRange(id)) return (m_Bits[Word(id)] >> Bit(id)) & 1u;
    return m_Others.count(id);
  }
  void insert(int32_t id) {
    if (InRange(id))
      m_Bits[Word(id)] |= uint64_t{1} << Bit(id);
    else
      m_Others.insert(id);
  }
  void erase(int32_t id) {
    if (InRange(id))
      m_Bits[Word(id)] &= ~(uint64_t{1} << Bit(id));
    else
      m_Others.erase(id);
  }
  void clear() {
    std::fill(m_Bits.begin(), m_Bits.end(), 0);
    m_Others.clear();
  }
  void reserve(size_t) {}

 private:
  static bool InRange(int32_t id) { return id >= 0 && id <= kLargestId; }
  static size_t Word(int32_t id) { return static_cast<size_t>(id) / 64; }
  static unsigned Bit(int32_t id) { return static_cast<unsigned>(id) % 64; }

  std::vector<uint64_t> m_Bits = std::vector<uint64_t>(kLargestId / 64 + 1, 0);
  std::unordered_set<int32_t> m_Others;
};

// The received alarms the receiver keeps, in memory (ordered by creation
// time, oldest first; equal times in order of insertion) and on disk (one
// file "A" + seven digits + ".alm" per alarm in the alarm folder).
//
// A new alarm's file is made under a name that no file has yet. A file is
// always replaced whole: the new content goes to a temporary file in the
// same folder ("A" + seven digits + ".tmp", never matching the alarm file
// pattern) that is then renamed over the old one, so a crash or a full disk
// leaves either the old or the new content. Stale temporaries and the empty
// files of saves cut off at their start are removed at loading.
class cAlarmStore {
 public:
  // alarmFolder ends in "/" (ProgramFolder + "Alarms/").
  cAlarmStore(std::string alarmFolder, const Clock& clock, cDailyLog& log,
              const cTextCatalogue& texts, cAlarmList& list);
  // Deletes the files still waiting.
  ~cAlarmStore();
  cAlarmStore(const cAlarmStore&) = delete;
  cAlarmStore& operator=(const cAlarmStore&) = delete;

  // MaxEvents and MaxDays; 0 or less switches a limit off.
  void SetLimits(int32_t maxEvents, int32_t maxDays);
  int32_t MaxEvents() const { return m_MaxEvents; }
  int32_t MaxDays() const { return m_MaxDays; }

  // Seeds the file-id generator again; the constructor seeds it from the
  // clock and the system's random source.
  void SeedFileIds(uint64_t seed);

  // Whether files are also flushed to the disk before they replace the old
  // ones (protection against a power loss, at the price of a disk flush per
  // file, or per save batch). Off by default: a file is written before the
  // sender's reply leaves, so a crash or a kill of the receiver loses no
  // answered alarm, and a full disk never leaves a half-written file.
  void SetFlushToDisk(bool on) { m_FlushToDisk = on; }

  // Whether the files of alarms that the count limit pushes out of the store
  // wait for RemovePushedOutFiles instead of being deleted at once (the
  // receiver's choice: in a flood at MaxEvents every alarm pushes one out,
  // and the deletions would halve the pace of the replies). Their ids stay
  // taken while they wait. Off by default.
  void SetDeferRemovals(bool on) { m_DeferRemovals = on; }
  // Deletes up to max waiting files, the oldest first; returns how many
  // still wait.
  size_t RemovePushedOutFiles(size_t max);
  size_t PushedOutFiles() const { return m_PushedOut.size(); }

  // Writes the alarm to its file, drawing a file id first when it has none.
  // Returns whether the file was written. A file that could not be written
  // (a full disk) is written again by RetryUnsavedFiles while its alarm is
  // stored.
  bool SaveAlarmFile(cOrvaneRecieverAlarm& alarm);
  // A new alarm's file, as SaveAlarmFile; with SetCreateAhead on and inside
  // a save batch the file is made on the store's writer thread while the
  // caller goes on, and the batch's End waits for it (an existing file of
  // the drawn name, or a failure, is then settled as SaveAlarmFile would).
  void SaveNewAlarmFile(const AlarmPtr& alarm);
  // Whether new files of a save batch are made ahead on a writer thread
  // (the receiver's choice: the system's work of making a file then runs
  // beside the handling of the next lines). Off by default.
  void SetCreateAhead(bool on) { m_CreateAhead = on; }
  // Files handed to the writer thread and not yet settled.
  size_t FilesBeingMade() const { return m_Creating.size(); }
  // Writes the files of stored alarms whose last save failed; run at every
  // keep-alive tick.
  void RetryUnsavedFiles();
  size_t UnsavedCount() const { return m_Unsaved.size(); }
  // True from the first alarm file that could not be written until every
  // stored alarm's file is written again. The start of such an episode is
  // logged once with its reason, its end once.
  bool WritesFailing() const { return m_WritesFailing; }
  // Many saves in a row (one arrival of alarms, acknowledge all): between
  // Begin and End new files are made without a flush (ahead, see
  // SaveNewAlarmFile; End waits until they are all made) and rewrites go to
  // their temporaries only; End flushes the file system to the disk once
  // when SetFlushToDisk is on, and then renames each temporary over its
  // alarm file. Calls may nest.
  void BeginSaveBatch();
  void EndSaveBatch();
  // Deletes the alarm's file; a missing file is no error.
  void DeleteAlarmFile(const cOrvaneRecieverAlarm& alarm);

  // Puts the alarm in its place and applies both limits: true when it was
  // added and nothing was dropped; false when it was too old (not added, its
  // file and row removed) or when the oldest alarm was dropped for the count.
  bool InsertAlarm(const AlarmPtr& alarm, int32_t maxEvents);

  // Start-up: rebuilds store and list from the alarm folder and logs the
  // counts. Unreadable files are skipped and left on disk.
  void LoadAlarmFiles();

  // Keep-alive tick: retries unsaved files; on the first call remembers
  // today; when the date has changed since, purges old log files and drops
  // alarms older than MaxDays.
  void DailyAgeing();

  size_t Count() const { return m_Alarms.size(); }
  const cOrvaneRecieverAlarm& At(size_t index) const { return *m_Alarms[index]; }
  const AlarmPtr& PtrAt(size_t index) const { return m_Alarms[index]; }
  int32_t CountUnobserved() const;
  // Whether the alarm is (still) held by the store.
  bool Contains(const cOrvaneRecieverAlarm& alarm) const;

  const std::string& AlarmFolder() const { return m_Folder.Path(); }
  // "A0001234.alm" for id 1234.
  static std::string FileName(int32_t fileId);
  // The id of a name of twelve characters with seven decimal digits after
  // its first; 0 for any other name. Only names that also match the alarm
  // file pattern ("A???????.Alm", any case) are given to it, so that
  // "A12.4567.alm" or "A0000000.alm", which no receiver writes, are not
  // alarm files of ours.
  static int32_t FileIdOfName(const std::string& name);

 private:
  bool IsTooOld(const cOrvaneRecieverAlarm& alarm, DateTime now) const;
  // An id no stored alarm holds; 0 when none is found.
  int32_t DrawFileId();
  cAlarmFolder::CreateResult CreateAlarmFile(cOrvaneRecieverAlarm& alarm);
  // Takes the alarm at index out of store and list and deletes its file, or
  // with deferred leaves the file to RemovePushedOutFiles.
  void Drop(size_t index, bool deferred);
  void NoteSaveFailure(int error);
  void NoteAllSaved();
  // The end of a save, made here or on the writer thread.
  bool SaveDone(cOrvaneRecieverAlarm& alarm, bool ok, int error);
  // Waits for the files being made ahead and settles their outcomes; any
  // other file work on the folder comes after it.
  void SettleCreates();
  // SettleCreates when the file of id is being made.
  void SettleCreatesOf(int32_t id) {
    if (!m_Creating.empty() && m_Creates.IsWaiting(id)) SettleCreates();
  }

  cAlarmFolder m_Folder;
  const Clock& m_Clock;
  cDailyLog& m_Log;
  const cTextCatalogue& m_Texts;
  cAlarmList& m_List;
  int32_t m_MaxEvents = 1000;
  int32_t m_MaxDays = 30;
  std::mt19937_64 m_Random;
  std::deque<AlarmPtr> m_Alarms;
  cFileIdSet m_IdsInUse;  // ids of the alarms held (and of files waiting)
  std::optional<int64_t> m_AgeingDay;
  bool m_FlushToDisk = false;
  std::unordered_set<int32_t> m_Unsaved;  // ids of alarms whose file is not written
  int m_SaveBatchDepth = 0;
  std::vector<int32_t> m_BatchedIds;  // temporaries written, waiting for End
  bool m_BatchCreated = false;        // a new file was made since Begin
  bool m_WritesFailing = false;
  bool m_DeferRemovals = false;
  std::deque<int32_t> m_PushedOut;  // ids whose files wait for deletion
  cByteWriter m_Writer;             // a new file's bytes
  bool m_CreateAhead = false;
  std::vector<AlarmPtr> m_Creating;  // alarms whose files are being made, in order
  cCreateQueue m_Creates;            // after m_Folder: it makes files in it
};

}  // namespace orv
