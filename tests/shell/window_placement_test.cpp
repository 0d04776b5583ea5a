/*
 * Checks how a window's stored position and size are read, judged and brought onto the screen.
 * FitOnScreen is tried alone with numbers, ReadWindowPlacement against a settings file, and
 * RestoreWindowPlacement against a fake window that keeps what it is given. Placements are written
 * in the order Left, Top, Height, Width throughout, and sizes are in twips.
 */
#include "shell/window_placement.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/inifile.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

// A window of 1,000 x 800 twips at 10, 20 on a screen of 16,000 x 10,000.
class FakeWindow final : public MainWindowPort {
 public:
  void SetCaption(const std::string&) override {}
  void SetMenuCaptions(const cMenuCaptions&) override {}
  void SetSimulateMenuVisible(bool) override {}
  void SetTopMost() override {}
  WindowShowState WindowState() const override { return WindowShowState::kNormal; }
  void SetWindowState(WindowShowState) override {}
  void HideWindow() override {}
  cWindowPlacement Placement() const override { return placement; }
  void SetPlacement(const cWindowPlacement& p) override { placement = p; }
  double ScreenWidth() const override { return 16000; }
  double ScreenHeight() const override { return 10000; }
  void ShowDebugWindow() override {}
  void ShowAboutSplash() override {}
  void CloseAboutSplash() override {}

  // Differs from the defaults in all four values, so a result shows whether a number came from the
  // window or from the defaults.
  cWindowPlacement placement{10, 20, 800, 1000};
};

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
    // A window that reaches too far is moved, not shrunk: a top of 9000 with height 5000 would end
    // at 14000, so the top becomes 10000 - 5000 = 5000. One larger than the screen goes to 0, 0
    // and keeps its size.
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
  // The file does not exist yet, so these are the defaults.
  const cWindowPlacement d = ReadWindowPlacement(kMainWindowName, ini);
  EXPECT_EQ(d.Left, 100);
  EXPECT_EQ(d.Top, 100);
  EXPECT_EQ(d.Height, 5000);
  EXPECT_EQ(d.Width, 8000);

  ini.WriteIniString("General", "Orvane_Receiver_Main.Top", "9000");
  ini.WriteIniString("General", "Orvane_Receiver_Main.Left", "-300.5");
  const cWindowPlacement r = ReadWindowPlacement(kMainWindowName, ini);
  EXPECT_EQ(r.Top, 9000);
  // Reading alone neither rounds nor pulls the value onto the screen.
  EXPECT_EQ(r.Left, -300.5);
}

TEST(WindowPlacement, ValuesNoWindowTakesLeaveThePresentOnes) {
  struct Case {
    const char* name;
    std::string settings;
    cWindowPlacement expected;
  };
  // Each value is judged by itself: a refused height keeps the window's 800 while the other three
  // take their defaults. Zero is a usable size, a negative one is not.
  const Case cases[] = {
      {"none stored", "", {100, 100, 5000, 8000}},
      {"all usable",
       "Left=200\r\nTop=300\r\nHeight=4000\r\nWidth=6000\r\n",
       {200, 300, 4000, 6000}},
      {"height far too large", "Height=1000000000000\r\n", {100, 100, 800, 8000}},
      {"negative width", "Width=-5\r\n", {100, 100, 5000, 1000}},
      {"left far out", "Left=-99999999999\r\nTop=99999999999\r\n", {10, 20, 5000, 8000}},
      {"a size of nothing", "Height=0\r\nWidth=0\r\n", {100, 100, 0, 0}},
  };
  for (const Case& c : cases) {
    test::TempFolder dir;
    std::string settings = "[General]\r\n";
    std::size_t at = 0;
    // Puts the window's name before each line, so Left=200 becomes Orvane_Receiver_Main.Left=200.
    // Each line must end in \n; without one, npos + 1 would set at back to 0 and the loop would
    // not end.
    while (at < c.settings.size()) {
      settings += std::string(kMainWindowName) + "." +
                  c.settings.substr(at, c.settings.find('\n', at) + 1 - at);
      at = c.settings.find('\n', at) + 1;
    }
    dir.Write("OrvReceiver.INI", settings);
    const cIniFile ini(dir.File("OrvReceiver.INI"));
    FakeWindow window;
    RestoreWindowPlacement(window, kMainWindowName, ini);
    EXPECT_EQ(window.placement.Left, c.expected.Left) << c.name;
    EXPECT_EQ(window.placement.Top, c.expected.Top) << c.name;
    EXPECT_EQ(window.placement.Height, c.expected.Height) << c.name;
    EXPECT_EQ(window.placement.Width, c.expected.Width) << c.name;
  }
}

}  // namespace
}  // namespace orv
