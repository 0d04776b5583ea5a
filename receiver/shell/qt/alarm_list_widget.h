#pragma once

#include <QElapsedTimer>
#include <QFont>
#include <QTableView>
#include <QTimer>
#include <memory>

#include "shell/qt/alarm_list_model.h"
#include "store/alarm_list.h"
#include "store/alarm_list_view.h"

namespace orv {

class cAlarmListEvents;

// The alarm list on screen (ListView_Alarms): a table over cAlarmListModel
// that implements the list's view port and forwards the operator's keys,
// double clicks, focus loss and column resizes to the list's events.
//
// Row changes reach the screen in batches: the first change after a calm
// spell is applied at once (on the next pass of the event loop), later ones
// at most every kApplyIntervalMs, so that a flood of alarms costs one
// update of the view per interval, not one per alarm.
class cAlarmListWidget final : public QTableView, public AlarmListView {
  Q_OBJECT

 public:
  // Registers itself as the list's view. The list must outlive the widget,
  // or be given another view before the widget goes.
  explicit cAlarmListWidget(cAlarmList& list, QWidget* parent = nullptr);

  void SetEvents(cAlarmListEvents* events) { m_Events = events; }
  cAlarmListModel* Model() const { return m_Model; }

  static constexpr int kApplyIntervalMs = 500;

  // Shows only the rows that pass filter, at once. Ctrl+A then selects the
  // rows shown; F9 and Shift+F9 still acknowledge every alarm.
  void SetFilter(const cAlarmFilter& filter);

  // Applies gathered row changes now instead of at the next period.
  void ApplyPendingChanges();

  // AlarmListView
  void ColumnsChanged() override;
  void BeginResetRows() override;
  void EndResetRows() override;
  void BeginInsertRows(int first, int last) override;
  void EndInsertRows() override;
  void BeginRemoveRows(int first, int last) override;
  void EndRemoveRows() override;
  void RowsChanged(int first, int last) override;
  void SelectionChanged() override;
  void ScrollToRow(int row) override;
  void SetListVisible(bool visible) override;
  void SetClipboardText(const std::string& text) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

 private:
  void ApplyFonts();
  void ScheduleApply();
  void ApplyListSelection();
  int ListRowOfModelRow(int row) const;
  void OnHeaderClicked(int section);
  void OnSectionResized(int section, int oldSize, int newSize);

  cAlarmList& m_List;
  cAlarmListModel* m_Model;
  cAlarmListEvents* m_Events = nullptr;
  QTimer m_ApplyTimer;
  QElapsedTimer m_SinceApply;
  std::shared_ptr<const cAlarmListRecord> m_ScrollTarget;
  int m_InsertFirst = 0;
  int m_InsertLast = -1;
  bool m_SyncingSelection = false;
  bool m_ApplyingColumns = false;
  int m_ExternalResetDepth = 0;
  cRowFont m_AppliedListFont{};
};

// Windows virtual-key code and shift state (1 Shift, 2 Ctrl, 4 Alt) of a Qt
// key event; code 0 for keys without one.
int VirtualKeyCode(const QKeyEvent* event);
int ShiftState(const QKeyEvent* event);

}  // namespace orv
