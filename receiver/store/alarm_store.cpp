#include "store/alarm_store.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "foundation/catalogue.h"
#include "foundation/clock.h"
#include "foundation/daily_log.h"
#include "foundation/files.h"

namespace orv {

namespace {

constexpr int32_t kLargestFileId = cFileIdSet::kLargestId;
constexpr int kFileIdAttempts = 100000;
constexpr const char* kAlarmFilePattern = "A???????.Alm";
constexpr const char* kTemporaryPattern = "A???????.tmp";
constexpr const char* kAlarmOrTemporaryPattern = "A???????.???";
// Files waiting for their deletion beyond this many (some 80 MB of disk
// blocks) are deleted at once: a flood that never ends must not fill the
// disk.
constexpr size_t kMaxPushedOut = 20000;

DateTime SortKey(DateTime t) { return std::isfinite(t) ? t : 0.0; }

std::string TemporaryName(int32_t fileId) {
  std::string name = cAlarmStore::FileName(fileId);
  return name.substr(0, name.size() - 4) + ".tmp";
}

}  // namespace

int32_t cAlarmStore::FileIdOfName(const std::string& name) {
  if (name.size() != 12) return 0;
  int32_t id = 0;
  for (size_t i = 1; i <= 7; ++i) {
    const char c = name[i];
    if (c < '0' || c > '9') return 0;
    id = id * 10 + (c - '0');
  }
  return id;
}

std::string cAlarmStore::FileName(int32_t fileId) {
  // Seven digits of the id's last seven (a negative id keeps its sign in
  // the first place, as a formatted number would).
  int32_t rest = fileId % 10000000;
  if (rest < 0) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "A%07d.alm", static_cast<int>(rest));
    return buffer;
  }
  std::string name = "A0000000.alm";
  for (size_t i = 7; i >= 1 && rest > 0; --i, rest /= 10)
    name[i] = static_cast<char>('0' + rest % 10);
  return name;
}

cAlarmStore::cAlarmStore(std::string alarmFolder, const Clock& clock, cDailyLog& log,
                         const cTextCatalogue& texts, cAlarmList& list)
    : m_Folder(std::move(alarmFolder)),
      m_Clock(clock),
      m_Log(log),
      m_Texts(texts),
      m_List(list),
      m_Creates([this](const std::string& name, const std::string& bytes) {
        // On the writer thread: m_Folder's path never changes after this.
        return static_cast<int>(m_Folder.Create(name, bytes, false));
      }) {
  // Two receivers started in the same second still draw different ids.
  const double now = m_Clock.Now();
  uint64_t seed = 0;
  std::memcpy(&seed, &now, sizeof seed);
  try {
    std::random_device device;
    seed ^= static_cast<uint64_t>(device()) << 32 | device();
  } catch (...) {
    // Without a system random source the clock alone seeds.
  }
  m_Random.seed(seed);
}

cAlarmStore::~cAlarmStore() {
  SettleCreates();
  RemovePushedOutFiles(m_PushedOut.size());
}

size_t cAlarmStore::RemovePushedOutFiles(size_t max) {
  for (; max > 0 && !m_PushedOut.empty(); --max) {
    const int32_t id = m_PushedOut.front();
    m_PushedOut.pop_front();
    m_Folder.Remove(FileName(id));
    m_IdsInUse.erase(id);
  }
  return m_PushedOut.size();
}

void cAlarmStore::SetLimits(int32_t maxEvents, int32_t maxDays) {
  m_MaxEvents = maxEvents;
  m_MaxDays = maxDays;
}

void cAlarmStore::SeedFileIds(uint64_t seed) { m_Random.seed(seed); }

int32_t cAlarmStore::DrawFileId() {
  std::uniform_int_distribution<int32_t> draw(1, kLargestFileId);
  for (int attempt = 0; attempt < kFileIdAttempts; ++attempt) {
    const int32_t id = draw(m_Random);
    // An id held by a stored alarm stays taken even when its file could not
    // be written: acknowledging that alarm would overwrite the other file.
    if (m_IdsInUse.count(id) == 0) return id;
  }
  return 0;
}

