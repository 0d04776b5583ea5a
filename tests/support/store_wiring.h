#pragma once

#include <memory>
#include <string>

#include "foundation/catalogue.h"
#include "foundation/clock.h"
#include "foundation/daily_log.h"
#include "foundation/inifile.h"
#include "foundation/settings.h"
#include "store/acknowledgement.h"
#include "store/alarm_list.h"
#include "store/alarm_store.h"
#include "store/category_setting.h"

namespace orv::test {

// The alarm store, the acknowledgement and the list's events, wired to an
// alarm list as the receiver's start-up wires them.
struct StoreWiring {
  // Sets up the list (whose view is already set) and the categories from
  // ini, then starts the store on programFolder's Alarms/ without loading
  // its files.
  void Start(cAlarmList& list, cCategorySettings& categories, const cReceiverSettings& settings,
             cIniFile& ini, const std::string& programFolder, const Clock& clock, cDailyLog& log,
             const cTextCatalogue& texts, AcknowledgeSignals& ackSignals, bool& startupFlag) {
    list.SetUp(settings, ini);
    categories.Build(ini, programFolder);
    list.SetDefaultFont(categories.Default());
    store = std::make_unique<cAlarmStore>(programFolder + "Alarms/", clock, log, texts, list);
    store->SetLimits(settings.MaxEvents, settings.MaxDays);
    ack = std::make_unique<cAcknowledgement>(list, *store, log, texts, ackSignals);
    ack->SetSignalUntilNoMorePopupForms(settings.EventSignalUntilNoMorePopupForms);
    events = std::make_unique<cAlarmListEvents>(list, *ack, ini, startupFlag);
    events->SetColumnWidthStore(settings.ColumnWidthStore);
  }

  std::unique_ptr<cAlarmStore> store;
  std::unique_ptr<cAcknowledgement> ack;
  std::unique_ptr<cAlarmListEvents> events;
};

}  // namespace orv::test
