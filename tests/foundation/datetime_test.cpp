/*
 * Pins down a date value that is a double: whole days counted from 30 December 1899, with the time
 * of day as the fraction. Civil fields are turned into such a number and back, serial functions
 * build one from parts that may be out of range, and validity checks refuse such parts. Formatting
 * takes the same number and a pattern of letter codes, or a named format whose pattern can be
 * translated from the system's strftime notation.
 */
#include "foundation/datetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orv {
namespace {

TEST(DateTime, EpochAndKnownValues) {
  // Whole and half days are exact in a double, so plain equality is enough here. Noon adds 0.5,
  // and the day before the epoch is -1.
  EXPECT_EQ(DateTimeFromCivil({1899, 12, 30, 0, 0, 0}), 0.0);
  EXPECT_EQ(DateTimeFromCivil({1900, 1, 1, 0, 0, 0}), 2.0);
  EXPECT_EQ(DateTimeFromCivil({2000, 1, 1, 12, 0, 0}), 36526.5);
  EXPECT_EQ(DateTimeFromCivil({2024, 5, 6, 0, 0, 0}), 45418.0);
  EXPECT_EQ(DateTimeFromCivil({1899, 12, 29, 0, 0, 0}), -1.0);
}

// Most clock times have no exact binary fraction of a day, so 23:59:59 survives only because
// reading back rounds to a second. The 1600 case lies before the epoch and takes the path for
// negative numbers.
TEST(DateTime, CivilRoundTripAcrossCenturiesAndLeapDays) {
  const cCivilTime cases[] = {
      {1600, 2, 29, 0, 0, 0},  {1899, 12, 30, 0, 0, 0},    {1900, 2, 28, 23, 59, 59},
      {2000, 2, 29, 12, 0, 1}, {2024, 12, 31, 23, 59, 59}, {9999, 12, 31, 23, 59, 59},
  };
  for (const cCivilTime& c : cases) {
    const cCivilTime back = CivilFromDateTime(DateTimeFromCivil(c));
    EXPECT_EQ(back.year, c.year);
    EXPECT_EQ(back.month, c.month);
    EXPECT_EQ(back.day, c.day);
    EXPECT_EQ(back.hour, c.hour);
    EXPECT_EQ(back.minute, c.minute);
    EXPECT_EQ(back.second, c.second);
  }
}

TEST(DateTime, ReadingBackRoundsToTheNearestSecond) {
  // 0.6 seconds past 23:59:59 rounds up to 24:00:00, which has to carry into 7 May at 00:00.
  // DayNumber must round the same way, or one value would show two different days.
  const DateTime almostMidnight = DateSerial(2024, 5, 6) + 86399.6 / 86400.0;
  const cCivilTime t = CivilFromDateTime(almostMidnight);
  EXPECT_EQ(t.day, 7);
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(DayNumber(almostMidnight), static_cast<int64_t>(DateSerial(2024, 5, 7)));
}

// Parts out of range count on from their neighbours. Month 0 is December of the year before, so
// month -11 of 2024 is January 2023, and day 0 is the last day of the previous month.
TEST(DateTime, DateSerialRollsOver) {
  EXPECT_EQ(DateSerial(2024, 13, 1), DateSerial(2025, 1, 1));
  EXPECT_EQ(DateSerial(2024, 5, 0), DateSerial(2024, 4, 30));
  EXPECT_EQ(DateSerial(2024, 0, 1), DateSerial(2023, 12, 1));
  EXPECT_EQ(DateSerial(2024, 3, 0), DateSerial(2024, 2, 29));
  EXPECT_EQ(DateSerial(2024, -11, 1), DateSerial(2023, 1, 1));
  EXPECT_EQ(TimeSerial(0, 0, 60), TimeSerial(0, 1, 0));
  // A full day is not wrapped to 0; IsValidTime, in contrast, refuses hour 24.
  EXPECT_EQ(TimeSerial(24, 0, 0), 1.0);
}

TEST(DateTime, OddValuesDoNotBreakConversion) {
  // Converting a NaN or a double beyond the integer's range to an integer is undefined in C++, so
  // these have to be caught before the cast. Only a usable month and a non-empty text are
  // promised, not a particular date.
  for (double v : {std::nan(""), std::numeric_limits<double>::infinity(), -1e300, 1e300}) {
    const cCivilTime t = CivilFromDateTime(v);
    EXPECT_GE(t.month, 1);
    EXPECT_LE(t.month, 12);
    EXPECT_FALSE(FormatDateTime(v, "YYYY-MM-DD HH:NN:SS").empty());
  }
}

// These checks do not roll over as DateSerial does. 1900 is divisible by 100 but not by 400, so it
// has no 29 February.
TEST(DateTime, Validity) {
  EXPECT_TRUE(IsValidDate(2024, 2, 29));
  EXPECT_FALSE(IsValidDate(2023, 2, 29));
  EXPECT_FALSE(IsValidDate(1900, 2, 29));
  EXPECT_FALSE(IsValidDate(2024, 13, 1));
  EXPECT_FALSE(IsValidDate(2024, 4, 31));
  EXPECT_TRUE(IsValidTime(23, 59, 59));
  EXPECT_FALSE(IsValidTime(24, 0, 0));
  EXPECT_FALSE(IsValidTime(0, 60, 0));
}

// Minutes are NN because MM is the month. Codes match in either case, and whatever is no code, a
// single Y included, is copied as it stands.
TEST(FormatDateTime, CodesAndLiterals) {
  const DateTime v = DateTimeFromCivil({2019, 3, 21, 7, 5, 9});
  struct Case {
    const char* pattern;
    const char* expected;
  };
  const Case cases[] = {
      {"YYYYMMDD", "20190321"},
      {"HH:NN:SS", "07:05:09"},
      {"YY-MM-DD HH:NN:SS", "19-03-21 07:05:09"},
      {"dd.mm.yyyy", "21.03.2019"},
      {"DD/MM at HH.NN", "21/03 at 07.05"},
      {"Y", "Y"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDateTime(v, c.pattern), c.expected) << c.pattern;
}

// The names are found in any case. Without the third argument the defaults YYYY-MM-DD and HH:NN:SS
// apply.
TEST(FormatDateTime, NamedFormatsComeFromTheUser) {
  const DateTime v = DateTimeFromCivil({2019, 3, 21, 17, 5, 9});
  cNamedFormats named;
  named.shortDate = "DD.MM.YYYY";
  named.longTime = "HH.NN.SS";
  EXPECT_EQ(FormatDateTime(v, "Short Date", named), "21.03.2019");
  EXPECT_EQ(FormatDateTime(v, "long time", named), "17.05.09");
  EXPECT_EQ(FormatDateTime(v, "Short Date"), "2019-03-21");
  EXPECT_EQ(FormatDateTime(v, "Long Time"), "17:05:09");
}

// Date and time are translated separately: the row with %e.%-m.%Y keeps its date order although
// its 12-hour time falls back. Unpadded day and month become the padded DD and MM, and one unknown
// or cut-off conversion discards the whole pattern for the default.
TEST(FormatDateTime, LocalePatternsBecomeOurCodes) {
  struct Case {
    const char* dateFormat;
    const char* timeFormat;
    const char* shortDate;
    const char* longTime;
  };
  const Case cases[] = {
      {"%Y-%m-%d", "%H:%M:%S", "YYYY-MM-DD", "HH:NN:SS"},  // sv_SE
      {"%d.%m.%Y", "%T", "DD.MM.YYYY", "HH:NN:SS"},        // de_DE
      {"%d/%m/%y", "%T", "DD/MM/YY", "HH:NN:SS"},          // en_GB
      {"%m/%d/%Y", "%r", "MM/DD/YYYY", "HH:NN:SS"},        // en_US: 12-hour clock falls back
      {"%e.%-m.%Y", "%I:%M:%S %p", "DD.MM.YYYY", "HH:NN:SS"},
      {"%Ex", "", "YYYY-MM-DD", "HH:NN:SS"},   // no code for %x, nothing at all
      {"%", "%H%", "YYYY-MM-DD", "HH:NN:SS"},  // cut-off conversions
  };
  for (const Case& c : cases) {
    const cNamedFormats f = cNamedFormats::FromStrftime(c.dateFormat, c.timeFormat);
    EXPECT_EQ(f.shortDate, c.shortDate) << c.dateFormat;
    EXPECT_EQ(f.longTime, c.longTime) << c.timeFormat;
  }
}

TEST(FormatDateTime, LocaleFormatsAreTranslatedOrFallBack) {
  // Whatever the machine's locale, the named formats use only our codes.
  const cNamedFormats f = cNamedFormats::FromLocale();
  EXPECT_EQ(f.shortDate.find('%'), std::string::npos);
  EXPECT_EQ(f.longTime.find('%'), std::string::npos);
  EXPECT_FALSE(f.shortDate.empty());
  EXPECT_FALSE(f.longTime.empty());
}

}  // namespace
}  // namespace orv
