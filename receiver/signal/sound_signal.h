#pragma once

#include <cstdint>
#include <string>

#include "signal/sound_player.h"

namespace orv {

class cDailyLog;
class cTextCatalogue;

// Sound states shared by everything that starts or stops the sound.
enum : int16_t {
  kSoundIdle = 0,  // nothing requested; a running play stops at the next tick
  kSoundOnceRequested = 1,
  kSoundOncePlaying = 2,
  kSoundRepeatWaiting = 3,
  kSoundRepeatPlaying = 4,
};

// The sound signal: a category's wave file played once or repeated with a
// pause. New alarms request a play, the play timer (every 500 ms) starts each
// play and waits out the pause, the player's end notification moves the
// state on, and the stoppers (stop-sound entry, acknowledgement, popup
// closing, tray click) set the state to idle.
class cSoundSignal final : public SoundPlayerListener {
 public:
  static constexpr int32_t kPlayTimerInterval = 500;  // ms

  // Registers itself as the player's listener for its whole life.
  cSoundSignal(SoundPlayer& player, cDailyLog& log, const cTextCatalogue& texts);
  ~cSoundSignal() override;
  cSoundSignal(const cSoundSignal&) = delete;
  cSoundSignal& operator=(const cSoundSignal&) = delete;

  // The pause between repeats in ms ([General] EventSoundFileDelay).
  void SetEventSoundFileDelay(int32_t milliseconds) { m_EventSoundFileDelay = milliseconds; }

  // Prepares the device at start-up: Notify off, Wait on, not shareable,
  // "Open". The caller then opens the default category's file.
  void StartUp();
  // Closes the device at the end of the run.
  void Shutdown();

  // Loads a wave file unless it is empty or loaded already (same case).
  void OpenSoundFile(const std::string& eventSoundFile);

  // What a new alarm asks for by its category's event signal: 1 beeps,
  // 2 plays once (a running repeat is left alone), 3 repeats, anything else
  // is silent.
  void RequestEventSignal(int16_t eventSignal);

  // The sound half of the play-timer tick. False when the tick ends early
  // because a repeat is still waiting out its pause: the tray half of this
  // tick must not run then.
  bool Tick();

  // The player's end notification.
  void OnEndNotification() override;

  // A stopper: the sound state becomes idle; the player stops at the next
  // tick.
  void StopSound() { m_State = kSoundIdle; }
  // The stop-sound menu entry: a stopper that also writes its log line.
  void MenuStopSound();
  // The stop-sound entry is enabled only while a sound is requested.
  bool StopSoundEnabled() const { return m_State != kSoundIdle; }

  int16_t State() const { return m_State; }
  bool IsPlaying() const { return m_Playing; }
  int32_t RepeatDelayCounter() const { return m_RepeatDelayCounter; }

 private:
  void StartPlay();

  SoundPlayer& m_Player;
  cDailyLog& m_Log;
  const cTextCatalogue& m_Texts;
  int16_t m_State = kSoundIdle;
  bool m_Playing = false;
  int32_t m_RepeatDelayCounter = 0;
  int32_t m_EventSoundFileDelay = 0;
};

}  // namespace orv
