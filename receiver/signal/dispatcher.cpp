#include "signal/dispatcher.h"

#include "alarm/received_alarm.h"
#include "foundation/catalogue.h"
#include "foundation/daily_log.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "signal/light_signal.h"
#include "signal/main_window_port.h"
#include "signal/popup_text.h"
#include "signal/popups.h"
#include "signal/printing.h"
#include "signal/sound_signal.h"
#include "signal/store_links.h"
#include "store/alarm_list.h"
#include "store/alarm_store.h"
#include "store/category_setting.h"

namespace orv {

void cNewAlarmDispatcher::ProcessNewAlarm(AlarmPtr alarm) {
  if (!alarm) return;

  // List, file, store.
  m_Parts.list.AddAlarmToList(alarm);
  m_Parts.store.SaveNewAlarmFile(alarm);
  m_Parts.store.InsertAlarm(alarm, m_Parts.settings.MaxEvents);

  if (m_Holding || m_Releasing)
    m_Held.push_back(std::move(alarm));
  else
    StartSignals(alarm);
}

void cNewAlarmDispatcher::ReleaseSignals() {
  m_Holding = false;
  if (m_Releasing) return;  // the outer release runs them
  m_Releasing = true;
  // The window and the list's scroll are brought up once for the whole
  // release, after every alarm's own steps: doing it per alarm ends in the
  // same state, at the cost of the window system's calls for each alarm of
  // a flood.
  cSharedSteps shared;
  while (!m_Held.empty()) {
    AlarmPtr alarm = std::move(m_Held.front());
    m_Held.pop_front();
    StartOwnSignals(alarm, shared);
  }
  RunSharedSteps(shared);
  m_Releasing = false;
}

void cNewAlarmDispatcher::StartSignals(const AlarmPtr& alarm) {
  cSharedSteps shared;
  StartOwnSignals(alarm, shared);
  RunSharedSteps(shared);
}

void cNewAlarmDispatcher::RunSharedSteps(const cSharedSteps& shared) {
  // Window.
  if (shared.restoreWindow) {
    if (m_Parts.window.IsIconified()) m_Parts.window.SetNormalState();
    m_Parts.window.SetFocus();  // fails while the window is hidden in the tray
    m_Parts.window.Show();
  }
  // List view: the newest alarm's row in view, no row selected.
  if (shared.anyAlarm) {
    if (shared.inView)
      m_Parts.list.BringIntoView(*shared.inView);
    else
      m_Parts.list.ClearSelection();
  }
}

void cNewAlarmDispatcher::StartOwnSignals(const AlarmPtr& alarm, cSharedSteps& shared) {
  const cReceiverSettings& settings = m_Parts.settings;
  const int16_t status = alarm->m_Alarm.m_Status;
  const bool active = status == kStatusActive;
  const std::string category = alarm->m_Alarm.GetCondition(2);
  const cCategorySpecificSetting* setting = alarm->m_CategorySpecificSetting;

  // Popup.
  if (settings.ViewPopupForm) {
    const std::string& only = settings.ViewOnlyPopupFormForCategory;
    const bool categoryAllowed =
        only.empty() || UpperCase(only).find(UpperCase("," + category + ",")) != std::string::npos;
    if (categoryAllowed && (active || !settings.PopupFormOnlyForActive)) {
      m_Parts.popups.ShowPopup(alarm);
    }
  }

  // Sound.
  if ((active || !settings.EventSignalOnlyForActive) && setting) {
    m_Parts.sound.OpenSoundFile(setting->m_EventSoundFile);
    m_Parts.sound.RequestEventSignal(setting->m_EventSignal);
  }

  // Window (with the shared steps).
  if ((active || !settings.EventRestoreOnlyForActive) && settings.EventRestore)
    shared.restoreWindow = true;

  // Printing.
  if (settings.PrinterPort > 0) {
    const std::string text =
        FormatPopupText(*alarm, settings.PrinterFormat, "", m_Parts.textEnvironment);
    const cPrinterSettings printer{settings.PrinterPort, settings.ISOLatConv};
    if (!PrintAlarmText(text, printer, m_Parts.printer)) {
      m_Parts.log.WriteLog(m_Parts.texts.GetText(TextId::kNotHandled) + " " + alarm->SysLogText());
    }
  }

  // List view (with the shared steps): an alarm that has left the list
  // again (pushed out at once) has no row to show.
  shared.anyAlarm = true;
  if (alarm->m_Record != nullptr) shared.inView = alarm;

  // Light: without the light library there is no device to run.
  if (setting && m_Parts.light.LibraryVersion() != 0) {
    if (const auto pattern = LightPatternOf(*setting, status)) {
      m_Parts.light.RunLightSequence(*pattern);
    }
  }
}

}  // namespace orv
