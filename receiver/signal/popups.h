#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "foundation/datetime.h"
#include "signal/popup_window.h"

namespace orv {

class Clock;
class cDailyLog;
class cIniFile;
class cOrvaneRecieverAlarm;
class cSoundSignal;
using AlarmPtr = std::shared_ptr<cOrvaneRecieverAlarm>;
class cTextCatalogue;
struct cPopupFormSettings;

// Where popups go on screen: the placement state kept for the whole run.
// X and Y are pixels; -1 leaves the placement to the window system.
class cPopupPlacement {
 public:
  static constexpr int32_t kFormCounterLimit = 10000000;

  // The next form number: 1, 2, ..., 10,000,000, then 0, 1, ...
  int32_t NextFormId();
  // Places the next popup by "WindowPosition": STATIC at the start, MOVING
  // one step on from the previous popup (starting over beyond a stop), any
  // other value X = Y = -1.
  void Place(const cPopupFormSettings& settings);

  int32_t X() const { return m_X; }
  int32_t Y() const { return m_Y; }

 private:
  int32_t m_X = 0;
  int32_t m_Y = 0;
  bool m_Started = false;
  int32_t m_FormCounter = 0;
};

// The index of category (upper-cased) among the trimmed entries of
// topMostCategories, 0 first; 9999 when not listed. The walk ends at the
// first empty entry.
int16_t PopupPriorityIndex(const std::string& topMostCategories, const std::string& category);

// Where the alarm text of a popup goes, in twips, for the window's inner
// size: beside the status pictures (left 90, 384 wide) with a gap of 200,
// from 100 below the top to the bottom right corner.
struct cPopupLabelRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;  // may come out negative for a tiny window
  int32_t Height = 0;
};
cPopupLabelRect PopupLabelRect(int32_t innerWidthTwips, int32_t innerHeightTwips);

// What the popups need of the alarms they show.
class PopupAlarmServices {
 public:
  virtual ~PopupAlarmServices() = default;
  // The popup text of the alarm from its category's template and extra text.
  virtual std::string PopupText(const cOrvaneRecieverAlarm& alarm) = 0;
  // The category's text and back colour for the alarm's status; false when
  // the status has none.
  virtual bool PopupColours(const cOrvaneRecieverAlarm& alarm, int32_t& foreColour,
                            int32_t& backColour) = 0;
  // Acknowledges the alarm unless it has left the store meanwhile (aged out
  // or pushed out by the count limit): its file must not come back.
  virtual void AcknowledgeAlarm(const AlarmPtr& alarm) = 0;
};

// Settings of [General] that the popups use, read at start-up.
struct cPopupGeneralSettings {
  bool ViewOnlyOnePopupForm = false;
  std::string PopupFormTopMostCategory;  // trimmed, upper case
  bool AckEventWhenPopupFormIsClosed = false;
  bool EventSignalUntilNoMorePopupForms = false;
  int32_t MaxOpenPopupForms = 200;  // at least 1
};

// The popup windows: opening, placement, stacking by priority, the queue of
// one-popup mode, the open popup count and closing.
//
// At most MaxOpenPopupForms windows are loaded at once, so that a flood of
// alarms cannot load windows without bound. A popup beyond that waits
// unloaded; each close opens the most important waiting popup (smallest
// priority index, then the oldest, then the first to wait), so none is lost.
//
// Windows are loaded one per turn of the event loop, in the order their
// popups came (PopupWindowFactory::RunLater): a reply never waits for more
// than one popup's window, however many alarms came at once. A popup that
// has its place but is not loaded yet counts as open.
class cPopupManager final : public PopupWindowListener {
 public:
  static constexpr int16_t kUnlisted = 9999;

  struct Popup {
    std::unique_ptr<PopupWindow> window;
    DateTime m_TimeStamp = 0;  // whole seconds
    int32_t m_FormId = 0;
    int16_t m_PriorityIndex = kUnlisted;
    AlarmPtr alarm;
  };

  cPopupManager(PopupWindowFactory& factory, PopupAlarmServices& services, cSoundSignal& sound,
                const cIniFile& ini, const Clock& clock, cDailyLog& log,
                const cTextCatalogue& texts);
  ~cPopupManager() override;
  cPopupManager(const cPopupManager&) = delete;
  cPopupManager& operator=(const cPopupManager&) = delete;

  void SetGeneralSettings(const cPopupGeneralSettings& settings) { m_General = settings; }

  // Opens a popup for alarm; returns its form number, or 0 when its window
  // is loaded later (at a later turn, or once a place frees). [PopupForm] is
  // read again for every popup, when its window is loaded.
  int32_t ShowPopup(const AlarmPtr& alarm);

  // Makes the most important popup other than leftOut visible; in one-popup
  // mode every other popup is hidden.
  void ShowPriorityPopup(const PopupWindow* leftOut);

  // A popup asked to close (close box, picture click, system): runs the
  // closing steps and destroys the window.
  void OnPopupCloseRequest(int32_t formId, int16_t closeMode) override;

  // Closes every popup by the program (acknowledge all and close,
  // shutdown): the loaded ones in load order, then those without a window
  // yet in the order their windows would have loaded, each with the closing
  // steps of a window (sound, journal line, acknowledgement).
  void CloseAllPopups();

  // The loaded popups and those that have their place but wait for their
  // turn to load.
  int16_t OpenPopupCount() const {
    return static_cast<int16_t>(m_Popups.size() + m_Loading.size());
  }
  std::size_t WaitingPopupCount() const { return m_Waiting.size(); }
  const std::vector<Popup>& Popups() const { return m_Popups; }

 private:
  struct Waiting {
    AlarmPtr alarm;
    int16_t m_PriorityIndex = kUnlisted;
    DateTime m_TimeStamp = 0;
  };

  std::vector<Popup>::iterator Find(int32_t formId);
  std::size_t Places() const;
  // The waiting popup to get the next place: the most important, the
  // oldest among equals, the first to wait among equal times.
  std::vector<Waiting>::iterator NextWaiting();
  // The first steps of a close (sound, journal line, acknowledgement);
  // open counts every popup with this one, loaded or not: those that wait
  // for their window or for a place are more popups to come.
  void RunClosingSteps(AlarmPtr alarm, int16_t closeMode, std::size_t open);
  int32_t LoadPopup(const AlarmPtr& alarm, DateTime timeStamp);
  void OpenWaitingPopups();
  void RequestLoadTurn();
  void LoadNext();

  PopupWindowFactory& m_Factory;
  PopupAlarmServices& m_Services;
  cSoundSignal& m_Sound;
  const cIniFile& m_Ini;
  const Clock& m_Clock;
  cDailyLog& m_Log;
  const cTextCatalogue& m_Texts;
  cPopupGeneralSettings m_General;
  cPopupPlacement m_Placement;
  std::vector<Popup> m_Popups;     // load order
  std::deque<Waiting> m_Loading;   // placed, loaded at the next turns in this order
  std::vector<Waiting> m_Waiting;  // no place yet; order of arrival
  bool m_TurnRequested = false;
  bool m_ClosingAll = false;
  uint64_t m_Loads = 0;      // windows loaded so far
  int32_t m_LastLoaded = 0;  // the form number of the last one
  // Expires with the manager, so that a turn still due finds it gone.
  std::shared_ptr<char> m_Alive = std::make_shared<char>();
};

}  // namespace orv
