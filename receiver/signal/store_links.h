#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "signal/light_signal.h"
#include "signal/popup_text.h"
#include "signal/popups.h"
#include "signal/tray_notice.h"
#include "store/acknowledgement.h"

// The links between the signals and the alarm store, list and category
// settings, so that the signal logic itself stays testable on its own.
namespace orv {

class cAlarmList;
class cAlarmStore;
class cCategorySettings;
class cCategorySpecificSetting;

// Acknowledgement's way to the sound and the popups.
class cSoundPopupAcknowledgeSignals final : public AcknowledgeSignals {
 public:
  cSoundPopupAcknowledgeSignals(cSoundSignal& sound, cPopupManager& popups)
      : m_Sound(sound), m_Popups(popups) {}
  void StopSound() override;
  int32_t OpenPopupCount() const override;
  void CloseAllPopups() override;

 private:
  cSoundSignal& m_Sound;
  cPopupManager& m_Popups;
};

// The popups' text, colours and acknowledgement from the alarm's category
// setting, the template language and the acknowledgement.
class cStorePopupAlarmServices final : public PopupAlarmServices {
 public:
  // ack may be given later (it is built after the popups).
  cStorePopupAlarmServices(const cAlarmStore& store, const cPopupTextEnvironment& env,
                           cAcknowledgement* ack = nullptr)
      : m_Store(store), m_Env(env), m_Ack(ack) {}
  void SetAcknowledgement(cAcknowledgement* ack) { m_Ack = ack; }

  std::string PopupText(const cOrvaneRecieverAlarm& alarm) override;
  bool PopupColours(const cOrvaneRecieverAlarm& alarm, int32_t& foreColour,
                    int32_t& backColour) override;
  void AcknowledgeAlarm(const AlarmPtr& alarm) override;

 private:
  const cAlarmStore& m_Store;
  const cPopupTextEnvironment& m_Env;
  cAcknowledgement* m_Ack;
};

// The tray's view of the store and list; the client connections' state
// comes from clientConnectionDown (null: never down).
class cStoreTrayNoticeSource final : public TrayNoticeSource {
 public:
  cStoreTrayNoticeSource(cAlarmList& list, const cAlarmStore& store,
                         std::function<bool()> clientConnectionDown = nullptr)
      : m_List(list), m_Store(store), m_ClientConnectionDown(std::move(clientConnectionDown)) {}
  bool ListChanged() const override;
  int16_t RefreshList() override;
  bool ClientConnectionDown() const override;

 private:
  cAlarmList& m_List;
  const cAlarmStore& m_Store;
  std::function<bool()> m_ClientConnectionDown;
};

// The light values of a category setting for a status; nothing for a status
// outside 0..3.
std::optional<cLightPattern> LightPatternOf(const cCategorySpecificSetting& setting,
                                            int16_t status);

// The device lists that the stop-light action switches off: every status of
// every category setting of the list (the default setting is not part of it).
std::vector<std::string> StopLightDeviceLists(const cCategorySettings& categories);

}  // namespace orv
