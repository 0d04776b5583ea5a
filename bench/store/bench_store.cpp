// Loading, inserting and memory of the alarm store at a given size:
//   bench_store N
// writes N alarm files (random ids, so the folder lists them in no order of
// time), loads them with MaxEvents = N, then inserts new alarms into the
// full store (each one drops the oldest), and prints the figures.

#include <malloc.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "alarm/received_alarm.h"
#include "foundation/catalogue.h"
#include "foundation/clock.h"
#include "foundation/daily_log.h"
#include "foundation/datetime.h"
#include "foundation/inifile.h"
#include "foundation/settings.h"
#include "store/alarm_list.h"
#include "store/alarm_store.h"
#include "store/category_setting.h"

namespace {

using namespace orv;
using Seconds = std::chrono::duration<double>;

class StillClock final : public Clock {
 public:
  DateTime Now() const override { return m_Now; }
  double SteadySeconds() const override { return 0.0; }
  DateTime m_Now = DateTimeFromCivil({2024, 5, 6, 12, 0, 0});
};

// Processor time of this process (user + system), which a busy machine does
// not inflate the way it inflates the wall-clock time.
double CpuSeconds() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
         static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

cOrvaneRecieverAlarm MakeAlarm(DateTime created, int i) {
  cOrvaneRecieverAlarm alarm(created);
  static const char* kCategories[] = {"FIRE", "SMOKE", "WATER", "Technical"};
  alarm.m_Alarm.m_Status = static_cast<int16_t>(i % 3);
  alarm.m_Alarm.m_EventId = i;
  alarm.m_Alarm.m_TimeStampFromSCADA = created;
  alarm.m_Alarm.SetCondition(0, "Pump " + std::to_string(i % 97) + " fault in station");
  alarm.m_Alarm.SetCondition(1, "B12-North");
  alarm.m_Alarm.SetCondition(2, kCategories[i % 4]);
  alarm.m_Alarm.SetCondition(3, "Hall 3");
  alarm.m_Sender = "AS1";
  alarm.m_Observed = (i % 2) != 0 ? -1 : 0;
  return alarm;
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
  if (n <= 0) return 2;
  char pattern[] = "/tmp/orv-bench-store-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::string home = std::string(pattern) + "/";
  std::filesystem::create_directories(home + "Alarms");
  std::filesystem::create_directories(home + "LogFiles");
  WriteFile(home + "OrvReceiver.INI",
            "[General]\r\nColumns=StateIcon,DateTime,t2,t0,t1,StateText,Observed\r\n"
            "[CategorySpecificSetting_FIRE]\r\nBackColor_Active=255,0,0\r\n"
            "[CategorySpecificSetting_SMOKE]\r\nBackColor_Active=255,255,0\r\n"
            "[CategorySpecificSetting_WATER]\r\nBackColor_Active=0,0,255\r\n"
            "[CategoryTranslations]\r\nFIRE=Brand\r\nSMOKE=Rook\r\n");

  StillClock clock;
  std::mt19937 random(42);
  std::vector<int32_t> ids;
  {
    std::vector<bool> used(10000000, false);
    std::uniform_int_distribution<int32_t> draw(1, 9999999);
    while (static_cast<int>(ids.size()) < n) {
      const int32_t id = draw(random);
      if (!used[static_cast<size_t>(id)]) {
        used[static_cast<size_t>(id)] = true;
        ids.push_back(id);
      }
    }
  }
  // One alarm a minute back from now, stored under random ids.
  for (int i = 0; i < n; ++i) {
    cOrvaneRecieverAlarm alarm = MakeAlarm(clock.m_Now - (n - i) / 1440.0 / 60.0, i);
    alarm.m_FileId = ids[static_cast<size_t>(i)];
    cByteWriter out;
    alarm.WriteToDisk(out);
    WriteFile(home + "Alarms/" + cAlarmStore::FileName(alarm.m_FileId), out.Bytes());
  }

  cIniFile ini(home + "OrvReceiver.INI");
  cTextCatalogue texts;
  cDailyLog log(home, clock, texts);
  cReceiverSettings settings;
  settings.Columns = ini.ReadIniString("General", "Columns", "");
  cCategorySettings categories;
  categories.Build(ini, home);
  cAlarmList list(categories, texts);
  list.SetUp(settings, ini);
  cAlarmStore store(home + "Alarms/", clock, log, texts, list);
  store.SetLimits(n, 30);
  store.SeedFileIds(7);

  // The files of a receiver that starts are long on the disk: let the
  // kernel write the fresh ones out first, so that the figure is not that of
  // the write-back running meanwhile.
  ::sync();
  const size_t heapBefore = HeapInUse();
  auto t0 = std::chrono::steady_clock::now();
  double c0 = CpuSeconds();
  store.LoadAlarmFiles();
  const double loadSeconds = Seconds(std::chrono::steady_clock::now() - t0).count();
  const double loadCpu = CpuSeconds() - c0;
  const size_t heapAfter = HeapInUse();
  // A second start-up, as after a restart of the program.
  t0 = std::chrono::steady_clock::now();
  c0 = CpuSeconds();
  store.LoadAlarmFiles();
  const double reloadSeconds = Seconds(std::chrono::steady_clock::now() - t0).count();
  const double reloadCpu = CpuSeconds() - c0;
  if (store.Count() != static_cast<size_t>(n)) {
    std::fprintf(stderr, "loaded %zu of %d\n", store.Count(), n);
    return 1;
  }

  // New alarms, each listed and inserted: first with the count limit off
  // (the in-memory cost alone), then into the full store, where each pushes
  // the oldest out (its row removed and its file deleted). No file is
  // written here.
  auto insertMicros = [&](int count, int32_t maxEvents) {
    std::vector<AlarmPtr> fresh;
    for (int i = 0; i < count; ++i) {
      clock.m_Now += 1.0 / 86400.0;
      auto alarm = std::make_shared<cOrvaneRecieverAlarm>(MakeAlarm(clock.m_Now, n + i));
      alarm->m_FileId = 0;
      fresh.push_back(alarm);
    }
    const auto start = std::chrono::steady_clock::now();
    for (const AlarmPtr& alarm : fresh) {
      list.AddAlarmToList(alarm);
      store.InsertAlarm(alarm, maxEvents);
    }
    return Seconds(std::chrono::steady_clock::now() - start).count() * 1e6 / count;
  };
  const double memoryMicros = insertMicros(2000, 0);
  const double fullMicros = insertMicros(2000, n);

  // With the alarm's file written (temporary file and rename), then also
  // flushed to the disk before the rename; the count limit off, so that the
  // figure is the write's alone.
  auto savedMicros = [&](int count, bool flush) {
    store.SetFlushToDisk(flush);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
      clock.m_Now += 1.0 / 86400.0;
      auto alarm = std::make_shared<cOrvaneRecieverAlarm>(MakeAlarm(clock.m_Now, i));
      alarm->m_FileId = 0;
      list.AddAlarmToList(alarm);
      store.SaveAlarmFile(*alarm);
      store.InsertAlarm(alarm, 0);
    }
    return Seconds(std::chrono::steady_clock::now() - start).count() * 1e6 / count;
  };
  const double withFileMicros = savedMicros(200, false);
  const double flushedMicros = savedMicros(50, true);

  std::printf(
      "alarms %6d: load %6.3f s wall / %6.3f s cpu (again %6.3f / %6.3f); insert %5.2f us "
      "in memory, %7.1f us into the full store, %7.1f us with its file, %7.1f us flushed; "
      "%zu bytes/alarm\n",
      n, loadSeconds, loadCpu, reloadSeconds, reloadCpu, memoryMicros, fullMicros, withFileMicros,
      flushedMicros, (heapAfter - heapBefore) / static_cast<size_t>(n));

  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  return 0;
}
