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
namespace {

Qt::Alignment ToQt(eAlignment alignment) {
  return alignment == eAlignment::Center ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter);
}

}  // namespace

// ---------------------------------------------------------------- model

cAlarmListModel::cAlarmListModel(cAlarmList& list, QObject* parent)
    : QAbstractTableModel(parent), m_List(list) {}

int cAlarmListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_Rows.size());
}

int cAlarmListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_Columns.size());
}

const cAlarmListRecord* cAlarmListModel::LiveRecord(int row) const {
  if (row < 0 || row >= static_cast<int>(m_Rows.size())) return nullptr;
  const cAlarmListRecord* record = m_Rows[static_cast<size_t>(row)];
  if (!m_Removed.empty() && m_Removed.count(record)) return nullptr;
  return record;
}

const cAlarmListRecord* cAlarmListModel::RecordAtRow(int row) const { return LiveRecord(row); }

int cAlarmListModel::RowOfRecord(const cAlarmListRecord* record) const {
  if (!record || m_Removed.count(record)) return -1;
  if (m_SortColumn < 0 && !m_Stale) return m_List.RowOf(record);
  const auto it = std::find(m_Rows.begin(), m_Rows.end(), record);
  return it == m_Rows.end() ? -1 : static_cast<int>(it - m_Rows.begin());
}

int cAlarmListModel::ListColumn(int modelColumn) const {
  if (modelColumn < 0 || modelColumn >= static_cast<int>(m_Columns.size())) return -1;
  return m_Columns[static_cast<size_t>(modelColumn)];
}

int cAlarmListModel::ModelColumn(int listColumn) const {
  const auto it = std::find(m_Columns.begin(), m_Columns.end(), listColumn);
  return it == m_Columns.end() ? -1 : static_cast<int>(it - m_Columns.begin());
}

QVariant cAlarmListModel::data(const QModelIndex& index, int role) const {
  const cAlarmListRecord* record = LiveRecord(index.row());
  const int listColumn = ListColumn(index.column());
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
        if (auto b = setting.GetFontBold(status)) bold = *b != 0;
        if (auto i = setting.GetFontItalic(status)) italic = *i != 0;
      }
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
  m_SortColumn = ListColumn(column) < 0 ? -1 : column;
  m_SortOrder = order;
  // The list keeps the operator's order, which acknowledging all and
  // copying follow too.
  m_List.SetUserSort(ListColumn(m_SortColumn), order == Qt::DescendingOrder);
  ResetNow();
}

void cAlarmListModel::RebuildColumns() {
  beginResetModel();
  m_Columns.clear();
  const auto& columns = m_List.Columns();
  for (size_t i = 0; i < columns.size(); ++i)
    if (!columns[i].m_Hidden) m_Columns.push_back(static_cast<int>(i));
  m_SortColumn = -1;
  m_List.SetUserSort(-1, false);
  BuildSnapshot();
  endResetModel();
  emit SnapshotRebuilt();
}

void cAlarmListModel::RowsWillBeRemoved(int first, int last) {
  for (int row = first; row <= last; ++row)
    if (const cAlarmListRecord* record = m_List.RecordAt(row)) m_Removed.insert(record);
  m_Stale = true;
}

void cAlarmListModel::MarkStale() { m_Stale = true; }

void cAlarmListModel::BuildSnapshot() {
  m_Rows = m_List.RecordsInDisplayOrder();
  m_Removed.clear();
  m_Stale = false;
}

void cAlarmListModel::ResetNow() {
  beginResetModel();
  BuildSnapshot();
  endResetModel();
  emit SnapshotRebuilt();
}

void cAlarmListModel::BeginExternalReset() { beginResetModel(); }

void cAlarmListModel::EndExternalReset() {
  BuildSnapshot();
  endResetModel();
  emit SnapshotRebuilt();
}

