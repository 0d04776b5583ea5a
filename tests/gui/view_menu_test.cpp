// The View menu of the main window as the program builds it: the filter bar
// over the alarm list and the sender status window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>

#include "alarm/received_alarm.h"
#include "qt_environment.h"
#include "reception/sender_supervision.h"
#include "shell/qt/alarm_filter_bar.h"
#include "shell/qt/alarm_list_widget.h"
#include "shell/qt/main_window.h"
#include "shell/qt/qt_platform.h"
#include "shell/qt/sender_status_window.h"
#include "support/fake_clock.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

// Builds the whole program in a temporary folder, with a fake clock in place of the real one, and
// hands the tests its main window and filter bar. window and bar are plain pointers that own
// nothing; the program belongs to platform.
class ViewMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* build = std::getenv("ORV_TEST_BUILD_DIR");
    // Skipping here leaves platform null. TearDown still runs after a skip, and resetting a null
    // pointer does nothing.
    if (build == nullptr) GTEST_SKIP() << "ORV_TEST_BUILD_DIR is not set";
    // The delivered settings without a listening socket, popups or sounds
    // in the way; the store keeps three alarms; AS1 is supervised for one
    // minute.
    test::LayOutProgramFolder(folder, build,
                              {{"SocketMode", "2"},
                               {"ViewPopupForm", "0"},
                               {"ShowInTaskBar", "0"},
                               {"MaxEvents", "3"},
                               {"AS1", "1"}});
    // The process id keeps two test runs at the same time from sharing state. TearDown removes the
    // state under the same name, so the two strings must stay alike.
    setenv("ORVANE3_PREFIX", ("orvguiview" + std::to_string(getpid())).c_str(), 1);
    platform = std::make_unique<cQtPlatform>(folder.Path(), "/AllowMultipleInstances", clock);
    window = &platform->Window();
    // A fatal failure in SetUp keeps the test body from running, so the tests need not check
    // window or bar again.
    ASSERT_EQ(platform->Load(), cReceiver::LoadResult::kRunning);
    test::ProcessEvents();
    bar = window->FilterBar();
    ASSERT_NE(bar, nullptr);
  }
  void TearDown() override {
    // The window goes with the platform, so the pointer is dropped first. Events left over are run
    // before the shared state is removed.
    window = nullptr;
    platform.reset();
    test::ProcessEvents();
    test::RemoveSharedState("orvguiview" + std::to_string(getpid()));
  }

  // Hands an alarm straight to the receiver, without a socket. Each call moves the clock on by one
  // second, so no two alarms share a time. The returned pointer is the object the receiver was
  // given, which lets a test read what the program has written into it, such as m_Observed.
  AlarmPtr Receive(const std::string& category, const std::string& text0, int16_t status = 1) {
    clock.AdvanceSeconds(1);
    auto alarm = std::make_shared<cOrvaneRecieverAlarm>(clock.Now());
    alarm->m_Sender = "AS1";
    alarm->m_Alarm.m_Status = status;
    // Condition 0 carries the alarm text and condition 2 the category that the filter bar offers
    // for choice.
    alarm->m_Alarm.SetCondition(0, text0);
    alarm->m_Alarm.SetCondition(2, category);
    platform->GetReceiver().ProcessNewAlarm(alarm);
    test::ProcessEvents();
    return alarm;
  }

  QString Shown() const { return bar->ShownLabel()->text(); }
  // Counts the rows the list really has, while Shown reads the label; checking both catches a
  // label that has lost step with the list.
  int ShownRows() const { return window->AlarmList()->Model()->rowCount(); }

  test::TempFolder folder;
  test::FakeClock clock;
  std::unique_ptr<cQtPlatform> platform;
  cMainWindow* window = nullptr;
  cAlarmFilterBar* bar = nullptr;
};

TEST_F(ViewMenuTest, CtrlFShowsTheBarAndEscapeClearsAndHidesIt) {
  EXPECT_TRUE(bar->isHidden());
  Receive("Fire", "Smoke detector 12");
  Receive("Water", "Leak in cellar");
  QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
  EXPECT_FALSE(bar->isHidden());
  // The filter ignores case, so SMOKE finds "Smoke detector 12".
  bar->TextBox()->setText(QStringLiteral("SMOKE"));
  EXPECT_EQ(ShownRows(), 1);
  EXPECT_EQ(Shown(), QStringLiteral("Shown 1 of 2 alarms"));

  // Escape has to clear the text as well as hide the bar, or a bar that is out of sight would go
  // on hiding rows.
  QTest::keyClick(bar->TextBox(), Qt::Key_Escape);
  EXPECT_TRUE(bar->isHidden());
  EXPECT_TRUE(bar->TextBox()->text().isEmpty());
  EXPECT_EQ(ShownRows(), 2);
  EXPECT_EQ(Shown(), QStringLiteral("Shown 2 of 2 alarms"));

  // The menu entry does the same as the key.
  window->FilterAction()->trigger();
  EXPECT_FALSE(bar->isHidden());
}

