// The main window as the program builds it, loaded from a program folder
// laid out like a delivery: its menu shortcuts and how a new alarm brings
// it back.
#include "shell/qt/main_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "alarm/received_alarm.h"
#include "foundation/clock.h"
#include "qt_environment.h"
#include "shell/qt/qt_platform.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* build = std::getenv("ORV_TEST_BUILD_DIR");
    if (build == nullptr) GTEST_SKIP() << "ORV_TEST_BUILD_DIR is not set";
    std::error_code ec;
    fs::copy(ORV_GUI_DIST, folder.Path(), fs::copy_options::recursive, ec);
    fs::copy_file(std::string(build) + "/lib/liborvane3.so", folder.File("liborvane3.so"), ec);
    // The delivered settings, without a listening socket and with the
    // window brought back by new alarms.
    std::string settings = folder.Read("Templates/OrvReceiver.oni");
    const auto set = [&](const std::string& key, const std::string& value) {
      const std::size_t at = settings.find("\n" + key + "=");
      ASSERT_NE(at, std::string::npos) << key;
      settings.replace(at + 1, settings.find('\r', at) - at - 1, key + "=" + value);
    };
    set("SocketMode", "2");
    set("EventRestore", "1");
    set("ViewPopupForm", "0");
    set("ShowInTaskBar", "0");
    folder.Write("OrvReceiver.INI", settings);
    // Shared state of this test program only.
    setenv("ORVANE3_PREFIX", ("orvguimain" + std::to_string(getpid())).c_str(), 1);
    platform = std::make_unique<QtPlatform>(folder.Path(), "/AllowMultipleInstances", clock);
    window = &platform->Window();
    ASSERT_EQ(platform->Load(), Receiver::cLoadResult::kRunning);
    test::ProcessEvents();
  }
  void TearDown() override {
    window = nullptr;
    platform.reset();
    test::ProcessEvents();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/dev/shm", ec)) {
      if (entry.path().filename().string().rfind("orvguimain" + std::to_string(getpid()), 0) == 0)
        fs::remove(entry.path(), ec);
    }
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

  test::TempFolder folder;
  SystemClock clock;
  std::unique_ptr<QtPlatform> platform;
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

}  // namespace
}  // namespace orv
