/*
 * Shows the alarm list in a Qt table and carries changes both ways between the list, the model and
 * the view. Row notices from the list go to the model, which gathers them, and a single-shot timer
 * applies them in batches, followed by a waiting scroll. Between BeginResetRows and EndResetRows
 * row notices are dropped, because the model is then renewed as a whole. The selection is held as
 * marks in the list: the operator's selection is written there and the list's marks are copied
 * back, with m_SyncingSelection breaking the circle.
 */
#include "shell/qt/alarm_list_widget.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

#include "alarm/received_alarm.h"
#include "shell/qt/artwork.h"
#include "shell/qt/cell_tooltip.h"
#include "shell/qt/qt_text.h"
#include "shell/qt/twips.h"
#include "store/acknowledgement.h"
#include "store/category_setting.h"

namespace orv {

cAlarmListWidget::cAlarmListWidget(cAlarmList& list, QWidget* parent)
    : QTableView(parent), m_List(list), m_Model(new cAlarmListModel(list, this)) {
  setObjectName("ListView_Alarms");
  setModel(m_Model);
  new cCutCellToolTip(this);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setIconSize(QSize(16, 16));
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The header's own minimum depends on the style and could hold rows taller than the height
  // computed from the list's font.
  verticalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsMovable(false);
  // Grid grey, selection blue on white text.
  setStyleSheet(QStringLiteral(
      "QTableView { gridline-color: rgb(128,128,128); selection-background-color: rgb(0,0,255);"
      " selection-color: rgb(255,255,255); }"));

  // One shot per batch: ScheduleApply starts it when there is something to apply, so a quiet list
  // causes no timer events.
  m_ApplyTimer.setSingleShot(true);
  connect(&m_ApplyTimer, &QTimer::timeout, this, &cAlarmListWidget::ApplyPendingChanges);
  // ScheduleApply reads this clock, which has no defined reading before it is started.
  m_SinceApply.start();
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
          &cAlarmListWidget::OnHeaderClicked);
  connect(horizontalHeader(), &QHeaderView::sectionResized, this,
          &cAlarmListWidget::OnSectionResized);
  // The view reports a model row, the events expect a list row. A row whose record cannot be found
  // in the list is ignored.
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    const int row = ListRowOfModelRow(index.row());
    if (m_Events && row >= 0) m_Events->RowDoubleClicked(row);
  });

  // From here on the list reports to this widget. The columns it already has are taken up by the
  // direct call below.
  m_List.SetView(this);
  ColumnsChanged();
}

