#pragma once

#include <cstdint>

#include "store/alarm_list.h"

namespace orv {

class cAlarmStore;
class cDailyLog;
class cTextCatalogue;

// What acknowledging needs of the signalling that lives elsewhere (sound
// state, popup windows). Implemented by the signalling module; calls are on
// the program's thread.
class AcknowledgeSignals {
 public:
  virtual ~AcknowledgeSignals() = default;
  // The sound state becomes 0 (idle); a running play stops at the next tick.
  virtual void StopSound() = 0;
  // Popup windows currently loaded, hidden ones included.
  virtual int32_t OpenPopupCount() const = 0;
  // Closes every loaded popup window by the program (close mode 1); each
  // runs its own unload, which may call AcknowledgeAlarm again.
  virtual void CloseAllPopups() = 0;
};

// Acknowledgement by the operator: marks alarms observed, logs, rewrites
// their files and applies the sound rule. Nothing is reported to the sender.
class cAcknowledgement {
 public:
  cAcknowledgement(cAlarmList& list, cAlarmStore& store, cDailyLog& log,
                   const cTextCatalogue& texts, AcknowledgeSignals& signalling);

  // [General] EventSignalUntilNoMorePopupForms.
  void SetSignalUntilNoMorePopupForms(bool on) { m_SignalUntilNoMorePopupForms = on; }

  // Acknowledges alarm, or when it is null the alarm of record; does nothing
  // when there is neither.
  void AcknowledgeAlarm(const cAlarmListRecord* record, cOrvaneRecieverAlarm* alarm);
  // Every row not yet observed, top to bottom (menu entry and F9).
  void AcknowledgeAll();
  // Acknowledge all, then close every popup window (Shift+F9).
  void AcknowledgeAllAndCloseAllPopups();
  // The Shift+F9 entry is enabled only while a popup window is open.
  bool CanCloseAllPopups() const;

  // The sound becomes idle unless EventSignalUntilNoMorePopupForms is on
  // and a popup window is open.
  void ApplySoundRule();

 private:
  cAlarmList& m_List;
  cAlarmStore& m_Store;
  cDailyLog& m_Log;
  const cTextCatalogue& m_Texts;
  AcknowledgeSignals& m_Signals;
  bool m_SignalUntilNoMorePopupForms = false;
};

// The alarm list's events, as the view forwards them.
class cAlarmListEvents {
 public:
  static constexpr int kKeyEscape = 27;
  static constexpr int kKeyF9 = 120;
  static constexpr int kKeyA = 65;
  static constexpr int kKeyC = 67;
  static constexpr int kShiftCtrl = 2;  // shift state: 1 Shift, 2 Ctrl, 4 Alt

  // startupFlag is read at every column width change; while it is set no
  // width is written.
  cAlarmListEvents(cAlarmList& list, cAcknowledgement& ack, cIniFile& ini, const bool& startupFlag);

  // [General] ColumnWidthStore.
  void SetColumnWidthStore(bool on) { m_ColumnWidthStore = on; }

  void RowDoubleClicked(int row);
  // Esc, F9, Ctrl+A, Ctrl+C; other keys do nothing.
  void KeyPressed(int keyCode, int shiftState);
  void FocusLost();
  // The user resized column (its position in Columns()) to width pixels.
  void ColumnWidthChanged(int column, int width);

 private:
  cAlarmList& m_List;
  cAcknowledgement& m_Ack;
  cIniFile& m_Ini;
  const bool& m_StartupFlag;
  bool m_ColumnWidthStore = true;
};

}  // namespace orv
