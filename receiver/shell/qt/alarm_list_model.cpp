/*
 * Shows the records of a cAlarmList as table rows, filtered and in display order. The model holds
 * its own shared references in m_Rows, so the list can change first and the view later: the
 * ListRow methods gather changes, and ApplyPendingChanges carries them out as resort, removals,
 * insertions. While a filter is on, m_ShownSet knows the records shown, and m_AllRows may hold
 * every record in display order, so that a wider filter needs no sort. Whatever makes that order
 * out of date must clear m_AllRows.
 */
#include "shell/qt/alarm_list_model.h"

#include <QBrush>
#include <algorithm>

#include "alarm/received_alarm.h"
#include "shell/qt/artwork.h"
#include "shell/qt/qt_text.h"
#include "store/category_setting.h"

namespace orv {
namespace {

Qt::Alignment ToQt(ColumnAlignment alignment) {
  return alignment == ColumnAlignment::kCenter ? Qt::AlignCenter
                                               : (Qt::AlignLeft | Qt::AlignVCenter);
}

}  // namespace

cAlarmListModel::cAlarmListModel(cAlarmList& list, QObject* parent)
    : QAbstractTableModel(parent), m_List(list) {
  m_Order.m_ListDescending = list.SortDescending();
}

// The pending marks sit on the records, which can outlive the model; a mark left behind would
// point to a destroyed model.
cAlarmListModel::~cAlarmListModel() { ClearPendingInserts(); }

int cAlarmListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_Rows.size());
}

int cAlarmListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_Columns.size());
}

const cAlarmListRecord* cAlarmListModel::RecordAtRow(int row) const {
  if (row < 0 || row >= static_cast<int>(m_Rows.size())) return nullptr;
  return m_Rows[static_cast<size_t>(row)].get();
}

int cAlarmListModel::RowOfRecord(const cAlarmListRecord* record) const {
  // The set answers for hidden records without a search. It is kept only while filtering and is
  // empty otherwise, so it must not be asked then.
  if (m_Filtering && !Shown(record)) return -1;
  return FindDisplayRow(m_Rows, record, m_Order);
}

bool cAlarmListModel::Passes(const cAlarmListRecord& record) const {
  return !m_Filtering || m_Filter.Matches(record, m_List.Columns());
}

bool cAlarmListModel::Shown(const cAlarmListRecord* record) const {
  return m_ShownSet.count(record) > 0;
}

// A row the filter hides also loses its selection in the list, so the operator has no selected
// alarms out of sight. A record that has already left the list has no row there and needs nothing.
void cAlarmListModel::Unselect(const cAlarmListRecord& record) {
  if (!record.m_Selected) return;
  const int row = m_List.RowOf(&record);
  if (row >= 0) m_List.SetRowSelected(row, false);
}

// Model columns count only the visible columns of the list. With list columns 0 to 3 and column 1
// hidden, m_Columns is {0, 2, 3}: model column 1 is list column 2, and ModelColumn(1) gives -1.
int cAlarmListModel::ListColumn(int modelColumn) const {
  if (modelColumn < 0 || modelColumn >= static_cast<int>(m_Columns.size())) return -1;
  return m_Columns[static_cast<size_t>(modelColumn)];
}

int cAlarmListModel::ModelColumn(int listColumn) const {
  const auto it = std::find(m_Columns.begin(), m_Columns.end(), listColumn);
  return it == m_Columns.end() ? -1 : static_cast<int>(it - m_Columns.begin());
}

