#include "foundation/numbers.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

#include "support/temp_folder.h"

namespace orv {
namespace {

TEST(Numbers, LeadingNumberTable) {
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {"12", 12},
      {" 12 ", 12},
      {"1 000", 1000},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"-7", -7},
      {"+7", 7},
      {"- 7", -7},
      {"1000.5", 1000.5},
      {".5", 0.5},
      {"5.", 5},
      {"1.2.3", 1.2},
      {"1e3", 1000},
      {"1E-2", 0.01},
      {"2e", 2},
      {"1D2", 100},
      {"yes", 0},
      {"-", 0},
      {".", 0},
      {"\t3", 3},
      {"0x10", 0},
      {"1e999", 1.7976931348623157e308},
      {"1e-999", 0},
      // Blanks after the digits: the number goes on only where more of it
      // follows.
      {"5 ", 5},
      {"5 \t;x", 5},
      {"5 6", 56},
      {"5 e2", 500},
      {"5 .5", 5.5},
      {"5 d", 5},
      {"-5 x", -5},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.expected) << c.text;
}

// Whole numbers are read without a copy of their digits; their values must
// be exactly those of the full reading, up to the last bit, whatever follows.
TEST(Numbers, WholeNumbersReadExactly) {
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {"0", 0.0},
      {"-0", -0.0},
      {"+0", 0.0},
      {"1000", 1000.0},
      {"-32768", -32768.0},
      {"12;", 12.0},
      {"12,5", 12.0},
      {"12 ", 12.0},
      {"12 3", 123.0},
      {"12.75", 12.75},
      {"12e2", 1200.0},
      {"12D1", 120.0},
      {"+", 0.0},
      {"-x", 0.0},
      {"123456789012345678", 123456789012345678.0},
      {"1234567890123456789", 1234567890123456789.0},
      {"9007199254740993", 9007199254740992.0},
      {"9007199254740995x", 9007199254740996.0},
      {"-18446744073709551616", -18446744073709551616.0},
      {"000000000000000000000012", 12.0},
      {" 12", 12.0},
      {"\t\r\n-7x", -7.0},
      {"  -0", -0.0},
      {" - 7", -7.0},
      {" 12 3", 123.0},
      {" +5;", 5.0},
  };
  for (const Case& c : cases) {
    const double got = LeadingNumber(c.text);
    EXPECT_EQ(got, c.expected) << c.text;
    EXPECT_EQ(std::signbit(got), std::signbit(c.expected)) << c.text;
  }
}

// Numbers of more characters than are collected on the stack read as the
// short ones do.
TEST(Numbers, LongNumbersReadWhole) {
  struct Case {
    std::string text;
    double expected;
  };
  const Case cases[] = {
      {"1" + std::string(79, '0') + ".5", 1e79},
      {"0." + std::string(70, '0') + "1e72", 10.0},
      {"-" + std::string(63, '0') + "7", -7.0},
      {"- " + std::string(64, '0') + "8.25x", -8.25},
  };
  for (const Case& c : cases) {
    const double got = LeadingNumber(c.text);
    EXPECT_EQ(got, c.expected) << c.text;
    EXPECT_EQ(std::signbit(got), std::signbit(c.expected)) << c.text;
  }
}

TEST(Numbers, RoundsHalfToEven) {
  EXPECT_EQ(ToInt32("1000.5"), 1000);
  EXPECT_EQ(ToInt32("1001.5"), 1002);
  EXPECT_EQ(ToInt32("-2.5"), -2);
  EXPECT_EQ(ToInt32("2.51"), 3);
  EXPECT_EQ(RoundHalfEven(0.5), 0.0);
  EXPECT_EQ(RoundHalfEven(1.5), 2.0);
}

TEST(Numbers, ClampsIntoTheTypesRange) {
  EXPECT_EQ(ToInt16("40000"), 32767);
  EXPECT_EQ(ToInt16("-40000"), -32768);
  EXPECT_EQ(ToInt32("1e20"), 2147483647);
  EXPECT_EQ(ToInt32("-1e20"), -2147483647 - 1);
  EXPECT_EQ(ToInt32("1e999"), 2147483647);
}

TEST(Numbers, SwitchIsOnOnlyForOne) {
  struct Case {
    const char* text;
    bool on;
  };
  const Case cases[] = {{"1", true},  {" 1", true},   {"1.0", true},  {"1abc", true},
                        {"2", false}, {"-1", false},  {"yes", false}, {"", false},
                        {"0", false}, {"1.5", false}, {"true", false}};
  for (const Case& c : cases) EXPECT_EQ(IsSwitchOn(c.text), c.on) << c.text;
}

// Makes LC_NUMERIC Swedish ("," as decimal point): the machine's own locale
// when it has one, or one compiled into folder from the system's locale
// sources.
bool SetSwedishNumbers(const test::TempFolder& folder) {
  if (std::setlocale(LC_NUMERIC, "sv_SE.UTF-8") != nullptr) return true;
  const std::string command =
      "localedef -i sv_SE -f UTF-8 '" + folder.File("sv_SE.UTF-8") + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return false;
  ::setenv("LOCPATH", folder.Path().c_str(), 1);
  const bool set = std::setlocale(LC_NUMERIC, "sv_SE.UTF-8") != nullptr;
  ::unsetenv("LOCPATH");
  return set;
}

TEST(Numbers, DecimalPointIgnoresTheProcessLocale) {
  // The GUI sets the user's locale for the whole process; a Swedish
  // LC_NUMERIC uses "," and must not change how settings read.
  struct Restore {
    std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    ~Restore() { std::setlocale(LC_NUMERIC, saved.c_str()); }
  } restore;
  test::TempFolder folder;
  if (!SetSwedishNumbers(folder)) GTEST_SKIP() << "no Swedish locale and none can be made";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  EXPECT_DOUBLE_EQ(LeadingNumber("1.5"), 1.5);
  EXPECT_DOUBLE_EQ(LeadingNumber("1,5"), 1.0);
  EXPECT_EQ(ToInt32("2.5"), 2);
}

}  // namespace
}  // namespace orv