cAlarmFolder::CreateResult cAlarmStore::CreateAlarmFile(cOrvaneRecieverAlarm& alarm) {
  // A new alarm's file gets a name no file has: making it fails when one
  // exists, and another id is drawn. There is no old content to keep, so no
  // temporary is needed; a save cut off before its first byte leaves an
  // empty file, which loading removes.
  for (int attempt = 0; attempt < kFileIdAttempts; ++attempt) {
    const int32_t id = DrawFileId();
    if (id == 0) break;
    alarm.m_FileId = id;
    m_Writer.Clear();
    alarm.WriteToDisk(m_Writer);
    const auto result =
        m_Folder.Create(FileName(id), m_Writer.Bytes(), m_FlushToDisk && m_SaveBatchDepth == 0);
    if (result != cAlarmFolder::CreateResult::kExists) return result;
  }
  alarm.m_FileId = 0;
  return cAlarmFolder::CreateResult::kFailed;
}

void cAlarmStore::SaveNewAlarmFile(const AlarmPtr& alarm) {
  if (!alarm) return;
  if (!m_CreateAhead || m_SaveBatchDepth == 0 || alarm->m_FileId != 0) {
    SaveAlarmFile(*alarm);
    return;
  }
  const int32_t id = DrawFileId();
  if (id == 0) {
    alarm->m_FileId = 0;
    return;  // as SaveAlarmFile: no id, nothing noted
  }
  // The id is the alarm's from now on, as if its file were made; End (or
  // any file work touching it first) waits for the file.
  alarm->m_FileId = id;
  m_Writer.Clear();
  alarm->WriteToDisk(m_Writer);
  m_Creating.push_back(alarm);
  // The bytes go to the writer thread as they are, not as a copy.
  m_Creates.Push(id, FileName(id), m_Writer.Take());
}

void cAlarmStore::SettleCreates() {
  if (m_Creating.empty()) return;
  const std::vector<cCreateQueue::Outcome> outcomes = m_Creates.Finish();
  std::vector<AlarmPtr> creating;
  creating.swap(m_Creating);
  for (size_t i = 0; i < creating.size(); ++i) {
    cOrvaneRecieverAlarm& alarm = *creating[i];
    const auto result = i < outcomes.size()
                            ? static_cast<cAlarmFolder::CreateResult>(outcomes[i].result)
                            : cAlarmFolder::CreateResult::kFailed;
    const int error = i < outcomes.size() ? outcomes[i].error : 0;
    if (result == cAlarmFolder::CreateResult::kExists) {
      // A file not of ours has the drawn name: another id, as a save made
      // here would have drawn. The stored alarm's id changes with it.
      const int32_t taken = alarm.m_FileId;
      const bool stored = m_IdsInUse.count(taken) != 0 && Contains(alarm);
      if (stored) m_IdsInUse.erase(taken);
      alarm.m_FileId = 0;
      SaveAlarmFile(alarm);
      if (stored && alarm.m_FileId != 0) m_IdsInUse.insert(alarm.m_FileId);
      continue;
    }
    SaveDone(alarm, result == cAlarmFolder::CreateResult::kCreated, error);
  }
}

bool cAlarmStore::SaveAlarmFile(cOrvaneRecieverAlarm& alarm) {
  bool ok = false;
  errno = 0;
  SettleCreatesOf(alarm.m_FileId);
  if (alarm.m_FileId == 0) {
    // The drawn id stays with the alarm also when its file could not be
    // made: the next try rewrites it.
    ok = CreateAlarmFile(alarm) == cAlarmFolder::CreateResult::kCreated;
    if (alarm.m_FileId == 0) return false;
  } else {
    cByteWriter out;
    alarm.WriteToDisk(out);
    if (m_SaveBatchDepth > 0) {
      ok = m_Folder.WriteTemporary(TemporaryName(alarm.m_FileId), out.Bytes(), false);
      if (ok) m_BatchedIds.push_back(alarm.m_FileId);
    } else {
      ok = m_Folder.Replace(FileName(alarm.m_FileId), TemporaryName(alarm.m_FileId), out.Bytes(),
                            m_FlushToDisk);
    }
  }
  return SaveDone(alarm, ok, errno);
}

bool cAlarmStore::SaveDone(cOrvaneRecieverAlarm& alarm, bool ok, int error) {
  if (ok) {
    if (m_SaveBatchDepth > 0) m_BatchCreated = true;
    m_Unsaved.erase(alarm.m_FileId);
    NoteAllSaved();
  } else {
    NoteSaveFailure(error);
    m_Unsaved.insert(alarm.m_FileId);
  }
  return ok;
}

void cAlarmStore::NoteSaveFailure(int error) {
  if (m_WritesFailing) return;
  m_WritesFailing = true;
  m_Log.WriteLog(m_Texts.GetText(TextId::kAlarmFilesFailing) + " " + m_Folder.Path() + ": " +
                 (error != 0 ? std::strerror(error) : "?"));
}