QVariant cAlarmListModel::data(const QModelIndex& index, int role) const {
  const cAlarmListRecord* record = RecordAtRow(index.row());
  const int listColumn = ListColumn(index.column());
  // A record may have fewer cells than the list has columns; such a cell is simply blank.
  if (!record || listColumn < 0 || static_cast<size_t>(listColumn) >= record->m_Cells.size())
    return {};
  const cAlarmListCell& cell = record->m_Cells[static_cast<size_t>(listColumn)];
  switch (role) {
    case Qt::DisplayRole:
      return ToQString(cell.DisplayText());
    case Qt::DecorationRole:
      if (cell.m_Picture >= 0) return art::ListPicture(cell.m_Picture);
      return {};
    case Qt::ForegroundRole:
      if (cell.m_HasColors) return QBrush(ColourToQColor(cell.m_ForeColor));
      return {};
    case Qt::BackgroundRole:
      if (cell.m_HasColors) return QBrush(ColourToQColor(cell.m_BackColor));
      return {};
    case Qt::TextAlignmentRole:
      if (static_cast<size_t>(listColumn) >= m_List.Columns().size()) return {};
      return QVariant::fromValue(
          ToQt(m_List.Columns()[static_cast<size_t>(listColumn)].m_Alignment));
    case Qt::FontRole: {
      // Bold and italic follow the alarm's category and status.
      const cRowFont listFont = m_List.ListFont();
      bool bold = listFont.m_Bold;
      bool italic = listFont.m_Italic;
      if (record->m_Alarm && record->m_Alarm->m_CategorySpecificSetting) {
        const cCategorySpecificSetting& setting = *record->m_Alarm->m_CategorySpecificSetting;
        const int16_t status = record->m_Alarm->m_Alarm.m_Status;
        // The category's setting wins only where it gives a value for this status; otherwise the
        // list's font decides.
        if (auto b = setting.GetFontBold(status)) bold = *b != 0;
        if (auto i = setting.GetFontItalic(status)) italic = *i != 0;
      }
      // Bit 0 is bold and bit 1 italic, the order in which SetFonts fills the array: bold italic
      // is 1 + 2 = 3.
      return m_Fonts[(bold ? 1 : 0) + (italic ? 2 : 0)];
    }
    default:
      return {};
  }
}

QVariant cAlarmListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  const int listColumn = ListColumn(section);
  if (orientation != Qt::Horizontal || listColumn < 0) return {};
  const cAlarmListColumn& column = m_List.Columns()[static_cast<size_t>(listColumn)];
  if (role == Qt::DisplayRole) return ToQString(column.m_HeaderText);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(ToQt(column.m_HeaderAlignment));
  return {};
}

void cAlarmListModel::sort(int column, Qt::SortOrder order) {
  const int listColumn = ListColumn(column);
  // The operator's column is kept as a model column here, while m_Order and the list use list
  // columns. A column out of range, such as -1, ends the operator's sort and leaves the list's own
  // order.
  m_UserSortColumn = listColumn < 0 ? -1 : column;
  m_UserSortOrder = order;
  m_Order.m_Column = listColumn;
  m_Order.m_Kind = listColumn < 0 ? ColumnKind::kStateIcon
                                  : m_List.Columns()[static_cast<size_t>(listColumn)].m_Kind;
  m_Order.m_ColumnDescending = order == Qt::DescendingOrder;
  // The list keeps the operator's order too: acknowledging all and copying
  // follow it.
  m_List.SetUserSort(listColumn, order == Qt::DescendingOrder);
  // Rows still to come are placed by the new order when they are applied.
  Resort();
}

void cAlarmListModel::RebuildColumns() {
  beginResetModel();
  m_Columns.clear();
  const auto& columns = m_List.Columns();
  for (size_t i = 0; i < columns.size(); ++i)
    if (!columns[i].m_Hidden) m_Columns.push_back(static_cast<int>(i));
  // The operator's sort is dropped, because its model column number may now belong to another
  // column or to none.
  m_UserSortColumn = -1;
  m_List.SetUserSort(-1, false);
  m_Order = cDisplayOrder{};
  m_Order.m_ListDescending = m_List.SortDescending();
  RebuildRows();
  endResetModel();
  emit RowsApplied();
}

// Reads the rows afresh from the list. It sends no signals itself, so the caller must have a model
// reset open. Rows that fail the filter lose their selection.
void cAlarmListModel::RebuildRows() {
  m_AllRows.clear();
  const int count = m_List.RowCount();
  m_Rows.clear();
  m_Rows.reserve(static_cast<size_t>(count));
  for (int row = 0; row < count; ++row) {
    RecordRef record = m_List.SharedRecordAt(row);
    if (!record) continue;
    if (Passes(*record))
      m_Rows.push_back(std::move(record));
    else if (record->m_Selected)
      m_List.SetRowSelected(row, false);
  }
  // Without an operator's column the rows are taken in the order the list has them.
  if (m_Order.m_Column >= 0) SortForDisplay(m_Rows, m_Order);
  m_ShownSet.clear();
  if (m_Filtering) {
    m_ShownSet.reserve(m_Rows.size());
    // The set holds bare pointers; they stay valid because m_Rows keeps a reference to each of
    // these records.
    for (const RecordRef& record : m_Rows) m_ShownSet.insert(record.get());
  }
  // The rows just read already include the gathered changes, and applying those again would insert
  // rows twice.
  ClearPendingInserts();
  m_PendingRemovals.clear();
  m_PendingHides.clear();
  m_ResortDue = false;
}

