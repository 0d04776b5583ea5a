// The main window as the program builds it, loaded from a program folder
// laid out like a delivery: its menu shortcuts and how a new alarm brings
// it back.
#include "shell/qt/main_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "alarm/received_alarm.h"
#include "foundation/clock.h"
#include "foundation/datetime.h"
#include "foundation/files.h"
#include "foundation/inifile.h"
#include "foundation/text.h"
#include "qt_environment.h"
#include "shell/qt/journal_window.h"
#include "shell/qt/qt_platform.h"
#include "shell/qt/twips.h"
#include "shell/window_placement.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* build = std::getenv("ORV_TEST_BUILD_DIR");
    if (build == nullptr) GTEST_SKIP() << "ORV_TEST_BUILD_DIR is not set";
    // The delivered settings, without a listening socket and with the
    // window brought back by new alarms.
    std::vector<std::pair<std::string, std::string>> keys = {
        {"SocketMode", "2"}, {"EventRestore", "1"}, {"ViewPopupForm", "0"}, {"ShowInTaskBar", "0"}};
    keys.insert(keys.end(), changes.begin(), changes.end());
    test::LayOutProgramFolder(folder, build, keys);
    // Shared state of this test program only.
    setenv("ORVANE3_PREFIX", ("orvguimain" + std::to_string(getpid())).c_str(), 1);
    platform = std::make_unique<cQtPlatform>(folder.Path(), commandLine, clock);
    window = &platform->Window();
    ASSERT_EQ(platform->Load(), cReceiver::LoadResult::kRunning);
    test::ProcessEvents();
  }
  void TearDown() override {
    window = nullptr;
    platform.reset();
    test::ProcessEvents();
    test::RemoveSharedState("orvguimain" + std::to_string(getpid()));
  }

  // A fire alarm: its category repeats its sound until stopped.
  void ReceiveFire() {
    auto alarm = std::make_shared<cOrvaneRecieverAlarm>(clock.Now());
    alarm->m_Sender = "AS1";
    alarm->m_Alarm.m_Status = kStatusActive;
    alarm->m_Alarm.SetCondition(0, "Smoke detector 12");
    alarm->m_Alarm.SetCondition(2, "Fire");
    platform->GetReceiver().ProcessNewAlarm(alarm);
    test::ProcessEvents();
  }

  QMenu* FileMenu() const { return window->menuBar()->findChildren<QMenu*>().front(); }

  // Today's log lines without their time stamps.
  std::vector<std::string> LogTexts() const {
    std::vector<std::string> lines;
    ReadLines(folder.File("LogFiles/" + FormatDateTime(clock.Now(), "YYYYMMDD") + ".Log"), lines);
    for (std::string& line : lines) line = line.size() > 9 ? line.substr(9) : "";
    return lines;
  }

  // Set by a test's fixture before the window loads.
  std::string commandLine = "/AllowMultipleInstances";
  std::vector<std::pair<std::string, std::string>> changes;

  test::TempFolder folder;
  cSystemClock clock;
  std::unique_ptr<cQtPlatform> platform;
  cMainWindow* window = nullptr;
};

TEST_F(MainWindowTest, F1SilencesASoundThatStartedAfterTheMenuWasLookedAt) {
  // The operator opens and closes the File menu while all is quiet.
  emit FileMenu()->aboutToShow();
  emit FileMenu()->aboutToHide();
  ReceiveFire();
  ASSERT_TRUE(platform->GetReceiver().SoundActive());
  QTest::keyClick(window, Qt::Key_F1);
  EXPECT_FALSE(platform->GetReceiver().SoundActive());
}

TEST_F(MainWindowTest, ANewAlarmBringsBackAWindowHiddenInTheNotificationArea) {
  window->setWindowState(Qt::WindowMinimized);
  window->HideWindow();
  test::ProcessEvents();
  ASSERT_FALSE(window->isVisible());
  ASSERT_TRUE(window->isMinimized());
  ReceiveFire();
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->isMinimized());
}

TEST_F(MainWindowTest, F1LogsTheStopAlsoWhenNothingPlays) {
  ASSERT_FALSE(platform->GetReceiver().SoundActive());
  const std::string stopped = platform->GetReceiver().Texts().GetText(TextId::kSoundStopped);
  const auto count = [&] {
    const auto log = LogTexts();
    return std::count(log.begin(), log.end(), stopped);
  };
  const auto before = count();
  QTest::keyClick(window, Qt::Key_F1);
  EXPECT_EQ(count(), before + 1);
  EXPECT_FALSE(platform->GetReceiver().SoundActive());
}