TEST_F(ViewMenuTest, ShownFollowsArrivalsAcknowledgementAndPushOuts) {
  window->FilterAction()->trigger();
  bar->TextBox()->setText(QStringLiteral("fire"));  // the category column
  EXPECT_EQ(Shown(), QStringLiteral("Shown 0 of 0 alarms"));
  Receive("Fire", "Smoke detector 1");
  // Polls the label with the event loop running, since it may change some time after the alarm has
  // been processed.
  QTRY_COMPARE_WITH_TIMEOUT(Shown(), QStringLiteral("Shown 1 of 1 alarms"), 10000);
  Receive("Water", "Leak");
  Receive("Fire", "Smoke detector 2");
  // None of the texts has the word fire in it, so both matches come from the category.
  QTRY_COMPARE_WITH_TIMEOUT(Shown(), QStringLiteral("Shown 2 of 3 alarms"), 10000);
  // A fourth alarm pushes the oldest (a fire) out of the store of three.
  Receive("Water", "Leak again");
  // Water, Fire and Water are left, so the matches fall by one while the total stays at three.
  QTRY_COMPARE_WITH_TIMEOUT(Shown(), QStringLiteral("Shown 1 of 3 alarms"), 10000);

  bar->TextBox()->clear();
  bar->UnacknowledgedOnly()->setChecked(true);
  QTRY_COMPARE_WITH_TIMEOUT(Shown(), QStringLiteral("Shown 3 of 3 alarms"), 10000);
  // Acknowledging takes the alarms out of the unacknowledged view but not out of the store, so the
  // total stays at 3.
  platform->GetReceiver().AckAll();
  QTRY_COMPARE_WITH_TIMEOUT(Shown(), QStringLiteral("Shown 0 of 3 alarms"), 10000);
}

TEST_F(ViewMenuTest, NewAlarmsThatDoNotMatchAreStillStoredAndF9AcknowledgesThem) {
  window->FilterAction()->trigger();
  bar->TextBox()->setText(QStringLiteral("smoke"));
  const AlarmPtr shown = Receive("Fire", "Smoke detector 1");
  const AlarmPtr hidden = Receive("Water", "Leak");
  QTRY_COMPARE_WITH_TIMEOUT(Shown(), QStringLiteral("Shown 1 of 2 alarms"), 10000);
  EXPECT_NE(hidden->m_FileId, 0) << "stored";
  EXPECT_NE(hidden->m_Record, nullptr) << "in the list";

  // The key works on the receiver's alarms, not on the rows in view. An m_Observed of -1 marks an
  // alarm as acknowledged.
  QTest::keyClick(window, Qt::Key_F9);
  EXPECT_EQ(shown->m_Observed, -1);
  EXPECT_EQ(hidden->m_Observed, -1) << "F9 acknowledges the hidden row too";
}

TEST_F(ViewMenuTest, CtrlAAndCtrlCTakeTheShownRowsOnly) {
  Receive("Fire", "Smoke detector 1");
  Receive("Water", "Leak");
  Receive("Fire", "Smoke detector 2");
  window->FilterAction()->trigger();
  bar->Category()->showPopup();  // filled from the store
  bar->Category()->hidePopup();
  const int fire = bar->Category()->findText(QStringLiteral("Fire"));
  // Index 0 is the entry for all categories and -1 means not found, so a real category must be
  // above 0.
  ASSERT_GT(fire, 0);
  // The two fire alarms share one entry.
  EXPECT_EQ(bar->Category()->count(), 3) << "all, Fire, Water";
  bar->Category()->setCurrentIndex(fire);
  EXPECT_EQ(ShownRows(), 2);

  cAlarmListWidget* list = window->AlarmList();
  QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(platform->GetReceiver().List().SelectedRows().size(), 2u);
  // Emptied first, so that text from an earlier copy cannot satisfy the checks.
  QApplication::clipboard()->clear();
  QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
  const QString copied = QApplication::clipboard()->text();
  EXPECT_TRUE(copied.contains(QStringLiteral("Smoke detector 1"))) << copied.toStdString();
  EXPECT_TRUE(copied.contains(QStringLiteral("Smoke detector 2")));
  EXPECT_FALSE(copied.contains(QStringLiteral("Leak")));
}

TEST_F(ViewMenuTest, SenderWindowShowsASupervisedSenderAliveThenLost) {
  window->SenderStatusAction()->trigger();
  cSenderStatusWindow* senders = window->SenderStatusWindow();
  ASSERT_NE(senders, nullptr);
  QTableWidget* table = senders->Table();
  // Looks the sender up by name, so the row order does not matter. An unknown name gives an empty
  // string, which matches neither state.
  const auto state = [&](const QString& name) {
    for (int r = 0; r < table->rowCount(); ++r) {
      if (table->item(r, cSenderStatusWindow::kName)->text() == name)
        return table->item(r, cSenderStatusWindow::kState)->text();
    }
    return QString();
  };
  EXPECT_EQ(state(QStringLiteral("AS1")), QStringLiteral("Alive"));

  // Silent for longer than its minute: the next keep-alive tick reports it.
  clock.AdvanceSeconds(70);
  // Called by hand, so the test need not wait for a real timer: 70 seconds on the fake clock are
  // already over the limit of 60.
  platform->GetReceiver().KeepAliveTick();
  QTRY_COMPARE_WITH_TIMEOUT(state(QStringLiteral("AS1")), QStringLiteral("Lost"), 10000);

  // Ctrl+C copies every row when none is selected.
  QApplication::clipboard()->clear();
  table->clearSelection();
  QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
  // The fields of a row are separated by tabs, with the sender's name first.
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("AS1\t")))
      << QApplication::clipboard()->text().toStdString();
}

}  // namespace
}  // namespace orv
