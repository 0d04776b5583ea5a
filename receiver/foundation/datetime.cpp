#include "foundation/datetime.h"

#include <langinfo.h>
#include <locale.h>

#include <clocale>
#include <cmath>
#include <cstdlib>

#include "foundation/text.h"

namespace orv {

namespace {

constexpr int64_t kSecondsPerDay = 86400;
// Values beyond this many days from the epoch (about 270,000 years) are
// clamped: no real alarm carries them, and they would overflow the
// conversion to whole seconds.
constexpr double kMaxDays = 1.0e8;

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12).
constexpr int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2 ? 1 : 0;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  if (m <= 2) ++y;
}

// A compile-time constant: other files build date-times while their own
// statics are initialised, before any dynamic initialisation here.
constexpr int64_t kEpochDays = DaysFromCivil(1899, 12, 30);

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// The value as whole seconds since the epoch, rounded to the nearest second.
int64_t TotalSeconds(DateTime value) {
  if (!std::isfinite(value)) return 0;
  if (value > kMaxDays) value = kMaxDays;
  if (value < -kMaxDays) value = -kMaxDays;
  return static_cast<int64_t>(std::llround(value * static_cast<double>(kSecondsPerDay)));
}

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int64_t y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

std::string TwoDigits(int64_t v) {
  v %= 100;
  if (v < 0) v = -v;
  return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
}

std::string FourDigits(int64_t v) {
  std::string s = std::to_string(v < 0 ? -v : v);
  if (s.size() < 4) s.insert(0, 4 - s.size(), '0');
  return v < 0 ? "-" + s : s;
}

bool StartsWithNoCase(std::string_view text, std::size_t pos, std::string_view code) {
  return text.size() - pos >= code.size() && EqualsNoCase(text.substr(pos, code.size()), code);
}

// Turns a strftime pattern of the locale into our codes. False when it uses
// a conversion we have no code for (12-hour clocks among them).
bool TranslateStrftime(std::string_view in, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out += in[i];
      continue;
    }
    if (++i >= in.size()) return false;
    char c = in[i];
    // Flags and the E/O modifiers do not change which field is meant.
    while ((c == 'E' || c == 'O' || c == '-' || c == '_' || c == '0' || c == '^' || c == '#') &&
           i + 1 < in.size()) {
      c = in[++i];
    }
    switch (c) {
      case 'Y':
        out += "YYYY";
        break;
      case 'y':
        out += "YY";
        break;
      case 'm':
        out += "MM";
        break;
      case 'd':
      case 'e':
        out += "DD";
        break;
      case 'H':
      case 'k':
        out += "HH";
        break;
      case 'M':
        out += "NN";
        break;
      case 'S':
        out += "SS";
        break;
      case 'D':
        out += "MM/DD/YY";
        break;
      case 'F':
        out += "YYYY-MM-DD";
        break;
      case 'T':
        out += "HH:NN:SS";
        break;
      case 'R':
        out += "HH:NN";
        break;
      case '%':
        out += '%';
        break;
      default:
        return false;
    }
  }
  return !out.empty();
}

std::string LocaleName() {
  for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* v = std::getenv(name);
    if (v != nullptr && *v != '\0') return v;
  }
  return std::string();
}

}  // namespace

DateTime DateTimeFromCivil(const cCivilTime& t) {
  return DateSerial(t.year, t.month, t.day) + TimeSerial(t.hour, t.minute, t.second);
}

cCivilTime CivilFromDateTime(DateTime value) {
  const int64_t total = TotalSeconds(value);
  const int64_t days = FloorDiv(total, kSecondsPerDay);
  const int64_t secs = total - days * kSecondsPerDay;
  cCivilTime t;
  int64_t year = 0;
  CivilFromDays(days + kEpochDays, year, t.month, t.day);
  t.year = static_cast<int>(year);
  t.hour = static_cast<int>(secs / 3600);
  t.minute = static_cast<int>(secs / 60 % 60);
  t.second = static_cast<int>(secs % 60);
  return t;
}

