/*
 * Turns journal lines into figures about the alarm load. The marker lists are filled first,
 * because cAlarmRateCounter parses each line as it arrives and does not keep it. Add sorts a line
 * into a reception, an acknowledgement or neither and updates shared maps by period, day, alarm
 * and log text. Figures then derives the results from these maps without changing them, so it can
 * be called again after more lines. CountListedAlarms works apart from the counter, on the alarms
 * held now, with a similar rule for stale ones.
 */
#include "journal/alarm_rates.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "foundation/catalogue.h"
#include "foundation/datetime.h"
#include "foundation/inifile.h"
#include "foundation/numbers.h"
#include "foundation/text.h"
#include "foundation/text_ids.h"

namespace orv {

namespace {

constexpr int64_t kDaySeconds = 86400;
// 86400 / 600 = 144 with no remainder, so day * 144 is the number of a day's first period and no
// period spans midnight.
constexpr int64_t kPeriodsPerDay = kDaySeconds / kRatePeriodSeconds;

// An empty marker must stay out of the lists: ParseReceptionText would look for two blanks in a
// row and take ordinary lines for receptions.
void AddOnce(std::vector<std::string>& list, const std::string& text) {
  // A number the catalogue lacks reads as a visible fallback, never a marker.
  if (text.empty() || text.starts_with("*** ")) return;
  if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
}

// The default travels as text, so it passes through the same conversion and lower limit as a value
// from the file.
int32_t ReadAtLeast(const cIniFile& ini, const char* key, int32_t def, int32_t least) {
  const int32_t value = ToInt32(ini.ReadIniString(kAlarmRatesSection, key, std::to_string(def)));
  return std::max(value, least);
}

// The alarm text of a log text "<status> - <text> (<c1>/<c2>/<c3>/<c4>)". The
// text or a condition may hold " (" or "/"; alarm texts carry brackets more
// often than the short condition names, so the conditions are taken to start
// at the last " (" that three "/" and the closing ")" follow.
std::string AlarmTextOf(std::string_view rest) {
  if (!rest.ends_with(')')) return std::string(rest);
  // The search steps leftwards from the last " (". In "Fan (x/y (z)/w/v)" the last one leaves
  // "z)/w/v" with two "/", so the next one to the left is tried; it leaves three, and the result
  // is "Fan". A match at 0 ends the loop, since at - 1 would wrap around.
  for (std::size_t at = rest.rfind(" ("); at != std::string_view::npos;
       at = at == 0 ? std::string_view::npos : rest.rfind(" (", at - 1)) {
    // The 3 taken off is " (" and the closing ")". It cannot underflow, because the text ends with
    // ")" and so holds at least one character after " (".
    const std::string_view conditions = rest.substr(at + 2, rest.size() - at - 3);
    // More than three are accepted because a condition may itself hold "/".
    if (std::count(conditions.begin(), conditions.end(), '/') >= 3) {
      return std::string(rest.substr(0, at));
    }
  }
  return std::string(rest);
}

// Division in C++ rounds towards zero, which would put moments just before the epoch into period
// or day 0. For -1 and 600 the quotient is 0 with remainder -1, so the result becomes -1. b must
// not be 0.
int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

void cJournalMarkers::AddCatalogue(const cTextCatalogue& texts) {
  AddOnce(received, texts.GetText(TextId::kAlarmReceived));
  AddOnce(acknowledged, texts.GetText(TextId::kAcknowledged));
}

void cJournalMarkers::AddFolderCatalogues(const std::string& folder) {
  std::error_code error;
  // The error_code overloads keep a missing or unreadable folder from throwing; the loop then adds
  // nothing.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    // The 16 characters are the 13 of the prefix and three more, which are not checked to be
    // digits.
    if (name.size() != 16 || !EqualsNoCase(name.substr(0, 13), "Orvane_Texts.")) continue;
    cTextCatalogue texts;
    if (texts.LoadFile(it->path().string())) AddCatalogue(texts);
  }
}

void cJournalMarkers::AddDeliveredWordings() {
  for (const char* text : {"alarm received:", "larm mottaget:"}) AddOnce(received, text);
  for (const char* text : {"Acknowledged:", "Kvitterat:"}) AddOnce(acknowledged, text);
}

cAlarmRateSettings ReadAlarmRateSettings(const cIniFile& ini) {
  cAlarmRateSettings s;
  s.FloodAlarms = ReadAtLeast(ini, "FloodAlarms", s.FloodAlarms, 0);
  // With a least value of 1 every single reception would count as chattering. The window needs at
  // least 1 second too, because with 0 a reception would fall outside its own window.
  s.ChatterAlarms = ReadAtLeast(ini, "ChatterAlarms", s.ChatterAlarms, 2);
  s.ChatterSeconds = ReadAtLeast(ini, "ChatterSeconds", s.ChatterSeconds, 1);
  s.StaleHours = ReadAtLeast(ini, "StaleHours", s.StaleHours, 1);
  s.TopAlarms = ReadAtLeast(ini, "TopAlarms", s.TopAlarms, 0);
  return s;
}

// "North alarm received: Active - Pump (P1) (a/b/c/d)" gives the sender "North", the status
// "Active" and the text "Pump (P1)"; logText keeps everything from "Active" on. Without a marker
// the result is false and alarm is left untouched.
bool ParseReceptionText(std::string_view text, const cJournalMarkers& markers,
                        cJournalAlarm& alarm) {
  // The earliest marker wins: a sender name never holds one, an alarm text may.
  std::size_t best = std::string_view::npos;
  std::size_t afterBest = 0;
  for (const std::string& marker : markers.received) {
    std::size_t at;
    std::size_t after;
    // A line may start with the marker itself; the sender is then empty. The blank demanded after
    // the marker keeps it from matching the start of a longer word.
    if (text.starts_with(marker + " ")) {
      at = 0;
      after = marker.size() + 1;
    } else {
      at = text.find(" " + marker + " ");
      if (at == std::string_view::npos) continue;
      after = at + marker.size() + 2;
    }
    // When two markers match at the same place, the one earlier in the list is kept.
    if (best == std::string_view::npos || at < best) {
      best = at;
      afterBest = after;
    }
  }
  if (best == std::string_view::npos) return false;
  alarm.sender = std::string(text.substr(0, best));
  alarm.logText = std::string(text.substr(afterBest));
  // This view points into alarm.logText, which must not change until status and text have been
  // copied out.
  const std::string_view log(alarm.logText);
  // The first " - " ends the status, so an alarm text may hold further ones.
  const std::size_t dash = log.find(" - ");
  if (dash == std::string_view::npos) {
    alarm.status.clear();
    alarm.text = alarm.logText;
  } else {
    alarm.status = std::string(log.substr(0, dash));
    alarm.text = AlarmTextOf(log.substr(dash + 3));
  }
  return true;
}

// Unlike a reception, an acknowledgement has no sender in front, so the marker counts only at the
// very start. logText is left untouched when the result is false.
bool ParseAcknowledgementText(std::string_view text, const cJournalMarkers& markers,
                              std::string& logText) {
  for (const std::string& marker : markers.acknowledged) {
    if (text.starts_with(marker + " ")) {
      logText = std::string(text.substr(marker.size() + 1));
      return true;
    }
  }
  return false;
}

JournalSeconds SecondsOf(const cJournalLine& line) {
  return line.m_Date.Serial() * kDaySeconds + (line.m_HasTime ? line.m_Seconds : 0);
}

std::string FormatJournalSeconds(JournalSeconds at) {
  // Rounding down keeps the second of the day within 0 to 86399 for negative moments too: -1 gives
  // day -1 and second 86399, shown as 23:59:59.
  const int64_t day = FloorDiv(at, kDaySeconds);
  const int64_t second = at - day * kDaySeconds;
  const cCivilTime t = CivilFromDateTime(static_cast<DateTime>(day));
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60),
                static_cast<int>(second % 60));
  return buffer;
}

