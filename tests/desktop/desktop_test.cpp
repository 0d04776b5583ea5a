// The real receiver on a desktop with a window manager: every test runs under
// each manager of the table, on an X server of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "support/desktop_session.h"
#include "x_windows.h"

namespace orv {
namespace {

using e2e::AlarmLine;
using e2e::kDeadline;
using e2e::kPositive;
using test::DesktopSession;
using test::OuterRect;
using test::WaitUntil;
using test::WindowManager;
using test::XWindows;

// Popups land at 100,100, 160,160, 220,220, ... in the order they open.
const std::string kMovingPlacement =
    "[PopupForm]\r\nWindowPosition=MOVING\r\nX_Start=100\r\nY_Start=100\r\nX_Step=60\r\n"
    "Y_Step=60\r\nX_Stop=1000\r\nY_Stop=1000\r\nX_Size=480\r\nY_Size=110\r\n";

OuterRect Target(int order) { return {100 + 60 * order, 100 + 60 * order, 480, 110}; }

class DesktopTest : public ::testing::TestWithParam<WindowManager> {
 protected:
  void SetUp() override {
    desktop = std::make_unique<DesktopSession>(GetParam(), true);
    ASSERT_TRUE(desktop->Ready()) << desktop->Error();
    x = std::make_unique<XWindows>(desktop->Display());
    ASSERT_TRUE(x->Connected());
  }
  void TearDown() override {
    if (receiver && receiver->Running()) {
      receiver->Terminate();
      receiver->WaitExit();
    }
    receiver.reset();
    x.reset();
    desktop.reset();
  }

  // Starts the receiver with general (lines of [General]) and more sections.
  void Start(const std::string& general, const std::string& sections = "",
             const std::string& language = "044") {
    port = e2e::FreePort();
    std::string settings =
        e2e::ServerSettings(port, "ViewPopupForm=1\r\nShowInTaskBar=1\r\n" + general);
    const std::string english = "Language=044";
    settings.replace(settings.find(english), english.size(), "Language=" + language);
    folder = std::make_unique<e2e::ProgramFolder>(settings + sections);
    receiver = std::make_unique<e2e::ReceiverProcess>(
        *folder, std::vector<std::string>{"/AllowMultipleInstances"}, desktop->Display());
    cTextCatalogue texts;
    texts.LoadFile(folder->Dir().File("Orvane_Texts." + language));
    caption = texts.GetText(TextId::kAppTitle) + " (E2E)";
    // Started once the main window shows.
    ASSERT_TRUE(WaitUntil([&] { return MainWindow() != XCB_WINDOW_NONE; }))
        << "no main window; windows: " << Describe();
  }

  void SendAlarm(const std::string& name, const std::string& category) {
    e2e::Sender sender(port);
    ASSERT_TRUE(sender.Connected());
    ASSERT_TRUE(sender.Send(
        AlarmLine("AS1", 1, "2026-12-16|12:00:00|" + name + "|Hall|" + category + "|x|y|z") +
        "\r\n"));
    ASSERT_EQ(sender.Reply(), kPositive);
  }

  // The receiver's managed windows whose title is exactly the popups'.
  std::vector<xcb_window_t> Popups() {
    std::vector<xcb_window_t> popups;
    for (xcb_window_t w : x->Stacking()) {
      if (x->Pid(w) == static_cast<uint32_t>(receiver->Pid()) && x->Name(w) == caption)
        popups.push_back(w);
    }
    return popups;
  }
  std::vector<xcb_window_t> ShownPopups() {
    std::vector<xcb_window_t> shown;
    for (xcb_window_t w : Popups()) {
      if (x->IsViewable(w)) shown.push_back(w);
    }
    return shown;
  }
  xcb_window_t MainWindow() {
    for (xcb_window_t w : x->Stacking()) {
      if (x->Pid(w) == static_cast<uint32_t>(receiver->Pid()) &&
          x->Name(w).rfind(caption + " - ", 0) == 0)
        return w;
    }
    return XCB_WINDOW_NONE;
  }
  // The popup's place in the order of opening, from its outer edges.
  int Order(xcb_window_t popup) {
    const auto outer = x->Outer(popup);
    if (!outer) return -1;
    for (int order = 0; order < 10; ++order) {
      if (*outer == Target(order)) return order;
    }
    return -1;
  }
  std::string Describe() {
    std::string text;
    for (xcb_window_t w : x->Stacking()) {
      const auto outer = x->Outer(w);
      text += "\n  " + std::to_string(w) + " \"" + x->Name(w) + "\"";
      if (outer)
        text += " at " + std::to_string(outer->x) + "," + std::to_string(outer->y) + " " +
                std::to_string(outer->width) + "x" + std::to_string(outer->height);
      if (!x->IsViewable(w)) text += " (not viewable)";
    }
    return text;
  }
  // Windows of the receiver that were not there before.
  xcb_window_t NewWindow(const std::set<xcb_window_t>& before, const std::string& name) {
    for (xcb_window_t w : x->Stacking()) {
      if (!before.count(w) && x->Name(w) == name && x->IsViewable(w)) return w;
    }
    return XCB_WINDOW_NONE;
  }
  void Key(const std::string& keys) { desktop->Run({"xdotool", "key", "--clearmodifiers", keys}); }
  void Activate(xcb_window_t w) { desktop->Run({"xdotool", "windowactivate", std::to_string(w)}); }

