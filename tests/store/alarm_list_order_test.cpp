/*
 * Checks how rows of the alarm list are ordered and found again. A column's kind decides whether
 * its sort key is a number taken from the alarm or the text of the cell, and rows with equal keys
 * fall back on creation time and then on sequence. Sorting, insert position and row lookup are all
 * given the same cDisplayOrder, and the rows passed to the last two must already stand in that
 * order.
 */
#include "store/alarm_list_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "alarm/received_alarm.h"

namespace orv {
namespace {

// Records built by hand: column 0 is a text column (t0), the creation time
// and sequence give the list's order.
struct Rows {
  // Owns the records, while the tests work with plain pointers to them. Each record has its own
  // allocation, so those pointers stay valid when a later Add makes the vector grow.
  std::vector<std::shared_ptr<cAlarmListRecord>> owned;

  const cAlarmListRecord* Add(const std::string& text, DateTime created, int16_t status = 1,
                              bool observed = false, DateTime fromSender = 0) {
    auto alarm = std::make_shared<cOrvaneRecieverAlarm>(created);
    alarm->m_Alarm.m_Status = status;
    alarm->m_Alarm.m_TimeStampFromSCADA = fromSender;
    alarm->m_Observed = observed ? -1 : 0;
    auto record = std::make_shared<cAlarmListRecord>();
    record->m_Alarm = alarm;
    record->m_CreatedTimeStamp = created;
    // The index at which the record was added, so of two records with the same creation time the
    // one added first has the lower sequence.
    record->m_Sequence = owned.size();
    record->m_Cells.resize(2);
    record->m_Cells[0].m_Value = text;
    owned.push_back(record);
    return record.get();
  }
  std::vector<const cAlarmListRecord*> All() const {
    std::vector<const cAlarmListRecord*> rows;
    for (const auto& r : owned) rows.push_back(r.get());
    return rows;
  }
};

std::vector<std::string> Texts(const std::vector<const cAlarmListRecord*>& rows) {
  std::vector<std::string> texts;
  for (const auto* r : rows) texts.push_back(r->m_Cells[0].m_Value);
  return texts;
}

// A column of -1 means that no column is sorted on. The rows then follow the list's own order, and
// listDescending alone sets the direction.
cDisplayOrder Order(int column, ColumnKind kind, bool columnDescending, bool listDescending) {
  cDisplayOrder order;
  order.m_Column = column;
  order.m_Kind = kind;
  order.m_ColumnDescending = columnDescending;
  order.m_ListDescending = listDescending;
  return order;
}

TEST(AlarmListOrder, ColumnsSortByNumberOrByText) {
  const struct {
    ColumnKind kind;
    bool byNumber;
  } cases[] = {
      {ColumnKind::kStateIcon, true},     {ColumnKind::kStateText, false},
      {ColumnKind::kAlarmDate, true},     {ColumnKind::kAlarmTime, true},
      {ColumnKind::kAlarmDateTime, true}, {ColumnKind::kDate, true},
      {ColumnKind::kTime, true},          {ColumnKind::kDateTime, true},
      {ColumnKind::kT0, false},           {ColumnKind::kT2, false},
      {ColumnKind::kT5, false},           {ColumnKind::kExtraText, false},
      {ColumnKind::kObserved, true},
  };
  for (const auto& c : cases) EXPECT_EQ(SortsByNumber(c.kind), c.byNumber) << int(c.kind);
}

TEST(AlarmListOrder, SortKeysOfARecord) {
  Rows rows;
  const cAlarmListRecord* r = rows.Add("Pump", 45000.5, 2, true, 44999.25);
  EXPECT_EQ(SortKeyOf(*r, 0, ColumnKind::kStateIcon).m_Number, 2);
  EXPECT_EQ(SortKeyOf(*r, 0, ColumnKind::kObserved).m_Number, 0);  // observed first
  // The alarm columns take the time given by the sender, here 44999.25, and the plain date and
  // time columns the creation time, 45000.5. The two values differ so that a mix-up would show.
  EXPECT_EQ(SortKeyOf(*r, 0, ColumnKind::kAlarmTime).m_Number, 44999.25);
  EXPECT_EQ(SortKeyOf(*r, 0, ColumnKind::kDateTime).m_Number, 45000.5);
  // An assertion that ends the test, because the next line dereferences the pointer.
  ASSERT_NE(SortKeyOf(*r, 0, ColumnKind::kT0).m_Text, nullptr);
  EXPECT_EQ(*SortKeyOf(*r, 0, ColumnKind::kT0).m_Text, "Pump");
  // A column the record has no cell for sorts as an empty text.
  EXPECT_EQ(*SortKeyOf(*r, 9, ColumnKind::kT1).m_Text, "");
}

TEST(AlarmListOrder, TextsCompareByTheirBytes) {
  const std::string a = "B", b = "a", c = "\xE4";
  EXPECT_LT(CompareSortKeys({0, &a}, {0, &b}), 0);  // upper case before lower case
  // The byte 0xE4 has to count as 228. Compared as a signed char it would be -28 and come before
  // "a".
  EXPECT_LT(CompareSortKeys({0, &b}, {0, &c}), 0);  // Windows-1252 bytes above 127 last
  EXPECT_EQ(CompareSortKeys({0, &a}, {0, &a}), 0);
  // A time that is not a number sorts first instead of breaking the order.
  EXPECT_LT(CompareSortKeys({std::nan(""), nullptr}, {1.0, nullptr}), 0);
  // Both directions are checked because a plain < is false either way for a NaN. It would then
  // look equal to every number, and a sort needs a consistent order.
  EXPECT_GT(CompareSortKeys({1.0, nullptr}, {std::nan(""), nullptr}), 0);
}

TEST(AlarmListOrder, DisplayOrders) {
  // Equal values keep the list's order: oldest first, or newest first with
  // SortDescending, also when the column itself is sorted descending.
  const struct {
    const char* name;
    cDisplayOrder order;
    std::vector<std::string> expected;
  } cases[] = {
      {"list order", Order(-1, ColumnKind::kT0, false, false), {"b1", "a", "b2", "c"}},
      {"list order, newest first", Order(-1, ColumnKind::kT0, false, true), {"c", "b2", "a", "b1"}},
      {"text ascending", Order(0, ColumnKind::kT0, false, false), {"a", "b1", "b2", "c"}},
      {"text descending", Order(0, ColumnKind::kT0, true, false), {"c", "b2", "b1", "a"}},
      {"status ascending", Order(0, ColumnKind::kStateIcon, false, false), {"a", "c", "b1", "b2"}},
      {"status ascending, newest first",
       Order(0, ColumnKind::kStateIcon, false, true),
       {"c", "a", "b2", "b1"}},
      {"status descending", Order(0, ColumnKind::kStateIcon, true, false), {"b1", "b2", "a", "c"}},
  };
  for (const auto& c : cases) {
    // By time and sequence the rows stand as b1, a, b2, c. Sorted by status descending they give
    // b1, b2, a, c: the groups change places, but b1 stays before b2 within its group. Simply
    // reversing the ascending result would give b2, b1, c, a.
    Rows rows;
    rows.Add("b1", 10, 1);
    rows.Add("a", 11, 0);
    rows.Add("b2", 11, 1);  // same time as "a": the sequence decides
    rows.Add("c", 12, 0);
    std::vector<const cAlarmListRecord*> sorted = rows.All();
    // Handed in newest first, so that the orders with the oldest first cannot come out right
    // without any sorting.
    std::reverse(sorted.begin(), sorted.end());
    SortForDisplay(sorted, c.order);
    EXPECT_EQ(Texts(sorted), c.expected) << c.name;
    // Of two neighbours exactly one comes before the other, even where the column values are
    // equal, so no two of these rows tie.
    for (size_t i = 0; i + 1 < sorted.size(); ++i) {
      EXPECT_TRUE(DisplayLess(*sorted[i], *sorted[i + 1], c.order)) << c.name << " " << i;
      EXPECT_FALSE(DisplayLess(*sorted[i + 1], *sorted[i], c.order)) << c.name << " " << i;
    }
  }
}

TEST(AlarmListOrder, InsertPositionAndFindingARow) {
  Rows rows;
  const cDisplayOrder byText = Order(0, ColumnKind::kT0, false, false);
  rows.Add("b", 1);
  rows.Add("d", 2);
  rows.Add("f", 3);
  // A copy of the three pointers taken before the loop. The records added below are never inserted
  // into it, so each case is measured against b, d and f alone.
  std::vector<const cAlarmListRecord*> shown = rows.All();
  const struct {
    const char* text;
    size_t position;
  } cases[] = {{"a", 0}, {"c", 1}, {"d", 2}, {"e", 2}, {"g", 3}};
  // The new "d" was created at 9 and the shown one at 2, so it goes behind it, at position 2. "e"
  // gets the same position, as it also falls between d and f.
  for (const auto& c : cases) {
    const cAlarmListRecord* r = rows.Add(c.text, 9);
    EXPECT_EQ(DisplayInsertPosition(shown, *r, byText), c.position) << c.text;
  }
  EXPECT_EQ(FindDisplayRow(shown, shown[1], byText), 1);
  EXPECT_EQ(FindDisplayRow(shown, rows.owned[3].get(), byText), -1);  // not shown
  EXPECT_EQ(FindDisplayRow(shown, nullptr, byText), -1);
  EXPECT_TRUE(InDisplayPlace(shown, 1, byText));
  // A value that changed since the row was placed: still found, and known to
  // be out of place.
  rows.owned[0]->m_Cells[0].m_Value = "z";
  // By its new text "z" the row belongs after "f", yet it still stands at 0. The lookup therefore
  // cannot rely only on where the present value would sort.
  EXPECT_EQ(FindDisplayRow(shown, shown[0], byText), 0);
  EXPECT_FALSE(InDisplayPlace(shown, 0, byText));
}

}  // namespace
}  // namespace orv