// The model rebuilds its columns first, because the loop below asks it for the sections and their
// list columns. m_ApplyingColumns is set throughout, so that OnSectionResized does not report the
// widths set here as changes by the operator.
void cAlarmListWidget::ColumnsChanged() {
  m_ApplyingColumns = true;
  m_Model->RebuildColumns();
  ApplyFonts();
  verticalHeader()->setDefaultSectionSize(
      std::max(1, RowHeightPixels(m_List.FontSize(), TwipsPerPixelY(this))));

  bool anySortable = false;
  const auto& columns = m_List.Columns();
  for (int section = 0; section < m_Model->columnCount(); ++section) {
    const cAlarmListColumn& column = columns[static_cast<size_t>(m_Model->ListColumn(section))];
    horizontalHeader()->setSectionResizeMode(
        section, column.m_Resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
    // resizeSection ignores a negative size, which would leave the section at its former width; 0
    // is taken instead.
    horizontalHeader()->resizeSection(section, std::max(0, column.m_Width));
    anySortable = anySortable || column.m_Sortable;
  }
  // Qt makes the whole header clickable or none of it, so one sortable column is enough here and
  // OnHeaderClicked checks the clicked column itself. The sort indicator goes because the rebuild
  // dropped the operator's sort.
  horizontalHeader()->setSectionsClickable(anySortable);
  horizontalHeader()->setSortIndicatorShown(false);
  m_ApplyingColumns = false;
}

// Gives the same base font to the view and the model, and notes the bold and italic flags used, so
// that ApplyPendingChanges can tell when they have changed.
void cAlarmListWidget::ApplyFonts() {
  // The list's font flags come from the default category setting, which is
  // read after the columns; they are applied again at every rebuild.
  QFont base(ToQString(m_List.FontName()));
  base.setStyleHint(QFont::SansSerif);
  // Qt refuses a point size of zero or less, so in that case the font keeps its default size.
  if (m_List.FontSize() > 0) base.setPointSizeF(m_List.FontSize());
  base.setBold(m_List.ListFont().m_Bold);
  base.setItalic(m_List.ListFont().m_Italic);
  setFont(base);
  m_Model->SetFonts(base);
  m_AppliedListFont = m_List.ListFont();
}

// Resets may nest; the depth lets just the outermost pair reach the model. Begin, Begin, End, End
// counts 1, 2, 1, 0 and gives one model reset. A waiting batch and scroll are dropped, since they
// concern the rows being replaced.
void cAlarmListWidget::BeginResetRows() {
  if (m_ExternalResetDepth++ == 0) {
    m_ApplyTimer.stop();
    m_ScrollTarget.reset();
    m_Model->BeginExternalReset();
  }
}

// An End without a Begin is ignored, so the depth cannot fall below zero. A model reset empties
// Qt's selection, which is therefore rebuilt from the list's marks.
void cAlarmListWidget::EndResetRows() {
  if (m_ExternalResetDepth > 0 && --m_ExternalResetDepth == 0) {
    m_Model->EndExternalReset();
    ApplyListSelection();
  }
}

// Just notes the range: the new records can be read from the list once they are in it, so the
// model is told in EndInsertRows.
void cAlarmListWidget::BeginInsertRows(int first, int last) {
  m_InsertFirst = first;
  m_InsertLast = last;
}

void cAlarmListWidget::EndInsertRows() {
  if (m_ExternalResetDepth > 0) return;
  m_Model->ListRowsInserted(m_InsertFirst, m_InsertLast);
  ScheduleApply();
}

// Unlike insertions, removals are handed over before they happen, while the row numbers still lead
// to their records. EndRemoveRows then only has to schedule the batch.
void cAlarmListWidget::BeginRemoveRows(int first, int last) {
  if (m_ExternalResetDepth > 0) return;
  m_Model->ListRowsAboutToBeRemoved(first, last);
}

void cAlarmListWidget::EndRemoveRows() {
  if (m_ExternalResetDepth == 0) ScheduleApply();
}

// A range over the whole list counts as a refresh: with 10 rows that is (0, 9). With a single row,
// (0, 0) fails the last > first test and is handled as an ordinary change of that row.
void cAlarmListWidget::RowsChanged(int first, int last) {
  if (m_ExternalResetDepth > 0) return;
  if (first == 0 && last >= m_List.RowCount() - 1 && last > first) {
    // The list's refresh: the cells are current already; what is left are
    // the gathered rows.
    if (m_Model->HasPendingChanges()) ScheduleApply();
    return;
  }
  for (int row = first; row <= last; ++row) m_Model->ListRowChanged(row);
  // A changed cell may alter the row's place in the sort or whether it passes the filter, and that
  // waits for the next batch.
  if (m_Model->HasPendingChanges()) ScheduleApply();
}

void cAlarmListWidget::SetFilter(const cAlarmFilter& filter) {
  // Gathered rows first, so that the current row's record is in the list.
  ApplyPendingChanges();
  const QModelIndex current = currentIndex();
  // The record is remembered, not the row number, because the filter renumbers the rows.
  const cAlarmListRecord* currentRecord = m_Model->RecordAtRow(current.row());
  m_Model->SetFilter(filter);
  // The current row stays on its alarm while that is shown; the selection
  // keeps the rows still shown.
  const int row = m_Model->RowOfRecord(currentRecord);
  if (row >= 0 && selectionModel()) {
    const QModelIndex index = m_Model->index(row, std::max(0, current.column()));
    // NoUpdate moves the current cell alone; the selection is restored by ApplyListSelection
    // below.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    scrollTo(index);
  }
  ApplyListSelection();
}

// Waits out the rest of the interval since the last batch: 120 ms after it the timer gets 380 ms,
// 700 ms after it 0, which means the next pass of the event loop. A running timer is left alone,
// since restarting it at every change would put the batch off for as long as alarms keep coming.
void cAlarmListWidget::ScheduleApply() {
  if (m_ApplyTimer.isActive()) return;
  const qint64 elapsed = m_SinceApply.elapsed();
  const qint64 wait = elapsed >= kApplyIntervalMs ? 0 : kApplyIntervalMs - elapsed;
  m_ApplyTimer.start(static_cast<int>(wait));
}

// Runs from the timer or by a direct call; stopping the timer keeps a direct call from being
// followed by a needless second run. The clock restarts here, so the next interval counts from
// this batch.
void cAlarmListWidget::ApplyPendingChanges() {
  m_ApplyTimer.stop();
  if (m_ExternalResetDepth > 0) return;
  m_SinceApply.restart();
  const cRowFont listFont = m_List.ListFont();
  if (listFont.m_Bold != m_AppliedListFont.m_Bold ||
      listFont.m_Italic != m_AppliedListFont.m_Italic)
    ApplyFonts();
  m_Model->ApplyPendingChanges();
  // The scroll comes after the rows are applied, because its target may be one of the new rows. If
  // the record is not shown by then, the scroll is dropped.
  if (m_ScrollTarget) {
    const int row = m_Model->RowOfRecord(m_ScrollTarget.get());
    m_ScrollTarget.reset();
    if (row >= 0 && m_Model->columnCount() > 0) {
      // The view lays out new rows later; its scroll range must know the
      // new row before the scroll, or it stops short of it.
      updateGeometries();
      scrollTo(m_Model->index(row, 0));
    }
  }
}

// During a reset nothing is copied, as EndResetRows does it at the end.
void cAlarmListWidget::SelectionChanged() {
  if (m_ExternalResetDepth == 0) ApplyListSelection();
}

// Copies the list's marks into Qt's selection, joining neighbouring marked rows into one range
// each. The flag keeps selectionChanged from writing the same marks back.
void cAlarmListWidget::ApplyListSelection() {
  if (!selectionModel()) return;
  m_SyncingSelection = true;
  if (!m_List.AnySelected()) {
    // The usual case (every new alarm clears the selection): nothing to walk.
    if (selectionModel()->hasSelection()) selectionModel()->clearSelection();
    m_SyncingSelection = false;
    return;
  }
  QItemSelection selection;
  const int rows = m_Model->rowCount();
  const int lastColumn = m_Model->columnCount() - 1;
  if (lastColumn >= 0) {
    int start = -1;
    // Runs one step past the last row to close a run that reaches the end: with rows 2 to 4 of 5
    // marked, start is 2 and the step at row 5 adds the range 2 to 4.
    for (int row = 0; row <= rows; ++row) {
      const cAlarmListRecord* record = row < rows ? m_Model->RecordAtRow(row) : nullptr;
      const bool selected = record && record->m_Selected;
      if (selected && start < 0) start = row;
      if (!selected && start >= 0) {
        selection.select(m_Model->index(start, 0), m_Model->index(row - 1, lastColumn));
        start = -1;
      }
    }
  }
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  m_SyncingSelection = false;
}

void cAlarmListWidget::selectionChanged(const QItemSelection& selected,
                                        const QItemSelection& deselected) {
  QTableView::selectionChanged(selected, deselected);
  if (m_SyncingSelection) return;
  // The user's selection goes into the list's marks, which Ctrl+C and the
  // acknowledgement read.
  auto apply = [this](const QItemSelection& ranges, bool mark) {
    for (const QItemSelectionRange& range : ranges)
      for (int row = range.top(); row <= range.bottom(); ++row) {
        const int listRow = ListRowOfModelRow(row);
        if (listRow >= 0) m_List.SetRowSelected(listRow, mark);
      }
  };
  // Deselected ranges go first, so that a row named in both ends up marked.
  apply(deselected, false);
  apply(selected, true);
}

// Goes by way of the record, because sorting, filtering and waiting changes make model rows and
// list rows differ.
int cAlarmListWidget::ListRowOfModelRow(int row) const {
  const cAlarmListRecord* record = m_Model->RecordAtRow(row);
  return record ? m_List.RowOf(record) : -1;
}

// Holds the record, since its row number may shift before the batch runs. A later call replaces
// the target, so one batch scrolls once.
void cAlarmListWidget::ScrollToRow(int row) {
  auto record = m_List.SharedRecordAt(row);
  if (!record) return;
  m_ScrollTarget = std::move(record);
  if (m_ExternalResetDepth == 0) ScheduleApply();
}

void cAlarmListWidget::SetListVisible(bool visible) { setVisible(visible); }

void cAlarmListWidget::SetClipboardText(const std::string& text) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) {
    clipboard->clear();
    clipboard->setText(ToQString(text));
  }
}

