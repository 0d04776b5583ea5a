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
// and stays silent. Without an audio device a play is silent but still
// lasts the file's length; the end of a play is also taken as given once
// the file's length plus a margin has passed, since some audio back ends
// never report it. End notifications are posted to the event loop.
class cQtSoundPlayer final : public QObject, public SoundPlayer {
  Q_OBJECT

 public:
  static constexpr int kEndMarginMs = 500;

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
};

}  // namespace orv
