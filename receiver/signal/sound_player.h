#pragma once

#include <cstdint>
#include <string>

namespace orv {

// Commands the wave player understands.
enum class SoundCommand {
  kOpen,   // open the device with the current device type and file name
  kClose,  // close the device; ends a play in progress
  kPrev,   // back to the start of the file
  kPlay,   // play from the current position
  kStop,   // stop playing
};

// The player's mode while it plays.
inline constexpr int32_t kSoundModePlaying = 526;

// Receives the player's end notification.
class SoundPlayerListener {
 public:
  virtual ~SoundPlayerListener() = default;
  // A command given with Notify on has completed (a play has ended, was
  // stopped or could not run). Delivered from the event loop, never from
  // inside a command or a property call.
  virtual void OnEndNotification() = 0;
};

// The wave player behind the sound signal: an MCI-like device with a few
// properties and commands. Every call returns at once and never runs the
// event loop, so no timer tick can run inside a command. Nothing here
// throws; a command that cannot be carried out returns false and leaves the
// player as it was.
class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;

  // Properties. The device type is set to "WaveAudio" before a file is
  // opened. FileName reads back exactly what was last set (same case), also
  // when the file could not be opened.
  virtual void SetDeviceType(const std::string& type) = 0;
  virtual void SetFileName(const std::string& path) = 0;
  virtual std::string FileName() const = 0;
  // Notify on: the next command reports its completion through the
  // listener's end notification.
  virtual void SetNotify(bool notify) = 0;
  // Wait on: the next command completes before returning; off: a play runs
  // in the background.
  virtual void SetWait(bool wait) = 0;
  virtual void SetShareable(bool shareable) = 0;
  // kSoundModePlaying while a play runs; any other value otherwise. An
  // implementation whose end of play cannot be observed must still stop
  // reporting kSoundModePlaying once the file's duration has passed.
  virtual int32_t Mode() const = 0;

  virtual bool Command(SoundCommand command) = 0;

  // The platform's standard alert sound; independent of the device.
  virtual void Beep() = 0;

  // Where end notifications go; nullptr stops them. Not owned.
  virtual void SetListener(SoundPlayerListener* listener) = 0;
};

}  // namespace orv
