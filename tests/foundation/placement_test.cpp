#include "foundation/placement.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(CenteredStart, CentresAndKeepsALargeWindowsEdgeOnTheScreen) {
  struct Case {
    int area, window, expected;
  };
  const Case cases[] = {
      {1920, 400, 760}, {1080, 301, 389},
      {1024, 1024, 0},  {1024, 1600, 0},  // wider than the screen: its left edge at 0
      {0, 10, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CenteredStart(c.area, c.window), c.expected) << c.area << " " << c.window;
  }
}

}  // namespace
}  // namespace orv
