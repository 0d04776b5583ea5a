#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "store/alarm_list.h"

namespace orv {

// The order in which the rows of the alarm list are shown: the list's own
// order (creation time, oldest or newest first) or, when the operator has
// sorted a column, that column's values with the list's order among equal
// values.
struct cDisplayOrder {
  int m_Column = -1;  // list column sorted by the operator; -1: the list's own order
  ColumnKind m_Kind = ColumnKind::kStateIcon;
  bool m_ColumnDescending = false;
  bool m_ListDescending = false;  // SortDescending: newest first
};

// The value a record is sorted by in a column: times, statuses and the
// observed flag by number, every other column by its text's bytes.
struct cSortKey {
  double m_Number = 0;
  const std::string* m_Text = nullptr;  // the cell's value; null for numeric columns
};

bool SortsByNumber(ColumnKind kind);
cSortKey SortKeyOf(const cAlarmListRecord& record, int column, ColumnKind kind);
// Negative, 0 or positive as a sorts before, with or after b (ascending).
int CompareSortKeys(const cSortKey& a, const cSortKey& b);

// True when a is shown above b. Two different records are never equal: the
// creation order decides between equal values.
bool DisplayLess(const cAlarmListRecord& a, const cAlarmListRecord& b, const cDisplayOrder& order);

// Rows are held as pointers of any kind (raw or shared) to records.
template <class Ptr>
bool DisplayLessPtr(const Ptr& a, const Ptr& b, const cDisplayOrder& order) {
  return DisplayLess(*a, *b, order);
}

// Puts rows into display order. The keys are taken out of the records first,
// so that a sort of a hundred thousand rows does not chase scattered records
// at every comparison.
template <class Ptr>
void SortForDisplay(std::vector<Ptr>& rows, const cDisplayOrder& order);

// Where a record goes among rows that are in display order (binary search).
template <class Ptr>
size_t DisplayInsertPosition(const std::vector<Ptr>& rows, const cAlarmListRecord& record,
                             const cDisplayOrder& order) {
  auto it = std::upper_bound(
      rows.begin(), rows.end(), &record,
      [&order](const cAlarmListRecord* r, const Ptr& row) { return DisplayLess(*r, *row, order); });
  return static_cast<size_t>(it - rows.begin());
}

// True when the row at position i stands where the display order puts it
// (its neighbours above and below are in order with it).
template <class Ptr>
bool InDisplayPlace(const std::vector<Ptr>& rows, size_t i, const cDisplayOrder& order) {
  if (i > 0 && !DisplayLess(*rows[i - 1], *rows[i], order)) return false;
  if (i + 1 < rows.size() && !DisplayLess(*rows[i], *rows[i + 1], order)) return false;
  return true;
}

// The position of a record among rows in display order, or -1. A binary
// search, with a walk over every row as the fallback for a record whose
// sorted value changed since it was placed.
template <class Ptr>
int FindDisplayRow(const std::vector<Ptr>& rows, const cAlarmListRecord* record,
                   const cDisplayOrder& order) {
  if (record == nullptr) return -1;
  auto it = std::lower_bound(
      rows.begin(), rows.end(), record,
      [&order](const Ptr& row, const cAlarmListRecord* r) { return DisplayLess(*row, *r, order); });
  if (it != rows.end() && &**it == record) return static_cast<int>(it - rows.begin());
  for (size_t i = 0; i < rows.size(); ++i)
    if (&*rows[i] == record) return static_cast<int>(i);
  return -1;
}

namespace detail {
struct cKeyedRow {
  cSortKey m_Key;
  DateTime m_Created = 0;
  uint64_t m_Sequence = 0;
  size_t m_Index = 0;
};
bool KeyedLess(const cKeyedRow& a, const cKeyedRow& b, const cDisplayOrder& order);
cKeyedRow KeyedRowOf(const cAlarmListRecord& record, size_t index, const cDisplayOrder& order);
}  // namespace detail

template <class Ptr>
void SortForDisplay(std::vector<Ptr>& rows, const cDisplayOrder& order) {
  // Rows in the list's own order (new alarms of a flood) usually come in
  // order already: one pass finds it, without keys or a sort.
  if (order.m_Column < 0 &&
      std::is_sorted(rows.begin(), rows.end(),
                     [&order](const Ptr& a, const Ptr& b) { return DisplayLess(*a, *b, order); }))
    return;
  std::vector<detail::cKeyedRow> keyed;
  keyed.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) keyed.push_back(detail::KeyedRowOf(*rows[i], i, order));
  std::sort(keyed.begin(), keyed.end(),
            [&order](const detail::cKeyedRow& a, const detail::cKeyedRow& b) {
              return detail::KeyedLess(a, b, order);
            });
  std::vector<Ptr> sorted;
  sorted.reserve(rows.size());
  for (const detail::cKeyedRow& row : keyed) sorted.push_back(std::move(rows[row.m_Index]));
  rows = std::move(sorted);
}

}  // namespace orv
