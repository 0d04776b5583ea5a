/*
 * Turns journal entries written as plain text into alarm figures and compares these with values
 * worked out by hand. Line splits and parses an entry, a counter takes the parsed lines through
 * Add, and Figures closes the range with a present moment and a last day. Compute does those steps
 * for tests whose range ends on the day of the present moment. Further tests cover the markers
 * that recognise a journal's language, the settings, the formatting of times and the figures for
 * alarms held in a list.
 */
#include "journal/alarm_rates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/catalogue.h"
#include "foundation/inifile.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

// The first list marks receptions, the second acknowledgements. Each may hold several wordings, as
// a journal can change language.
cJournalMarkers English() { return {{"alarm received:"}, {"Acknowledged:"}}; }

// Journal lines as "YYYY-MM-DD HH:NN:SS text".
struct Journal {
  std::vector<std::string> lines;
};

// Cuts an entry at fixed places: characters 0 to 9 are the date, 10 is the blank, and the rest
// from 11 on goes to the line parser. A bad date does not stop the test; it reports the entry and
// goes on.
cJournalLine Line(const std::string& entry) {
  cJournalDate date;
  EXPECT_TRUE(ParseJournalDate(entry.substr(0, 10), date)) << entry;
  return ParseJournalLine(date, entry.substr(11));
}

// Goes through Line, so a moment is read by the same code as the journal entries. The x serves as
// the line's text.
JournalSeconds At(const std::string& dateTime) { return SecondsOf(Line(dateTime + " x")); }

// Lines are added in the order given, unsorted, so a case can also test entries that are out of
// order.
cAlarmRateFigures Compute(const std::vector<std::string>& lines, const std::string& now,
                          const cAlarmRateSettings& settings = {},
                          const cJournalMarkers& markers = English()) {
  cAlarmRateCounter counter(markers, settings);
  for (const std::string& entry : lines) counter.Add(Line(entry));
  cJournalDate end;
  EXPECT_TRUE(ParseJournalDate(now.substr(0, 10), end));
  return counter.Figures(At(now), end);
}

// A reception line of sender and alarm text with the given status.
std::string Rx(const std::string& when, const std::string& sender, const std::string& text,
               const std::string& status = "Active") {
  // The sender stands before the marker, and the bracket at the end holds the alarm's conditions.
  return when + " " + sender + " alarm received: " + status + " - " + text + " (Hall/Fire/x/Smoke)";
}
// Carries no sender, so only status, text and conditions are there to pair an acknowledgement with
// its reception.
std::string Ack(const std::string& when, const std::string& text,
                const std::string& status = "Active") {
  return when + " Acknowledged: " + status + " - " + text + " (Hall/Fire/x/Smoke)";
}

// Gives count receptions, step seconds apart, starting fromSecond seconds after midnight: 28830
// becomes 08:00:30. The last one must stay below 86400, since the hours do not roll over into the
// next day. A step of 0 puts them all at the same moment.
std::vector<std::string> Repeat(int count, const std::string& day, int fromSecond, int step,
                                const std::string& sender, const std::string& text) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    const int s = fromSecond + i * step;
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    lines.push_back(Rx(day + " " + time, sender, text));
  }
  return lines;
}

