#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/datetime.h"
#include "journal/journal_reader.h"

// The alarm load of a console as the alarm-management guides measure it,
// computed from the journal: the lines of alarm reception ("<sender> <text
// 10030> <log text>") and of acknowledgement ("<text 10039> <log text>"),
// where the log text is "<status> - <alarm text> (<c1>/<c2>/<c3>/<c4>)".
namespace orv {

class cIniFile;
class cTextCatalogue;

// The catalogue texts that mark reception and acknowledgement lines. A
// journal may hold lines of several languages (the language was changed), so
// each is a list.
struct cJournalMarkers {
  std::vector<std::string> received;      // text 10030 of each language
  std::vector<std::string> acknowledged;  // text 10039 of each language
  // Adds the catalogue's two texts, unless missing or already there.
  void AddCatalogue(const cTextCatalogue& texts);
  // Adds the texts of every catalogue "Orvane_Texts.<nnn>" in folder.
  void AddFolderCatalogues(const std::string& folder);
  // Without any catalogue: the wordings the receiver is delivered with.
  void AddDeliveredWordings();
  bool Empty() const { return received.empty() && acknowledged.empty(); }
};

// Thresholds of the figures, section [AlarmRates] of the settings file.
struct cAlarmRateSettings {
  int32_t FloodAlarms = 10;     // a 10-minute period with more alarms is a flood
  int32_t ChatterAlarms = 3;    // this many of one alarm ...
  int32_t ChatterSeconds = 60;  // ... within this many seconds: chattering
  int32_t StaleHours = 24;      // active longer than this: stale
  int32_t TopAlarms = 10;       // the most frequent alarms listed
};
inline constexpr const char* kAlarmRatesSection = "AlarmRates";
// Values below their least sensible value (0 flood alarms, 2 chatter alarms,
// 1 second, 1 hour, 0 top alarms) are raised to it.
cAlarmRateSettings ReadAlarmRateSettings(const cIniFile& ini);

// One alarm reception read from a line's text.
struct cJournalAlarm {
  std::string sender;
  std::string status;   // "Active", "Inactive", "Acked", "Message" or empty
  std::string text;     // the alarm text (condition 0)
  std::string logText;  // everything after the marker, as acknowledgements repeat it
};
bool ParseReceptionText(std::string_view text, const cJournalMarkers& markers,
                        cJournalAlarm& alarm);
// The log text of an acknowledgement line.
bool ParseAcknowledgementText(std::string_view text, const cJournalMarkers& markers,
                              std::string& logText);

// Moments are whole seconds since 1899-12-30 00:00:00 of the journal's local
// time: day serial * 86400 + time of day.
using JournalSeconds = int64_t;
JournalSeconds SecondsOf(const cJournalLine& line);
// The moment of a DateTime of the receiver's clock, to the nearest second.
JournalSeconds JournalSecondsOf(DateTime at);
// "YYYY-MM-DD HH:NN:SS".
std::string FormatJournalSeconds(JournalSeconds at);
// A duration in seconds as "HH:NN:SS" (hours may pass 99), a half second
// kept as ".5".
std::string FormatDuration(double seconds);

inline constexpr int32_t kRatePeriodSeconds = 600;

struct cAlarmCount {
  std::string sender;
  std::string text;
  int64_t count = 0;
};

struct cChatteringAlarm {
  std::string sender;
  std::string text;
  int32_t mostInWindow = 0;    // the most receptions within ChatterSeconds
  JournalSeconds firstAt = 0;  // when it first reached ChatterAlarms
};

struct cStaleAlarm {
  std::string sender;
  std::string text;
  JournalSeconds since = 0;  // the reception that made it active
  JournalSeconds until = 0;  // its return to inactive, or the end looked at
  bool stillActive = false;
};

struct cAlarmRateFigures {
  int64_t alarms = 0;  // receptions (every status)
  // 10-minute periods of the days the journal covers, up to the present.
  int64_t periods = 0;
  int64_t floodPeriods = 0;
  int32_t latest = 0;  // alarms of the latest period
  JournalSeconds latestStart = 0;
  int32_t peak = 0;  // the most alarms of one period, and the first such period
  JournalSeconds peakStart = 0;
  std::vector<int64_t> perHour;  // alarms per hour from firstHour on
  JournalSeconds firstHour = 0;
  std::vector<cAlarmCount> top;
  std::vector<cChatteringAlarm> chattering;
  std::vector<cStaleAlarm> stale;
  // Time from reception to acknowledgement: each acknowledgement belongs to
  // the earliest reception with the same log text not acknowledged yet.
  int64_t acknowledged = 0;
  int64_t notAcknowledged = 0;     // receptions still waiting at the end
  int64_t acknowledgedUnseen = 0;  // acknowledgements of alarms received before the range
  double medianAckSeconds = 0;     // valid when acknowledged > 0
  double p90AckSeconds = 0;        // nearest rank

  double FloodShare() const;        // 0..1; 0 without periods
  double AveragePerPeriod() const;  // 0 without periods
};

// Collects journal lines (in journal order) and computes the figures.
class cAlarmRateCounter {
 public:
  cAlarmRateCounter(cJournalMarkers markers, cAlarmRateSettings settings);

  void Add(const cJournalLine& line);

  // now: the present moment; periods after it do not count yet, and an
  // alarm still active is measured up to it (or up to the end of rangeEnd's
  // day, when that is earlier).
  cAlarmRateFigures Figures(JournalSeconds now, const cJournalDate& rangeEnd) const;

 private:
  struct Reception {
    JournalSeconds at;
    char status;  // 'A' active, 'I' inactive, other
  };
  cJournalMarkers m_Markers;
  cAlarmRateSettings m_Settings;
  int64_t m_Alarms = 0;
  std::map<int64_t, int32_t> m_PerPeriod;  // period number -> alarms
  std::map<int64_t, bool> m_Days;          // day serials with lines
  std::map<std::pair<std::string, std::string>, std::vector<Reception>> m_ByAlarm;
  std::map<std::string, std::deque<JournalSeconds>> m_Waiting;  // log text -> receptions
  std::vector<JournalSeconds> m_AckDurations;
  int64_t m_AcknowledgedUnseen = 0;
};

// The alarms the receiver holds now, as its alarm list shows them: what the
// journal alone cannot tell (an alarm received before the range and still
// active, an alarm not yet acknowledged).
struct cListedAlarm {
  enum class State { kInactive, kActive, kOther };  // kOther: acknowledged or a message
  std::string sender;
  std::string text;
  State state = State::kOther;
  bool acknowledged = false;
  JournalSeconds receivedAt = 0;
};

struct cListedAlarmFigures {
  int64_t alarms = 0;
  int64_t notAcknowledged = 0;
  // Alarms (sender and alarm text) whose receptions end with an Active one
  // more than StaleHours before now, as in the journal: since is the Active
  // reception not followed by an Inactive one; until is now. Oldest first.
  std::vector<cStaleAlarm> stale;
};

cListedAlarmFigures CountListedAlarms(const std::vector<cListedAlarm>& alarms, JournalSeconds now,
                                      const cAlarmRateSettings& settings);

}  // namespace orv
