#include "foundation/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "support/fake_clock.h"

namespace orv {
namespace {

TEST(FakeClock, AdvancesBySeconds) {
  test::FakeClock clock(DateTimeFromCivil({2024, 1, 1, 0, 0, 0}));
  clock.AdvanceSeconds(90);
  cCivilTime t = CivilFromDateTime(clock.Now());
  EXPECT_EQ(t.minute, 1);
  EXPECT_EQ(t.second, 30);
}

// Runs a test under a time zone with daylight-saving time (Central European
// rules, written out so that no zone database is needed) and restores the
// zone the process had.
class LocalTimeCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) m_SavedTz = tz;
    ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    ::tzset();
  }
  void TearDown() override {
    if (m_SavedTz)
      ::setenv("TZ", m_SavedTz->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::optional<std::string> m_SavedTz;
};

TEST_F(LocalTimeCacheTest, EveryMomentGetsTheLocalTimeOfItsOwnSecond) {
  struct Row {
    std::time_t seconds;
    long microseconds;
    cCivilTime local;
  };
  // In this order through one cache: repeated seconds are served from it;
  // the moments across both changes of the clocks and a step back must
  // not be.
  const Row rows[] = {
      {1711846799, 0, {2024, 3, 31, 1, 59, 59}},
      {1711846799, 999000, {2024, 3, 31, 1, 59, 59}},
      {1711846800, 0, {2024, 3, 31, 3, 0, 0}},  // summer time begins
      {1711846800, 500000, {2024, 3, 31, 3, 0, 0}},
      {1711846799, 250000, {2024, 3, 31, 1, 59, 59}},  // the system clock set back
      {1729990799, 0, {2024, 10, 27, 2, 59, 59}},
      {1729990800, 0, {2024, 10, 27, 2, 0, 0}},  // and ends: 02:00 comes twice
      {1729990800, 750000, {2024, 10, 27, 2, 0, 0}},
      {0, 0, {1970, 1, 1, 1, 0, 0}},
  };
  cLocalTimeCache cache;
  for (const Row& row : rows) {
    const DateTime got = cache.At(row.seconds, row.microseconds);
    const DateTime want = DateTimeFromCivil(row.local) + row.microseconds / 1e6 / 86400.0;
    EXPECT_LT(std::fabs(got - want) * 86400.0, 1e-4)
        << "at " << row.seconds << "." << row.microseconds;
  }
}

TEST_F(LocalTimeCacheTest, SystemClockAgreesWithTheSystemsLocalTime) {
  const cSystemClock clock;
  for (int i = 0; i < 3; ++i) {
    const std::time_t before = std::time(nullptr);
    const DateTime now = clock.Now();
    const std::time_t after = std::time(nullptr);
    std::tm a{};
    std::tm b{};
    localtime_r(&before, &a);
    localtime_r(&after, &b);
    const DateTime low = DateTimeFromCivil(
        {a.tm_year + 1900, a.tm_mon + 1, a.tm_mday, a.tm_hour, a.tm_min, a.tm_sec});
    const DateTime high = DateTimeFromCivil(
        {b.tm_year + 1900, b.tm_mon + 1, b.tm_mday, b.tm_hour, b.tm_min, b.tm_sec + 1});
    EXPECT_GE(now, low);
    EXPECT_LT(now, high);
  }
}

}  // namespace
}  // namespace orv
