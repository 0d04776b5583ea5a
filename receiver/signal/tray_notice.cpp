/*
 * Drives the notification-area icon from the play timer. The tray half of a tick refreshes the
 * unobserved count when the list has changed, then picks the picture and composes the tip, passing
 * on only what differs from before. Count, blink phase and tip time carry over between ticks,
 * while clicks on the icon act on the sound and the main window.
 */
#include "signal/tray_notice.h"

#include "signal/main_window_port.h"
#include "signal/sound_signal.h"

namespace orv {

namespace {
constexpr int16_t kAttentionPicture = 1;
constexpr int16_t kNormalPicture = 2;
constexpr const char* kProgramTip = "Orvane Alarm Receiver";
}  // namespace

cTrayNotice::cTrayNotice(TrayIcon& icon, cSoundSignal& sound, MainWindowControl& window)
    : m_Icon(icon), m_Sound(sound), m_Window(window) {
  m_Icon.SetListener(this);
}

cTrayNotice::~cTrayNotice() { m_Icon.SetListener(nullptr); }

std::string cTrayNotice::TipText(int16_t unobservedCount) {
  return std::string(kProgramTip) +
         "\r\nCopyright (c) Orvane\r\nNya larm: " + std::to_string(unobservedCount);
}

std::string cTrayNotice::CurrentTip() const {
  // Ticks raise the timer to 500, 1000 and 1500, so the count first appears at the third tray
  // tick.
  const std::string tip = m_TipTimer > kTipDelay ? TipText(m_UnobservedCount) : kProgramTip;
  return m_Warning.empty() ? tip : tip + "\r\n" + m_Warning;
}

void cTrayNotice::SetWarning(const std::string& warning) {
  m_Warning = warning;
  m_Icon.SetTipText(CurrentTip());
}

void cTrayNotice::StartUp(bool showInTaskBar) {
  if (showInTaskBar) return;
  m_Icon.SetPicture(TrayPicture::kWindowIcon);
  m_Icon.SetTipText(CurrentTip());
  m_Icon.SetShown(true);
}

void cTrayNotice::Shutdown() { m_Icon.SetShown(false); }

void cTrayNotice::HalfTick(TrayNoticeSource& source) {
  if (source.ListChanged()) m_UnobservedCount = source.RefreshList();

  const bool attention = m_UnobservedCount > 0 || source.ClientConnectionDown();
  // The phase flips at every tray tick, so attention alternates the two pictures; without it the
  // normal one stays.
  const int16_t picture = (attention && m_BlinkPhase) ? kAttentionPicture : kNormalPicture;
  m_BlinkPhase = !m_BlinkPhase;

  // The timer stops growing once past the delay, so it cannot overflow.
  if (m_TipTimer <= kTipDelay) m_TipTimer += cSoundSignal::kPlayTimerInterval;
  if (m_TipTimer > kTipDelay) {
    const std::string tip = CurrentTip();
    if (tip != m_Icon.TipText()) m_Icon.SetTipText(tip);
  }

  // The initial 0 equals neither picture, so the first tray tick always replaces the start-up
  // icon.
  if (picture != m_LastPicture) {
    m_Icon.SetPicture(picture == kAttentionPicture ? TrayPicture::kAttention
                                                   : TrayPicture::kNormal);
    m_LastPicture = picture;
  }
}

void cTrayNotice::OnTrayClick() {
  if (m_EventSignalStopByNotifyClick) m_Sound.StopSound();
}

void cTrayNotice::OnTrayActivate() {
  m_Window.SetNormalState();
  m_Window.Show();
  m_Window.SetFocus();
}

void PlayTimerTick(cSoundSignal& sound, cTrayNotice& tray, TrayNoticeSource& source) {
  // Refresh, blinking and tip time all stand still during a repeat's pause: a delay of 2000 ms
  // skips three tray halves before the fourth tick plays.
  if (sound.Tick()) tray.HalfTick(source);
}

}  // namespace orv