// Keeps the parts in the order given; nothing is sorted by time.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A day has 144 periods of ten minutes, and a day adds its periods only if the journal has a line
// for it, so quiet days before now do not thin out the average. A flood is a period with more
// alarms than the threshold, 10 by default. With no alarm to point to, a start reads 1899-12-30
// 00:00:00, the zero of the time scale.
TEST(AlarmRates, PeriodCountsFloodsLatestAndPeak) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string now;
    int64_t alarms, periods, floods;
    int32_t latest;
    std::string latestStart;
    int32_t peak;
    std::string peakStart;
  };
  const std::string d1 = "2024-05-06";
  const std::string d2 = "2024-05-07";
  // 08:00:00 and 08:09:59 share a period while 08:10:00 opens the next, so that peak is 2. At
  // 12:05 the present period is the one from 12:00, with 72 before it, so today has 73. With the
  // clock set back to 00:30, four periods run up to the present and the one at 18:00 makes five.
  const Case cases[] = {
      {"empty journal",
       {},
       d2 + " 12:00:00",
       0,
       0,
       0,
       0,
       "1899-12-30 00:00:00",
       0,
       "1899-12-30 00:00:00"},
      {"a past day counts its 144 periods",
       {Rx(d1 + " 08:00:00", "AS1", "Pump"), Rx(d1 + " 08:09:59", "AS1", "Pump"),
        Rx(d1 + " 08:10:00", "AS1", "Pump"), "2024-05-06 09:00:00 Some other line"},
       d2 + " 12:00:00",
       3,
       144,
       0,
       0,
       d1 + " 23:50:00",
       2,
       d1 + " 08:00:00"},
      {"ten alarms in a period are no flood", Repeat(10, d1, 8 * 3600, 30, "AS1", "Pump"),
       d2 + " 00:00:00", 10, 144, 0, 0, d1 + " 23:50:00", 10, d1 + " 08:00:00"},
      {"eleven are", Repeat(11, d1, 8 * 3600, 30, "AS1", "Pump"), d2 + " 00:00:00", 11, 144, 1, 0,
       d1 + " 23:50:00", 11, d1 + " 08:00:00"},
      {"today counts up to the present period",
       Join({Repeat(12, d2, 12 * 3600, 10, "AS1", "Pump"), Repeat(2, d2, 3600, 60, "AS2", "Door")}),
       d2 + " 12:05:00", 14, 73, 1, 12, d2 + " 12:00:00", 12, d2 + " 12:00:00"},
      {"two days, one without alarms, the first peak wins",
       Join({Repeat(3, d1, 0, 1, "AS1", "Pump"), Repeat(3, d2, 600, 1, "AS1", "Pump")}),
       "2024-05-09 00:00:00", 6, 288, 0, 0, d2 + " 23:50:00", 3, d1 + " 00:00:00"},
      {"a day file with lines but no alarms still counts",
       {d1 + " 08:00:00 Started", "2024-05-07 garbage"},
       "2024-05-08 00:00:00",
       0,
       288,
       0,
       0,
       d2 + " 23:50:00",
       0,
       "1899-12-30 00:00:00"},
      {"alarms after the present (clock set back) still count",
       {Rx(d2 + " 18:00:00", "AS1", "Pump")},
       d2 + " 00:30:00",
       1,
       5,
       0,
       1,
       d2 + " 18:00:00",
       1,
       d2 + " 18:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const cAlarmRateFigures f = Compute(c.lines, c.now);
    EXPECT_EQ(f.alarms, c.alarms);
    EXPECT_EQ(f.periods, c.periods);
    EXPECT_EQ(f.floodPeriods, c.floods);
    EXPECT_EQ(f.latest, c.latest);
    EXPECT_EQ(FormatJournalSeconds(f.latestStart), c.latestStart);
    EXPECT_EQ(f.peak, c.peak);
    EXPECT_EQ(FormatJournalSeconds(f.peakStart), c.peakStart);
    // An empty journal has no periods to divide by; the share and the average are then 0.
    if (c.periods > 0) {
      EXPECT_DOUBLE_EQ(f.FloodShare(), static_cast<double>(c.floods) / c.periods);
      EXPECT_DOUBLE_EQ(f.AveragePerPeriod(), static_cast<double>(c.alarms) / c.periods);
    } else {
      EXPECT_EQ(f.FloodShare(), 0.0);
      EXPECT_EQ(f.AveragePerPeriod(), 0.0);
    }
  }
}

TEST(AlarmRates, FloodThresholdIsASetting) {
  cAlarmRateSettings settings;
  // The threshold must be exceeded: the three alarms after midnight make a flood, while the two at
  // 01:00 only reach it.
  settings.FloodAlarms = 2;
  const cAlarmRateFigures f = Compute(Join({Repeat(3, "2024-05-06", 0, 1, "AS1", "Pump"),
                                            Repeat(2, "2024-05-06", 3600, 1, "AS1", "Pump")}),
                                      "2024-05-07 00:00:00", settings);
  EXPECT_EQ(f.floodPeriods, 1);
}

TEST(AlarmRates, AlarmsPerHour) {
  const cAlarmRateFigures f = Compute(Join({Repeat(3, "2024-05-06", 8 * 3600 + 300, 600, "A", "x"),
                                            Repeat(1, "2024-05-06", 11 * 3600, 1, "A", "x")}),
                                      "2024-05-07 00:00:00");
  EXPECT_EQ(FormatJournalSeconds(f.firstHour), "2024-05-06 08:00:00");
  // The hours run from the first with an alarm to the last, and empty ones between them stay as
  // zeros. 08:05, 08:15 and 08:25 give 3, the hours from 09 and 10 give 0, and 11:00 gives 1.
  EXPECT_EQ(f.perHour, (std::vector<int64_t>{3, 0, 0, 1}));
}