// The civil fields and the same Serial as in SecondsOf are used, so the clock and the journal
// lines share one scale and can be subtracted.
JournalSeconds JournalSecondsOf(DateTime at) {
  const cCivilTime t = CivilFromDateTime(at);
  return cJournalDate{t.year, t.month, t.day}.Serial() * kDaySeconds + t.hour * 3600 +
         t.minute * 60 + t.second;
}

std::string FormatDuration(double seconds) {
  // Rounds to the nearest half second: 90.3 becomes 90.5 and reads "00:01:30.5", while 90.2
  // becomes 90 and reads "00:01:30".
  const double rounded = std::round(seconds * 2.0) / 2.0;
  const auto whole = static_cast<int64_t>(rounded);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", static_cast<long long>(whole / 3600),
                static_cast<long long>(whole / 60 % 60), static_cast<long long>(whole % 60));
  std::string text = buffer;
  if (rounded - static_cast<double>(whole) > 0.25) text += ".5";
  return text;
}

double cAlarmRateFigures::FloodShare() const {
  return periods > 0 ? static_cast<double>(floodPeriods) / static_cast<double>(periods) : 0.0;
}

double cAlarmRateFigures::AveragePerPeriod() const {
  return periods > 0 ? static_cast<double>(alarms) / static_cast<double>(periods) : 0.0;
}

