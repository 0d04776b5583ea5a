#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <vector>

#include "journal/journal_reader.h"

namespace orv {

// The journal lines a window lists: date, time and text, newest first or
// oldest first. It keeps at most a cap of lines, the newest: a range of many
// busy days must not fill the memory of a receiver that runs for months.
class cJournalModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column : int { kDate = 0, kTime = 1, kText = 2, kColumns = 3 };

  explicit cJournalModel(std::size_t cap, QObject* parent = nullptr);

  void SetHeaders(const QStringList& headers);
  void Clear();
  // Lines newer than every line held, in journal order. The oldest lines
  // beyond the cap are let go.
  void Append(std::vector<cJournalLine>&& lines);
  void SetNewestFirst(bool newestFirst);
  bool NewestFirst() const { return m_NewestFirst; }
  // Lines let go for the cap since the last Clear.
  int64_t Dropped() const { return m_Dropped; }
  std::size_t Cap() const { return m_Cap; }
  const cJournalLine& LineAt(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  // Position in m_Lines (oldest first) of a row.
  std::size_t IndexOf(int row) const;
  void DropOldest(std::size_t count);

  const std::size_t m_Cap;
  std::deque<cJournalLine> m_Lines;  // oldest first
  bool m_NewestFirst = true;
  int64_t m_Dropped = 0;
  QStringList m_Headers;
};

}  // namespace orv
