/*
 * Plays small generated wave files through the Qt sound player and drives the tray icon by direct
 * calls. Wave builds the bytes, the fixture's folder holds them as files, and OpenFile loads one
 * through the player's commands; what the player reports back arrives in a counting listener. The
 * end of a play is delivered through the event loop, so a test has to let events run before it
 * reads the count. The tests allow for machines with or without an audio device or a notification
 * area.
 */
#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QMediaDevices>
#include <QTest>
#include <cstdint>
#include <string>

#include "qt_environment.h"
#include "shell/qt/sound_player_qt.h"
#include "shell/qt/tray_icon_qt.h"

namespace orv {
namespace {

// Appends the low byte first, as RIFF files store numbers: 1000 (0x03E8) goes out as E8 03.
void Put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A mono 16-bit PCM wave of samples at 8,000 Hz, optionally with a chunk
// that players skip before the format.
std::string Wave(uint32_t samples, bool extraChunk = false) {
  // The 16 bytes of the format chunk: PCM, one channel, the sample rate, bytes a second, bytes a
  // frame and bits a sample. The byte rate must agree with the others, 8000 * 1 * 2 = 16000.
  std::string fmt = "fmt ";
  Put32(fmt, 16);
  Put16(fmt, 1);
  Put16(fmt, 1);
  Put32(fmt, 8000);
  Put32(fmt, 16000);
  Put16(fmt, 2);
  Put16(fmt, 16);
  std::string extra;
  if (extraChunk) {
    extra = "LIST";
    // The stated size leaves out the pad byte. A reader that steps on by 5 instead of 6 lands on
    // the zero byte and misses the format chunk.
    Put32(extra, 5);
    extra += "abcde";
    extra += '\0';  // chunks are padded to an even size
  }
  std::string data = "data";
  Put32(data, samples * 2);
  for (uint32_t i = 0; i < samples; ++i) Put16(data, static_cast<uint16_t>((i % 16) * 1000));
  std::string wave = "RIFF";
  // The RIFF size counts what follows it: the four letters WAVE and the chunks with their headers,
  // not the first eight bytes.
  Put32(wave, static_cast<uint32_t>(4 + extra.size() + fmt.size() + data.size()));
  return wave + "WAVE" + extra + fmt + data;
}

TEST(WaveDuration, ReadFromTheHeader) {
  test::TempFolder folder;
  folder.Write("half.wav", Wave(4000));
  folder.Write("extra.wav", Wave(800, true));
  folder.Write("text.wav", "this is not a wave file at all");
  // Thirty bytes end inside the format chunk: 12 for the RIFF header, 8 for the chunk's own and 10
  // of its 16 bytes. No data size can be read, so the result is -1.
  folder.Write("short.wav", Wave(8000).substr(0, 30));
  // 4000 samples at 8,000 Hz last 500 ms; the 800 of the next file last 100 ms, with the extra
  // chunk stepped over.
  EXPECT_EQ(WaveDurationMs(folder.File("half.wav")), 500);
  EXPECT_EQ(WaveDurationMs(folder.File("extra.wav")), 100);
  EXPECT_EQ(WaveDurationMs(folder.File("text.wav")), -1);
  EXPECT_EQ(WaveDurationMs(folder.File("short.wav")), -1);
  EXPECT_EQ(WaveDurationMs(folder.File("missing.wav")), -1);
}

class CountingListener final : public SoundPlayerListener {
 public:
  void OnEndNotification() override { ++ends; }
  int ends = 0;
};

// The order of the members matters: the player is declared last, so it is destroyed first, while
// the listener it was given and the folder with its files still exist.
class SoundPlayerTest : public ::testing::Test {
 protected:
  SoundPlayerTest() {
    folder.Write("beep.wav", Wave(800));
    player.SetListener(&listener);
  }
  ~SoundPlayerTest() override {
    // Qt reads a sound file on a thread of its own; let it finish so that
    // nothing is left half loaded when the test ends.
    for (int i = 0; i < 500 && player.IsLoading(); ++i) QTest::qWait(20);
  }
  // Closes before the new name is set, so a file that is still playing is ended first;
  // ClosingDuringAPlayEndsIt relies on this.
  void OpenFile(const std::string& path) {
    player.SetDeviceType("WaveAudio");
    player.Command(SoundCommand::kClose);
    player.SetFileName(path);
    player.Command(SoundCommand::kOpen);
  }
  test::TempFolder folder;
  CountingListener listener;
  cQtSoundPlayer player;
};

TEST_F(SoundPlayerTest, APlayEndsWithOneNotificationWithOrWithoutAnAudioDevice) {
  OpenFile(folder.File("beep.wav"));
  ASSERT_TRUE(player.HasFile());
  EXPECT_EQ(player.FileName(), folder.File("beep.wav"));
  player.Command(SoundCommand::kPrev);
  player.SetNotify(true);
  player.SetWait(false);
  ASSERT_TRUE(player.Command(SoundCommand::kPlay));
  EXPECT_EQ(player.Mode(), kSoundModePlaying);
  EXPECT_EQ(listener.ends, 0);
  // The end comes from the device or, failing that, after the file's length.
  QTRY_COMPARE_WITH_TIMEOUT(listener.ends, 1, 20000);
  EXPECT_NE(player.Mode(), kSoundModePlaying);
  // Keeps events running a little longer to catch a second notification, as would come if the
  // device and the timer both reported the same end.
  QTest::qWait(50);
  EXPECT_EQ(listener.ends, 1);
}

// The guard is the file's length plus a margin, which depends on whether there is an output. It
// stops at 24 hours, so a length of 2^40 ms, about 35 years, gives 86,400,000.
TEST(SoundPlayerEnd, OnlyAStalledOutputIsEndedByTime) {
  struct Case {
    int64_t durationMs;
    bool output;
    int64_t guardMs;
  };
  const Case cases[] = {
      {100, false, 100 + cQtSoundPlayer::kEndMarginMs},
      {3000, false, 3000 + cQtSoundPlayer::kEndMarginMs},
      {100, true, 100 + cQtSoundPlayer::kStalledOutputMs},
      {int64_t{1} << 40, true, 24 * 3600 * 1000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cQtSoundPlayer::EndGuardMs(c.durationMs, c.output), c.guardMs)
        << c.durationMs << (c.output ? " with" : " without") << " an output";
  }
  // An output may take a second before the sound starts.
  EXPECT_GE(cQtSoundPlayer::kStalledOutputMs, 2000);
}

TEST_F(SoundPlayerTest, WithAnAudioOutputThePlayEndsWhenTheEffectSaysSo) {
  if (!QMediaDevices::defaultAudioOutput().isNull())
    GTEST_SKIP() << "a real audio output ends the play itself";
  // Without a device the effect stays "playing"; taken as an output that is
  // slow to start, the play must not be ended by a timer from its start.
  player.AssumeAudioOutput(true);
  OpenFile(folder.File("beep.wav"));  // 100 ms
  player.SetNotify(true);
  ASSERT_TRUE(player.Command(SoundCommand::kPlay));
  // One second beyond the point where the guard for a player without an output would have ended
  // the 100 ms file.
  QTest::qWait(100 + cQtSoundPlayer::kEndMarginMs + 1000);
  EXPECT_EQ(player.Mode(), kSoundModePlaying);
  EXPECT_EQ(listener.ends, 0);
  player.Command(SoundCommand::kStop);
  QTRY_COMPARE_WITH_TIMEOUT(listener.ends, 1, 20000);
}

TEST_F(SoundPlayerTest, StoppingReportsTheEndFromTheEventLoopOnly) {
  // Thirty seconds of sound, so the end seen below comes from the stop and not from the file
  // running out.
  folder.Write("long.wav", Wave(8000 * 30));
  OpenFile(folder.File("long.wav"));
  player.SetNotify(true);
  ASSERT_TRUE(player.Command(SoundCommand::kPlay));
  player.Command(SoundCommand::kStop);
  EXPECT_NE(player.Mode(), kSoundModePlaying);
  EXPECT_EQ(listener.ends, 0);  // never from inside a command
  test::ProcessEvents();
  EXPECT_EQ(listener.ends, 1);
}

TEST_F(SoundPlayerTest, AMissingOrBrokenFileIsSilentAndReportsNothing) {
  for (const char* name : {"missing.wav", "text.wav"}) {
    // Only text.wav is written; missing.wav never exists. Both must fail in the same way: no file
    // and a refused play.
    folder.Write("text.wav", "not a wave");
    OpenFile(folder.File(name));
    EXPECT_FALSE(player.HasFile());
    EXPECT_EQ(player.FileName(), folder.File(name));  // read back as set
    player.Command(SoundCommand::kPrev);
    player.SetNotify(true);
    EXPECT_FALSE(player.Command(SoundCommand::kPlay));
    EXPECT_NE(player.Mode(), kSoundModePlaying);
  }
  QTest::qWait(50);
  EXPECT_EQ(listener.ends, 0);
}

TEST_F(SoundPlayerTest, ClosingDuringAPlayEndsIt) {
  folder.Write("long.wav", Wave(8000 * 30));
  OpenFile(folder.File("long.wav"));
  player.SetNotify(true);
  ASSERT_TRUE(player.Command(SoundCommand::kPlay));
  OpenFile(folder.File("beep.wav"));  // another category's file
  EXPECT_NE(player.Mode(), kSoundModePlaying);
  EXPECT_TRUE(player.HasFile());
}

class RecordingTrayListener final : public TrayIconListener {
 public:
  void OnTrayClick() override { ++clicks; }
  void OnTrayActivate() override { ++activations; }
  int clicks = 0;
  int activations = 0;
};

TEST(TrayIcon, KeepsItsPropertiesWithoutANotificationArea) {
  cQtTrayIcon tray;
  tray.SetShown(true);
  tray.SetPicture(TrayPicture::kAttention);
  tray.SetTipText("Orvane Alarm Receiver\r\n(c)\r\nNya larm: 2");
  // IsShown returns what was asked for, not whether the icon can be seen, so it is true on a
  // desktop without a tray as well.
  EXPECT_TRUE(tray.IsShown());
  EXPECT_EQ(tray.Picture(), TrayPicture::kAttention);
  EXPECT_EQ(tray.TipText(), "Orvane Alarm Receiver\r\n(c)\r\nNya larm: 2");
  // Qt's tool tip gets plain line feeds, while TipText gives back the CR LF text as it was set.
  EXPECT_EQ(tray.Icon().toolTip(), "Orvane Alarm Receiver\n(c)\nNya larm: 2");
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    EXPECT_FALSE(tray.Icon().isVisible());
  }
  tray.SetShown(false);
  EXPECT_FALSE(tray.Icon().isVisible());
}

TEST(TrayIcon, ClicksAndDoubleClicksBecomeTheTwoNotifications) {
  cQtTrayIcon tray;
  RecordingTrayListener listener;
  tray.OnActivated(QSystemTrayIcon::Trigger);  // no listener yet: ignored
  tray.SetListener(&listener);
  tray.OnActivated(QSystemTrayIcon::Trigger);
  tray.OnActivated(QSystemTrayIcon::Context);
  tray.OnActivated(QSystemTrayIcon::MiddleClick);
  tray.OnActivated(QSystemTrayIcon::DoubleClick);
  // Four activations reach the listener: the single, context and middle clicks count as clicks,
  // the double click as an activation.
  EXPECT_EQ(listener.clicks, 3);
  EXPECT_EQ(listener.activations, 1);
}

}  // namespace
}  // namespace orv