void cAlarmListModel::RepaintAll() {
  if (m_Rows.empty() || m_Columns.empty()) return;
  emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void cAlarmListModel::SetFonts(const QFont& base) {
  for (int i = 0; i < 4; ++i) {
    m_Fonts[i] = base;
    m_Fonts[i].setBold(i & 1);
    m_Fonts[i].setItalic(i & 2);
  }
}

// ---------------------------------------------------------------- widget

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
  verticalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsMovable(false);
  // Grid grey, selection blue on white text.
  setStyleSheet(QStringLiteral(
      "QTableView { gridline-color: rgb(128,128,128); selection-background-color: rgb(0,0,255);"
      " selection-color: rgb(255,255,255); }"));

  m_ResetTimer.setSingleShot(true);
  connect(&m_ResetTimer, &QTimer::timeout, this, &cAlarmListWidget::ApplyPendingChanges);
  m_SinceReset.start();
  connect(m_Model, &cAlarmListModel::SnapshotRebuilt, this, &cAlarmListWidget::AfterSnapshot);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
          &cAlarmListWidget::OnHeaderClicked);
  connect(horizontalHeader(), &QHeaderView::sectionResized, this,
          &cAlarmListWidget::OnSectionResized);
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    const int row = ListRowOfModelRow(index.row());
    if (m_Events && row >= 0) m_Events->RowDoubleClicked(row);
  });

  m_List.SetView(this);
  ColumnsChanged();
}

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
    horizontalHeader()->resizeSection(section, std::max(0, column.m_Width));
    anySortable = anySortable || column.m_Sortable;
  }
  horizontalHeader()->setSectionsClickable(anySortable);
  horizontalHeader()->setSortIndicatorShown(false);
  m_ApplyingColumns = false;
}

void cAlarmListWidget::ApplyFonts() {
  // The list's font flags come from the default category setting, which is
  // read after the columns; they are applied again at every rebuild.
  QFont base(ToQString(m_List.FontName()));
  base.setStyleHint(QFont::SansSerif);
  if (m_List.FontSize() > 0) base.setPointSizeF(m_List.FontSize());
  base.setBold(m_List.ListFont().m_Bold);
  base.setItalic(m_List.ListFont().m_Italic);
  setFont(base);
  m_Model->SetFonts(base);
  m_AppliedListFont = m_List.ListFont();
}

void cAlarmListWidget::BeginResetRows() {
  if (m_ExternalResetDepth++ == 0) {
    m_ResetTimer.stop();
    m_Model->BeginExternalReset();
  }
}

void cAlarmListWidget::EndResetRows() {
  if (m_ExternalResetDepth > 0 && --m_ExternalResetDepth == 0) m_Model->EndExternalReset();
}

void cAlarmListWidget::BeginInsertRows(int, int) {
  if (m_ExternalResetDepth == 0) m_Model->MarkStale();
}

void cAlarmListWidget::EndInsertRows() {
  if (m_ExternalResetDepth == 0) ScheduleReset();
}

void cAlarmListWidget::BeginRemoveRows(int first, int last) {
  if (m_ExternalResetDepth > 0) return;
  if (m_ScrollTarget) {
    const int row = m_List.RowOf(m_ScrollTarget);
    if (row >= first && row <= last) m_ScrollTarget = nullptr;
  }
  m_Model->RowsWillBeRemoved(first, last);
}

void cAlarmListWidget::EndRemoveRows() {
  if (m_ExternalResetDepth > 0) return;
  viewport()->update();  // the removed rows show empty until the reset
  ScheduleReset();
}

void cAlarmListWidget::RowsChanged(int, int) {
  if (m_ExternalResetDepth > 0) return;
  if (m_Model->IsStale())
    ScheduleReset();
  else
    m_Model->RepaintAll();
}

void cAlarmListWidget::ScheduleReset() {
  if (m_ResetTimer.isActive()) return;
  const qint64 elapsed = m_SinceReset.elapsed();
  const qint64 wait = elapsed >= cAlarmListModel::kResetIntervalMs
                          ? 0
                          : cAlarmListModel::kResetIntervalMs - elapsed;
  m_ResetTimer.start(static_cast<int>(wait));
}