DateTime DateSerial(int year, int month, int day) {
  // Months and days outside their range roll over: month 13 is January of
  // the next year, day 0 the last day of the month before.
  const int64_t m0 = static_cast<int64_t>(month) - 1;
  const int64_t y = static_cast<int64_t>(year) + FloorDiv(m0, 12);
  const int64_t m = m0 - FloorDiv(m0, 12) * 12 + 1;
  const int64_t first = DaysFromCivil(y, m, 1);
  return static_cast<double>(first - kEpochDays + static_cast<int64_t>(day) - 1);
}

DateTime TimeSerial(int hour, int minute, int second) {
  const int64_t total = static_cast<int64_t>(hour) * 3600 + static_cast<int64_t>(minute) * 60 +
                        static_cast<int64_t>(second);
  return static_cast<double>(total) / static_cast<double>(kSecondsPerDay);
}

int64_t DayNumber(DateTime value) { return FloorDiv(TotalSeconds(value), kSecondsPerDay); }

int64_t SecondNumber(DateTime value) { return TotalSeconds(value); }

bool IsValidDate(int year, int month, int day) {
  return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

bool IsValidTime(int hour, int minute, int second) {
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

cNamedFormats cNamedFormats::FromLocale() {
  cNamedFormats formats;
  const std::string name = LocaleName();
  // The C locale's "%m/%d/%y" is no one's choice; keep the fallback then.
  if (name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) return formats;
  locale_t loc = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  if (loc == static_cast<locale_t>(nullptr)) return formats;
  formats = FromStrftime(nl_langinfo_l(D_FMT, loc), nl_langinfo_l(T_FMT, loc));
  freelocale(loc);
  return formats;
}

cNamedFormats cNamedFormats::FromStrftime(std::string_view dateFormat,
                                          std::string_view timeFormat) {
  cNamedFormats formats;
  std::string translated;
  if (TranslateStrftime(dateFormat, translated)) formats.shortDate = translated;
  if (TranslateStrftime(timeFormat, translated)) formats.longTime = translated;
  return formats;
}

std::string FormatDateTime(DateTime value, std::string_view pattern, const cNamedFormats& named) {
  std::string_view p = pattern;
  std::string expanded;
  if (EqualsNoCase(pattern, "Short Date")) {
    p = named.shortDate;
  } else if (EqualsNoCase(pattern, "Long Time")) {
    p = named.longTime;
  } else if (EqualsNoCase(pattern, "General Date")) {
    expanded = named.shortDate + " " + named.longTime;
    p = expanded;
  } else if (EqualsNoCase(pattern, "Short Time")) {
    p = "HH:NN";
  }
  const cCivilTime t = CivilFromDateTime(value);
  std::string out;
  out.reserve(p.size() + 4);
  for (std::size_t i = 0; i < p.size();) {
    // Each code is a letter written twice (the year's also four times), in
    // either case; the letter is looked at once, not once per code.
    const char c = UpperChar(p[i]);
    if (i + 1 >= p.size() || UpperChar(p[i + 1]) != c) {
      out += p[i++];
      continue;
    }
    switch (c) {
      case 'Y':
        if (StartsWithNoCase(p, i, "YYYY")) {
          out += FourDigits(t.year);
          i += 4;
        } else {
          out += TwoDigits(t.year);
          i += 2;
        }
        break;
      case 'M':
        out += TwoDigits(t.month);
        i += 2;
        break;
      case 'D':
        out += TwoDigits(t.day);
        i += 2;
        break;
      case 'H':
        out += TwoDigits(t.hour);
        i += 2;
        break;
      case 'N':
        out += TwoDigits(t.minute);
        i += 2;
        break;
      case 'S':
        out += TwoDigits(t.second);
        i += 2;
        break;
      default:
        out += p[i++];
        break;
    }
  }
  return out;
}

}  // namespace orv
