#pragma once

#include <cstdint>
#include <string>

#include "signal/tray_icon.h"

namespace orv {

class cSoundSignal;
class MainWindowControl;

// What the tray half of the play tick reads of the rest of the receiver.
class TrayNoticeSource {
 public:
  virtual ~TrayNoticeSource() = default;
  // The list-changed flag: alarms were added, loaded, acknowledged or removed.
  virtual bool ListChanged() const = 0;
  // Recounts the alarms of the store not yet observed, rebuilds and repaints
  // the alarm list and clears the list-changed flag; returns the count.
  virtual int16_t RefreshList() = 0;
  // In client mode: whether a configured connection (non-empty remote host)
  // is not connected. Always false in the other modes.
  virtual bool ClientConnectionDown() const = 0;
};

// The notification-area icon and the new-alarm notice: it blinks while
// alarms are unobserved or an outgoing connection is down, its tip shows the
// count of unobserved alarms, a click may silence the sound and activating
// it brings the main window back.
class cTrayNotice final : public TrayIconListener {
 public:
  static constexpr int32_t kTipDelay = 1000;  // ms before the tip is first composed

  // Registers itself as the icon's listener for its whole life.
  cTrayNotice(TrayIcon& icon, cSoundSignal& sound, MainWindowControl& window);
  ~cTrayNotice() override;
  cTrayNotice(const cTrayNotice&) = delete;
  cTrayNotice& operator=(const cTrayNotice&) = delete;

  void SetEventSignalStopByNotifyClick(bool on) { m_EventSignalStopByNotifyClick = on; }

  // At start-up: the icon is shown only when the program is kept out of the
  // taskbar; its properties are set by the ticks either way.
  void StartUp(bool showInTaskBar);
  void Shutdown();

  // The tray half of the play-timer tick.
  void HalfTick(TrayNoticeSource& source);

  void OnTrayClick() override;
  void OnTrayActivate() override;

  int16_t UnobservedCount() const { return m_UnobservedCount; }

  // The tip for a count of unobserved alarms.
  static std::string TipText(int16_t unobservedCount);
  // A lasting warning added to the tip at once; empty removes it.
  void SetWarning(const std::string& warning);

 private:
  TrayIcon& m_Icon;
  cSoundSignal& m_Sound;
  MainWindowControl& m_Window;
  bool m_EventSignalStopByNotifyClick = false;
  int16_t m_UnobservedCount = 0;
  bool m_BlinkPhase = false;
  int16_t m_LastPicture = 0;  // 1 attention, 2 normal, 0 none yet
  int32_t m_TipTimer = 0;
  std::string m_Warning;

  std::string CurrentTip() const;
};

// One tick of the play timer (every 500 ms): the sound half, then the tray
// half unless a repeating sound is still waiting out its pause.
void PlayTimerTick(cSoundSignal& sound, cTrayNotice& tray, TrayNoticeSource& source);

}  // namespace orv
