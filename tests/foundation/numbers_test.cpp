#include "foundation/numbers.h"

#include <clocale>

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(Numbers, LeadingNumberTable) {
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {"12", 12},        {" 12 ", 12},      {"1 000", 1000},   {"12abc", 12},   {"abc", 0},
      {"", 0},           {"-7", -7},        {"+7", 7},         {"- 7", -7},     {"1000.5", 1000.5},
      {".5", 0.5},       {"5.", 5},         {"1.2.3", 1.2},    {"1e3", 1000},   {"1E-2", 0.01},
      {"2e", 2},         {"1D2", 100},      {"yes", 0},        {"-", 0},        {".", 0},
      {"\t3", 3},        {"0x10", 0},       {"1e999", 1.7976931348623157e308}, {"1e-999", 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.expected) << c.text;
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
  const Case cases[] = {{"1", true},   {" 1", true},   {"1.0", true}, {"1abc", true},
                        {"2", false},  {"-1", false},  {"yes", false}, {"", false},
                        {"0", false},  {"1.5", false}, {"true", false}};
  for (const Case& c : cases) EXPECT_EQ(IsSwitchOn(c.text), c.on) << c.text;
}

TEST(Numbers, DecimalPointIgnoresTheProcessLocale) {
  // The GUI sets the user's locale for the whole process; a Swedish
  // LC_NUMERIC uses "," and must not change how settings read.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = old != nullptr ? old : "C";
  if (std::setlocale(LC_NUMERIC, "sv_SE.UTF-8") == nullptr) GTEST_SKIP() << "no Swedish locale";
  EXPECT_DOUBLE_EQ(LeadingNumber("1.5"), 1.5);
  std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
}  // namespace orv
