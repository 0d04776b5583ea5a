#include "signal/sound_signal.h"

#include <algorithm>

#include "foundation/catalogue.h"
#include "foundation/daily_log.h"

namespace orv {

cSoundSignal::cSoundSignal(SoundPlayer& player, cDailyLog& log, const cTextCatalogue& texts)
    : m_Player(player), m_Log(log), m_Texts(texts) {
  m_Player.SetListener(this);
}

cSoundSignal::~cSoundSignal() { m_Player.SetListener(nullptr); }

void cSoundSignal::StartUp() {
  m_Player.SetNotify(false);
  m_Player.SetWait(true);
  m_Player.SetShareable(false);
  m_Player.Command(SoundCommand::kOpen);
}

void cSoundSignal::Shutdown() {
  m_Player.SetNotify(false);
  m_Player.SetWait(true);
  m_Player.Command(SoundCommand::kClose);
}

void cSoundSignal::OpenSoundFile(const std::string& eventSoundFile) {
  if (eventSoundFile.empty() || eventSoundFile == m_Player.FileName()) return;
  // Each step stands alone: a file that cannot be opened leaves the player
  // silent, and later plays simply make no sound.
  m_Player.SetDeviceType("WaveAudio");
  m_Player.Command(SoundCommand::kClose);
  m_Player.SetFileName(eventSoundFile);
  m_Player.Command(SoundCommand::kOpen);
}

void cSoundSignal::RequestEventSignal(int16_t eventSignal) {
  switch (eventSignal) {
    case 1:
      m_Player.Beep();
      break;
    case 2:
      // A repeating sound is never turned into a single one.
      if (m_State != kSoundRepeatWaiting && m_State != kSoundRepeatPlaying) {
        m_State = kSoundOnceRequested;
      }
      break;
    case 3:
      // The counter starts full so that the first play comes at the next tick.
      m_State = kSoundRepeatWaiting;
      m_RepeatDelayCounter = m_EventSoundFileDelay;
      break;
    default:
      break;
  }
}

bool cSoundSignal::Tick() {
  if (m_State == kSoundIdle && m_Playing) {
    m_Player.Command(SoundCommand::kStop);
    m_Playing = false;
  }
  if (m_State == kSoundOnceRequested || m_State == kSoundRepeatWaiting ||
      m_State == kSoundRepeatPlaying) {
    if (m_Playing) {
      // A play that ended without its notification is noticed here; the
      // next tick starts the following play.
      if (m_Player.Mode() != kSoundModePlaying) m_Playing = false;
      return true;
    }
    if (m_State != kSoundOnceRequested) {
      // Counted in 64 bits and kept within the delay, so that a delay near
      // the 32-bit limit cannot overflow the counter.
      const int64_t waited = int64_t{m_RepeatDelayCounter} + kPlayTimerInterval;
      if (waited < m_EventSoundFileDelay) {
        m_RepeatDelayCounter = static_cast<int32_t>(waited);
        return false;
      }
      m_RepeatDelayCounter = 0;
    }
    StartPlay();
    m_State = (m_State == kSoundOnceRequested) ? kSoundOncePlaying : kSoundRepeatPlaying;
  }
  return true;
}

void cSoundSignal::StartPlay() {
  m_Playing = true;
  m_Player.Command(SoundCommand::kPrev);
  m_Player.SetNotify(true);
  m_Player.SetWait(false);
  m_Player.Command(SoundCommand::kPlay);
}

void cSoundSignal::OnEndNotification() {
  if (m_State == kSoundOncePlaying) {
    m_State = kSoundIdle;
  } else if (m_State == kSoundRepeatPlaying) {
    m_State = kSoundRepeatWaiting;
  }
  m_Playing = false;
}

void cSoundSignal::MenuStopSound() {
  m_State = kSoundIdle;
  m_Log.WriteLog(m_Texts.GetText(TextId::kSoundStopped));
}

}  // namespace orv
