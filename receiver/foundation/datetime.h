#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Date-time values are days since 1899-12-30 00:00:00 local time; the
// fraction is the time of day (0.5 is noon). They are stored as such in the
// alarm files.
namespace orv {

using DateTime = double;

struct cCivilTime {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Exact for every date of the proleptic Gregorian calendar; seconds are
// rounded to the nearest whole second when reading a value back.
DateTime DateTimeFromCivil(const cCivilTime& t);
cCivilTime CivilFromDateTime(DateTime value);

// Whole-day part (the date) and the date-time of a date and of a time of day.
DateTime DateSerial(int year, int month, int day);
DateTime TimeSerial(int hour, int minute, int second);
int64_t DayNumber(DateTime value);
// The second the value falls in, as whole seconds since the epoch (rounded
// to the nearest, as every formatted time is): equal for two values that
// format to the same date and time.
int64_t SecondNumber(DateTime value);

// Whether y-m-d and h:n:s name a real date and time.
bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hour, int minute, int second);

// The user's named formats, taken from LC_TIME of the environment at start-up
// with a fallback of "YYYY-MM-DD" and "HH:NN:SS".
struct cNamedFormats {
  std::string shortDate = "YYYY-MM-DD";
  std::string longTime = "HH:NN:SS";
  static cNamedFormats FromLocale();
  // From the locale's strftime patterns (D_FMT, T_FMT); a pattern that uses
  // a conversion without a code of ours keeps its fallback.
  static cNamedFormats FromStrftime(std::string_view dateFormat, std::string_view timeFormat);
};

// Formats with the codes YYYY, YY, MM, DD, HH, NN (minutes), SS; any other
// character is copied. "Short Date" and "Long Time" name the user's formats.
std::string FormatDateTime(DateTime value, std::string_view pattern,
                           const cNamedFormats& named = cNamedFormats{});

}  // namespace orv