void cAlarmStore::NoteAllSaved() {
  if (!m_WritesFailing || !m_Unsaved.empty()) return;
  m_WritesFailing = false;
  m_Log.WriteLog(m_Texts.GetText(TextId::kAlarmFilesWritten));
}

void cAlarmStore::RetryUnsavedFiles() {
  SettleCreates();
  if (m_Unsaved.empty()) return;
  bool written = false;
  for (const AlarmPtr& alarm : m_Alarms) {
    if (m_Unsaved.count(alarm->m_FileId) == 0) continue;
    if (!SaveAlarmFile(*alarm)) break;  // still full
    written = true;
  }
  // Ids of alarms that have left the store meanwhile are forgotten.
  if (!m_Unsaved.empty()) {
    std::unordered_set<int32_t> stored;
    for (int32_t id : m_Unsaved) {
      if (m_IdsInUse.count(id) != 0) stored.insert(id);
    }
    m_Unsaved.swap(stored);
  }
  // Files that can be written again end the episode; alarms that merely
  // left the store unwritten do not.
  if (written) NoteAllSaved();
}

void cAlarmStore::BeginSaveBatch() { ++m_SaveBatchDepth; }

void cAlarmStore::EndSaveBatch() {
  if (m_SaveBatchDepth == 0 || --m_SaveBatchDepth > 0) return;
  SettleCreates();
  const bool created = m_BatchCreated;
  m_BatchCreated = false;
  if (m_BatchedIds.empty() && !created) return;
  // One flush for all, new files and rewrites: a crash or a power loss
  // before the renames leaves every alarm file with its old content, and
  // the temporaries are removed at the next start.
  if (m_FlushToDisk) m_Folder.Flush();
  for (int32_t id : m_BatchedIds) m_Folder.Commit(TemporaryName(id), FileName(id));
  m_BatchedIds.clear();
}

void cAlarmStore::DeleteAlarmFile(const cOrvaneRecieverAlarm& alarm) {
  if (alarm.m_FileId == 0) return;
  // A file being made ahead is made (or settled under another id) first.
  SettleCreatesOf(alarm.m_FileId);
  if (alarm.m_FileId == 0) return;
  auto batched = std::find(m_BatchedIds.begin(), m_BatchedIds.end(), alarm.m_FileId);
  if (batched != m_BatchedIds.end()) {
    // A rewrite still waiting for its rename would bring the file back.
    m_BatchedIds.erase(batched);
    m_Folder.Remove(TemporaryName(alarm.m_FileId));
  }
  m_Folder.Remove(FileName(alarm.m_FileId));
}

bool cAlarmStore::IsTooOld(const cOrvaneRecieverAlarm& alarm, DateTime now) const {
  return m_MaxDays > 0 && SortKey(alarm.m_CreatedTime) + m_MaxDays < now;
}

void cAlarmStore::Drop(size_t index, bool deferred) {
  AlarmPtr alarm = m_Alarms[index];
  SettleCreatesOf(alarm->m_FileId);
  const int32_t id = alarm->m_FileId;
  // A rewrite waiting for the end of its batch is settled at once.
  if (deferred && id != 0 &&
      std::find(m_BatchedIds.begin(), m_BatchedIds.end(), id) == m_BatchedIds.end()) {
    m_PushedOut.push_back(id);  // the id stays in use until the file is gone
    if (m_PushedOut.size() > kMaxPushedOut) RemovePushedOutFiles(1);
  } else {
    DeleteAlarmFile(*alarm);
    m_IdsInUse.erase(id);
  }
  if (index == 0)
    m_Alarms.pop_front();
  else
    m_Alarms.erase(m_Alarms.begin() + static_cast<std::ptrdiff_t>(index));
  m_Unsaved.erase(alarm->m_FileId);
  if (alarm->m_Record != nullptr) m_List.RemoveRecord(alarm->m_Record);
}

bool cAlarmStore::InsertAlarm(const AlarmPtr& alarm, int32_t maxEvents) {
  if (!alarm) return false;
  if (IsTooOld(*alarm, m_Clock.Now())) {
    DeleteAlarmFile(*alarm);
    if (alarm->m_Record != nullptr) m_List.RemoveRecord(alarm->m_Record);
    m_List.SetListChanged();
    return false;
  }
  // After every alarm of the same time; a new alarm is normally the newest,
  // so it goes to the back without a search and the insertion costs O(1).
  const DateTime t = SortKey(alarm->m_CreatedTime);
  auto pos = m_Alarms.end();
  if (!m_Alarms.empty() && t < SortKey(m_Alarms.back()->m_CreatedTime)) {
    pos = std::upper_bound(m_Alarms.begin(), m_Alarms.end(), t, [](DateTime v, const AlarmPtr& a) {
      return v < SortKey(a->m_CreatedTime);
    });
  }
  m_Alarms.insert(pos, alarm);
  if (alarm->m_FileId != 0) m_IdsInUse.insert(alarm->m_FileId);
  m_List.SetListChanged();
  if (maxEvents > 0 && m_Alarms.size() > static_cast<size_t>(maxEvents)) {
    Drop(0, m_DeferRemovals);
    return false;
  }
  return true;
}

