/*
 * Renders finished alarm-rate figures as one block of text, appended top to bottom to a single
 * string. Counts and limits go in through Long, fractions through Printf, and sender and alarm
 * text through AlarmName, which converts them to UTF-8. Headings repeat the limits from the
 * settings, so those must be the settings the figures were computed with.
 */
#include "stats_text.h"

#include <cmath>
#include <cstdio>

#include "foundation/text.h"

namespace orv {

namespace {

// Output beyond 255 characters is cut. The callers here format numbers only and join names and
// texts as strings, so a long alarm text stays whole.
std::string Printf(const char* format, auto... values) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

std::string Long(int64_t value) { return std::to_string(value); }

// "YYYY-MM-DD HH:NN" of a period's start.
std::string PeriodText(JournalSeconds at) { return FormatJournalSeconds(at).substr(0, 16); }

std::string AlarmName(const std::string& sender, const std::string& text) {
  return ToUtf8(sender) + "  " + ToUtf8(text);
}

}  // namespace

std::string FormatAlarmRateFigures(const cAlarmRateFigures& f, const cAlarmRateSettings& settings,
                                   const std::string& from, const std::string& to) {
  std::string out;
  out += "Alarm rates from " + from + " to " + to + "\n";
  out += "Alarms received: " + Long(f.alarms) + "\n";
  if (f.periods > 0) {
    out += "Alarms per 10 minutes: latest " + Long(f.latest) + " (" + PeriodText(f.latestStart) +
           "), peak " + Long(f.peak);
    // With a peak of 0 no period stands out, so no start time is printed.
    if (f.peak > 0) out += " (" + PeriodText(f.peakStart) + ")";
    out += Printf(", average %.2f\n", f.AveragePerPeriod());
  } else {
    out += "Alarms per 10 minutes: no periods\n";
  }
  // FloodShare is a fraction: 0.125 prints as "12.5 %".
  out += "10-minute periods in flood (more than " + Long(settings.FloodAlarms) +
         " alarms): " + Long(f.floodPeriods) + " of " + Long(f.periods) +
         Printf(" (%.1f %%)\n", 100.0 * f.FloodShare());

  out += "Most frequent alarms (top " + Long(settings.TopAlarms) + "):\n";
  if (f.top.empty()) out += "  none\n";
  for (const cAlarmCount& a : f.top) {
    // %lld needs exactly long long, while int64_t is plain long on some platforms.
    out +=
        Printf("  %6lld  ", static_cast<long long>(a.count)) + AlarmName(a.sender, a.text) + "\n";
  }

  out += "Chattering alarms (" + Long(settings.ChatterAlarms) + " or more within " +
         Long(settings.ChatterSeconds) + " s): " + Long(static_cast<int64_t>(f.chattering.size())) +
         "\n";
  for (const cChatteringAlarm& a : f.chattering) {
    out += "  " + AlarmName(a.sender, a.text) + ": " + Long(a.mostInWindow) + " within " +
           Long(settings.ChatterSeconds) + " s, first at " + FormatJournalSeconds(a.firstAt) + "\n";
  }

  out += "Alarms active for more than " + Long(settings.StaleHours) +
         " h: " + Long(static_cast<int64_t>(f.stale.size())) + "\n";
  for (const cStaleAlarm& a : f.stale) {
    // The same difference, until minus since, reads as the age so far for an active alarm and as
    // the total duration for an ended one.
    out += "  " + AlarmName(a.sender, a.text) + ": active since " + FormatJournalSeconds(a.since) +
           (a.stillActive ? ", still active after " : ", for ") +
           FormatDuration(static_cast<double>(a.until - a.since)) + "\n";
  }

  out += "Time to acknowledge: ";
  if (f.acknowledged > 0) {
    out += "median " + FormatDuration(f.medianAckSeconds) + ", 90th percentile " +
           FormatDuration(f.p90AckSeconds) + "\n";
  } else {
    out += "no acknowledgements\n";
  }
  out += "Acknowledged: " + Long(f.acknowledged) +
         ", not acknowledged: " + Long(f.notAcknowledged) +
         ", acknowledged but received before the range: " + Long(f.acknowledgedUnseen) + "\n";
  return out;
}

}  // namespace orv
