#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/catalogue.h"
#include "foundation/daily_log.h"
#include "foundation/datetime.h"
#include "foundation/files.h"
#include "foundation/inifile.h"
#include "foundation/numbers.h"
#include "foundation/settings.h"
#include "store/acknowledgement.h"
#include "store/alarm_list.h"
#include "store/alarm_store.h"
#include "store/category_setting.h"
#include "support/fake_clock.h"
#include "support/store_fakes.h"
#include "support/store_wiring.h"
#include "support/temp_folder.h"

namespace orv::test {

// A program folder with a settings file, a catalogue, a daily log and the
// store's objects wired as the receiver wires them.
class StoreTest : public ::testing::Test {
 protected:
  StoreTest() : ini(folder.File("OrvReceiver.INI")) {
    folder.MakeFolder("Alarms");
    folder.MakeFolder("LogFiles");
    folder.Write("Orvane_Texts.001",
                 "837= Inactive \r\n838=Active\r\n839=Acked\r\n10035=No alarms\r\n"
                 "10036=alarms dropped\r\n10039=Acknowledged\r\n10041=alarms loaded\r\n");
    texts.LoadFile(folder.File("Orvane_Texts.001"));
    log = std::make_unique<cDailyLog>(folder.Path(), clock, texts);
  }

  // Writes the settings file (lines joined with CR LF) and starts the store
  // as the start-up sequence does, without loading the alarm files.
  void Start(const std::vector<std::string>& iniLines = {}) {
    std::string content;
    for (const std::string& line : iniLines) content += line + "\r\n";
    folder.Write("OrvReceiver.INI", content);
    settings = ListAndStoreSettings();
    list.SetView(&view);
    wiring.Start(list, categories, settings, ini, folder.Path(), clock, *log, texts, signals,
                 startupFlag);
    store->SeedFileIds(12345);
  }

  // The [General] keys the store and the list read, with their defaults.
  cReceiverSettings ListAndStoreSettings() const {
    cReceiverSettings s;
    auto get = [&](const char* key, const char* def) {
      return ini.ReadIniString("General", key, def);
    };
    s.Columns = get("Columns", "");
    s.ColumnResizable = IsSwitchOn(get("ColumnResizable", "1"));
    s.ColumnSortable = IsSwitchOn(get("ColumnSortable", "1"));
    s.ColumnWidthStore = IsSwitchOn(get("ColumnWidthStore", "1"));
    s.SortDescending = IsSwitchOn(get("SortDescending", "0"));
    s.DateFormat = get("DateFormat", "Short Date");
    s.TimeFormat = get("TimeFormat", "Long Time");
    s.MaxEvents = ToInt32(get("MaxEvents", "1000"));
    s.MaxDays = ToInt32(get("MaxDays", "30"));
    s.EventSignalUntilNoMorePopupForms = IsSwitchOn(get("EventSignalUntilNoMorePopupForms", "0"));
    return s;
  }

  // A plain file in the alarm folder's place: no alarm file can be written,
  // as on a full disk.
  void BlockAlarmsFolder() {
    std::filesystem::remove_all(folder.File("Alarms"));
    folder.Write("Alarms", "in the way");
  }
  // The folder back in its place: files can be written again.
  void UnblockAlarmsFolder() {
    std::filesystem::remove(folder.File("Alarms"));
    folder.MakeFolder("Alarms");
  }

  // A received alarm created at the clock's present moment.
  AlarmPtr NewAlarm(int16_t status, const std::string& category = "FIRE",
                    const std::string& text0 = "Pump 3 fault") {
    auto alarm = std::make_shared<cOrvaneRecieverAlarm>(clock.Now());
    alarm->m_Alarm.m_Status = status;
    alarm->m_Alarm.SetCondition(0, text0);
    alarm->m_Alarm.SetCondition(1, "B12-North");
    alarm->m_Alarm.SetCondition(2, category);
    alarm->m_Sender = "AS1";
    return alarm;
  }

  // What the dispatcher does with a new alarm, as far as the store goes.
  AlarmPtr Receive(int16_t status, const std::string& category = "FIRE",
                   const std::string& text0 = "Pump 3 fault") {
    AlarmPtr alarm = NewAlarm(status, category, text0);
    list.AddAlarmToList(alarm);
    store->SaveAlarmFile(*alarm);
    store->InsertAlarm(alarm, store->MaxEvents());
    return alarm;
  }

  // Writes an alarm file as another run of the receiver left it.
  void WriteAlarmFile(int32_t id, DateTime created, bool observed = false,
                      const std::string& text0 = "stored") {
    cOrvaneRecieverAlarm alarm(created);
    alarm.m_Alarm.m_Status = kStatusActive;
    alarm.m_Alarm.SetCondition(0, text0);
    alarm.m_Observed = observed ? -1 : 0;
    alarm.m_FileId = id;
    cByteWriter out;
    alarm.WriteToDisk(out);
    folder.Write("Alarms/" + cAlarmStore::FileName(id), out.Bytes());
  }

  bool AlarmFileExists(int32_t id) const {
    return folder.Exists("Alarms/" + cAlarmStore::FileName(id));
  }

  // Today's log lines without their time stamps.
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    std::vector<std::string> raw;
    ReadLines(log->LogFolder() + FormatDateTime(clock.Now(), "YYYYMMDD") + ".Log", raw);
    for (const std::string& line : raw) {
      if (!line.empty()) lines.push_back(line.size() > 9 ? line.substr(9) : line);
    }
    return lines;
  }

  // How many of today's log lines hold part.
  int LogLinesWith(const std::string& part) const {
    int n = 0;
    for (const std::string& line : LogLines()) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
  }

  std::vector<std::string> RowTexts(int column) const {
    std::vector<std::string> texts_;
    for (int r = 0; r < list.RowCount(); ++r) {
      texts_.push_back(list.RecordAt(r)->m_Cells[static_cast<size_t>(column)].m_Value);
    }
    return texts_;
  }

  TempFolder folder;
  FakeClock clock{DateTimeFromCivil({2024, 5, 6, 12, 0, 0})};
  cTextCatalogue texts;
  std::unique_ptr<cDailyLog> log;
  cIniFile ini;
  cReceiverSettings settings;
  cCategorySettings categories;
  cAlarmList list{categories, texts};
  StoreMirrorListView view{list};
  FakeAcknowledgeSignals signals;
  bool startupFlag = false;
  StoreWiring wiring;
  std::unique_ptr<cAlarmStore>& store = wiring.store;
  std::unique_ptr<cAcknowledgement>& ack = wiring.ack;
  std::unique_ptr<cAlarmListEvents>& events = wiring.events;
};

}  // namespace orv::test