// The mark on the record tells without a search whether its insertion is still to come.
// m_PendingInsertCount counts the marks, not the entries of m_PendingInserts.
void cAlarmListModel::MarkInsertPending(const cAlarmListRecord& record) {
  if (InsertPending(&record)) return;
  record.m_InsertPendingIn = this;
  ++m_PendingInsertCount;
}

// Takes back only the mark and the count. The entry stays in m_PendingInserts, and whoever walks
// that list must skip entries without a mark.
bool cAlarmListModel::CancelInsertPending(const cAlarmListRecord& record) {
  if (!InsertPending(&record)) return false;
  record.m_InsertPendingIn = nullptr;
  --m_PendingInsertCount;
  return true;
}

void cAlarmListModel::ClearPendingInserts() {
  for (const RecordRef& record : m_PendingInserts)
    if (InsertPending(record.get())) record->m_InsertPendingIn = nullptr;
  m_PendingInserts.clear();
  m_PendingInsertCount = 0;
}

void cAlarmListModel::SetFilter(const cAlarmFilter& filter) {
  // The rows shown must be exactly those that pass the old filter.
  ApplyPendingChanges();
  // Must be asked before m_Filter is overwritten. Typing "ab" and then "abc" is the usual
  // narrowing; deleting the "c" again is the wider case, which m_AllRows serves.
  const bool narrower = filter.Narrows(m_Filter);
  const bool wasFiltering = m_Filtering;
  m_Filter = filter;
  m_Filtering = !m_Filter.IsEmpty();
  beginResetModel();
  if (!wasFiltering && m_Filtering) m_AllRows = m_Rows;  // every record, in order
  if (!narrower && !m_AllRows.empty()) {
    // A wider filter while nothing came, went or moved since every record
    // was last in order: match them again, no sort.
    ShowPassing();
  } else if (narrower) {
    // Typing on narrows the rows shown: they are in display order already,
    // and only they need to be matched again.
    std::vector<RecordRef> kept;
    kept.reserve(m_Rows.size());
    for (RecordRef& record : m_Rows) {
      if (Passes(*record)) {
        kept.push_back(std::move(record));
        continue;
      }
      Unselect(*record);
      // Erased while the old row still holds its reference. When filtering has only just begun the
      // set is still empty and is filled below.
      if (wasFiltering) m_ShownSet.erase(record.get());
    }
    m_Rows = std::move(kept);
    if (!wasFiltering && m_Filtering) {
      m_ShownSet.reserve(m_Rows.size());
      for (const RecordRef& record : m_Rows) m_ShownSet.insert(record.get());
    }
    if (!m_Filtering) m_ShownSet.clear();
  } else {
    // Every record of the list in order, kept for the next wider filter.
    const cAlarmFilter chosen = m_Filter;
    // With the filter off, RebuildRows takes in every record and leaves the selection alone;
    // ShowPassing then unselects just the rows that the chosen filter hides.
    m_Filter = cAlarmFilter{};
    m_Filtering = false;
    RebuildRows();
    m_Filter = chosen;
    m_Filtering = !m_Filter.IsEmpty();
    if (m_Filtering) {
      m_AllRows = std::move(m_Rows);
      ShowPassing();
    }
  }
  // Without a filter m_Rows itself is every record in order, so a second copy would only keep
  // references alive.
  if (!m_Filtering) m_AllRows.clear();
  endResetModel();
  emit RowsApplied();
}

// m_AllRows is in display order, so the rows that pass come out sorted. The references are copied,
// not moved, because the next wider filter needs m_AllRows again. The caller must have a model
// reset open.
void cAlarmListModel::ShowPassing() {
  m_Rows.clear();
  m_ShownSet.clear();
  for (const RecordRef& record : m_AllRows) {
    if (Passes(*record))
      m_Rows.push_back(record);
    else
      Unselect(*record);
  }
  if (!m_Filtering) return;
  m_ShownSet.reserve(m_Rows.size());
  for (const RecordRef& record : m_Rows) m_ShownSet.insert(record.get());
}

// Brackets a change of the whole list. Each call needs its EndExternalReset, which reads the rows
// again and discards gathered changes.
void cAlarmListModel::BeginExternalReset() { beginResetModel(); }

void cAlarmListModel::EndExternalReset() {
  // Must come before RebuildRows, which sorts by m_Order when the operator has chosen a column.
  m_Order.m_ListDescending = m_List.SortDescending();
  RebuildRows();
  endResetModel();
  emit RowsApplied();
}

