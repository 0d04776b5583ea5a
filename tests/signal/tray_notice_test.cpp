/*
 * Drives the tray notice through the timer step it shares with the sound signal, with fakes for
 * the icon, the player, the window and the alarm list. A test sets the fields of the fake source,
 * runs some ticks, then compares the pictures and tips that the icon recorded. A set change flag
 * leads to one recount, while the tip is held back until the third tick. The click and activation
 * tests call the icon's listener directly and need no ticks.
 */
#include "signal/tray_notice.h"

#include <gtest/gtest.h>

#include "foundation/catalogue.h"
#include "foundation/daily_log.h"
#include "signal/sound_signal.h"
#include "support/fake_clock.h"
#include "support/signal_fakes.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

using test::FakeTrayIcon;

// Plays the alarm list. RefreshList clears the flag as it hands out the count, so a test that
// changes unobserved must set listChanged again, or the new number is not asked for.
class FakeTrayNoticeSource final : public TrayNoticeSource {
 public:
  bool ListChanged() const override { return listChanged; }
  int16_t RefreshList() override {
    listChanged = false;
    ++refreshes;
    return unobserved;
  }
  bool ClientConnectionDown() const override { return connectionDown; }

  bool listChanged = false;
  int16_t unobserved = 0;
  bool connectionDown = false;
  int refreshes = 0;
};

class TrayNoticeTest : public ::testing::Test {
 protected:
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) PlayTimerTick(sound, tray, source);
  }

  // Members are built from top to bottom, and log, sound and tray take earlier members in their
  // constructors, so the order of these declarations matters.
  test::TempFolder folder;
  test::FakeClock clock;
  cTextCatalogue texts;
  cDailyLog log{folder.Path(), clock, texts};
  test::FakeSoundPlayer player;
  cSoundSignal sound{player, log, texts};
  test::FakeMainWindowControl window;
  FakeTrayIcon icon;
  cTrayNotice tray{icon, sound, window};
  FakeTrayNoticeSource source;
};

TEST_F(TrayNoticeTest, IconIsShownOnlyWhenKeptOutOfTheTaskbar) {
  tray.StartUp(true);
  EXPECT_FALSE(icon.shown);
  EXPECT_TRUE(icon.tip.empty());
  tray.StartUp(false);
  EXPECT_TRUE(icon.shown);
  EXPECT_EQ(icon.picture, TrayPicture::kWindowIcon);
  EXPECT_EQ(icon.tip, "Orvane Alarm Receiver");
  tray.Shutdown();
  EXPECT_FALSE(icon.shown);
}

TEST_F(TrayNoticeTest, UnobservedAlarmsBlinkAndTheTipFollowsFromTheThirdTick) {
  source.listChanged = true;
  source.unobserved = 2;
  Ticks(1);
  EXPECT_EQ(source.refreshes, 1);
  EXPECT_FALSE(source.listChanged);
  EXPECT_EQ(icon.tipSets, 0);
  Ticks(1);
  EXPECT_EQ(icon.tipSets, 0);
  Ticks(1);
  EXPECT_EQ(icon.tip, "Orvane Alarm Receiver\r\nCopyright (c) Orvane\r\nNya larm: 2");
  Ticks(3);
  EXPECT_EQ(icon.tipSets, 1);  // given again only when it differs
  EXPECT_EQ(icon.pictures,
            (std::vector<TrayPicture>{TrayPicture::kNormal, TrayPicture::kAttention,
                                      TrayPicture::kNormal, TrayPicture::kAttention,
                                      TrayPicture::kNormal, TrayPicture::kAttention}));
  EXPECT_EQ(source.refreshes, 1);  // recounted only when the list changed
}

TEST_F(TrayNoticeTest, AcknowledgingTheLastAlarmSteadiesTheIcon) {
  source.listChanged = true;
  source.unobserved = 1;
  // Four ticks end on the attention picture, so the steady kNormal checked below has to be a
  // change made by the later ticks.
  Ticks(4);
  source.listChanged = true;
  source.unobserved = 0;
  icon.pictures.clear();
  Ticks(6);
  EXPECT_EQ(icon.picture, TrayPicture::kNormal);
  EXPECT_LE(icon.pictures.size(), 1u);
  // "Nya larm: 0" is 11 characters long. A tip shorter than that would make substr throw.
  EXPECT_EQ(icon.tip.substr(icon.tip.size() - 11), "Nya larm: 0");
  EXPECT_EQ(tray.UnobservedCount(), 0);
}

TEST_F(TrayNoticeTest, ConnectionDownInClientModeBlinksWithNoAlarm) {
  source.connectionDown = true;
  Ticks(4);
  EXPECT_EQ(icon.pictures,
            (std::vector<TrayPicture>{TrayPicture::kNormal, TrayPicture::kAttention,
                                      TrayPicture::kNormal, TrayPicture::kAttention}));
  EXPECT_EQ(icon.tip.substr(icon.tip.size() - 11), "Nya larm: 0");
}

TEST_F(TrayNoticeTest, NoAttentionGivesOneNormalPicture) {
  Ticks(10);
  EXPECT_EQ(icon.pictures, (std::vector<TrayPicture>{TrayPicture::kNormal}));
}

TEST_F(TrayNoticeTest, TickThatEndsEarlyForAWaitingRepeatLeavesTheTrayAlone) {
  sound.SetEventSoundFileDelay(60000);
  sound.RequestEventSignal(3);
  source.listChanged = true;
  source.unobserved = 3;
  Ticks(1);  // plays; the tray half runs
  player.FinishPlay();
  const auto pictures = icon.pictures.size();
  Ticks(20);  // all waiting out the delay
  EXPECT_EQ(icon.pictures.size(), pictures);
  EXPECT_EQ(icon.tipSets, 0);
  // Had the twenty waiting ticks counted, the tip would have been set by now. Stopping the sound
  // lets the tray half run again, and the tip is given once.
  sound.StopSound();
  Ticks(3);
  EXPECT_EQ(icon.tipSets, 1);
}

TEST_F(TrayNoticeTest, ClickSilencesOnlyWhenConfigured) {
  sound.RequestEventSignal(3);
  // StartUp is not called in this test, so the listener has to be in place as soon as the fixture
  // is built.
  icon.listener->OnTrayClick();
  EXPECT_EQ(sound.State(), kSoundRepeatWaiting);
  tray.SetEventSignalStopByNotifyClick(true);
  icon.listener->OnTrayClick();
  EXPECT_EQ(sound.State(), kSoundIdle);
}

TEST_F(TrayNoticeTest, ActivationBringsTheWindowBack) {
  window.iconified = true;
  window.hidden = true;
  icon.listener->OnTrayActivate();
  EXPECT_EQ(window.calls, (std::vector<std::string>{"Normal", "Show", "Focus"}));
  EXPECT_FALSE(window.hidden);
}

}  // namespace
}  // namespace orv
