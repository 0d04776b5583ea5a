/*
 * Exercises the sound signal, a small state machine driven by a periodic Tick. A request to play
 * only sets the state, and the next tick starts the player. The player's end notification, or a
 * tick that finds it silent, then moves things on: a single play ends idle, while a repeat adds
 * 500 ms per tick until its delay is reached. Stopping also takes two steps, as the state becomes
 * idle at once but the player is stopped by the next tick.
 */
#include "signal/sound_signal.h"

#include <gtest/gtest.h>

#include "foundation/catalogue.h"
#include "foundation/daily_log.h"
#include "support/fake_clock.h"
#include "support/signal_fakes.h"
#include "support/signal_log.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

using test::FakeSoundPlayer;

class SoundSignalTest : public ::testing::Test {
 protected:
  SoundSignalTest() { folder.MakeFolder("LogFiles"); }

  // Ticks until a play starts; returns how many ticks that took (0: none
  // within limit).
  int TicksUntilPlay(int limit) {
    // The count also rises for a play that fails to start, so this helper finds attempts.
    const int before = player.plays;
    for (int tick = 1; tick <= limit; ++tick) {
      sound.Tick();
      if (player.plays > before) return tick;
    }
    return 0;
  }

  test::TempFolder folder;
  test::FakeClock clock;
  cTextCatalogue texts;
  cDailyLog log{folder.Path(), clock, texts};
  FakeSoundPlayer player;
  cSoundSignal sound{player, log, texts};
};

TEST_F(SoundSignalTest, StartUpAndShutdownPrepareAndCloseTheDevice) {
  sound.StartUp();
  EXPECT_FALSE(player.notify);
  EXPECT_TRUE(player.wait);
  EXPECT_FALSE(player.shareable);
  EXPECT_EQ(player.calls, (std::vector<std::string>{"Open"}));
  player.ClearCalls();
  // Sets both flags the way a started play leaves them, so Shutdown has to put them right itself
  // before it closes.
  player.notify = true;
  player.wait = false;
  sound.Shutdown();
  EXPECT_FALSE(player.notify);
  EXPECT_TRUE(player.wait);
  EXPECT_EQ(player.calls, (std::vector<std::string>{"Close"}));
}

TEST_F(SoundSignalTest, OpenSoundFileOpensOnlyAnotherFile) {
  sound.OpenSoundFile("");
  EXPECT_TRUE(player.calls.empty());
  sound.OpenSoundFile("/p/a.wav");
  EXPECT_EQ(player.calls, (std::vector<std::string>{"DeviceType WaveAudio", "Close",
                                                    "FileName /p/a.wav", "Open"}));
  player.ClearCalls();
  sound.OpenSoundFile("/p/a.wav");  // two categories naming the same file
  EXPECT_TRUE(player.calls.empty());
  sound.OpenSoundFile("/p/A.wav");  // the comparison keeps the case
  EXPECT_EQ(player.calls.size(), 4u);
}

TEST_F(SoundSignalTest, NewFileWhilePlayingClosesAndOpensAtOnce) {
  sound.OpenSoundFile("/p/a.wav");
  sound.RequestEventSignal(3);
  sound.Tick();
  ASSERT_TRUE(player.playing);
  player.ClearCalls();
  sound.OpenSoundFile("/p/b.wav");
  // No Stop comes first: the device is closed in the middle of the play and opened with the new
  // file.
  EXPECT_EQ(player.calls, (std::vector<std::string>{"DeviceType WaveAudio", "Close",
                                                    "FileName /p/b.wav", "Open"}));
}

TEST_F(SoundSignalTest, SignalOneBeepsAndLeavesTheStateAlone) {
  sound.RequestEventSignal(1);
  EXPECT_EQ(player.beeps, 1);
  EXPECT_EQ(sound.State(), kSoundIdle);
  sound.RequestEventSignal(3);
  sound.RequestEventSignal(1);
  EXPECT_EQ(sound.State(), kSoundRepeatWaiting);
  // Numbers without a meaning are ignored: no beep and no change of state.
  sound.RequestEventSignal(0);
  sound.RequestEventSignal(7);
  EXPECT_EQ(sound.State(), kSoundRepeatWaiting);
  EXPECT_EQ(player.beeps, 2);
}

