#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <string>

#include "signal/sound_player.h"

class QSoundEffect;

namespace orv {

// Length in milliseconds of the sound of a PCM wave file, from its header;
// -1 when the file cannot be read or is not a wave file.
int64_t WaveDurationMs(const std::string& path);

// The wave player on Qt Multimedia. A file that is missing or not a wave
// file leaves the player without a usable file: "Play" then returns false
// and stays silent. The end of a play comes from the sound effect's own
// state: an audio output may take a second before the sound really starts,
// so a timer started with the play would cut it short. Without an audio
// output the effect never reports an end; a silent play then lasts the
// file's length plus a margin. With one, a play that the output never ends
// is ended after its length plus a generous allowance. End notifications
// are posted to the event loop.
class cQtSoundPlayer final : public QObject, public SoundPlayer {
  Q_OBJECT

 public:
  static constexpr int kEndMarginMs = 500;
  static constexpr int kStalledOutputMs = 10000;

  // How long after its start a play of durationMs is taken as ended when
  // its end was not reported.
  static int64_t EndGuardMs(int64_t durationMs, bool audioOutput);

  explicit cQtSoundPlayer(QObject* parent = nullptr);
  ~cQtSoundPlayer() override;

  void SetDeviceType(const std::string& type) override { m_DeviceType = type; }
  void SetFileName(const std::string& path) override { m_FileName = path; }
  std::string FileName() const override { return m_FileName; }
  void SetNotify(bool notify) override { m_Notify = notify; }
  void SetWait(bool wait) override { m_Wait = wait; }
  void SetShareable(bool shareable) override { m_Shareable = shareable; }
  int32_t Mode() const override;
  bool Command(SoundCommand command) override;
  void Beep() override;
  void SetListener(SoundPlayerListener* listener) override { m_Listener = listener; }

  // Whether a usable file is open (for tests and diagnostics).
  bool HasFile() const { return m_DurationMs >= 0; }
  // Whether the open file is still being read in the background.
  bool IsLoading() const;
  // Takes the audio output as present or absent instead of asking the
  // system (tests).
  void AssumeAudioOutput(bool present) { m_AssumedOutput = present ? 1 : 0; }

 private:
  bool Open();
  void Close();
  bool Play(bool notify);
  void EndPlay(bool notify);
  void PostEndNotification();
  void OnEffectPlayingChanged();

  std::string m_DeviceType;
  std::string m_FileName;
  bool m_Notify = false;
  bool m_Wait = true;
  bool m_Shareable = false;
  SoundPlayerListener* m_Listener = nullptr;

  QSoundEffect* m_Effect = nullptr;
  int64_t m_DurationMs = -1;
  bool m_Playing = false;
  bool m_PlayNotify = false;  // the running play reports its end
  QTimer m_EndGuard;
  int m_AssumedOutput = -1;  // -1: ask the system
};

}  // namespace orv
