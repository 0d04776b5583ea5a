#pragma once

#include <cstddef>
#include <deque>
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
  cDailyLog& log;
  const cTextCatalogue& texts;
  const cPopupTextEnvironment& textEnvironment;
  const cReceiverSettings& settings;
};

// The single entry of every new received alarm: lists, files and stores it,
// then starts the signals that the settings and its category ask for: popup,
// sound, window, printed line, list scroll and light. Each step stands on its
// own; a step that cannot be done never keeps the next from running.
//
// While signals are held (the lines of one arrival are being handled), the
// signals of each alarm wait until ReleaseSignals: the replies to the
// arrival leave once its alarms are stored and logged, never after the
// window system has opened popups or raised the main window. Held signals
// run in order of arrival, each alarm's steps in their usual order; the
// steps that end in the same state however often they run (restoring the
// window, scrolling the list to the newest row) run once per release,
// after the alarms' own steps.
class cNewAlarmDispatcher {
 public:
  explicit cNewAlarmDispatcher(const cDispatcherParts& parts) : m_Parts(parts) {}

  void ProcessNewAlarm(AlarmPtr alarm);

  void HoldSignals() { m_Holding = true; }
  // Runs the held signals and stops holding. An alarm that arrives while
  // they run (a nested event) waits for the same release.
  void ReleaseSignals();
  size_t HeldSignals() const { return m_Held.size(); }

 private:
  // Steps that several alarms share: done once, for the newest alarm.
  struct cSharedSteps {
    bool restoreWindow = false;
    bool anyAlarm = false;
    AlarmPtr inView;  // the newest alarm still in the list
  };
  void StartSignals(const AlarmPtr& alarm);
  // The alarm's own steps; the shared ones are gathered in shared.
  void StartOwnSignals(const AlarmPtr& alarm, cSharedSteps& shared);
  void RunSharedSteps(const cSharedSteps& shared);

  cDispatcherParts m_Parts;
  bool m_Holding = false;
  bool m_Releasing = false;
  std::deque<AlarmPtr> m_Held;
};

}  // namespace orv