TEST_F(SoundSignalTest, SinglePlayStartsAtTheNextTickAndEndsIdle) {
  sound.RequestEventSignal(2);
  EXPECT_EQ(sound.State(), kSoundOnceRequested);
  EXPECT_TRUE(sound.StopSoundEnabled());
  EXPECT_TRUE(sound.Tick());
  // The file stays open between plays, so Prev takes it back to the start before Play.
  EXPECT_EQ(player.calls, (std::vector<std::string>{"Prev", "Play"}));
  // Play has to return at once and report its end later, the opposite of the flags StartUp sets.
  EXPECT_TRUE(player.notify);
  EXPECT_FALSE(player.wait);
  EXPECT_EQ(sound.State(), kSoundOncePlaying);
  EXPECT_TRUE(sound.IsPlaying());
  player.FinishPlay();
  EXPECT_EQ(sound.State(), kSoundIdle);
  EXPECT_FALSE(sound.IsPlaying());
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(sound.Tick());
  EXPECT_EQ(player.plays, 1);
}

TEST_F(SoundSignalTest, SecondRequestDuringAPlayPlaysOnceMoreAfterTheEnd) {
  sound.RequestEventSignal(2);
  sound.Tick();
  // The new request replaces the playing state, so the end of the first play must leave it
  // standing and not reset it to idle.
  sound.RequestEventSignal(2);
  EXPECT_EQ(sound.State(), kSoundOnceRequested);
  for (int i = 0; i < 4; ++i) sound.Tick();  // the first play still runs
  EXPECT_EQ(player.plays, 1);
  player.FinishPlay();
  EXPECT_EQ(sound.State(), kSoundOnceRequested);
  EXPECT_EQ(TicksUntilPlay(1), 1);
  player.FinishPlay();
  EXPECT_EQ(sound.State(), kSoundIdle);
  EXPECT_EQ(TicksUntilPlay(10), 0);
  EXPECT_EQ(player.plays, 2);
}

TEST_F(SoundSignalTest, RepeatWithoutDelayReplaysWithinOneTick) {
  sound.SetEventSoundFileDelay(0);
  sound.RequestEventSignal(3);
  EXPECT_EQ(TicksUntilPlay(1), 1);
  EXPECT_EQ(sound.State(), kSoundRepeatPlaying);
  for (int round = 0; round < 5; ++round) {
    // The end notification puts a repeat back to waiting, and with a delay of 0 the very next tick
    // may play.
    player.FinishPlay();
    EXPECT_EQ(sound.State(), kSoundRepeatWaiting);
    EXPECT_EQ(TicksUntilPlay(1), 1);
  }
  // A stopper ends it at the next tick.
  sound.StopSound();
  player.ClearCalls();
  EXPECT_TRUE(sound.Tick());
  EXPECT_EQ(player.calls, (std::vector<std::string>{"Stop"}));
  EXPECT_FALSE(sound.IsPlaying());
  EXPECT_EQ(TicksUntilPlay(10), 0);
}

TEST_F(SoundSignalTest, RepeatWaitsOutItsDelayAndSkipsTheTrayMeanwhile) {
  sound.SetEventSoundFileDelay(3000);
  sound.RequestEventSignal(3);
  // The first play comes at once: the request fills the counter.
  EXPECT_EQ(TicksUntilPlay(1), 1);
  player.FinishPlay();
  // Then ticks 1..5 wait (500..2,500 ms) and end early; tick 6 plays.
  for (int tick = 1; tick <= 5; ++tick) {
    EXPECT_FALSE(sound.Tick()) << "tick " << tick;
    EXPECT_EQ(sound.RepeatDelayCounter(), 500 * tick);
  }
  // The sixth tick brings the counter to 3,000, which meets the delay, so it plays and the count
  // starts again from 0.
  EXPECT_TRUE(sound.Tick());
  EXPECT_EQ(player.plays, 2);
  EXPECT_EQ(sound.RepeatDelayCounter(), 0);
}

TEST_F(SoundSignalTest, DelayThatIsNotAMultipleOfTheTickRoundsUp) {
  sound.SetEventSoundFileDelay(1200);
  sound.RequestEventSignal(3);
  sound.Tick();
  player.FinishPlay();
  EXPECT_EQ(TicksUntilPlay(10), 3);  // 1,500 ms: above 1 s, at most 1.5 s
}