// Keys with a code go to the list's events. Escape, F9, Ctrl+A and Ctrl+C stop there, so that the
// table's own select-all and copy do not run as well; other keys also reach the table. With a
// filter set, Ctrl+A is handled here and not passed on.
void cAlarmListWidget::keyPressEvent(QKeyEvent* event) {
  const int code = VirtualKeyCode(event);
  const int shift = ShiftState(event);
  const bool listKey = code == cAlarmListEvents::kKeyEscape || code == cAlarmListEvents::kKeyF9 ||
                       (shift == cAlarmListEvents::kShiftCtrl &&
                        (code == cAlarmListEvents::kKeyA || code == cAlarmListEvents::kKeyC));
  if (listKey && shift == cAlarmListEvents::kShiftCtrl && code == cAlarmListEvents::kKeyA &&
      m_Model->Filtering()) {
    // Only the rows shown.
    m_List.ClearSelection();
    for (int row = 0; row < m_Model->rowCount(); ++row) {
      const int listRow = ListRowOfModelRow(row);
      if (listRow >= 0) m_List.SetRowSelected(listRow, true);
    }
    ApplyListSelection();
    event->accept();
    return;
  }
  if (m_Events && code != 0) m_Events->KeyPressed(code, shift);
  if (listKey) {
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void cAlarmListWidget::focusOutEvent(QFocusEvent* event) {
  QTableView::focusOutEvent(event);
  // A menu opening over the window leaves the list's focus where it is.
  if (event->reason() != Qt::PopupFocusReason && m_Events) m_Events->FocusLost();
}

// The text is drawn after the table, on its viewport, so it lies on top. It also appears when a
// filter leaves no row to show.
void cAlarmListWidget::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  if (m_Model->rowCount() == 0 && !m_List.EmptyText().empty()) {
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    const QRect area = viewport()->rect().adjusted(4, 8, -4, 0);
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop, ToQString(m_List.EmptyText()));
  }
}