cAlarmRateCounter::cAlarmRateCounter(cJournalMarkers markers, cAlarmRateSettings settings)
    : m_Markers(std::move(markers)), m_Settings(settings) {}

void cAlarmRateCounter::Add(const cJournalLine& line) {
  // The day is noted before the line is looked at, so a day without alarms still adds its quiet
  // periods to the averages.
  m_Days[line.m_Date.Serial()] = true;
  if (!line.m_HasTime) return;
  const JournalSeconds at = SecondsOf(line);
  cJournalAlarm alarm;
  if (ParseReceptionText(line.m_Text, m_Markers, alarm)) {
    ++m_Alarms;
    ++m_PerPeriod[FloorDiv(at, kRatePeriodSeconds)];
    // Other statuses count towards the load but neither start nor end an active span in Figures.
    const char status = alarm.status == "Active" ? 'A' : alarm.status == "Inactive" ? 'I' : '?';
    m_ByAlarm[{alarm.sender, alarm.text}].push_back({at, status});
    // Keyed by the whole log text with status and conditions, because that is what an
    // acknowledgement repeats; m_ByAlarm leaves those out so that one alarm's receptions stay
    // together.
    m_Waiting[alarm.logText].push_back(at);
    return;
  }
  std::string logText;
  if (ParseAcknowledgementText(line.m_Text, m_Markers, logText)) {
    auto it = m_Waiting.find(logText);
    // Emptied queues stay in the map, so finding the key does not yet mean that a reception is
    // waiting.
    if (it == m_Waiting.end() || it->second.empty()) {
      ++m_AcknowledgedUnseen;
      return;
    }
    // A clock set back may put the acknowledgement before its reception.
    m_AckDurations.push_back(std::max<JournalSeconds>(0, at - it->second.front()));
    // Each acknowledgement uses up one reception. With receptions at 100 and 160, acknowledgements
    // at 200 and 210 give 100 and 50 seconds.
    it->second.pop_front();
  }
}