void cAlarmListWidget::ApplyPendingChanges() {
  m_ResetTimer.stop();
  if (m_ExternalResetDepth > 0) return;
  if (m_Model->IsStale()) {
    m_Model->ResetNow();  // ends in AfterSnapshot
  } else if (m_ScrollTarget) {
    AfterSnapshot();
  }
}

void cAlarmListWidget::AfterSnapshot() {
  m_SinceReset.restart();
  const cRowFont listFont = m_List.ListFont();
  if (listFont.m_Bold != m_AppliedListFont.m_Bold ||
      listFont.m_Italic != m_AppliedListFont.m_Italic)
    ApplyFonts();
  ApplyListSelection();
  if (m_ScrollTarget) {
    const int row = m_Model->RowOfRecord(m_ScrollTarget);
    m_ScrollTarget = nullptr;
    if (row >= 0 && m_Model->columnCount() > 0) {
      // The view lays out a reset later; its scroll range must know the
      // new row before the scroll, or it stops short of it.
      updateGeometries();
      scrollTo(m_Model->index(row, 0));
    }
  }
  viewport()->update();
}

void cAlarmListWidget::SelectionChanged() {
  if (m_ExternalResetDepth == 0) ApplyListSelection();
}

void cAlarmListWidget::ApplyListSelection() {
  if (!selectionModel()) return;
  QItemSelection selection;
  const int rows = m_Model->rowCount();
  const int lastColumn = m_Model->columnCount() - 1;
  if (lastColumn >= 0) {
    int start = -1;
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
  m_SyncingSelection = true;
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
  apply(deselected, false);
  apply(selected, true);
}

int cAlarmListWidget::ListRowOfModelRow(int row) const {
  const cAlarmListRecord* record = m_Model->RecordAtRow(row);
  return record ? m_List.RowOf(record) : -1;
}

void cAlarmListWidget::ScrollToRow(int row) {
  const cAlarmListRecord* record = m_List.RecordAt(row);
  if (!record) return;
  m_ScrollTarget = record;
  if (!m_Model->IsStale() && m_ExternalResetDepth == 0 && !m_ResetTimer.isActive()) AfterSnapshot();
}

void cAlarmListWidget::SetListVisible(bool visible) { setVisible(visible); }

void cAlarmListWidget::SetClipboardText(const std::string& text) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) {
    clipboard->clear();
    clipboard->setText(ToQString(text));
  }
}

void cAlarmListWidget::keyPressEvent(QKeyEvent* event) {
  const int code = VirtualKeyCode(event);
  const int shift = ShiftState(event);
  const bool listKey = code == cAlarmListEvents::kKeyEscape || code == cAlarmListEvents::kKeyF9 ||
                       (shift == cAlarmListEvents::kShiftCtrl &&
                        (code == cAlarmListEvents::kKeyA || code == cAlarmListEvents::kKeyC));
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

void cAlarmListWidget::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  if (m_Model->rowCount() == 0 && !m_List.EmptyText().empty()) {
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    const QRect area = viewport()->rect().adjusted(4, 8, -4, 0);
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop, ToQString(m_List.EmptyText()));
  }
}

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

void cAlarmListWidget::OnSectionResized(int section, int, int newSize) {
  if (m_ApplyingColumns || !m_Events) return;
  const int listColumn = m_Model->ListColumn(section);
  if (listColumn >= 0) m_Events->ColumnWidthChanged(listColumn, newSize);
}

int VirtualKeyCode(const QKeyEvent* event) {
  const int key = event->key();
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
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

int ShiftState(const QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers();
  return (mods.testFlag(Qt::ShiftModifier) ? 1 : 0) | (mods.testFlag(Qt::ControlModifier) ? 2 : 0) |
         (mods.testFlag(Qt::AltModifier) ? 4 : 0);
}

}  // namespace orv
