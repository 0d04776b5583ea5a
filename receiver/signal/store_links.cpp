/*
 * Adapts the signal interfaces to the alarm store, the alarm list and the category settings. Stop
 * and close requests from acknowledgement go on to the sound and the popups, while the popups come
 * back through here for text, colours and the operator's acknowledgement. The tray's refresh
 * recounts the store and rebuilds the list, and two free functions flatten a setting's optional
 * light values. The adapters hold references or plain pointers to these objects, which must
 * outlive them.
 */
#include "signal/store_links.h"

#include <algorithm>
#include <limits>

#include "signal/sound_signal.h"
#include "store/alarm_list.h"
#include "store/alarm_store.h"
#include "store/category_setting.h"

namespace orv {

void cSoundPopupAcknowledgeSignals::StopSound() { m_Sound.StopSound(); }

int32_t cSoundPopupAcknowledgeSignals::OpenPopupCount() const { return m_Popups.OpenPopupCount(); }

void cSoundPopupAcknowledgeSignals::CloseAllPopups() { m_Popups.CloseAllPopups(); }

std::string cStorePopupAlarmServices::PopupText(const cOrvaneRecieverAlarm& alarm) {
  const cCategorySpecificSetting* setting = alarm.m_CategorySpecificSetting;
  // An alarm without a category setting still gets a text, built from an empty format and empty
  // extra text.
  if (!setting) return FormatPopupText(alarm, "", "", m_Env);
  return FormatPopupText(alarm, setting->m_EventPopupFormat, setting->m_ExtraText, m_Env);
}

// Both colours or none: the out parameters are written only on true, so after false the caller's
// values are unchanged.
bool cStorePopupAlarmServices::PopupColours(const cOrvaneRecieverAlarm& alarm, int32_t& foreColour,
                                            int32_t& backColour) {
  const cCategorySpecificSetting* setting = alarm.m_CategorySpecificSetting;
  if (!setting) return false;
  const auto fore = setting->GetForeColor(alarm.m_Alarm.m_Status);
  const auto back = setting->GetBackColor(alarm.m_Alarm.m_Status);
  if (!fore || !back) return false;
  foreColour = *fore;
  backColour = *back;
  return true;
}

void cStorePopupAlarmServices::AcknowledgeAlarm(const AlarmPtr& alarm) {
  // Also an alarm that has left the store is acknowledged (the log keeps
  // the operator's act); the acknowledgement writes no file for it.
  if (!m_Ack || !alarm) return;
  // With a null record the acknowledgement works on the alarm itself, which needs no row in the
  // list.
  m_Ack->AcknowledgeAlarm(nullptr, alarm.get());
}

bool cStoreTrayNoticeSource::ListChanged() const { return m_List.ListChanged(); }

int16_t cStoreTrayNoticeSource::RefreshList() {
  const int32_t count = m_Store.CountUnobserved();
  m_List.Populate();
  // Without this reset HalfTick would rebuild the list at every tray tick.
  m_List.ClearListChanged();
  // Clamped before narrowing: 40000 becomes 32767, whereas a bare cast would go negative and end
  // the blinking.
  return static_cast<int16_t>(std::clamp<int32_t>(count, 0, std::numeric_limits<int16_t>::max()));
}

bool cStoreTrayNoticeSource::ClientConnectionDown() const {
  // Tested first because calling an empty std::function throws.
  return m_ClientConnectionDown && m_ClientConnectionDown();
}

std::optional<cLightPattern> LightPatternOf(const cCategorySpecificSetting& setting,
                                            int16_t status) {
  if (!cCategorySpecificSetting::IsStatus(status)) return std::nullopt;
  cLightPattern pattern;
  // Values not set for the status become empty, 0 or false; only an invalid status yields no
  // pattern.
  pattern.DeviceName = setting.Get_USBLED_DeviceName(status).value_or("");
  pattern.Control = setting.Get_USBLED_Control(status).value_or("");
  pattern.FreqDuty = setting.Get_USBLED_FreqDuty(status).value_or("");
  pattern.InitialPhaseDelay = setting.Get_USBLED_InitialPhaseDelay(status).value_or("");
  pattern.Power = setting.Get_USBLED_Power(status).value_or("");
  pattern.PreScalar = setting.Get_USBLED_PreScalar(status).value_or(0);
  pattern.SyncLeds = setting.Get_USBLED_SyncLeds(status).value_or(false);
  return pattern;
}

std::vector<std::string> StopLightDeviceLists(const cCategorySettings& categories) {
  std::vector<std::string> lists;
  for (const auto& setting : categories.List()) {
    for (int16_t status = 0; status < cCategorySpecificSetting::kStatusCount; ++status) {
      // Blank and repeated device names are kept, so each setting adds exactly kStatusCount
      // entries.
      lists.push_back(setting->Get_USBLED_DeviceName(status).value_or(""));
    }
  }
  return lists;
}

}  // namespace orv