void cAlarmStore::LoadAlarmFiles() {
  SettleCreates();
  RemovePushedOutFiles(m_PushedOut.size());
  m_List.SetListVisible(false);
  m_List.BeginBatch();
  m_List.RemoveAllRecords();
  m_Alarms.clear();
  m_IdsInUse.clear();
  m_Unsaved.clear();

  // One pass over the folder for the alarm files and the temporaries left
  // by a save that was interrupted (its alarm file still holds the previous
  // content); the temporaries go.
  // The listing is kept as it came (no copy of 100,000 names), the
  // temporaries taken out of it in place.
  m_Folder.Open();
  std::vector<cAlarmFolder::Entry> entries = m_Folder.ListEntries(kAlarmOrTemporaryPattern);
  std::erase_if(entries, [this](const cAlarmFolder::Entry& entry) {
    if (WildcardMatch(kAlarmFilePattern, entry.name)) return false;
    if (WildcardMatch(kTemporaryPattern, entry.name)) m_Folder.Remove(entry.name);
    return true;
  });
  // Read in inode order (a cold start reads the inode table front to back
  // instead of jumping about), but keep the listing order for the rest.
  // The keys sit beside their indices, so that sorting 100,000 of them
  // does not chase a pointer per comparison.
  std::vector<std::pair<uint64_t, size_t>> readingOrder(entries.size());
  for (size_t i = 0; i < readingOrder.size(); ++i) readingOrder[i] = {entries[i].inode, i};
  // Some file systems list in inode order already.
  if (!std::is_sorted(readingOrder.begin(), readingOrder.end()))
    std::sort(readingOrder.begin(), readingOrder.end());
  const size_t listed = entries.size();
  std::vector<std::string> toRead;
  std::vector<size_t> slotOf;  // the listing index of each name to read
  std::vector<int32_t> idOf;
  toRead.reserve(entries.size());
  slotOf.reserve(entries.size());
  idOf.reserve(entries.size());
  for (const auto& [inode, index] : readingOrder) {
    std::string& name = entries[index].name;
    const int32_t id = FileIdOfName(name);
    if (id == 0) continue;
    // The name this receiver writes is "A", the seven digits and ".alm".
    if (name[0] == 'A' && name.compare(8, 4, ".alm") == 0) {
      toRead.push_back(std::move(name));
      slotOf.push_back(index);
      idOf.push_back(id);
      continue;
    }
    // Another spelling of an alarm file name ("a0000042.ALM"): take it
    // under the name this receiver writes and deletes, unless that exists.
    std::string canonical = FileName(id);
    if (m_Folder.Exists(canonical) || !m_Folder.Rename(name, canonical)) continue;
    toRead.push_back(std::move(canonical));
    slotOf.push_back(index);
    idOf.push_back(id);
  }
  // The listing is given back before the reading, so that the alarms decoded
  // on this thread take its memory instead of memory the system must first
  // hand out (and clear) page by page.
  std::vector<cAlarmFolder::Entry>().swap(entries);
  std::vector<std::pair<uint64_t, size_t>>().swap(readingOrder);
  std::vector<AlarmPtr> loaded(listed);
  // Each alarm's sort key, taken while the alarm is fresh in the cache.
  std::vector<DateTime> keys(listed);
  const DateTime created = m_Clock.Now();
  // The files are read and decoded on two threads at once where the machine
  // has two processors: each call fills only the slots of its own file. A
  // decoded alarm takes its object and the count beside it (texts of a
  // usual length stay inside the object).
  constexpr size_t kHeapPerAlarm = sizeof(cOrvaneRecieverAlarm) + 48;
  m_Folder.ReadManyInParallel(
      toRead,
      [&](size_t i, bool ok, std::string_view bytes) {
        if (!ok) return;  // left on disk for another day
        if (bytes.empty()) {
          // A save cut off before its first byte: it holds no alarm.
          m_Folder.Remove(toRead[i]);
          return;
        }
        auto alarm = std::make_shared<cOrvaneRecieverAlarm>(created);
        cByteReader in(bytes);
        alarm->ReadFromDisk(in);
        alarm->m_FileId = idOf[i];
        keys[slotOf[i]] = SortKey(alarm->m_CreatedTime);
        loaded[slotOf[i]] = std::move(alarm);
      },
      kHeapPerAlarm);
  m_Folder.Close();

  // The same result as inserting the alarms one by one in listing order,
  // without moving the store for every one: the too old ones are dropped,
  // the rest ordered by creation time (equal times in listing order), and
  // the count limit keeps the newest.
  int32_t dropped = 0;
  const DateTime now = m_Clock.Now();
  // Sorted as (time, listing index) pairs: the same order as a stable sort
  // of the alarms by time, without reaching into an alarm per comparison.
  // The pairs are gathered in reading order: a folder whose files were made
  // one after the other by this receiver usually has its inode numbers in
  // creation order too, and then the pairs are in order already (the sort
  // would give the same result from any order).
  std::vector<std::pair<DateTime, size_t>> order;
  order.reserve(slotOf.size());
  for (const size_t i : slotOf) {
    if (!loaded[i]) continue;  // unreadable, or an empty file
    // IsTooOld on the key alone, without reaching into the alarm.
    if (m_MaxDays > 0 && keys[i] + m_MaxDays < now) {
      DeleteAlarmFile(*loaded[i]);
      ++dropped;
    } else {
      order.emplace_back(keys[i], i);
    }
  }
  if (!std::is_sorted(order.begin(), order.end())) std::sort(order.begin(), order.end());
  size_t first = 0;
  if (m_MaxEvents > 0 && order.size() > static_cast<size_t>(m_MaxEvents)) {
    first = order.size() - static_cast<size_t>(m_MaxEvents);
    for (size_t i = 0; i < first; ++i) DeleteAlarmFile(*loaded[order[i].second]);
    dropped += static_cast<int32_t>(first);
  }
  m_IdsInUse.reserve(order.size() - first);
  for (size_t i = first; i < order.size(); ++i) {
    AlarmPtr& alarm = loaded[order[i].second];
    m_IdsInUse.insert(alarm->m_FileId);
    m_Alarms.push_back(std::move(alarm));
  }
  // Given back before the list's records are made, for the same reason as
  // the listing.
  std::vector<AlarmPtr>().swap(loaded);
  std::vector<DateTime>().swap(keys);
  std::vector<std::pair<DateTime, size_t>>().swap(order);

  m_List.AddAlarmsToList(m_Alarms);
  m_List.EndBatch();
  m_List.ClearSelection();
  m_List.SetListVisible(true);

  if (dropped > 0)
    m_Log.WriteLog(std::to_string(dropped) + " " + m_Texts.GetText(TextId::kAlarmsRemoved));
  m_Log.WriteLog(std::to_string(m_Alarms.size()) + " " + m_Texts.GetText(TextId::kAlarmsLoaded));
  m_List.SetListChanged();
}