cAlarmRateFigures cAlarmRateCounter::Figures(JournalSeconds now,
                                             const cJournalDate& rangeEnd) const {
  cAlarmRateFigures f;
  f.alarms = m_Alarms;

  // Periods: every period of each day the journal covers up to the present,
  // and any later one that has alarms (the clock was set back).
  const int64_t nowPeriod = FloorDiv(now, kRatePeriodSeconds);
  // Period numbers can be negative, so any, not the -1, tells whether a latest period exists.
  int64_t latestPeriod = -1;
  bool any = false;
  for (const auto& [day, unused] : m_Days) {
    const int64_t first = day * kPeriodsPerDay;
    // The current day ends at the running period: at 00:25 it adds three periods, the third still
    // incomplete.
    const int64_t last = std::min(first + kPeriodsPerDay - 1, nowPeriod);
    // A day after now adds nothing here; its periods with alarms are added in the next loop.
    if (last < first) continue;
    f.periods += last - first + 1;
    latestPeriod = any ? std::max(latestPeriod, last) : last;
    any = true;
  }
  for (const auto& [period, count] : m_PerPeriod) {
    if (period > nowPeriod) ++f.periods;
    if (count > m_Settings.FloodAlarms) ++f.floodPeriods;
    // The map runs in time order, so the strict comparison keeps the earliest of several equal
    // peaks.
    if (count > f.peak) {
      f.peak = count;
      f.peakStart = period * kRatePeriodSeconds;
    }
    latestPeriod = any ? std::max(latestPeriod, period) : period;
    any = true;
  }
  if (any) {
    f.latestStart = latestPeriod * kRatePeriodSeconds;
    // The latest period may have had no alarms and so no entry in the map; it then reads 0.
    const auto latest = m_PerPeriod.find(latestPeriod);
    f.latest = latest == m_PerPeriod.end() ? 0 : latest->second;
  }
  if (!m_PerPeriod.empty()) {
    const int64_t firstHour = FloorDiv(m_PerPeriod.begin()->first * kRatePeriodSeconds, 3600);
    const int64_t lastHour = FloorDiv(m_PerPeriod.rbegin()->first * kRatePeriodSeconds, 3600);
    f.firstHour = firstHour * 3600;
    // Hours without alarms between the first and the last keep a 0: alarms at 13:50 and 15:00 give
    // three entries, the middle one 0.
    f.perHour.assign(static_cast<std::size_t>(lastHour - firstHour + 1), 0);
    for (const auto& [period, count] : m_PerPeriod) {
      f.perHour[static_cast<std::size_t>(FloorDiv(period * kRatePeriodSeconds, 3600) -
                                         firstHour)] += count;
    }
  }

  // The end an alarm still active is measured to.
  const JournalSeconds rangeEndAt = (rangeEnd.Serial() + 1) * kDaySeconds;
  const JournalSeconds end = std::min(now, rangeEndAt);
  // Widened before multiplying, since a large StaleHours times 3600 would overflow 32 bits.
  const JournalSeconds staleAfter = int64_t{m_Settings.StaleHours} * 3600;
  const int32_t chatterCount = m_Settings.ChatterAlarms;

  for (const auto& [key, receptions] : m_ByAlarm) {
    f.top.push_back({key.first, key.second, static_cast<int64_t>(receptions.size())});

    std::vector<Reception> sorted = receptions;
    // A clock set back can leave receptions out of time order. The stable sort keeps the journal's
    // order within one second, which decides whether an alarm ends up active or inactive.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Reception& a, const Reception& b) { return a.at < b.at; });

    // Chattering: the most receptions within ChatterSeconds, a window
    // sliding from each reception.
    cChatteringAlarm chatter{key.first, key.second, 0, 0};
    // j only moves forward, so both indexes pass over the list once. The window excludes its far
    // end: with 60 seconds, receptions at 0 and 60 are not counted together.
    std::size_t j = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
      j = std::max(j, i);
      while (j < sorted.size() && sorted[j].at - sorted[i].at < m_Settings.ChatterSeconds) ++j;
      const auto inWindow = static_cast<int32_t>(j - i);
      // True only for the first window that reaches the threshold. For 3 alarms in 60 seconds and
      // receptions at 0, 50, 70 and 100, the window from 50 holds three, so firstAt is 100.
      if (inWindow >= chatterCount && chatter.mostInWindow < chatterCount) {
        chatter.firstAt = sorted[i + static_cast<std::size_t>(chatterCount) - 1].at;
      }
      chatter.mostInWindow = std::max(chatter.mostInWindow, inWindow);
    }
    if (chatter.mostInWindow >= chatterCount) f.chattering.push_back(chatter);

    // Stale: active from an "Active" reception until the next "Inactive" one.
    bool active = false;
    JournalSeconds since = 0;
    for (const Reception& r : sorted) {
      // A repeated "Active" does not restart the span; since stays at the first one.
      if (r.status == 'A' && !active) {
        active = true;
        since = r.at;
      } else if (r.status == 'I' && active) {
        active = false;
        if (r.at - since > staleAfter)
          f.stale.push_back({key.first, key.second, since, r.at, false});
      }
    }
    // Exactly StaleHours is not yet stale. An alarm received after end gives a negative span and
    // is left out.
    if (active && end - since > staleAfter) {
      f.stale.push_back({key.first, key.second, since, end, true});
    }
  }

  // Equal counts stay in the map's order, by sender and then text, so the cut below gives the same
  // list each time.
  std::stable_sort(f.top.begin(), f.top.end(),
                   [](const cAlarmCount& a, const cAlarmCount& b) { return a.count > b.count; });
  if (f.top.size() > static_cast<std::size_t>(m_Settings.TopAlarms)) {
    f.top.resize(static_cast<std::size_t>(m_Settings.TopAlarms));
  }
  std::stable_sort(f.chattering.begin(), f.chattering.end(),
                   [](const cChatteringAlarm& a, const cChatteringAlarm& b) {
                     return a.mostInWindow != b.mostInWindow ? a.mostInWindow > b.mostInWindow
                                                             : a.firstAt < b.firstAt;
                   });
  std::stable_sort(f.stale.begin(), f.stale.end(),
                   [](const cStaleAlarm& a, const cStaleAlarm& b) { return a.since < b.since; });

  // A copy is sorted because m_AckDurations belongs to the counter and this method is const.
  std::vector<JournalSeconds> durations = m_AckDurations;
  std::sort(durations.begin(), durations.end());
  f.acknowledged = static_cast<int64_t>(durations.size());
  f.acknowledgedUnseen = m_AcknowledgedUnseen;
  for (const auto& [text, waiting] : m_Waiting)
    f.notAcknowledged += static_cast<int64_t>(waiting.size());
  if (!durations.empty()) {
    const std::size_t n = durations.size();
    // With an even number the two middle values are averaged: 10, 20, 31 and 40 give 25.5, the
    // half second that FormatDuration keeps.
    f.medianAckSeconds =
        n % 2 == 1
            ? static_cast<double>(durations[n / 2])
            : (static_cast<double>(durations[n / 2 - 1]) + static_cast<double>(durations[n / 2])) /
                  2.0;
    // Nearest rank: the smallest value with at least 90 % at or below it.
    const std::size_t rank = (n * 9 + 9) / 10;
    f.p90AckSeconds = static_cast<double>(durations[rank - 1]);
  }
  return f;
}