  std::unique_ptr<DesktopSession> desktop;
  std::unique_ptr<XWindows> x;
  std::unique_ptr<e2e::ProgramFolder> folder;
  std::unique_ptr<e2e::ReceiverProcess> receiver;
  int port = 0;
  std::string caption;
};

// With FIRE listed first, a popup of another category goes directly beneath
// the oldest open FIRE popup; a FIRE popup goes on top of all.
TEST_P(DesktopTest, PopupsStackByTheListedCategories) {
  Start("PopupFormTopMostCategory=FIRE\r\n", kMovingPlacement);
  const char* categories[] = {"Technical", "Fire", "Technical"};
  for (size_t i = 0; i < 3; ++i) {
    SendAlarm("Alarm " + std::to_string(i), categories[i]);
    ASSERT_TRUE(WaitUntil([&] {
      const auto shown = ShownPopups();
      return shown.size() == i + 1 &&
             std::all_of(shown.begin(), shown.end(), [&](xcb_window_t w) { return Order(w) >= 0; });
    })) << Describe();
  }
  // Top first: Fire (opened second), the second Technical, the first.
  const std::vector<int> expected = {1, 2, 0};
  std::vector<int> order;
  const bool settled = WaitUntil([&] {
    order.clear();
    const auto popups = ShownPopups();
    for (auto it = popups.rbegin(); it != popups.rend(); ++it) order.push_back(Order(*it));
    return order == expected;
  });
  EXPECT_TRUE(settled) << Describe();
  EXPECT_EQ(order, expected);
}

// In one-popup mode the most important popup shows alone, at its own place;
// closing it brings the next forward at the next one's place.
TEST_P(DesktopTest, OnePopupModeBringsEachNextForwardAtItsPlace) {
  Start("ViewOnlyOnePopupForm=1\r\nPopupFormTopMostCategory=FIRE,SMOKE,TECHNICAL\r\n",
        kMovingPlacement);
  // Opened Technical (place 0), Fire (1), Smoke (2): shown Fire, Smoke,
  // Technical.
  const char* categories[] = {"Technical", "Fire", "Smoke"};
  for (size_t i = 0; i < 3; ++i) SendAlarm("Alarm " + std::to_string(i), categories[i]);
  ASSERT_TRUE(WaitUntil([&] {
    const auto log = folder->LogTexts();
    return std::count_if(log.begin(), log.end(), [&](const std::string& line) {
             return line.rfind(folder->Text(TextId::kPopupShown), 0) == 0;
           }) == 3;
  })) << Describe();
  bool twoAtOnce = false;
  std::string seenTwo;
  auto shownAlone = [&](int order) {
    const auto shown = ShownPopups();
    if (shown.size() > 1 && !twoAtOnce) {
      twoAtOnce = true;
      seenTwo = Describe();
    }
    return shown.size() == 1 && Order(shown[0]) == order;
  };
  for (int order : {1, 2, 0}) {
    ASSERT_TRUE(WaitUntil([&] { return shownAlone(order); }))
        << "expected the popup of place " << order << " alone at its place:" << Describe();
    // Seen there for a while, not only passing by.
    WaitUntil([&] { return !shownAlone(order); }, std::chrono::milliseconds(1500));
    ASSERT_TRUE(shownAlone(order)) << Describe();
    desktop->Run({"wmctrl", "-i", "-c", std::to_string(ShownPopups().at(0))});
  }
  EXPECT_TRUE(WaitUntil([&] { return Popups().empty(); })) << Describe();
  EXPECT_FALSE(twoAtOnce) << seenTwo;
}

// A popup that the window manager had framed and that was hidden for a more
// important one comes back at its own place, frame and size unchanged.
TEST_P(DesktopTest, OnePopupModeBringsAFramedPopupBackAtItsPlace) {
  Start("ViewOnlyOnePopupForm=1\r\nPopupFormTopMostCategory=FIRE,TECHNICAL\r\n", kMovingPlacement);
  auto shownAlone = [&](int order) {
    const auto shown = ShownPopups();
    return shown.size() == 1 && Order(shown[0]) == order;
  };
  SendAlarm("Alarm 0", "Technical");
  ASSERT_TRUE(WaitUntil([&] { return shownAlone(0); })) << Describe();
  SendAlarm("Alarm 1", "Fire");
  ASSERT_TRUE(WaitUntil([&] { return shownAlone(1); })) << Describe();
  desktop->Run({"wmctrl", "-i", "-c", std::to_string(ShownPopups().at(0))});
  ASSERT_TRUE(WaitUntil([&] { return Popups().size() == 1 && shownAlone(0); })) << Describe();
  // Seen there for a while, not only passing by.
  WaitUntil([&] { return !shownAlone(0); }, std::chrono::milliseconds(1500));
  EXPECT_TRUE(shownAlone(0)) << Describe();
}

// A popup that opens leaves the keyboard where the operator works, so that
// Alt+F4 meant for the main window reaches it and asks its close question.
TEST_P(DesktopTest, NewPopupLeavesTheKeyboardInTheMainWindow) {
  Start("", kMovingPlacement);
  const xcb_window_t main = MainWindow();
  ASSERT_TRUE(WaitUntil([&] {
    Activate(main);
    return WaitUntil([&] { return x->ActiveWindow() == main; }, std::chrono::seconds(3));
  })) << Describe();
  SendAlarm("Alarm", "Technical");
  ASSERT_TRUE(WaitUntil([&] { return ShownPopups().size() == 1 && Order(ShownPopups()[0]) == 0; }))
      << Describe();
  // Give the window manager time to hand the focus over, as it would.
  WaitUntil([&] { return x->ActiveWindow() != main; }, std::chrono::seconds(2));
  EXPECT_EQ(x->ActiveWindow(), main) << Describe();
  EXPECT_TRUE(x->HasInputFocus(main));

  std::set<xcb_window_t> before;
  for (xcb_window_t w : x->Stacking()) before.insert(w);
  Key("alt+F4");
  xcb_window_t question = XCB_WINDOW_NONE;
  EXPECT_TRUE(WaitUntil([&] {
    question = NewWindow(before, "Orvane - Larmmottagare");
    return question != XCB_WINDOW_NONE;
  })) << Describe();
  EXPECT_EQ(ShownPopups().size(), 1u) << "the popup must stay open";
  // Answered No: the receiver goes on.
  if (question != XCB_WINDOW_NONE) {
    WaitUntil([&] { return x->ActiveWindow() == question; }, std::chrono::seconds(10));
    Key("Escape");
    EXPECT_TRUE(WaitUntil([&] { return !x->IsViewable(question) || x->Name(question).empty(); }));
  }
  EXPECT_TRUE(receiver->Running());
}

// The main window and its close question carry the program's icon; with the
// Swedish catalogue the question's buttons are Swedish ("&Ja" answers it).
TEST_P(DesktopTest, CloseQuestionHasTheIconAndSwedishButtons) {
  Start("", "", "046");
  const xcb_window_t main = MainWindow();
  EXPECT_TRUE(x->HasIcon(main)) << Describe();
  std::set<xcb_window_t> before;
  for (xcb_window_t w : x->Stacking()) before.insert(w);
  desktop->Run({"wmctrl", "-i", "-c", std::to_string(main)});
  xcb_window_t question = XCB_WINDOW_NONE;
  ASSERT_TRUE(WaitUntil([&] {
    question = NewWindow(before, "Orvane - Larmmottagare");
    return question != XCB_WINDOW_NONE;
  })) << Describe();
  EXPECT_TRUE(x->HasIcon(question));
  ASSERT_TRUE(WaitUntil([&] {
    Activate(question);
    return WaitUntil([&] { return x->ActiveWindow() == question; }, std::chrono::seconds(3));
  })) << Describe();
  Key("alt+j");
  EXPECT_EQ(receiver->WaitExit(), 0) << "\"Ja\" did not answer the question";
}

std::string ManagerName(const ::testing::TestParamInfo<WindowManager>& info) {
  return test::WindowManagerName(info.param);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, DesktopTest,
                         ::testing::Values(WindowManager::kOpenbox, WindowManager::kXfwm4),
                         ManagerName);

}  // namespace
}  // namespace orv