// Called once the rows are in the list, since the records are fetched by row. The view learns of
// them at the next apply, and the filter is tested there too.
void cAlarmListModel::ListRowsInserted(int first, int last) {
  for (int row = first; row <= last; ++row) {
    if (RecordRef record = m_List.SharedRecordAt(row)) {
      MarkInsertPending(*record);
      m_PendingInserts.push_back(std::move(record));
    }
  }
}

// Must be called while the rows are still in the list. The gathered reference keeps a record alive
// for as long as the view still shows its row.
void cAlarmListModel::ListRowsAboutToBeRemoved(int first, int last) {
  for (int row = first; row <= last; ++row) {
    RecordRef record = m_List.SharedRecordAt(row);
    if (!record) continue;
    // A row that was never shown is simply not shown.
    if (CancelInsertPending(*record)) continue;
    m_PendingRemovals.push_back(std::move(record));
  }
  // In a flood, many rows come and go between two applies: the cancelled
  // ones leave the gathered list now and then, so that it holds their
  // alarms no longer than it must: at most twice the rows still to show,
  // and kCancelledSlack more.
  if (m_PendingInserts.size() >= 2 * m_PendingInsertCount + kCancelledSlack) {
    m_PendingInserts.erase(
        std::remove_if(m_PendingInserts.begin(), m_PendingInserts.end(),
                       [this](const RecordRef& record) { return !InsertPending(record.get()); }),
        m_PendingInserts.end());
  }
}

