#include "signal/popups.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "alarm/received_alarm.h"
#include "foundation/catalogue.h"
#include "foundation/clock.h"
#include "foundation/daily_log.h"
#include "foundation/inifile.h"
#include "foundation/numbers.h"
#include "foundation/settings.h"
#include "foundation/strings.h"
#include "foundation/text.h"
#include "signal/sound_signal.h"

namespace orv {

namespace {

int32_t RoundToInt32(double value) {
  const double rounded = RoundHalfEven(value);
  if (!(rounded >= std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (!(rounded <= std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(rounded);
}

constexpr int64_t kSecondsPerDay = 86400;

// The date-time of a whole second, built as a clock builds it: the day plus
// the second's fraction of the day.
DateTime AtSecond(int64_t second) {
  int64_t day = second / kSecondsPerDay;
  if (second % kSecondsPerDay < 0) --day;
  return static_cast<double>(day) +
         static_cast<double>(second - day * kSecondsPerDay) / static_cast<double>(kSecondsPerDay);
}

// A popup's time stamp: the present moment cut to the whole second, never
// later than the present. Most whole seconds have no exact binary day
// fraction, so the product with 86,400 can fall just short of the second
// the present lies in, or just beyond it; the neighbour is taken then.
DateTime WholeSeconds(DateTime now) {
  constexpr double kLimit = 1e9;  // days; far beyond any real clock
  if (!(std::fabs(now) < kLimit)) return now;
  auto second = static_cast<int64_t>(std::floor(now * static_cast<double>(kSecondsPerDay)));
  if (AtSecond(second + 1) <= now) ++second;
  if (AtSecond(second) > now) --second;
  return AtSecond(second);
}

}  // namespace

int32_t cPopupPlacement::NextFormId() {
  ++m_FormCounter;
  if (m_FormCounter > kFormCounterLimit) m_FormCounter = 0;
  return m_FormCounter;
}

void cPopupPlacement::Place(const cPopupFormSettings& settings) {
  const std::string mode = UpperCase(settings.WindowPosition);
  if (mode == "STATIC") {
    m_X = settings.X_Start;
    m_Y = settings.Y_Start;
  } else if (mode == "MOVING") {
    if (m_Started) {
      m_X = RoundToInt32(m_X + settings.X_Step);
      m_Y = RoundToInt32(m_Y + settings.Y_Step);
    } else {
      m_X = settings.X_Start;
      m_Y = settings.Y_Start;
      m_Started = true;
    }
    if (settings.X_Stop < m_X || settings.Y_Stop < m_Y) {
      m_X = settings.X_Start;
      m_Y = settings.Y_Start;
    }
  } else {
    m_X = -1;
    m_Y = -1;
  }
}

int16_t PopupPriorityIndex(const std::string& topMostCategories, const std::string& category) {
  const std::string wanted = UpperCase(category);
  for (int16_t k = 0; k < std::numeric_limits<int16_t>::max(); ++k) {
    const std::string entry = Trim(GetField(topMostCategories, k, ","));
    if (entry.empty()) break;
    if (entry == wanted) return k;
  }
  return cPopupManager::kUnlisted;
}

cPopupLabelRect PopupLabelRect(int32_t innerWidthTwips, int32_t innerHeightTwips) {
  constexpr int32_t kPictureLeft = 90;
  constexpr int32_t kPictureWidth = 384;
  constexpr int32_t kGap = 200;
  constexpr int32_t kTop = 100;
  cPopupLabelRect rect;
  rect.Top = kTop;
  rect.Left = kPictureLeft + kPictureWidth + kGap;
  rect.Width = innerWidthTwips - rect.Left;
  rect.Height = innerHeightTwips - rect.Top;
  return rect;
}

cPopupManager::cPopupManager(PopupWindowFactory& factory, PopupAlarmServices& services,
                             cSoundSignal& sound, const cIniFile& ini, const Clock& clock,
                             cDailyLog& log, const cTextCatalogue& texts)
    : m_Factory(factory),
      m_Services(services),
      m_Sound(sound),
      m_Ini(ini),
      m_Clock(clock),
      m_Log(log),
      m_Texts(texts) {}

cPopupManager::~cPopupManager() = default;

std::size_t cPopupManager::Places() const {
  return static_cast<std::size_t>(std::max<int32_t>(1, m_General.MaxOpenPopupForms));
}

int32_t cPopupManager::ShowPopup(const AlarmPtr& alarmPtr) {
  if (!alarmPtr) return 0;
  const Waiting popup{
      alarmPtr,
      PopupPriorityIndex(m_General.PopupFormTopMostCategory, alarmPtr->m_Alarm.GetCondition(2)),
      WholeSeconds(m_Clock.Now())};
  if (m_Popups.size() + m_Loading.size() >= Places()) {
    m_Waiting.push_back(popup);
    return 0;
  }
  m_Loading.push_back(popup);
  const uint64_t loadsBefore = m_Loads;
  RequestLoadTurn();
  // Loaded at once when there is no event loop to wait for.
  return m_Loads != loadsBefore ? m_LastLoaded : 0;
}

std::vector<cPopupManager::Waiting>::iterator cPopupManager::NextWaiting() {
  auto best = m_Waiting.begin();
  for (auto it = m_Waiting.begin(); it != m_Waiting.end(); ++it) {
    if (it->m_PriorityIndex < best->m_PriorityIndex ||
        (it->m_PriorityIndex == best->m_PriorityIndex && it->m_TimeStamp < best->m_TimeStamp))
      best = it;
  }
  return best;
}

void cPopupManager::OpenWaitingPopups() {
  // While all are closing, a waiting popup is closed, not given a place.
  if (m_ClosingAll) return;
  while (!m_Waiting.empty() && m_Popups.size() + m_Loading.size() < Places()) {
    const auto next = NextWaiting();
    m_Loading.push_back(*next);
    m_Waiting.erase(next);
  }
  if (!m_Loading.empty()) RequestLoadTurn();
}

void cPopupManager::RequestLoadTurn() {
  if (m_TurnRequested) return;
  m_TurnRequested = true;
  m_Factory.RunLater([this, alive = std::weak_ptr<char>(m_Alive)] {
    if (alive.expired()) return;
    m_TurnRequested = false;
    LoadNext();
  });
}

void cPopupManager::LoadNext() {
  if (m_Loading.empty()) return;
  const Waiting next = m_Loading.front();
  m_Loading.pop_front();
  m_LastLoaded = LoadPopup(next.alarm, next.m_TimeStamp);
  ++m_Loads;
  if (!m_Loading.empty()) RequestLoadTurn();
}

int32_t cPopupManager::LoadPopup(const AlarmPtr& alarmPtr, DateTime timeStamp) {
  const cOrvaneRecieverAlarm& alarm = *alarmPtr;
  const int16_t status = alarm.m_Alarm.m_Status;
  const std::string category = alarm.m_Alarm.GetCondition(2);

  const int32_t formId = m_Placement.NextFormId();
  // The settings file is read once for all of the popup's settings.
  const cIniFile settings = m_Ini.Snapshot();
  const cPopupFormSettings form = ReadPopupFormSettings(settings);
  m_Placement.Place(form);
  const int32_t x = m_Placement.X();
  const int32_t y = m_Placement.Y();

  // Loading the window counts it as open.
  m_Popups.push_back(Popup{m_Factory.CreatePopup(formId, *this), 0, formId, kUnlisted, nullptr});
  const std::size_t index = m_Popups.size() - 1;
  PopupWindow& window = *m_Popups[index].window;
  window.SetCaption(m_Texts.GetText(TextId::kAppTitle) + " (" +
                    settings.ReadIniString("General", "Object", "none") + ")");

  window.SetText(m_Services.PopupText(alarm));
  int32_t fore = 0;
  int32_t back = 0;
  if (m_Services.PopupColours(alarm, fore, back)) window.SetColours(fore, back);
  window.SetFont(form.FontName, form.FontSize, form.FontBold, form.FontItalic);
  m_Log.WriteLog(m_Texts.GetText(TextId::kPopupShown) + " " + alarm.SysLogText());
  if (status >= kStatusInactive && status <= kStatusMessage) window.ShowStatusPicture(status);

  if (x >= 0) window.Move(x, y);
  if (form.X_Size >= 0 && form.Y_Size >= 0) window.Resize(form.X_Size, form.Y_Size);
  const int32_t targetLeft = window.Left();
  const int32_t targetTop = window.Top();
  // Out of sight while it is stacked, so that it never flashes in front of
  // a more important popup.
  window.MoveOutOfSight();

  Popup& popup = m_Popups[index];
  // A popup that waited for its place keeps the time it came.
  popup.m_TimeStamp = timeStamp;
  popup.alarm = alarmPtr;
  popup.m_FormId = formId;
  popup.m_PriorityIndex = PopupPriorityIndex(m_General.PopupFormTopMostCategory, category);

  window.Show();

  const std::string& topMost = m_General.PopupFormTopMostCategory;
  if (m_General.ViewOnlyOnePopupForm) {
    window.Hide();
    ShowPriorityPopup(nullptr);
    const bool listed =
        UpperCase("," + topMost + ",").find(UpperCase("," + category + ",")) != std::string::npos;
    window.SetTopMost(topMost.empty() || listed);
  } else {
    window.SetTopMost(true);
    if (Trim(GetField(topMost, 0, ",")) != UpperCase(category)) {
      // The most important listed popup, the oldest among equals and the
      // last loaded among equal time stamps; unlisted popups never qualify.
      int16_t bestPriority = kUnlisted;
      DateTime bestTime = std::numeric_limits<DateTime>::lowest();
      PopupWindow* reference = nullptr;
      for (std::size_t i = 0; i < m_Popups.size(); ++i) {
        if (i == index) continue;
        const Popup& other = m_Popups[i];
        if (other.m_PriorityIndex < bestPriority) {
          bestPriority = other.m_PriorityIndex;
          bestTime = other.m_TimeStamp;
        }
        if (other.m_PriorityIndex == bestPriority && other.m_TimeStamp <= bestTime) {
          bestTime = other.m_TimeStamp;
          reference = other.window.get();
        }
      }
      if (reference) window.StackBeneath(*reference);
    }
  }

  window.Move(targetLeft, targetTop);
  return formId;
}

void cPopupManager::ShowPriorityPopup(const PopupWindow* leftOut) {
  // The time bound starts at the latest possible moment rather than now, so
  // that a popup stamped after a clock change backwards still competes.
  int16_t bestPriority = kUnlisted;
  DateTime bestTime = std::numeric_limits<DateTime>::max();
  PopupWindow* best = nullptr;
  for (const Popup& popup : m_Popups) {
    if (popup.window.get() == leftOut) continue;
    if (popup.m_PriorityIndex < bestPriority) {
      bestPriority = popup.m_PriorityIndex;
      bestTime = popup.m_TimeStamp;
    }
    if (popup.m_PriorityIndex == bestPriority && popup.m_TimeStamp <= bestTime) {
      bestTime = popup.m_TimeStamp;
      best = popup.window.get();
    }
  }
  if (m_General.ViewOnlyOnePopupForm) {
    for (const Popup& popup : m_Popups) {
      if (popup.window.get() != leftOut && popup.window.get() != best) popup.window->Hide();
    }
  }
  if (best) best->Show();
}

std::vector<cPopupManager::Popup>::iterator cPopupManager::Find(int32_t formId) {
  for (auto it = m_Popups.begin(); it != m_Popups.end(); ++it) {
    if (it->m_FormId == formId) return it;
  }
  return m_Popups.end();
}

void cPopupManager::OnPopupCloseRequest(int32_t formId, int16_t closeMode) {
  auto it = Find(formId);
  if (it == m_Popups.end()) return;
  // The popup shares the alarm with the store, so the alarm is still there
  // even when the store has dropped it meanwhile.
  RunClosingSteps(it->alarm, closeMode, m_Popups.size() + m_Loading.size() + m_Waiting.size());
  // The acknowledgement may have changed the list; look the popup up again.
  it = Find(formId);
  if (it == m_Popups.end()) return;
  ShowPriorityPopup(it->window.get());
  it = Find(formId);
  if (it == m_Popups.end()) return;
  std::unique_ptr<PopupWindow> window = std::move(it->window);
  m_Popups.erase(it);
  window.reset();
  OpenWaitingPopups();
}

void cPopupManager::RunClosingSteps(AlarmPtr alarm, int16_t closeMode, std::size_t open) {
  if (!m_General.EventSignalUntilNoMorePopupForms || open < 2) m_Sound.StopSound();
  if (closeMode == kPopupClosedByUser || closeMode == kPopupClosedByProgram) {
    m_Log.WriteLog(m_Texts.GetText(TextId::kPopupClosed) + " " + alarm->SysLogText());
    if (m_General.AckEventWhenPopupFormIsClosed) m_Services.AcknowledgeAlarm(alarm);
  } else {
    m_Log.WriteLog(m_Texts.GetText(TextId::kNotHandled) + " " + alarm->SysLogText());
  }
}

void cPopupManager::CloseAllPopups() {
  // The loaded windows close first, in load order. A popup without a
  // window yet (on its way, or waiting for a place) is closed after them
  // with the same steps, in the order its window would have loaded: its
  // alarm is journalled and acknowledged as the others', but no window is
  // loaded only to be closed.
  m_ClosingAll = true;
  while (!m_Popups.empty()) OnPopupCloseRequest(m_Popups.front().m_FormId, kPopupClosedByProgram);
  while (!m_Loading.empty()) {
    const AlarmPtr alarm = m_Loading.front().alarm;
    m_Loading.pop_front();
    RunClosingSteps(alarm, kPopupClosedByProgram, m_Loading.size() + m_Waiting.size() + 1);
  }
  while (!m_Waiting.empty()) {
    const auto next = NextWaiting();
    const AlarmPtr alarm = next->alarm;
    m_Waiting.erase(next);
    RunClosingSteps(alarm, kPopupClosedByProgram, m_Waiting.size() + 1);
  }
  m_ClosingAll = false;
}

}  // namespace orv