// The first click on a column sorts it ascending, a further click on the same column reverses the
// order, and a click on another column starts ascending again.
void cAlarmListWidget::OnHeaderClicked(int section) {
  const int listColumn = m_Model->ListColumn(section);
  if (listColumn < 0 || !m_List.Columns()[static_cast<size_t>(listColumn)].m_Sortable) return;
  const Qt::SortOrder order =
      m_Model->UserSortColumn() == section && m_Model->UserSortOrder() == Qt::AscendingOrder
          ? Qt::DescendingOrder
          : Qt::AscendingOrder;
  horizontalHeader()->setSortIndicatorShown(true);
  horizontalHeader()->setSortIndicator(section, order);
  m_Model->sort(section, order);
}

// Reports widths in list columns, which may be numbered differently from the header's sections.
void cAlarmListWidget::OnSectionResized(int section, int, int newSize) {
  if (m_ApplyingColumns || !m_Events) return;
  const int listColumn = m_Model->ListColumn(section);
  if (listColumn >= 0) m_Events->ColumnWidthChanged(listColumn, newSize);
}

int VirtualKeyCode(const QKeyEvent* event) {
  const int key = event->key();
  // For letters and digits Qt's key values equal the virtual-key codes, so they pass unchanged.
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
  // Both numberings run without gaps, so the offset carries over: F9 is 112 + 8 = 120.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
      return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Space:
      return 32;
    case Qt::Key_PageUp:
      return 33;
    case Qt::Key_PageDown:
      return 34;
    case Qt::Key_End:
      return 35;
    case Qt::Key_Home:
      return 36;
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    case Qt::Key_Insert:
      return 45;
    case Qt::Key_Delete:
      return 46;
    default:
      return 0;
  }
}

// The modifiers add up as bits: Shift with Ctrl gives 1 | 2 = 3.
int ShiftState(const QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers();
  return (mods.testFlag(Qt::ShiftModifier) ? 1 : 0) | (mods.testFlag(Qt::ControlModifier) ? 2 : 0) |
         (mods.testFlag(Qt::AltModifier) ? 4 : 0);
}

}  // namespace orv
