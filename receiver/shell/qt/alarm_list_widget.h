#pragma once

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QFont>
#include <QTableView>
#include <QTimer>
#include <unordered_set>
#include <vector>

#include "store/alarm_filter.h"
#include "store/alarm_list.h"
#include "store/alarm_list_view.h"

namespace orv {

class cAlarmListEvents;

// The table model over the alarm list's records. It shows a snapshot of the
// records' order, taken at each reset; cell contents are read live from the
// records. New rows therefore appear at the next reset, which is never done
// per alarm: changes are gathered and the model is reset at most every
// kResetIntervalMs (the play timer's period), so that an alarm flood into a
// list of 100,000 rows costs one reset per period, not one per alarm.
class cAlarmListModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kResetIntervalMs = 500;

  explicit cAlarmListModel(cAlarmList& list, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void sort(int column, Qt::SortOrder order) override;

  // The record shown in a row of the snapshot; null for a row whose record
  // has been removed since the last reset.
  const cAlarmListRecord* RecordAtRow(int row) const;
  // The snapshot row of a record, or -1.
  int RowOfRecord(const cAlarmListRecord* record) const;
  // The position in the list's Columns() of a model column.
  int ListColumn(int modelColumn) const;
  int ModelColumn(int listColumn) const;

  // Columns were rebuilt by the list.
  void RebuildColumns();
  // Rows were added or removed: a reset is due. Removed records are marked
  // at once (they are about to be deleted).
  void RowsWillBeRemoved(int first, int last);
  void MarkStale();
  bool IsStale() const { return m_Stale; }
  // Rebuilds the snapshot now (a model reset). Also used for the list's own
  // resets (loading, removing every record).
  void ResetNow();
  void BeginExternalReset();
  void EndExternalReset();
  // Repaints every row (cell contents changed).
  void RepaintAll();

  // The user's sort column (model column) or -1 for the list's own order.
  int UserSortColumn() const { return m_SortColumn; }
  Qt::SortOrder UserSortOrder() const { return m_SortOrder; }

  void SetFonts(const QFont& base);

  // Rows that do not pass the filter are left out of the snapshot (and
  // lose their selection mark); a new filter resets the snapshot at once.
  void SetFilter(const cAlarmFilter& filter);
  const cAlarmFilter& Filter() const { return m_Filter; }
  // Rows shown by the last snapshot, and records in the list now.
  int ShownCount() const { return static_cast<int>(m_Rows.size()); }
  int TotalCount() const { return m_List.RowCount(); }

 signals:
  // After every reset of the snapshot.
  void SnapshotRebuilt();

 private:
  void BuildSnapshot();
  const cAlarmListRecord* LiveRecord(int row) const;

  cAlarmList& m_List;
  std::vector<int> m_Columns;  // list column of each model column
  std::vector<const cAlarmListRecord*> m_Rows;
  std::unordered_set<const cAlarmListRecord*> m_Removed;
  bool m_Stale = false;
  int m_SortColumn = -1;
  Qt::SortOrder m_SortOrder = Qt::AscendingOrder;
  QFont m_Fonts[4];  // plain, bold, italic, bold italic
  cAlarmFilter m_Filter;
  bool m_Filtering = false;  // !m_Filter.IsEmpty()
};

// The alarm list on screen (ListView_Alarms): a table over cAlarmListModel
// that implements the list's view port and forwards the operator's keys,
// double clicks, focus loss and column resizes to the list's events.
class cAlarmListWidget final : public QTableView, public AlarmListView {
  Q_OBJECT

 public:
  // Registers itself as the list's view. The list must outlive the widget,
  // or be given another view before the widget goes.
  explicit cAlarmListWidget(cAlarmList& list, QWidget* parent = nullptr);

  void SetEvents(cAlarmListEvents* events) { m_Events = events; }
  cAlarmListModel* Model() const { return m_Model; }

  // Shows only the rows that pass filter. Ctrl+A then selects the rows
  // shown; every other key keeps its meaning.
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
  void ScheduleReset();
  void AfterSnapshot();
  void ApplyListSelection();
  int ListRowOfModelRow(int row) const;
  void OnHeaderClicked(int section);
  void OnSectionResized(int section, int oldSize, int newSize);

  cAlarmList& m_List;
  cAlarmListModel* m_Model;
  cAlarmListEvents* m_Events = nullptr;
  QTimer m_ResetTimer;
  QElapsedTimer m_SinceReset;
  const cAlarmListRecord* m_ScrollTarget = nullptr;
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
