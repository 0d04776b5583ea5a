/*
 * Decides which of two alarm records is shown above the other. SortKeyOf turns a record's column
 * into a number or a pointer to text, CompareSortKeys compares two such keys, and a tie falls
 * through to CreationLess. DisplayLess works straight from the records, for binary searches;
 * KeyedRowOf and KeyedLess work on keys gathered beforehand, for a full sort. Both paths must give
 * the same order, or a search among sorted rows would land in the wrong place.
 */
#include "store/alarm_list_order.h"

#include "alarm/received_alarm.h"

namespace orv {

bool SortsByNumber(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::kStateIcon:
    case ColumnKind::kObserved:
    case ColumnKind::kAlarmDate:
    case ColumnKind::kAlarmTime:
    case ColumnKind::kAlarmDateTime:
    case ColumnKind::kDate:
    case ColumnKind::kTime:
    case ColumnKind::kDateTime:
      return true;
    default:
      return false;
  }
}

cSortKey SortKeyOf(const cAlarmListRecord& record, int column, ColumnKind kind) {
  cSortKey key;
  const cOrvaneRecieverAlarm* alarm = record.m_Alarm.get();
  switch (kind) {
    case ColumnKind::kStateIcon:
      key.m_Number = alarm ? alarm->m_Alarm.m_Status : 0;
      break;
    case ColumnKind::kObserved:
      key.m_Number = alarm && alarm->m_Observed != 0 ? 0 : 1;  // observed first
      break;
    case ColumnKind::kAlarmDate:
    case ColumnKind::kAlarmTime:
    case ColumnKind::kAlarmDateTime:
      key.m_Number = alarm ? alarm->m_Alarm.m_TimeStampFromSCADA : 0;
      break;
    case ColumnKind::kDate:
    case ColumnKind::kTime:
    case ColumnKind::kDateTime:
      // The whole time stamp is the key even for the time column, so 23:00 yesterday sorts before
      // 08:00 today.
      key.m_Number = record.m_CreatedTimeStamp;
      break;
    default: {
      static const std::string kEmpty;
      // Set even when the column has no cell, because CompareSortKeys compares texts only if both
      // pointers are non-null. The key borrows the string, so the record's cells must not change
      // while it is in use.
      key.m_Text = &kEmpty;
      if (column >= 0 && static_cast<size_t>(column) < record.m_Cells.size())
        key.m_Text = &record.m_Cells[static_cast<size_t>(column)].m_Value;
      break;
    }
  }
  return key;
}

int CompareSortKeys(const cSortKey& a, const cSortKey& b) {
  if (a.m_Text != nullptr && b.m_Text != nullptr) return a.m_Text->compare(*b.m_Text);
  // A time that is not a number (a damaged file) sorts as the smallest.
  const double x = a.m_Number == a.m_Number ? a.m_Number : -1e300;
  // Left as it is, NaN would tie with every number, and std::sort needs a consistent order.
  const double y = b.m_Number == b.m_Number ? b.m_Number : -1e300;
  return x < y ? -1 : (y < x ? 1 : 0);
}

namespace {

bool CreationLess(DateTime ta, uint64_t sa, DateTime tb, uint64_t sb, bool descending) {
  if (ta != tb) return descending ? tb < ta : ta < tb;
  return descending ? sb < sa : sa < sb;
}

}  // namespace

bool DisplayLess(const cAlarmListRecord& a, const cAlarmListRecord& b, const cDisplayOrder& order) {
  if (order.m_Column >= 0) {
    const int c = CompareSortKeys(SortKeyOf(a, order.m_Column, order.m_Kind),
                                  SortKeyOf(b, order.m_Column, order.m_Kind));
    // Descending flips only unequal values; ties still follow the list's own direction.
    if (c != 0) return order.m_ColumnDescending ? c > 0 : c < 0;
  }
  return CreationLess(a.m_CreatedTimeStamp, a.m_Sequence, b.m_CreatedTimeStamp, b.m_Sequence,
                      order.m_ListDescending);
}

namespace detail {

cKeyedRow KeyedRowOf(const cAlarmListRecord& record, size_t index, const cDisplayOrder& order) {
  cKeyedRow row;
  if (order.m_Column >= 0) row.m_Key = SortKeyOf(record, order.m_Column, order.m_Kind);
  row.m_Created = record.m_CreatedTimeStamp;
  row.m_Sequence = record.m_Sequence;
  // The position before sorting, by which SortForDisplay moves the row's pointer to its new place.
  row.m_Index = index;
  return row;
}

bool KeyedLess(const cKeyedRow& a, const cKeyedRow& b, const cDisplayOrder& order) {
  if (order.m_Column >= 0) {
    const int c = CompareSortKeys(a.m_Key, b.m_Key);
    if (c != 0) return order.m_ColumnDescending ? c > 0 : c < 0;
  }
  return CreationLess(a.m_Created, a.m_Sequence, b.m_Created, b.m_Sequence, order.m_ListDescending);
}

}  // namespace detail

}  // namespace orv