cListedAlarmFigures CountListedAlarms(const std::vector<cListedAlarm>& alarms, JournalSeconds now,
                                      const cAlarmRateSettings& settings) {
  cListedAlarmFigures figures;
  // Holds pointers into alarms, which must stay unchanged during the call.
  std::map<std::pair<std::string, std::string>, std::vector<const cListedAlarm*>> byAlarm;
  for (const cListedAlarm& alarm : alarms) {
    ++figures.alarms;
    if (!alarm.acknowledged) ++figures.notAcknowledged;
    byAlarm[{alarm.sender, alarm.text}].push_back(&alarm);
  }
  const JournalSeconds staleAfter = static_cast<JournalSeconds>(settings.StaleHours) * 3600;
  for (auto& [key, receptions] : byAlarm) {
    std::stable_sort(
        receptions.begin(), receptions.end(),
        [](const cListedAlarm* a, const cListedAlarm* b) { return a->receivedAt < b->receivedAt; });
    bool active = false;
    JournalSeconds since = 0;
    for (const cListedAlarm* r : receptions) {
      // Entries of state kOther change nothing, so an active span runs on past them.
      if (r->state == cListedAlarm::State::kActive && !active) {
        active = true;
        since = r->receivedAt;
      } else if (r->state == cListedAlarm::State::kInactive) {
        active = false;
      }
    }
    // Only a span still open after the last reception is reported; spans that ended are not,
    // unlike in cAlarmRateCounter::Figures.
    if (active && now - since > staleAfter) {
      figures.stale.push_back({key.first, key.second, since, now, true});
    }
  }
  std::stable_sort(figures.stale.begin(), figures.stale.end(),
                   [](const cStaleAlarm& a, const cStaleAlarm& b) { return a.since < b.since; });
  return figures;
}

}  // namespace orv