TEST(AlarmRates, MostFrequentAlarmsBySenderAndText) {
  std::vector<std::string> lines;
  // Twelve alarms; alarm k comes k times, and AS2 "Pump" shares its text
  // with AS1's but is an alarm of its own.
  for (int k = 1; k <= 12; ++k) {
    // Alarm k starts at k o'clock, and its receptions two minutes apart stay within that hour: the
    // twelfth alarm needs 22 minutes.
    const auto more = Repeat(k, "2024-05-06", k * 3600, 120, "AS1", "Alarm " + std::to_string(k));
    lines.insert(lines.end(), more.begin(), more.end());
  }
  const auto pumps1 = Repeat(5, "2024-05-06", 20 * 3600, 120, "AS1", "Pump");
  const auto pumps2 = Repeat(5, "2024-05-06", 21 * 3600, 120, "AS2", "Pump");
  lines.insert(lines.end(), pumps1.begin(), pumps1.end());
  lines.insert(lines.end(), pumps2.begin(), pumps2.end());
  // Statuses of one alarm are one alarm.
  lines.push_back(Rx("2024-05-06 23:00:00", "AS2", "Pump", "Inactive"));

  const cAlarmRateFigures f = Compute(lines, "2024-05-07 00:00:00");
  std::vector<std::string> top;
  for (const cAlarmCount& a : f.top)
    top.push_back(a.sender + "|" + a.text + "|" + std::to_string(a.count));
  // The list stops at ten of the fourteen alarms, the most frequent first. AS2's Pump has 6
  // because its Inactive line counts together with the five Active ones. At equal counts the order
  // here is by sender and then text, which is also the order in which they first came.
  EXPECT_EQ(top, (std::vector<std::string>{"AS1|Alarm 12|12", "AS1|Alarm 11|11", "AS1|Alarm 10|10",
                                           "AS1|Alarm 9|9", "AS1|Alarm 8|8", "AS1|Alarm 7|7",
                                           "AS1|Alarm 6|6", "AS2|Pump|6", "AS1|Alarm 5|5",
                                           "AS1|Pump|5"}));
  cAlarmRateSettings three;
  three.TopAlarms = 3;
  EXPECT_EQ(Compute(lines, "2024-05-07 00:00:00", three).top.size(), 3u);
}