void cAlarmListModel::ListRowChanged(int listRow) {
  // A hidden row's sorted value may have changed: the order kept of every
  // record no longer holds.
  if (m_Order.m_Column >= 0) m_AllRows.clear();
  const cAlarmListRecord* record = m_List.RecordAt(listRow);
  // A row whose insertion is pending needs no signal: its values are read when it is inserted.
  // Without visible columns there is no cell to report.
  if (record == nullptr || InsertPending(record) || m_Columns.empty()) return;
  const int row = RowOfRecord(record);
  if (m_Filtering) {
    // Acknowledged, gone inactive or back: the row may now pass the filter
    // or fail it, and comes or goes with the next apply.
    const bool passes = Passes(*record);
    if (row < 0) {
      if (passes) {
        RecordRef ref = m_List.SharedRecordAt(listRow);
        // For the view this is an insertion like that of a new alarm, although the list has had
        // the record all along.
        MarkInsertPending(*ref);
        m_PendingInserts.push_back(std::move(ref));
      }
      return;
    }
    // The row stays in view until the next apply. Several changes may gather the same record more
    // than once; ApplyRemovals drops the duplicates.
    if (!passes) m_PendingHides.push_back(m_List.SharedRecordAt(listRow));
  }
  if (row < 0) return;
  // A changed value of the sorted column may move the row.
  if (m_Order.m_Column >= 0 && !InDisplayPlace(m_Rows, static_cast<size_t>(row), m_Order))
    m_ResortDue = true;
  // The whole row is reported, because a change of status can alter the font of each cell and not
  // just one value.
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool cAlarmListModel::HasPendingChanges() const {
  // Asks the count and not m_PendingInserts, which may hold nothing but cancelled entries.
  return m_ResortDue || !m_PendingRemovals.empty() || m_PendingInsertCount > 0 ||
         !m_PendingHides.empty();
}

void cAlarmListModel::ApplyPendingChanges() {
  // The sort comes first: removals look up rows by m_Order and insertions look for their places by
  // it, and both rely on m_Rows being in that order.
  if (m_ResortDue) Resort();
  ApplyRemovals();
  ApplyInsertions();
  emit RowsApplied();
}

void cAlarmListModel::ApplyRemovals() {
  // A removed record left in m_AllRows would come back with the next wider filter. Rows that are
  // merely hidden stay in it, as their records are still in the list.
  if (!m_PendingRemovals.empty()) m_AllRows.clear();
  if (m_PendingRemovals.empty() && m_PendingHides.empty()) return;
  std::vector<int> rows;
  rows.reserve(m_PendingRemovals.size() + m_PendingHides.size());
  for (const RecordRef& record : m_PendingRemovals) {
    const int row = RowOfRecord(record.get());
    // A removed record that the filter was hiding has no row here.
    if (row >= 0) rows.push_back(row);
  }
  for (const RecordRef& record : m_PendingHides) {
    // It may pass again since.
    if (Passes(*record)) continue;
    const int row = RowOfRecord(record.get());
    if (row < 0) continue;
    rows.push_back(row);
    Unselect(*record);
  }
  m_PendingHides.clear();
  // Must follow the lookups above, since RowOfRecord asks the set, and precede the moves below,
  // since the row numbers refer to m_Rows as it is now.
  if (m_Filtering)
    for (int row : rows) m_ShownSet.erase(m_Rows[static_cast<size_t>(row)].get());
  // Highest row first, so that taking rows away leaves the numbers still to come valid. A record
  // both hidden and removed appears twice and is reduced to one.
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // Rows 9, 8, 7, 3, 2 are two runs, 9 to 7 and 3 to 2.
  size_t runs = 0;
  for (size_t i = 0; i < rows.size(); ++i)
    if (i == 0 || rows[i] != rows[i - 1] - 1) ++runs;
  if (runs > kMaxRuns) {
    // Rows scattered over a sorted list: one layout change moves them to
    // the bottom, one removal takes them away, instead of a removal per run.
    std::vector<char> removed(m_Rows.size(), 0);
    for (int row : rows) removed[static_cast<size_t>(row)] = 1;
    // Maps each old row to its new one. Of five rows with 1 and 3 removed, the order becomes 0, 2,
    // 4, 1, 3, so target is {0, 3, 1, 4, 2} and kept is 3.
    std::vector<int> target(m_Rows.size());
    std::vector<RecordRef> reordered;
    reordered.reserve(m_Rows.size());
    for (size_t i = 0; i < m_Rows.size(); ++i)
      if (!removed[i]) {
        target[i] = static_cast<int>(reordered.size());
        reordered.push_back(std::move(m_Rows[i]));
      }
    const int kept = static_cast<int>(reordered.size());
    for (size_t i = 0; i < m_Rows.size(); ++i)
      if (removed[i]) {
        target[i] = static_cast<int>(reordered.size());
        reordered.push_back(std::move(m_Rows[i]));
      }
    MoveRows(std::move(reordered), target);
    // MoveRows has given m_Rows its full length back, so the rows to go are exactly those from
    // kept to the last.
    beginRemoveRows(QModelIndex(), kept, rowCount() - 1);
    m_Rows.resize(static_cast<size_t>(kept));
    endRemoveRows();
    m_PendingRemovals.clear();
    return;
  }
  // From the bottom up, in runs of neighbouring rows: the pushed-out oldest
  // alarms are one run.
  size_t i = 0;
  while (i < rows.size()) {
    const int last = rows[i];
    int first = last;
    size_t j = i + 1;
    while (j < rows.size() && rows[j] == first - 1) first = rows[j++];
    beginRemoveRows(QModelIndex(), first, last);
    m_Rows.erase(m_Rows.begin() + first, m_Rows.begin() + last + 1);
    endRemoveRows();
    i = j;
  }
  // The records go only now, once no row shows them.
  m_PendingRemovals.clear();
}

// Puts the rows in a new order, where target[old row] is the new row. Persistent indexes, which
// views use for selection and current cell, are moved along with their records; otherwise they
// would stay on the row number and point to another alarm.
void cAlarmListModel::MoveRows(std::vector<RecordRef> reordered, const std::vector<int>& target) {
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Read after layoutAboutToBeChanged, because views may create persistent indexes in answer to
  // that signal.
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& old : before) {
    const int row = old.row();
    after.push_back(row >= 0 && static_cast<size_t>(row) < target.size()
                        ? createIndex(target[static_cast<size_t>(row)], old.column())
                        : QModelIndex());
  }
  m_Rows = std::move(reordered);
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void cAlarmListModel::ApplyInsertions() {
  // m_AllRows lacks the new records, and a later wider filter would miss them.
  if (!m_PendingInserts.empty()) m_AllRows.clear();
  if (m_PendingInserts.empty()) return;
  std::vector<RecordRef> inserts;
  inserts.reserve(m_PendingInsertCount);
  for (RecordRef& record : m_PendingInserts) {
    // Taking the mark also guards against doubles: a record inserted, removed and inserted again
    // has two entries but one mark, so the second entry is skipped.
    if (!CancelInsertPending(*record)) continue;
    // The record may have changed since it was gathered, so the filter is asked now. A record that
    // already has a row must not get another.
    if (m_Filtering && (!Passes(*record) || Shown(record.get()))) continue;
    inserts.push_back(std::move(record));
  }
  m_PendingInserts.clear();
  m_PendingInsertCount = 0;
  if (inserts.empty()) return;
  if (m_Filtering)
    for (const RecordRef& record : inserts) m_ShownSet.insert(record.get());
  SortForDisplay(inserts, m_Order);
  // Runs of new rows that go to the same place: new alarms in the list's
  // order are one run at the end (or the top).
  std::vector<size_t> runStarts;
  // Counts the runs without inserting anything. With rows 10, 20, 30 and new rows 12, 14, 25, the
  // first two go before 20 and 25 goes before 30: two runs. Once pos is the end, the remaining
  // rows belong to the same run.
  for (size_t i = 0, pos = 0; i < inserts.size(); ++i) {
    if (i == 0 || (pos < m_Rows.size() && !DisplayLess(*inserts[i], *m_Rows[pos], m_Order))) {
      pos = DisplayInsertPosition(m_Rows, *inserts[i], m_Order);
      runStarts.push_back(i);
    }
  }
  if (runStarts.size() > kMaxRuns) {
    // Scattered over a sorted list: one insertion at the bottom, then one
    // layout change merges the new rows into their places.
    const size_t old = m_Rows.size();
    beginInsertRows(QModelIndex(), static_cast<int>(old),
                    static_cast<int>(old + inserts.size()) - 1);
    for (RecordRef& record : inserts) m_Rows.push_back(std::move(record));
    endInsertRows();
    std::vector<int> target(m_Rows.size());
    std::vector<RecordRef> merged;
    merged.reserve(m_Rows.size());
    // Merges two sorted stretches: a walks the old rows, b the new ones behind them. Old rows 10,
    // 30 and new row 20 stand as 10, 30, 20 and give target {0, 2, 1}. A row already moved out is
    // not compared again, since its counter has passed it.
    size_t a = 0, b = old;
    while (a < old || b < m_Rows.size()) {
      const bool takeOld =
          b == m_Rows.size() || (a < old && DisplayLess(*m_Rows[a], *m_Rows[b], m_Order));
      const size_t from = takeOld ? a++ : b++;
      target[from] = static_cast<int>(merged.size());
      merged.push_back(std::move(m_Rows[from]));
    }
    MoveRows(std::move(merged), target);
    return;
  }
  size_t i = 0;
  while (i < inserts.size()) {
    // Searched again for each run, because the runs inserted before it have shifted the rows.
    const size_t pos = DisplayInsertPosition(m_Rows, *inserts[i], m_Order);
    size_t j = i + 1;
    while (j < inserts.size() &&
           (pos == m_Rows.size() || DisplayLess(*inserts[j], *m_Rows[pos], m_Order)))
      ++j;
    const int first = static_cast<int>(pos);
    // The view must be told the range before m_Rows changes; j - i rows start at first.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(j - i) - 1);
    m_Rows.insert(m_Rows.begin() + static_cast<std::ptrdiff_t>(pos),
                  std::make_move_iterator(inserts.begin() + static_cast<std::ptrdiff_t>(i)),
                  std::make_move_iterator(inserts.begin() + static_cast<std::ptrdiff_t>(j)));
    endInsertRows();
    i = j;
  }
}

// Sorts m_Rows in place. No map from old to new rows exists here, so it notes the record behind
// each persistent index before the sort and looks up that record's row afterwards.
void cAlarmListModel::Resort() {
  // The order kept in m_AllRows is the one now being replaced.
  m_AllRows.clear();
  m_ResortDue = false;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList before = persistentIndexList();
  std::vector<const cAlarmListRecord*> records;
  records.reserve(static_cast<size_t>(before.size()));
  for (const QModelIndex& index : before) records.push_back(RecordAtRow(index.row()));
  SortForDisplay(m_Rows, m_Order);
  QModelIndexList after;
  after.reserve(before.size());
  for (qsizetype i = 0; i < before.size(); ++i) {
    const int row = RowOfRecord(records[static_cast<size_t>(i)]);
    after.push_back(row < 0 ? QModelIndex() : index(row, before[i].column()));
  }
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Prepares the four combinations of bold and italic, so that data() picks a font by index instead
// of building one for each cell. Bold and italic of the base font are overwritten.
void cAlarmListModel::SetFonts(const QFont& base) {
  for (int i = 0; i < 4; ++i) {
    m_Fonts[i] = base;
    m_Fonts[i].setBold(i & 1);
    m_Fonts[i].setItalic(i & 2);
  }
}

}  // namespace orv
