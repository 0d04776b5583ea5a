#include <gtest/gtest.h>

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

}  // namespace
}  // namespace orv