// A request for a single play is ignored both while the repeat waits and while it plays.
TEST_F(SoundSignalTest, PlayOnceNeverTurnsARepeatIntoASingle) {
  sound.RequestEventSignal(3);
  sound.RequestEventSignal(2);
  EXPECT_EQ(sound.State(), kSoundRepeatWaiting);
  sound.Tick();
  sound.RequestEventSignal(2);
  EXPECT_EQ(sound.State(), kSoundRepeatPlaying);
}

TEST_F(SoundSignalTest, RepeatDuringASinglePlayTurnsItIntoARepeat) {
  sound.SetEventSoundFileDelay(1000);
  sound.RequestEventSignal(2);
  sound.Tick();
  // The state says waiting although the single play still sounds. The request fills the counter,
  // which spares the repeat its first delay.
  sound.RequestEventSignal(3);
  EXPECT_EQ(sound.State(), kSoundRepeatWaiting);
  EXPECT_EQ(sound.RepeatDelayCounter(), 1000);
  player.FinishPlay();
  EXPECT_EQ(sound.State(), kSoundRepeatWaiting);
  EXPECT_EQ(TicksUntilPlay(1), 1);  // the counter was full
  EXPECT_EQ(sound.State(), kSoundRepeatPlaying);
}

TEST_F(SoundSignalTest, PlayerFoundNotPlayingWithoutNotificationCarriesOn) {
  sound.SetEventSoundFileDelay(1000);
  sound.RequestEventSignal(3);
  sound.Tick();
  // The play ends without a notification, so the state stays as it was and only a tick can notice.
  // The delay is then counted as usual: 500, then 1,000, which plays.
  player.EndSilently();
  EXPECT_TRUE(sound.Tick());  // notices the end only
  EXPECT_FALSE(sound.IsPlaying());
  EXPECT_EQ(sound.State(), kSoundRepeatPlaying);
  EXPECT_FALSE(sound.Tick());  // 500
  EXPECT_TRUE(sound.Tick());   // 1,000: plays again
  EXPECT_EQ(player.plays, 2);
}

TEST_F(SoundSignalTest, APlayThatCannotStart) {
  player.playWorks = false;
  sound.RequestEventSignal(2);
  sound.Tick();
  // No notification comes: the single play stays until a stopper.
  for (int i = 0; i < 5; ++i) sound.Tick();
  EXPECT_EQ(sound.State(), kSoundOncePlaying);
  EXPECT_EQ(player.plays, 1);
  sound.StopSound();
  sound.Tick();
  EXPECT_FALSE(sound.IsPlaying());

  // A repeat tries again after each delay.
  sound.SetEventSoundFileDelay(0);
  sound.RequestEventSignal(3);
  // Ticks 1, 3 and 5 try to play, and ticks 2, 4 and 6 find the player silent. Three attempts
  // after the earlier single one make 4.
  for (int i = 0; i < 6; ++i) sound.Tick();
  EXPECT_EQ(player.plays, 4);
}

TEST_F(SoundSignalTest, StopSoundEntryLogsAlsoWhenIdle) {
  // Nothing is playing yet, but the entry is logged all the same, hence the two lines expected at
  // the end.
  sound.MenuStopSound();
  EXPECT_EQ(sound.State(), kSoundIdle);
  EXPECT_FALSE(sound.StopSoundEnabled());
  sound.RequestEventSignal(3);
  sound.Tick();
  sound.MenuStopSound();
  EXPECT_EQ(sound.State(), kSoundIdle);
  EXPECT_TRUE(sound.IsPlaying());  // the player stops at the next tick
  player.ClearCalls();
  sound.Tick();
  EXPECT_EQ(player.calls, (std::vector<std::string>{"Stop"}));
  EXPECT_EQ(test::LogTexts(folder),
            (std::vector<std::string>{texts.GetText(TextId::kSoundStopped),
                                      texts.GetText(TextId::kSoundStopped)}));
}

TEST_F(SoundSignalTest, EndNotificationWhileIdleOnlyClearsThePlayingFlag) {
  sound.RequestEventSignal(2);
  sound.Tick();
  sound.StopSound();
  // The end arrives after the stop but before the next tick. It must not bring back a state, and
  // with the flag cleared the tick sends no Stop.
  player.FinishPlay();
  EXPECT_EQ(sound.State(), kSoundIdle);
  EXPECT_FALSE(sound.IsPlaying());
  player.ClearCalls();
  sound.Tick();
  EXPECT_TRUE(player.calls.empty());  // nothing left to stop
}

}  // namespace
}  // namespace orv