// An alarm chatters when ChatterAlarms receptions with the same sender and text lie less than
// ChatterSeconds apart from first to last. The moment reported is that of the reception that first
// reached the threshold, not the start of the burst. The count is that of the busiest window,
// which may come later.
TEST(AlarmRates, Chattering) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int32_t chatterAlarms, chatterSeconds;
    std::vector<std::string> expected;  // "sender|text|most|first"
  };
  const std::string d = "2024-05-06";
  // At 29 seconds a step three receptions span 58 seconds and count; at 30 they span exactly 60
  // and do not. In the busiest case the first burst fixes the moment, 01:00:40, and the second the
  // count, 5. Two alarms 100 seconds apart just fit a window of 101.
  const Case cases[] = {
      {"three within a minute",
       Repeat(3, d, 3600, 29, "AS1", "Pump"),
       3,
       60,
       {"AS1|Pump|3|2024-05-06 01:00:58"}},
      {"three spanning a whole minute do not", Repeat(3, d, 3600, 30, "AS1", "Pump"), 3, 60, {}},
      {"two never", Repeat(2, d, 3600, 1, "AS1", "Pump"), 3, 60, {}},
      {"the busiest minute counts",
       Join({Repeat(3, d, 3600, 20, "AS1", "Pump"), Repeat(5, d, 7200, 10, "AS1", "Pump")}),
       3,
       60,
       {"AS1|Pump|5|2024-05-06 01:00:40"}},
      {"different alarms are not one",
       Join({Repeat(2, d, 3600, 1, "AS1", "Pump"), Repeat(2, d, 3602, 1, "AS2", "Pump"),
             Repeat(2, d, 3604, 1, "AS1", "Door")}),
       3,
       60,
       {}},
      {"most first, then the earliest",
       Join({Repeat(3, d, 7200, 1, "AS1", "Late"), Repeat(3, d, 3600, 1, "AS1", "Early"),
             Repeat(4, d, 9000, 1, "AS1", "Most")}),
       3,
       60,
       {"AS1|Most|4|2024-05-06 02:30:02", "AS1|Early|3|2024-05-06 01:00:02",
        "AS1|Late|3|2024-05-06 02:00:02"}},
      {"thresholds are settings",
       Repeat(2, d, 3600, 100, "AS1", "Pump"),
       2,
       101,
       {"AS1|Pump|2|2024-05-06 01:01:40"}},
      {"lines out of order are put in time order",
       {Rx(d + " 01:00:50", "AS1", "Pump"), Rx(d + " 01:00:00", "AS1", "Pump"),
        Rx(d + " 01:00:20", "AS1", "Pump")},
       3,
       60,
       {"AS1|Pump|3|2024-05-06 01:00:50"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cAlarmRateSettings settings;
    settings.ChatterAlarms = c.chatterAlarms;
    settings.ChatterSeconds = c.chatterSeconds;
    const cAlarmRateFigures f = Compute(c.lines, "2024-05-07 00:00:00", settings);
    std::vector<std::string> got;
    // One string for each alarm makes the comparison cover the order as well, and a failure prints
    // the whole list.
    for (const cChatteringAlarm& a : f.chattering) {
      got.push_back(a.sender + "|" + a.text + "|" + std::to_string(a.mostInWindow) + "|" +
                    FormatJournalSeconds(a.firstAt));
    }
    EXPECT_EQ(got, c.expected);
  }
}

// An alarm is stale when it was active for more than StaleHours. The time runs from its first
// Active line to its Inactive line or, if none came, to the present or the end of the range,
// whichever is earlier.
TEST(AlarmRates, StaleAlarms) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string now;
    std::string rangeEnd;  // empty: the day of now
    int32_t staleHours;
    std::vector<std::string> expected;  // "sender|text|since|until|still"
  };
  const std::string d1 = "2024-05-06";
  const std::string d2 = "2024-05-07";
  // A repeated Active line does not restart the time: Pump from 08:00 is stale at 08:00:01 the
  // next day, whatever came at 09:00. The past range closes at midnight, 16 hours after its alarm
  // and so over the limit of 12. With a limit of 2 hours, 08:00:00 to 10:00:01 is one second over,
  // while the hour from 11:00 is not reported.
  const Case cases[] = {
      {"active for 25 hours, then inactive",
       {Rx(d1 + " 08:00:00", "AS1", "Pump"), Rx(d2 + " 09:00:00", "AS1", "Pump", "Inactive")},
       d2 + " 20:00:00",
       "",
       24,
       {"AS1|Pump|2024-05-06 08:00:00|2024-05-07 09:00:00|0"}},
      {"exactly 24 hours is not more than 24",
       {Rx(d1 + " 08:00:00", "AS1", "Pump"), Rx(d2 + " 08:00:00", "AS1", "Pump", "Inactive")},
       d2 + " 20:00:00",
       "",
       24,
       {}},
      {"still active at present",
       {Rx(d1 + " 08:00:00", "AS1", "Pump"), Rx(d1 + " 09:00:00", "AS1", "Pump")},
       d2 + " 08:00:01",
       "",
       24,
       {"AS1|Pump|2024-05-06 08:00:00|2024-05-07 08:00:01|1"}},
      {"not yet stale at present",
       {Rx(d1 + " 08:00:00", "AS1", "Pump")},
       d2 + " 07:59:59",
       "",
       24,
       {}},
      {"a past range is measured to its end",
       {Rx(d1 + " 08:00:00", "AS1", "Pump")},
       "2024-05-20 12:00:00",
       d1,
       12,
       {"AS1|Pump|2024-05-06 08:00:00|2024-05-07 00:00:00|1"}},
      {"an inactive alarm is no active one; acked changes nothing",
       {Rx(d1 + " 01:00:00", "AS1", "Pump", "Inactive"),
        Rx(d1 + " 02:00:00", "AS1", "Pump", "Acked"), Rx(d1 + " 03:00:00", "AS2", "Door"),
        Rx(d1 + " 04:00:00", "AS2", "Door", "Acked")},
       d2 + " 12:00:00",
       "",
       24,
       {"AS2|Door|2024-05-06 03:00:00|2024-05-07 12:00:00|1"}},
      {"threshold is a setting",
       {Rx(d1 + " 08:00:00", "AS1", "Pump"), Rx(d1 + " 10:00:01", "AS1", "Pump", "Inactive"),
        Rx(d1 + " 11:00:00", "AS1", "Pump"), Rx(d1 + " 12:00:00", "AS1", "Pump", "Inactive")},
       d2 + " 12:00:00",
       "",
       2,
       {"AS1|Pump|2024-05-06 08:00:00|2024-05-06 10:00:01|0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cAlarmRateSettings settings;
    settings.StaleHours = c.staleHours;
    cAlarmRateCounter counter(English(), settings);
    for (const std::string& entry : c.lines) counter.Add(Line(entry));
    cJournalDate end;
    // An empty rangeEnd falls back to the day of now, as in Compute. A past range needs its own
    // last day, which is why the counter is driven directly here.
    ASSERT_TRUE(ParseJournalDate(c.rangeEnd.empty() ? c.now.substr(0, 10) : c.rangeEnd, end));
    const cAlarmRateFigures f = counter.Figures(At(c.now), end);
    std::vector<std::string> got;
    for (const cStaleAlarm& a : f.stale) {
      got.push_back(a.sender + "|" + a.text + "|" + FormatJournalSeconds(a.since) + "|" +
                    FormatJournalSeconds(a.until) + "|" + (a.stillActive ? "1" : "0"));
    }
    EXPECT_EQ(got, c.expected);
  }
}

// An acknowledgement goes to the earliest waiting reception with the same status, text and
// conditions. Receptions left over count as waiting. An acknowledgement that finds none counts as
// unseen and adds no time to the median or the 90th percentile.
TEST(AlarmRates, TimeToAcknowledge) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int64_t acknowledged, waiting, unseen;
    double median, p90;
  };
  const std::string d = "2024-05-06 ";
  // Waits of 10, 20, 30 and 40 seconds have their median at 25. The 90th percentile is a wait that
  // occurred, not a value in between: 0.9 * 4 = 3.6 is rounded up to the fourth, 40. Of ten waits
  // it is the ninth, 9 seconds, so the single wait of 100 does not show in it.
  const Case cases[] = {
      {"none", {Rx(d + "08:00:00", "AS1", "Pump")}, 0, 1, 0, 0, 0},
      {"one", {Rx(d + "08:00:00", "AS1", "Pump"), Ack(d + "08:00:05", "Pump")}, 1, 0, 0, 5, 5},
      {"four: median between the middle two, p90 the largest",
       {Rx(d + "08:00:00", "AS1", "A"), Rx(d + "08:00:00", "AS1", "B"),
        Rx(d + "08:00:00", "AS1", "C"), Rx(d + "08:00:00", "AS1", "D"), Ack(d + "08:00:40", "D"),
        Ack(d + "08:00:10", "A"), Ack(d + "08:00:30", "C"), Ack(d + "08:00:20", "B")},
       4,
       0,
       0,
       25,
       40},
      {"ten: p90 is the ninth",
       Join({Repeat(10, "2024-05-06", 0, 0, "AS1", "Same"),
             {Ack(d + "00:00:01", "Same"), Ack(d + "00:00:02", "Same"), Ack(d + "00:00:03", "Same"),
              Ack(d + "00:00:04", "Same"), Ack(d + "00:00:05", "Same"), Ack(d + "00:00:06", "Same"),
              Ack(d + "00:00:07", "Same"), Ack(d + "00:00:08", "Same"), Ack(d + "00:00:09", "Same"),
              Ack(d + "00:01:40", "Same")}}),
       10, 0, 0, 5.5, 9},
      {"the same alarm twice: the earliest reception is acknowledged first",
       {Rx(d + "08:00:00", "AS1", "Pump"), Rx(d + "08:01:00", "AS1", "Pump"),
        Ack(d + "08:02:00", "Pump")},
       1,
       1,
       0,
       120,
       120},
      {"another status is another alarm",
       {Rx(d + "08:00:00", "AS1", "Pump"), Ack(d + "08:00:09", "Pump", "Inactive")},
       0,
       1,
       1,
       0,
       0},
      {"an alarm received before the range",
       {Ack(d + "08:00:00", "Pump"), Rx(d + "08:00:01", "AS1", "Pump"),
        Ack(d + "08:00:11", "Pump")},
       1,
       0,
       1,
       10,
       10},
      {"across midnight",
       {Rx(d + "23:59:50", "AS1", "Pump"), Ack("2024-05-07 00:00:20", "Pump")},
       1,
       0,
       0,
       30,
       30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The present lies on 8 May, so that the acknowledgement just after midnight on the 7th is
    // inside the range.
    const cAlarmRateFigures f = Compute(c.lines, "2024-05-08 00:00:00");
    EXPECT_EQ(f.acknowledged, c.acknowledged);
    EXPECT_EQ(f.notAcknowledged, c.waiting);
    EXPECT_EQ(f.acknowledgedUnseen, c.unseen);
    EXPECT_DOUBLE_EQ(f.medianAckSeconds, c.median);
    EXPECT_DOUBLE_EQ(f.p90AckSeconds, c.p90);
  }
}

