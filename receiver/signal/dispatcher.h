#pragma once

#include <memory>

namespace orv {

class cAlarmList;
class cAlarmStore;
class cDailyLog;
class cLightSignal;
class cOrvaneRecieverAlarm;
class cPopupManager;
class cSoundSignal;
class cTextCatalogue;
class MainWindowControl;
class PrinterPort;
struct cPopupTextEnvironment;
struct cReceiverSettings;
using AlarmPtr = std::shared_ptr<cOrvaneRecieverAlarm>;

// What the new-alarm dispatcher works with; all owned by the receiver and
// living longer than the dispatcher.
struct cDispatcherParts {
  cAlarmList& list;
  cAlarmStore& store;
  cPopupManager& popups;
  cSoundSignal& sound;
  MainWindowControl& window;
  PrinterPort& printer;
  cLightSignal& light;
  const cDailyLog& log;
  const cTextCatalogue& texts;
  const cPopupTextEnvironment& textEnvironment;
  const cReceiverSettings& settings;
};

// The single entry of every new received alarm: lists, files and stores it,
// then starts the signals that the settings and its category ask for: popup,
// sound, window, printed line, list scroll and light. Each step stands on its
// own; a step that cannot be done never keeps the next from running.
class cNewAlarmDispatcher {
 public:
  explicit cNewAlarmDispatcher(const cDispatcherParts& parts) : m_Parts(parts) {}

  void ProcessNewAlarm(AlarmPtr alarm);

 private:
  cDispatcherParts m_Parts;
};

}  // namespace orv
