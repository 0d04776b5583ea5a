#include "store/acknowledgement.h"

#include "foundation/catalogue.h"
#include "foundation/daily_log.h"
#include "store/alarm_store.h"

namespace orv {

cAcknowledgement::cAcknowledgement(cAlarmList& list, cAlarmStore& store, cDailyLog& log,
                                   const cTextCatalogue& texts, AcknowledgeSignals& signals)
    : m_List(list), m_Store(store), m_Log(log), m_Texts(texts), m_Signals(signals) {}

void cAcknowledgement::ApplySoundRule() {
  if (m_SignalUntilNoMorePopupForms && m_Signals.OpenPopupCount() > 0) return;
  m_Signals.StopSound();
}

bool cAcknowledgement::CanCloseAllPopups() const { return m_Signals.OpenPopupCount() > 0; }

void cAcknowledgement::AcknowledgeAlarm(const cAlarmListRecord* record,
                                        cOrvaneRecieverAlarm* alarm) {
  if (alarm == nullptr && record != nullptr) alarm = record->m_Alarm.get();
  if (alarm == nullptr) return;
  ApplySoundRule();
  if (alarm->m_Observed == 0) {
    m_Log.WriteLog(m_Texts.GetText(TextId::kAcknowledged) + " " + alarm->SysLogText());
    alarm->m_Observed = -1;
    m_List.ShowAlarmInList(*alarm);
    // An alarm that has left the store (a popup may still show it) has no
    // file any more; writing one would bring it back at the next start.
    if (m_Store.Contains(*alarm)) m_Store.SaveAlarmFile(*alarm);
  }
  m_List.SetListChanged();
}

void cAcknowledgement::AcknowledgeAll() {
  // In the order the operator sees the rows, taken once: acknowledging
  // removes no record, though it may change the order of a later sort. The
  // files are flushed to the disk once for all instead of once each.
  m_Store.BeginSaveBatch();
  for (const cAlarmListRecord* record : m_List.RecordsInDisplayOrder()) {
    if (record != nullptr && record->m_Alarm && record->m_Alarm->m_Observed == 0) {
      AcknowledgeAlarm(record, nullptr);
    }
  }
  m_Store.EndSaveBatch();
  ApplySoundRule();
}

void cAcknowledgement::AcknowledgeAllAndCloseAllPopups() {
  AcknowledgeAll();
  m_Signals.CloseAllPopups();
  ApplySoundRule();
}

cAlarmListEvents::cAlarmListEvents(cAlarmList& list, cAcknowledgement& ack, cIniFile& ini,
                                   const bool& startupFlag)
    : m_List(list), m_Ack(ack), m_Ini(ini), m_StartupFlag(startupFlag) {}

void cAlarmListEvents::RowDoubleClicked(int row) {
  const cAlarmListRecord* record = m_List.RecordAt(row);
  if (record != nullptr) m_Ack.AcknowledgeAlarm(record, nullptr);
}

void cAlarmListEvents::KeyPressed(int keyCode, int shiftState) {
  if (keyCode == kKeyEscape) {
    m_List.ClearSelection();
  } else if (keyCode == kKeyF9) {
    m_Ack.AcknowledgeAll();
  } else if (shiftState == kShiftCtrl && keyCode == kKeyA) {
    m_List.SelectAll();
  } else if (shiftState == kShiftCtrl && keyCode == kKeyC) {
    m_List.CopySelectedRows();
  }
}

void cAlarmListEvents::FocusLost() { m_List.ClearSelection(); }

void cAlarmListEvents::ColumnWidthChanged(int column, int width) {
  const auto& columns = m_List.Columns();
  if (column < 0 || static_cast<size_t>(column) >= columns.size()) return;
  m_List.SetColumnWidth(column, width);
  if (m_StartupFlag || !m_ColumnWidthStore) return;
  m_Ini.WriteIniString("ColumnWidth", columns[static_cast<size_t>(column)].m_Key,
                       std::to_string(width));
}

}  // namespace orv