// A reception line is split at its first marker, which must open the line or follow a blank. What
// stands before it is the sender, which may contain blanks or be empty. After it come the status,
// " - " and the text, from which the closing bracket with the conditions is taken off.
TEST(AlarmRates, ReadsReceptionLines) {
  struct Case {
    const char* text;
    bool ok;
    const char* sender;
    const char* status;
    const char* alarmText;
  };
  // Only the last bracket goes: "Valve (east) 2" keeps its own, and a bracket with one slash more
  // than usual is still removed whole. Without " - " the rest is all text and the status stays
  // empty. A marker that occurs again inside the text is left there.
  const Case cases[] = {
      {"AS1 alarm received: Active - Pump 3 (Hall/Fire/x/Smoke)", true, "AS1", "Active", "Pump 3"},
      {"AS 1 alarm received: Inactive - Pump 3 (///)", true, "AS 1", "Inactive", "Pump 3"},
      {"alarm received: Acked - Pump (a/b/c/d)", true, "", "Acked", "Pump"},
      {"AS1 alarm received: Active - Valve (east) 2 (Hall/Fire/x/Smoke)", true, "AS1", "Active",
       "Valve (east) 2"},
      {"AS1 alarm received: Active - Valve (a/b) (Hall/Fi/re/x/Smoke)", true, "AS1", "Active",
       "Valve (a/b)"},
      {"AS1 alarm received: Active - a alarm received: b (h/c/x/s)", true, "AS1", "Active",
       "a alarm received: b"},
      {"AS1 alarm received:  - Pump (h/c/x/s)", true, "AS1", "", "Pump"},
      {"AS1 alarm received: no status", true, "AS1", "", "no status"},
      {"AS1 alarm received: Active - no conditions", true, "AS1", "Active", "no conditions"},
      {"AS1 larm mottaget: Active - Pump (h/c/x/s)", true, "AS1", "Active", "Pump"},
      {"AS1alarm received: Active - Pump (h/c/x/s)", false, "", "", ""},
      {"AS1 is alive (keep-alive received)", false, "", "", ""},
      {"Acknowledged: Active - Pump (h/c/x/s)", false, "", "", ""},
  };
  cJournalMarkers markers = English();
  markers.received.push_back("larm mottaget:");
  for (const Case& c : cases) {
    cJournalAlarm alarm;
    ASSERT_EQ(ParseReceptionText(c.text, markers, alarm), c.ok) << c.text;
    // For lines that are no receptions only the refusal matters; the fields are not looked at.
    if (!c.ok) continue;
    EXPECT_EQ(alarm.sender, c.sender) << c.text;
    EXPECT_EQ(alarm.status, c.status) << c.text;
    EXPECT_EQ(alarm.text, c.alarmText) << c.text;
  }
  std::string logText;
  EXPECT_TRUE(ParseAcknowledgementText("Acknowledged: Active - Pump (h/c/x/s)", markers, logText));
  // The text comes back with its status and conditions, the same form that follows the marker of a
  // reception, so the two can be compared.
  EXPECT_EQ(logText, "Active - Pump (h/c/x/s)");
  // The marker must open the line, and in the next check a blank must follow it.
  EXPECT_FALSE(ParseAcknowledgementText("AS1 Acknowledged: x", markers, logText));
  EXPECT_FALSE(ParseAcknowledgementText("Acknowledged:x", markers, logText));
}