void cAlarmStore::DailyAgeing() {
  RetryUnsavedFiles();
  const DateTime now = m_Clock.Now();
  const int64_t today = DayNumber(now);
  if (m_AgeingDay && *m_AgeingDay == today) return;
  if (m_AgeingDay) {
    m_Log.PurgeOldLogFiles("????????.log");
    int32_t removed = 0;
    while (!m_Alarms.empty() && IsTooOld(*m_Alarms.front(), now)) {
      Drop(0, false);
      ++removed;
    }
    m_List.Populate();
    if (removed > 0) {
      m_Log.WriteLog(std::to_string(removed) + " " + m_Texts.GetText(TextId::kAlarmsRemoved));
      m_List.SetListChanged();
    }
  }
  m_AgeingDay = today;
}

int32_t cAlarmStore::CountUnobserved() const {
  int32_t count = 0;
  for (const AlarmPtr& alarm : m_Alarms) {
    if (alarm->m_Observed == 0) ++count;
  }
  return count;
}

bool cAlarmStore::Contains(const cOrvaneRecieverAlarm& alarm) const {
  const DateTime t = SortKey(alarm.m_CreatedTime);
  auto it =
      std::lower_bound(m_Alarms.begin(), m_Alarms.end(), t,
                       [](const AlarmPtr& a, DateTime v) { return SortKey(a->m_CreatedTime) < v; });
  for (; it != m_Alarms.end() && SortKey((*it)->m_CreatedTime) == t; ++it) {
    if (it->get() == &alarm) return true;
  }
  return false;
}

}  // namespace orv