TEST_F(MainWindowTest, TheViewMenuOpensTheJournalOfTodayAndTheListsFigures) {
  ReceiveFire();
  QMenu* view = nullptr;
  for (QAction* action : window->menuBar()->actions()) {
    if (action->text() == "View") view = action->menu();
  }
  ASSERT_NE(view, nullptr);
  QAction* journal = nullptr;
  for (QAction* action : view->actions()) {
    if (action->text() == QString::fromUtf8("Journal\u2026")) journal = action;
  }
  ASSERT_NE(journal, nullptr);
  journal->trigger();
  cJournalWindow* opened = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* w = qobject_cast<cJournalWindow*>(widget)) opened = w;
  }
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(opened->isVisible());
  QElapsedTimer waited;
  waited.start();
  while (opened->Reading() && waited.elapsed() < 60000) QTest::qWait(20);
  // Every line of today's log, newest first.
  const auto* model = opened->List()->model();
  const std::vector<std::string> log = LogTexts();
  ASSERT_FALSE(log.empty());
  ASSERT_EQ(model->rowCount(), static_cast<int>(log.size()));
  EXPECT_EQ(model->index(0, 2).data().toString().toStdString(), ToUtf8(log.back()));
  EXPECT_EQ(model->index(model->rowCount() - 1, 2).data().toString().toStdString(),
            ToUtf8(log.front()));
  // The fire alarm is in the list, not in the journal of the range.
  const auto list = opened->Figures()->findItems("In the alarm list now", Qt::MatchExactly);
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list.front()->text(1), "1");
  // The entry again brings the same window back, read anew.
  journal->trigger();
  int windows = 0;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (qobject_cast<cJournalWindow*>(widget) != nullptr) ++windows;
  }
  EXPECT_EQ(windows, 1);
}

// Twips seldom make whole pixels; a close and a start keep the placement.
TEST_F(MainWindowTest, TheStoredPlacementSurvivesACloseUnchanged) {
  const cWindowPlacement p = window->Placement();
  EXPECT_EQ(p.Left, 100);
  EXPECT_EQ(p.Top, 100);
  EXPECT_EQ(p.Height, 5000);
  EXPECT_EQ(p.Width, 8000);
  cIniFile ini(folder.File("OrvReceiver.INI"));
  SaveWindowPlacement(*window, kMainWindowName, ini);
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"Left", "100"}, {"Top", "100"}, {"Height", "5000"}, {"Width", "8000"}}) {
    EXPECT_EQ(ini.ReadIniString("General", std::string(kMainWindowName) + "." + key, ""), value)
        << key;
  }
  // A size the operator gave is reported from the pixels.
  window->resize(window->width() + 10, window->height());
  EXPECT_EQ(window->Placement().Width, PixelsToTwipsX(window->width(), window));
  EXPECT_EQ(window->Placement().Height, 5000);
}

struct MinimisedStart {
  const char* name;
  const char* commandLine;
  const char* viewPopupForm;
};

class PreventMinimizeTest : public MainWindowTest,
                            public ::testing::WithParamInterface<MinimisedStart> {
 protected:
  PreventMinimizeTest() {
    commandLine = GetParam().commandLine;
    changes = {{"PreventMinimize", "1"}, {"ViewPopupForm", GetParam().viewPopupForm}};
  }
};

// A start that would minimise the window ends in the remembered normal
// state when minimising is prevented.
TEST_P(PreventMinimizeTest, StartEndsInTheNormalState) {
  EXPECT_FALSE(window->isMinimized());
  EXPECT_EQ(platform->GetReceiver().RememberedWindowState(), WindowShowState::kNormal);
  window->setWindowState(Qt::WindowMinimized);
  test::ProcessEvents();
  EXPECT_FALSE(window->isMinimized()) << "minimising later is prevented too";
}

INSTANTIATE_TEST_SUITE_P(
    Starts, PreventMinimizeTest,
    ::testing::Values(MinimisedStart{"Minimize", "/AllowMultipleInstances /MINIMIZE", "0"},
                      MinimisedStart{"ViewPopupForm", "/AllowMultipleInstances", "1"}),
    [](const ::testing::TestParamInfo<MinimisedStart>& info) { return info.param.name; });

}  // namespace
}  // namespace orv