TEST(AlarmRates, JournalsInSeveralLanguages) {
  test::TempFolder dir;
  dir.Write("Orvane_Texts.044", "10030=alarm received:\r\n10039=Acknowledged:\r\n");
  dir.Write("Orvane_Texts.046", "10030=larm mottaget:\r\n10039=Kvitterat:\r\n");
  dir.Write("Orvane_Texts.049", "10030=alarm received:\r\n");  // no acknowledgement text
  cJournalMarkers markers;
  // Each catalogue gives its text 10030 as a reception marker and 10039 as an acknowledgement
  // marker. Wordings already present are not added again, and a text that a catalogue lacks adds
  // no empty marker, so the three files give two markers of each kind.
  for (const char* name : {"Orvane_Texts.044", "Orvane_Texts.046", "Orvane_Texts.049"}) {
    cTextCatalogue texts;
    ASSERT_TRUE(texts.LoadFile(dir.File(name)));
    markers.AddCatalogue(texts);
  }
  EXPECT_EQ(markers.received, (std::vector<std::string>{"alarm received:", "larm mottaget:"}));
  EXPECT_EQ(markers.acknowledged, (std::vector<std::string>{"Acknowledged:", "Kvitterat:"}));

  // The language changes from line to line but the alarm is the same, so both receptions count as
  // one alarm that came twice. With the earliest acknowledged first, the waits are 20 and 30
  // seconds, which puts the median at 25.
  const cAlarmRateFigures f =
      Compute({"2024-05-06 08:00:00 AS1 alarm received: Active - Pump (h/c/x/s)",
               "2024-05-06 08:00:10 AS1 larm mottaget: Active - Pump (h/c/x/s)",
               "2024-05-06 08:00:20 Kvitterat: Active - Pump (h/c/x/s)",
               "2024-05-06 08:00:40 Acknowledged: Active - Pump (h/c/x/s)"},
              "2024-05-07 00:00:00", {}, markers);
  EXPECT_EQ(f.alarms, 2);
  ASSERT_EQ(f.top.size(), 1u);
  EXPECT_EQ(f.top[0].count, 2);
  EXPECT_EQ(f.acknowledged, 2);
  EXPECT_DOUBLE_EQ(f.medianAckSeconds, 25);
}

