#include "shell/window_placement.h"

#include <gtest/gtest.h>

#include "foundation/inifile.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

TEST(WindowPlacement, PulledBackOntoTheScreen) {
  struct Case {
    const char* name;
    cWindowPlacement stored;
    cWindowPlacement expected;
  };
  // Screen 16,000 x 10,000 twips.
  const Case cases[] = {
      {"fits", {100, 100, 5000, 8000}, {100, 100, 5000, 8000}},
      {"below the bottom", {100, 9000, 5000, 8000}, {100, 5000, 5000, 8000}},
      {"left of the screen", {-300, 100, 5000, 8000}, {0, 100, 5000, 8000}},
      {"right of the screen", {12000, 100, 5000, 8000}, {8000, 100, 5000, 8000}},
      {"larger than the screen", {500, 500, 12000, 20000}, {0, 0, 12000, 20000}},
  };
  for (const Case& c : cases) {
    const cWindowPlacement p = FitOnScreen(c.stored, 16000, 10000);
    EXPECT_EQ(p.Left, c.expected.Left) << c.name;
    EXPECT_EQ(p.Top, c.expected.Top) << c.name;
    EXPECT_EQ(p.Height, c.expected.Height) << c.name;
    EXPECT_EQ(p.Width, c.expected.Width) << c.name;
  }
}

TEST(WindowPlacement, DefaultsAndRoundTripThroughTheSettingsFile) {
  test::TempFolder dir;
  cIniFile ini(dir.File("OrvReceiver.INI"));
  const cWindowPlacement d = ReadWindowPlacement(kMainWindowName, ini);
  EXPECT_EQ(d.Left, 100);
  EXPECT_EQ(d.Top, 100);
  EXPECT_EQ(d.Height, 5000);
  EXPECT_EQ(d.Width, 8000);

  ini.WriteIniString("General", "Orvane_Receiver_Main.Top", "9000");
  ini.WriteIniString("General", "Orvane_Receiver_Main.Left", "-300.5");
  const cWindowPlacement r = ReadWindowPlacement(kMainWindowName, ini);
  EXPECT_EQ(r.Top, 9000);
  EXPECT_EQ(r.Left, -300.5);
}

}  // namespace
}  // namespace orv
