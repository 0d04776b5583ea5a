#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <memory>
#include <unordered_set>
#include <vector>

#include "store/alarm_filter.h"
#include "store/alarm_list.h"
#include "store/alarm_list_order.h"

namespace orv {

// The table model over the alarm list's records, kept in step with the list
// by row signals: new and removed rows are gathered as the list reports them
// and applied together (ApplyPendingChanges) as row insertions and removals,
// never as a reset, so that the selection, the current row and the scroll
// position stay where they are. Until then the model keeps showing the rows
// it has, with their content: a removed record stays alive while the model
// still shows it. The cost of a change does not depend on the number of rows
// (binary searches over the display order).
//
// An operator's filter leaves the rows that do not pass it out of the model
// (the list keeps them). Rows whose change makes them pass or fail it come
// and go with the other gathered changes.
class cAlarmListModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit cAlarmListModel(cAlarmList& list, QObject* parent = nullptr);
  // Takes its marks off the records, which may outlive it.
  ~cAlarmListModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // The operator's sort of a model column; the rows move (a layout change),
  // the selection and current row go with them.
  void sort(int column, Qt::SortOrder order) override;

  // The record shown in a row, or null. It may have left the list since the
  // last apply.
  const cAlarmListRecord* RecordAtRow(int row) const;
  // The model row of a record, or -1.
  int RowOfRecord(const cAlarmListRecord* record) const;
  // The position in the list's Columns() of a model column, and back.
  int ListColumn(int modelColumn) const;
  int ModelColumn(int listColumn) const;

  // The operator's sort column (model column) or -1 for the list's order.
  int UserSortColumn() const { return m_UserSortColumn; }
  Qt::SortOrder UserSortOrder() const { return m_UserSortOrder; }

  // --- From the list (list row numbers) ------------------------------------
  // Columns were rebuilt: a reset, and the operator's sort is dropped.
  void RebuildColumns();
  void ListRowsInserted(int first, int last);
  // Before the list removes the rows.
  void ListRowsAboutToBeRemoved(int first, int last);
  // The cells of a list row changed.
  void ListRowChanged(int listRow);
  // The list replaces every row (loading, removing all).
  void BeginExternalReset();
  void EndExternalReset();

  bool HasPendingChanges() const;
  // Applies the gathered insertions and removals (and a re-sort after a
  // change of a sorted value) through the model's row signals.
  void ApplyPendingChanges();

  void SetFonts(const QFont& base);

  // Shows only the records that pass filter, at once (a reset of the model).
  // Records that leave the view lose their selection mark, so that neither
  // copying nor acknowledging the selection reaches a row not shown.
  void SetFilter(const cAlarmFilter& filter);
  const cAlarmFilter& Filter() const { return m_Filter; }
  bool Filtering() const { return m_Filtering; }
  // Rows shown, and records in the list.
  int ShownCount() const { return static_cast<int>(m_Rows.size()); }
  int TotalCount() const { return m_List.RowCount(); }

 signals:
  // The number of rows shown may have changed (rows applied, a reset).
  void RowsApplied();

 private:
  using RecordRef = std::shared_ptr<const cAlarmListRecord>;
  // More runs of neighbouring rows than this in one apply (rows scattered
  // over a list sorted by a column) go by one layout change instead.
  static constexpr size_t kMaxRuns = 8;
  // Cancelled insertions (rows gone before they were shown) kept in
  // m_PendingInserts beyond twice the live ones before they are dropped.
  static constexpr size_t kCancelledSlack = 64;

  void RebuildRows();
  bool Passes(const cAlarmListRecord& record) const;
  bool Shown(const cAlarmListRecord* record) const;
  void Unselect(const cAlarmListRecord& record);
  // Shows the records of m_AllRows that pass the filter.
  void ShowPassing();
  void Resort();
  bool InsertPending(const cAlarmListRecord* record) const {
    return record->m_InsertPendingIn == this;
  }
  void MarkInsertPending(const cAlarmListRecord& record);
  // False when the record was not pending.
  bool CancelInsertPending(const cAlarmListRecord& record);
  void ClearPendingInserts();
  void ApplyRemovals();
  void ApplyInsertions();
  // Puts the rows into a new order (a layout change); target gives the new
  // row of every old row.
  void MoveRows(std::vector<RecordRef> reordered, const std::vector<int>& target);

  cAlarmList& m_List;
  std::vector<int> m_Columns;  // list column of each model column
  cDisplayOrder m_Order;
  int m_UserSortColumn = -1;
  Qt::SortOrder m_UserSortOrder = Qt::AscendingOrder;
  std::vector<RecordRef> m_Rows;  // display order
  std::vector<RecordRef> m_PendingInserts;
  // The records of m_PendingInserts not yet cancelled carry this model in
  // their m_InsertPendingIn; this many of them.
  size_t m_PendingInsertCount = 0;
  std::vector<RecordRef> m_PendingRemovals;
  bool m_ResortDue = false;
  cAlarmFilter m_Filter;
  bool m_Filtering = false;  // !m_Filter.IsEmpty()
  // While filtering: the records in m_Rows, so that a record not shown is
  // known at once instead of by a walk over every row.
  std::unordered_set<const cAlarmListRecord*> m_ShownSet;
  // Shown records that no longer pass the filter.
  std::vector<RecordRef> m_PendingHides;
  // Every record of the list in display order, as of the last filter change
  // that needed it, so that erasing a typed letter need not sort the list
  // again; empty once rows come, go or move.
  std::vector<RecordRef> m_AllRows;
  QFont m_Fonts[4];  // plain, bold, italic, bold italic
};

}  // namespace orv