TEST(AlarmRates, SettingsWithTheirDefaults) {
  test::TempFolder dir;
  // Created before the file is written and then used for each case, so the test also relies on the
  // settings being read anew at each call.
  const cIniFile ini(dir.File("OrvReceiver.INI"));
  struct Case {
    const char* section;
    int32_t flood, chatterAlarms, chatterSeconds, staleHours, top;
  };
  // Missing keys keep their defaults, and section and key names match in any case. 12.5 becomes
  // 12, and a value that is no number becomes 0 where that is allowed. Chattering needs at least 2
  // alarms and 1 second, staleness at least 1 hour; the other two settings stop at 0.
  const Case cases[] = {
      {"", 10, 3, 60, 24, 10},
      {"[AlarmRates]\r\nFloodAlarms=20\r\nChatterAlarms=5\r\nChatterSeconds=30\r\n"
       "StaleHours=48\r\nTopAlarms=20\r\n",
       20, 5, 30, 48, 20},
      {"[alarmrates]\r\nfloodalarms= 12.5 \r\nTopAlarms=x\r\n", 12, 3, 60, 24, 0},
      {"[AlarmRates]\r\nFloodAlarms=-1\r\nChatterAlarms=1\r\nChatterSeconds=0\r\n"
       "StaleHours=0\r\nTopAlarms=-5\r\n",
       0, 2, 1, 1, 0},
  };
  for (const Case& c : cases) {
    dir.Write("OrvReceiver.INI", c.section);
    const cAlarmRateSettings s = ReadAlarmRateSettings(ini);
    EXPECT_EQ(s.FloodAlarms, c.flood) << c.section;
    EXPECT_EQ(s.ChatterAlarms, c.chatterAlarms) << c.section;
    EXPECT_EQ(s.ChatterSeconds, c.chatterSeconds) << c.section;
    EXPECT_EQ(s.StaleHours, c.staleHours) << c.section;
    EXPECT_EQ(s.TopAlarms, c.top) << c.section;
  }
}

