/*
 * Serves a capped run of journal lines to a table view. Lines are stored oldest first whatever the
 * display order; IndexOf turns a row into a position, so changing the order moves no data. Append
 * makes room through DropOldest before it adds, and each change of rows is announced to the views
 * before and after it is made.
 */
#include "shell/qt/journal_model.h"

#include <algorithm>
#include <iterator>

#include "shell/qt/qt_text.h"

namespace orv {

// A cap of 0 is raised to 1.
cJournalModel::cJournalModel(std::size_t cap, QObject* parent)
    : QAbstractTableModel(parent), m_Cap(std::max<std::size_t>(cap, 1)) {}

void cJournalModel::SetHeaders(const QStringList& headers) {
  m_Headers = headers;
  emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

void cJournalModel::Clear() {
  beginResetModel();
  m_Lines.clear();
  m_Dropped = 0;
  endResetModel();
}

void cJournalModel::DropOldest(std::size_t count) {
  if (count == 0) return;
  const int rows = static_cast<int>(m_Lines.size());
  const int n = static_cast<int>(count);
  // The oldest lines are the bottom rows when the newest come first: dropping 3 of 10 removes rows
  // 7 to 9, otherwise rows 0 to 2. The count must not exceed the lines held.
  if (m_NewestFirst) {
    beginRemoveRows(QModelIndex(), rows - n, rows - 1);
  } else {
    beginRemoveRows(QModelIndex(), 0, n - 1);
  }
  m_Lines.erase(m_Lines.begin(), m_Lines.begin() + static_cast<std::ptrdiff_t>(count));
  m_Dropped += static_cast<int64_t>(count);
  endRemoveRows();
}

void cJournalModel::Append(std::vector<cJournalLine>&& lines) {
  if (lines.empty()) return;
  // Of a batch larger than the cap only its newest lines are ever shown.
  std::size_t skip = 0;
  if (lines.size() > m_Cap) {
    // With a cap of 1000, a batch of 1500 loses its first 500 here; they count as dropped without
    // ever being stored.
    skip = lines.size() - m_Cap;
    m_Dropped += static_cast<int64_t>(skip);
  }
  const std::size_t adding = lines.size() - skip;
  // What is added is at most the cap by now, so this never drops more than is held: 900 held, 200
  // new and a cap of 1000 drop 100.
  if (m_Lines.size() + adding > m_Cap) DropOldest(m_Lines.size() + adding - m_Cap);
  const int rows = static_cast<int>(m_Lines.size());
  const int n = static_cast<int>(adding);
  if (m_NewestFirst) {
    beginInsertRows(QModelIndex(), 0, n - 1);
  } else {
    beginInsertRows(QModelIndex(), rows, rows + n - 1);
  }
  m_Lines.insert(m_Lines.end(),
                 std::make_move_iterator(lines.begin() + static_cast<std::ptrdiff_t>(skip)),
                 std::make_move_iterator(lines.end()));
  endInsertRows();
}

void cJournalModel::SetNewestFirst(bool newestFirst) {
  if (newestFirst == m_NewestFirst) return;
  // Almost every row changes its line, hence a reset, which also clears the view's selection.
  beginResetModel();
  m_NewestFirst = newestFirst;
  endResetModel();
}

std::size_t cJournalModel::IndexOf(int row) const {
  const auto r = static_cast<std::size_t>(row);
  // Of 10 lines, row 0 is position 9 when the newest come first. The row is not checked here; data
  // does so before it calls LineAt.
  return m_NewestFirst ? m_Lines.size() - 1 - r : r;
}

const cJournalLine& cJournalModel::LineAt(int row) const { return m_Lines[IndexOf(row)]; }

int cJournalModel::rowCount(const QModelIndex& parent) const {
  // A table has no child rows, so a valid parent gets 0.
  return parent.isValid() ? 0 : static_cast<int>(m_Lines.size());
}

int cJournalModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant cJournalModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  const cJournalLine& line = LineAt(index.row());
  switch (index.column()) {
    case kDate:
      return role == Qt::DisplayRole ? QString::fromStdString(FormatJournalDate(line.m_Date))
                                     : QVariant();
    case kTime:
      return role == Qt::DisplayRole ? QString::fromStdString(line.TimeText()) : QVariant();
    case kText:
      // Serves the tooltip as well, so a long text can be read whole; date and time offer none.
      return ToQString(line.m_Text);
    default:
      return {};
  }
}

QVariant cJournalModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section < 0 || section >= m_Headers.size()) return {};
  return m_Headers.at(section);
}

}  // namespace orv