TEST(AlarmRates, FormatsMoments) {
  EXPECT_EQ(FormatJournalSeconds(At("2024-02-29 23:59:59")), "2024-02-29 23:59:59");
  // Seconds count from midnight at the start of 30 December 1899. Negative values go back before
  // it, so -1 is the last second of the 29th.
  EXPECT_EQ(FormatJournalSeconds(0), "1899-12-30 00:00:00");
  EXPECT_EQ(FormatJournalSeconds(-1), "1899-12-29 23:59:59");
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// Here the alarms come from a list with their states already known, not from journal text. For
// each sender and text an Active starts the time and an Inactive ends it, in order of their
// moments and not of their places in the list. Being acknowledged changes only the count of alarms
// not acknowledged, never the staleness.
TEST(ListedAlarms, CountsWhatTheListHoldsNow) {
  using State = cListedAlarm::State;
  const JournalSeconds now = At("2024-05-08 12:00:00");
  // 52 hours before now, well over the default limit of 24.
  const JournalSeconds day1 = At("2024-05-06 08:00:00");
  struct Case {
    const char* name;
    std::vector<cListedAlarm> alarms;
    int64_t total, notAcknowledged;
    std::vector<std::string> staleSince;  // sender/text@since of each stale alarm, oldest first
  };
  // Each alarm gives sender, text, state, acknowledged and moment. Put in time order, the shuffled
  // case reads Active 08:00, Inactive 08:01, Active 10:00, Active 10:30, so the alarm is stale
  // since 10:00 and the repeat does not move it. Entries of state kOther count in the totals, but
  // neither start nor end an alarm.
  const Case cases[] = {
      {"empty list", {}, 0, 0, {}},
      {"active for more than 24 h, not acknowledged",
       {{"AS1", "Pump", State::kActive, false, day1}},
       1,
       1,
       {"AS1/Pump@2024-05-06 08:00:00"}},
      {"exactly 24 h is not more than 24 h",
       {{"AS1", "Pump", State::kActive, true, now - 24 * 3600}},
       1,
       0,
       {}},
      {"a later Inactive of the same alarm ends it",
       {{"AS1", "Pump", State::kActive, true, day1},
        {"AS1", "Pump", State::kInactive, false, day1 + 60}},
       2,
       1,
       {}},
      {"the Inactive of another sender does not",
       {{"AS1", "Pump", State::kActive, true, day1},
        {"AS2", "Pump", State::kInactive, true, day1 + 60}},
       2,
       0,
       {"AS1/Pump@2024-05-06 08:00:00"}},
      {"active again after an Inactive counts from the new Active, in any list order",
       {{"AS1", "Pump", State::kActive, true, day1 + 7200},
        {"AS1", "Pump", State::kInactive, true, day1 + 60},
        {"AS1", "Pump", State::kActive, true, day1},
        {"AS1", "Pump", State::kActive, true, day1 + 9000}},
       4,
       0,
       {"AS1/Pump@2024-05-06 10:00:00"}},
      {"acknowledged and messages neither start nor end it; oldest first",
       {{"AS2", "Door", State::kActive, false, day1 + 3600},
        {"AS2", "Door", State::kOther, false, day1 + 7200},
        {"AS1", "Fan", State::kActive, false, day1},
        {"AS3", "Note", State::kOther, false, day1}},
       4,
       4,
       {"AS1/Fan@2024-05-06 08:00:00", "AS2/Door@2024-05-06 09:00:00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const cListedAlarmFigures f = CountListedAlarms(c.alarms, now, cAlarmRateSettings{});
    EXPECT_EQ(f.alarms, c.total);
    EXPECT_EQ(f.notAcknowledged, c.notAcknowledged);
    std::vector<std::string> stale;
    for (const cStaleAlarm& a : f.stale) {
      stale.push_back(a.sender + "/" + a.text + "@" + FormatJournalSeconds(a.since));
      // A stale alarm from the list has not ended, so its time is measured up to now.
      EXPECT_EQ(a.until, now);
      EXPECT_TRUE(a.stillActive);
    }
    EXPECT_EQ(stale, c.staleSince);
  }
  // The threshold is the setting's.
  cAlarmRateSettings oneHour;
  // 3601 seconds are one more than the hour, just enough to be over the limit.
  oneHour.StaleHours = 1;
  EXPECT_EQ(CountListedAlarms({{"AS1", "Pump", State::kActive, false, now - 3601}}, now, oneHour)
                .stale.size(),
            1u);
}

// Catalogues are found by name in any mix of upper and lower case. The language number must end
// the name, so the .bak copy is passed over and its "old" wording does not become a marker.
TEST(JournalMarkersOfAFolder, EveryCatalogueBesideTheJournal) {
  test::TempFolder dir;
  dir.Write("Orvane_Texts.044", "10030=alarm received:\r\n10039=Acknowledged:\r\n");
  dir.Write("orvane_texts.046", "10030=larm mottaget:\r\n10039=Kvitterat:\r\n");
  dir.Write("Orvane_Texts.044.bak", "10030=old\r\n");
  dir.Write("Orvane_Texts.049", "10039=Acknowledged:\r\n");
  cJournalMarkers markers;
  markers.AddFolderCatalogues(dir.Path());
  // Sorted because the order in which a folder lists its files is not fixed, while the comparison
  // below depends on order.
  std::sort(markers.received.begin(), markers.received.end());
  std::sort(markers.acknowledged.begin(), markers.acknowledged.end());
  EXPECT_EQ(markers.received, (std::vector<std::string>{"alarm received:", "larm mottaget:"}));
  EXPECT_EQ(markers.acknowledged, (std::vector<std::string>{"Acknowledged:", "Kvitterat:"}));

  cJournalMarkers none;
  // A folder that does not exist adds nothing and is no error. The delivered wordings then fill
  // the empty lists, and adding them twice must not double them.
  none.AddFolderCatalogues(dir.File("missing"));
  EXPECT_TRUE(none.Empty());
  none.AddDeliveredWordings();
  none.AddDeliveredWordings();
  EXPECT_EQ(none.received, (std::vector<std::string>{"alarm received:", "larm mottaget:"}));
  EXPECT_EQ(none.acknowledged, (std::vector<std::string>{"Acknowledged:", "Kvitterat:"}));
}

// Moments from the receiver's clock and from journal lines must land on the same scale, or an age
// measured from one to the other would be wrong.
TEST(JournalMoments, FromTheReceiversClockAndAsDurations) {
  EXPECT_EQ(FormatJournalSeconds(JournalSecondsOf(DateTimeFromCivil({2024, 5, 6, 14, 2, 11}))),
            "2024-05-06 14:02:11");
  EXPECT_EQ(JournalSecondsOf(DateTimeFromCivil({2024, 5, 6, 0, 0, 0})), At("2024-05-06 00:00:00"));
  struct Case {
    double seconds;
    const char* text;
  };
  // Hours do not wrap at 24 and may take three digits. Fractions come out in half seconds: 59.2 is
  // shown as 59, and 89.74 as 1 minute 29.5.
  const Case cases[] = {{0, "00:00:00"},    {59.2, "00:00:59"},          {59.5, "00:00:59.5"},
                        {3661, "01:01:01"}, {100 * 3600.0, "100:00:00"}, {89.74, "00:01:29.5"}};
  for (const Case& c : cases) EXPECT_EQ(FormatDuration(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace orv
