/*
 * Sets up an alarm list from ini lines, feeds it alarms and checks the columns, cells, row order,
 * selection and clipboard text it produces. Settings come first, through Start, because they
 * decide which cells a record gets and which way the rows run. Alarms then enter through the
 * fixture or straight into the list, and the tests read the result from the list's records and
 * from a recording view that notes inserted, removed and changed rows. The test clock moves only
 * when a test advances it, so alarms made without a step in between share one creation time and
 * fall back on their order of adding.
 */
#include "store/alarm_list.h"

#include <gtest/gtest.h>

#include <deque>

#include "store_fixture.h"

namespace orv::test {
namespace {

// Three of the four columns can take the category's colours, and the two font entries belong to
// different states, so a mix-up of Active and Acked shows in the row font.
const std::vector<std::string> kColoured = {
    "[General]",
    "Columns=StateIcon,DateTime,t2,t1",
    "[CategorySpecificSetting_FIRE]",
    "Icon_Active=5,6",
    "ForeColor_Active=255,0,0",
    "BackColor_Active=0,0,255",
    "FontBold_Active=1",
    "FontItalic_Acked=1",
    "[CategoryTranslations]",
    "FIRE=Brand",
};

// Adds nothing to the fixture; it gives these tests their own suite name, and list, view, clock
// and events are inherited.
class AlarmListTest : public StoreTest {};

TEST_F(AlarmListTest, ColumnsFromTheSettings) {
  Start({"[General]", "Columns=StateIcon,t2,Category,StateText,Bogus", "ColumnResizable=2",
         "ColumnSortable=1", "[ColumnText]", "t2=Kategori", "[ColumnWidth]", "t2=250",
         "StateIcon=abc"});
  const auto& columns = list.Columns();
  // Five names from the settings, the unknown "Bogus" included, plus the hidden time stamp column
  // that the list appends itself.
  ASSERT_EQ(columns.size(), 6u);
  EXPECT_EQ(view.columnsChanged, 1);
  EXPECT_EQ(columns[0].m_HeaderText, "StateIcon");
  EXPECT_EQ(columns[0].m_Width, 0);  // not a number
  EXPECT_EQ(columns[1].m_HeaderText, "Kategori");
  EXPECT_EQ(columns[1].m_Width, 250);
  // "Bogus" has no width entry and gets the default of 100, whereas the entry "abc" above counts
  // as present and reads as 0.
  EXPECT_EQ(columns[4].m_Width, 100);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_FALSE(columns[i].m_Resizable);  // 2 is not 1
    EXPECT_TRUE(columns[i].m_Sortable);
    EXPECT_FALSE(columns[i].m_Hidden);
  }
  // Alignment does not follow from the kind: "Category" is centred and "Bogus" is left-aligned,
  // though both end up with the same fallback kind below.
  const ColumnAlignment expected[] = {ColumnAlignment::kLeft, ColumnAlignment::kCenter,
                                      ColumnAlignment::kCenter, ColumnAlignment::kCenter,
                                      ColumnAlignment::kLeft};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(columns[i].m_Alignment, expected[i]) << i;
    EXPECT_EQ(columns[i].m_HeaderAlignment, expected[i]) << i;
  }
  EXPECT_EQ(columns[2].m_Kind, ColumnKind::kStateIcon);  // "Category" is no kind
  EXPECT_EQ(columns[4].m_Kind, ColumnKind::kStateIcon);
  EXPECT_EQ(columns[5].m_Key, "CreatedTimeStamp");
  EXPECT_TRUE(columns[5].m_Hidden);
  EXPECT_EQ(columns[5].m_Width, 0);
  EXPECT_EQ(list.EmptyText(), "(No alarms)");
}

TEST_F(AlarmListTest, WithoutColumnsOnlyTheHiddenOne) {
  Start();
  Receive(1);
  ASSERT_EQ(list.Columns().size(), 1u);
  ASSERT_EQ(list.RowCount(), 1);
  EXPECT_EQ(list.RecordAt(0)->m_Cells.size(), 1u);
  // The hidden column still gets a cell, so cell indexes match column indexes, but its text stays
  // empty; the time itself is kept in the record.
  EXPECT_EQ(list.RecordAt(0)->m_Cells[0].m_Value, "");
}

TEST_F(AlarmListTest, AtMostThirtyTwoColumns) {
  std::string names = "t0";
  for (int i = 1; i < 40; ++i) names += ",t0";
  Start({"[General]", "Columns=" + names});
  // 40 names are cut to 32, and the hidden column comes on top of that limit: 32 + 1 = 33.
  EXPECT_EQ(list.Columns().size(), 33u);
}

TEST_F(AlarmListTest, CellTextByKind) {
  Start({"[General]",
         "Columns=StateIcon,StateText,AlarmDate,AlarmTime,AlarmDateTime,Date,Time,DateTime,"
         "T0,t1,t2,t3,t4,t5,ExtraText,Observed",
         "DateFormat=DD.MM.YYYY", "TimeFormat=HH:NN", "[CategorySpecificSetting_FIRE]",
         "ExtraText=Extra", "Icon_Active=5,6"});
  AlarmPtr alarm = NewAlarm(1);
  // The control system's time differs from the creation time in day and hour, so the AlarmDate,
  // AlarmTime and AlarmDateTime cells cannot be mistaken for Date, Time and DateTime, which show
  // the clock's 6 May 12:00.
  alarm->m_Alarm.m_TimeStampFromSCADA = DateTimeFromCivil({2024, 1, 2, 3, 4, 5});
  alarm->m_Alarm.SetCondition(3, "c3");
  alarm->m_Alarm.SetCondition(4, "c4");
  alarm->m_Alarm.SetCondition(5, "c5");
  list.AddAlarmToList(alarm);
  const cAlarmListRecord& record = *list.RecordAt(0);
  const char* expected[] = {"1",
                            "Active",
                            "02.01.2024",
                            "03:04",
                            "02.01.2024 03:04",
                            "06.05.2024",
                            "12:00",
                            "06.05.2024 12:00",
                            "Pump 3 fault",
                            "B12-North",
                            "FIRE",
                            "c3",
                            "c4",
                            "c5",
                            "Extra",
                            ""};
  // The sixteen named columns only; the hidden one follows at index 16. "T0" in capitals finds the
  // same text as "t0" would.
  for (size_t i = 0; i < 16; ++i) EXPECT_EQ(record.m_Cells[i].m_Value, expected[i]) << i;
  // The first number of Icon_Active=5,6 is for an alarm not yet observed; the second is for an
  // observed one.
  EXPECT_EQ(record.m_Cells[0].m_Picture, 5);
  EXPECT_EQ(record.m_Cells[15].m_Picture, kPictureNotObserved);
  EXPECT_EQ(record.m_Cells[1].m_Picture, -1);
  EXPECT_EQ(record.m_CreatedTimeStamp, alarm->m_CreatedTime);
  // Record and alarm point at each other, which lets later updates and removals start from the
  // alarm without searching the rows.
  EXPECT_EQ(alarm->m_Record, &record);
  // Compared by address: the alarm keeps a pointer to the setting, so Match must hand out the same
  // object again, not a copy.
  EXPECT_EQ(alarm->m_CategorySpecificSetting, &categories.Match("FIRE"));
  EXPECT_TRUE(list.ListChanged());
}

TEST_F(AlarmListTest, StateTextByStatus) {
  Start({"[General]", "Columns=StateText"});
  const char* expected[] = {"Inactive", "Active", "Acked", ""};  // trimmed catalogue texts
  // The clock stands still here, so the rows keep the order of adding and row s holds status s.
  // Status 3 has no text and must give an empty cell.
  for (int16_t s = 0; s < 4; ++s) list.AddAlarmToList(NewAlarm(s));
  for (int16_t s = 0; s < 4; ++s) EXPECT_EQ(RowTexts(0)[static_cast<size_t>(s)], expected[s]);
}

TEST_F(AlarmListTest, FirstColumnHasNoCategoryColours) {
  Start(kColoured);
  AlarmPtr alarm = Receive(1);
  const cAlarmListRecord& record = *alarm->m_Record;
  EXPECT_FALSE(record.m_Cells[0].m_HasColors);
  EXPECT_FALSE(record.m_Cells[0].m_HasDisplayText);
  // Cells 1 to 3 are the visible columns after the first; cell 4 is the hidden one and is checked
  // apart.
  for (size_t i = 1; i < 4; ++i) {
    EXPECT_TRUE(record.m_Cells[i].m_HasColors) << i;
    EXPECT_EQ(record.m_Cells[i].m_ForeColor, 255);
    // Red sits in the lowest byte and blue in the third, so 0,0,255 becomes 255 * 65536 =
    // 16711680, while 255,0,0 stays 255.
    EXPECT_EQ(record.m_Cells[i].m_BackColor, 16711680);
    EXPECT_TRUE(record.m_Cells[i].m_HasDisplayText);
  }
  EXPECT_EQ(record.m_Cells[4].m_Value, "");  // hidden column: its value is the time stamp
  EXPECT_TRUE(list.RowFont(0).m_Bold);
  // Italic is set for Acked only, and this alarm is Active.
  EXPECT_FALSE(list.RowFont(0).m_Italic);
}

TEST_F(AlarmListTest, CategoryTranslations) {
  Start(kColoured);
  Receive(1, "FIRE");
  Receive(1, "fire");
  Receive(1, "smoke");
  // The lookup ignores case, so "fire" finds the FIRE entry; a category without an entry is shown
  // as it came.
  EXPECT_EQ(RowTexts(2), (std::vector<std::string>{"Brand", "Brand", "smoke"}));
}

TEST_F(AlarmListTest, StatusOutsideTheTableLeavesPicturesAndColours) {
  Start(kColoured);
  AlarmPtr alarm = Receive(1);
  // The alarm is first shown with a valid status, so there is an earlier picture and colour that
  // could be kept.
  alarm->m_Alarm.m_Status = 7;
  list.ShowAlarmInList(*alarm);
  const cAlarmListRecord& record = *alarm->m_Record;
  EXPECT_EQ(record.m_Cells[0].m_Value, "7");
  EXPECT_EQ(record.m_Cells[0].m_Picture, 5);                  // as before
  EXPECT_EQ(record.m_Cells[2].m_ForeColor, 255);              // as before
  EXPECT_EQ(record.m_Cells[2].m_Value, "Brand");              // the other cells still computed
  EXPECT_EQ(list.RowFont(0).m_Bold, list.ListFont().m_Bold);  // no font for status 7
}

TEST_F(AlarmListTest, ObservedAlarmShowsObservedPictures) {
  Start({"[General]", "Columns=StateIcon,Observed", "[CategorySpecificSetting_FIRE]",
         "Icon_Active=5,6"});
  AlarmPtr alarm = Receive(1);
  // -1 is the stored value for an observed alarm.
  alarm->m_Observed = -1;
  view.changed.clear();
  list.ShowAlarmInList(*alarm);
  EXPECT_EQ(alarm->m_Record->m_Cells[0].m_Picture, 6);
  EXPECT_EQ(alarm->m_Record->m_Cells[1].m_Picture, kPictureObserved);
  // Two cells got new pictures, yet the view is told once.
  EXPECT_EQ(view.changed, (std::vector<std::pair<int, int>>{{0, 0}}));
}

TEST_F(AlarmListTest, RowOrderAscendingAndDescending) {
  for (bool descending : {false, true}) {
    SCOPED_TRACE(descending);
    // The loop reuses one fixture, so rows of the ascending round must go before the settings
    // change direction.
    list.RemoveAllRecords();
    view.inserted.clear();
    Start({"[General]", "Columns=t0", descending ? "SortDescending=1" : "SortDescending=0"});
    for (const char* text : {"first", "second", "third"}) {
      Receive(1, "FIRE", text);
      clock.AdvanceSeconds(1);
    }
    const std::vector<std::string> ascending = {"first", "second", "third"};
    const std::vector<std::string> newestFirst = {"third", "second", "first"};
    EXPECT_EQ(RowTexts(0), descending ? newestFirst : ascending);
    // With the newest on top each later alarm enters at row 0 and pushes the others down;
    // ascending, it is appended.
    const std::vector<int> rows =
        descending ? std::vector<int>{0, 0, 0} : std::vector<int>{0, 1, 2};
    EXPECT_EQ(view.inserted, rows);
  }
}

TEST_F(AlarmListTest, EqualTimesKeepTheOrderOfAdding) {
  Start({"[General]", "Columns=t0"});
  for (const char* text : {"a", "b", "c"}) Receive(1, "FIRE", text);
  // An alarm stamped earlier (the clock was set back) goes before them.
  clock.AdvanceSeconds(-10);
  Receive(1, "FIRE", "earlier");
  EXPECT_EQ(RowTexts(0), (std::vector<std::string>{"earlier", "a", "b", "c"}));
  EXPECT_EQ(view.inserted.back(), 0);
}

// The list filled one alarm at a time serves as the reference: the bulk path must give the same
// rows, cells and view notifications, for both directions and for an empty batch.
TEST_F(AlarmListTest, AddingManyAtOnceEqualsAddingOneByOne) {
  // Creation times (seconds from now) in the order the alarms come.
  std::vector<std::vector<int>> cases = {{0, 1, 2, 3},    {0, 0, 1, 1}, {3, 1, 2, 0},
                                         {0, 2, 1, 2, 2}, {},           {5}};
  // Long enough for the records to be made on two threads: the times out of
  // order, repeating, and differing across the halves.
  std::vector<int> many;
  // Since 97 is prime, the offsets run through 97 different values out of order (0, 62, 27, 89,
  // ...) before repeating, so equal times lie far apart in the batch.
  for (int i = 0; i < static_cast<int>(cAlarmList::kMakeInTwoFrom) + 301; ++i)
    many.push_back(i * 7919 % 97);
  cases.push_back(many);
  for (bool descending : {false, true}) {
    for (const std::vector<int>& times : cases) {
      SCOPED_TRACE(::testing::PrintToString(times) + (descending ? " descending" : ""));
      list.RemoveAllRecords();
      Start({"[General]", "Columns=StateIcon,t0,DateTime",
             descending ? "SortDescending=1" : "SortDescending=0"});
      cAlarmList one(categories, texts);
      StoreMirrorListView oneView{one};
      // Takes the settings and ini that Start has just filled, so both lists have the same columns
      // and direction.
      one.SetUp(settings, ini);
      one.SetView(&oneView);
      view.inserted.clear();
      // Start may have marked the list as changed; cleared here, the flag checked at the end
      // speaks for the adding alone.
      list.ClearListChanged();

      std::deque<AlarmPtr> alarms;
      std::deque<AlarmPtr> copies;
      for (size_t i = 0; i < times.size(); ++i) {
        auto alarm = NewAlarm(kStatusActive, "FIRE", "alarm " + std::to_string(i));
        // Times count in days, so an offset in seconds is divided by 86400.
        alarm->m_CreatedTime = clock.Now() + times[i] / 86400.0;
        alarms.push_back(alarm);
        // An alarm points at one record only, so the reference list needs copies; sharing the
        // alarms would let one list overwrite the other's links. The copy is taken after the
        // creation time is set.
        copies.push_back(std::make_shared<cOrvaneRecieverAlarm>(*alarm));
      }
      for (const AlarmPtr& copy : copies) one.AddAlarmToList(copy);
      list.AddAlarmsToList(alarms);

      ASSERT_EQ(list.RowCount(), one.RowCount());
      for (int row = 0; row < list.RowCount(); ++row) {
        const cAlarmListRecord* mine = list.RecordAt(row);
        const cAlarmListRecord* theirs = one.RecordAt(row);
        // The text carries the alarm's number in the batch, so this also catches a wrong order
        // among equal times, which the time stamps cannot show.
        EXPECT_EQ(mine->m_Alarm->m_Alarm.GetCondition(0), theirs->m_Alarm->m_Alarm.GetCondition(0));
        EXPECT_EQ(mine->m_CreatedTimeStamp, theirs->m_CreatedTimeStamp);
        ASSERT_EQ(mine->m_Cells.size(), theirs->m_Cells.size());
        for (size_t c = 0; c < mine->m_Cells.size(); ++c) {
          EXPECT_EQ(mine->m_Cells[c].m_Value, theirs->m_Cells[c].m_Value);
          EXPECT_EQ(mine->m_Cells[c].m_Picture, theirs->m_Cells[c].m_Picture);
        }
        // Catches links left pointing at another record after the batch has been sorted and
        // merged.
        EXPECT_EQ(mine->m_Alarm->m_Record, mine);
        EXPECT_NE(mine->m_Alarm->m_CategorySpecificSetting, nullptr);
      }
      // The view hears of each row where it goes.
      EXPECT_EQ(view.inserted, oneView.inserted);
      // An empty batch must not mark the list as changed.
      EXPECT_EQ(list.ListChanged(), !times.empty());
    }
  }
}

TEST_F(AlarmListTest, SelectionAndKeys) {
  Start({"[General]", "Columns=t0"});
  for (const char* text : {"a", "b", "c"}) Receive(1, "FIRE", text);
  events->KeyPressed(cAlarmListEvents::kKeyA, cAlarmListEvents::kShiftCtrl);
  EXPECT_EQ(list.SelectedRows(), (std::vector<int>{0, 1, 2}));
  events->KeyPressed(cAlarmListEvents::kKeyEscape, 0);
  EXPECT_TRUE(list.SelectedRows().empty());
  list.SetRowSelected(1, true);
  events->KeyPressed(cAlarmListEvents::kKeyA, 0);  // A without Ctrl: nothing
  EXPECT_EQ(list.SelectedRows(), (std::vector<int>{1}));
  events->FocusLost();
  EXPECT_TRUE(list.SelectedRows().empty());
  EXPECT_GE(view.selectionChanges, 3);
}

TEST_F(AlarmListTest, CtrlCCopiesTheSelectedRows) {
  Start({"[General]", "Columns=StateIcon,t0,t1"});
  Receive(1, "FIRE", "a");
  clock.AdvanceSeconds(1);
  Receive(0, "FIRE", "b");
  Receive(1, "FIRE", "c");
  list.SetRowSelected(0, true);
  list.SetRowSelected(1, true);
  events->KeyPressed(cAlarmListEvents::kKeyC, cAlarmListEvents::kShiftCtrl);
  // Every cell is followed by a tab, the last one too. The hidden column is copied as the creation
  // time, although its cell text is empty. The third row was not selected and is missing.
  EXPECT_EQ(view.clipboard,
            "1\ta\tB12-North\t2024-05-06 12:00:00\t\r\n"
            "0\tb\tB12-North\t2024-05-06 12:00:01\t\r\n");
  list.ClearSelection();
  list.CopySelectedRows();
  // Copying with nothing selected replaces the earlier clipboard text with an empty one.
  EXPECT_EQ(view.clipboard, "");
}

TEST_F(AlarmListTest, DisplayOrderFollowsTheOperatorsSort) {
  Start({"[General]", "Columns=StateIcon,t0"});
  Receive(1, "FIRE", "b");
  Receive(0, "FIRE", "c");
  Receive(2, "FIRE", "a");
  const auto texts0 = [this] {
    std::string order;
    for (const cAlarmListRecord* record : list.RecordsInDisplayOrder())
      order += record->m_Alarm->m_Alarm.GetCondition(0);
    return order;
  };
  struct Case {
    int column;
    bool descending;
    const char* order;
  };
  // The three alarms share one time, so without a sort they stay in order of adding, "bca". By
  // column 0 the states 0, 1, 2 belong to c, b, a, which gives "cba". Column 7 does not exist and
  // leaves the list's own order.
  const Case cases[] = {
      {-1, false, "bca"}, {1, false, "abc"}, {1, true, "cba"},
      {0, false, "cba"},  {0, true, "abc"},  {7, false, "bca"},  // no such column
  };
  for (const Case& c : cases) {
    list.SetUserSort(c.column, c.descending);
    EXPECT_EQ(texts0(), c.order) << c.column << (c.descending ? " descending" : "");
  }
  // Ctrl+C follows it too.
  list.SetUserSort(1, false);
  // Selection goes by list row, not by display position: rows 0 and 2 are b and a, and the copy
  // below still puts a first because of the sort.
  list.SetRowSelected(0, true);  // b
  list.SetRowSelected(2, true);  // a
  events->KeyPressed(cAlarmListEvents::kKeyC, cAlarmListEvents::kShiftCtrl);
  EXPECT_EQ(view.clipboard,
            "2\ta\t2024-05-06 12:00:00\t\r\n"
            "1\tb\t2024-05-06 12:00:00\t\r\n");
  // New columns end the operator's sort.
  list.SetUp(settings, ini);
  EXPECT_EQ(list.UserSortColumn(), -1);
}

TEST_F(AlarmListTest, ColumnWidthIsWrittenBackOnlyAfterStartUp) {
  Start({"[General]", "Columns=t0,t1"});
  // While start-up runs, width changes come from setting up the grid and not from the operator, so
  // they must not reach the ini.
  startupFlag = true;
  events->ColumnWidthChanged(1, 321);
  EXPECT_EQ(ini.ReadIniString("ColumnWidth", "t1", "none"), "none");
  startupFlag = false;
  events->ColumnWidthChanged(1, 321);
  EXPECT_EQ(ini.ReadIniString("ColumnWidth", "t1", "none"), "321");
  EXPECT_EQ(list.Columns()[1].m_Width, 321);
  events->ColumnWidthChanged(7, 5);  // no such column
  // The next start uses it.
  Start({"[General]", "Columns=t0,t1", "[ColumnWidth]", "t1=321"});
  EXPECT_EQ(list.Columns()[1].m_Width, 321);
  // ColumnWidthStore off: nothing written.
  Start({"[General]", "Columns=t0,t1", "ColumnWidthStore=0"});
  events->ColumnWidthChanged(0, 99);
  // Reads t0, which no earlier step has written, so a leftover value cannot hide a write.
  EXPECT_EQ(ini.ReadIniString("ColumnWidth", "t0", "none"), "none");
}

TEST_F(AlarmListTest, BringIntoViewScrollsAndLeavesNothingSelected) {
  Start({"[General]", "Columns=t0", "SortDescending=1"});
  Receive(1);
  clock.AdvanceSeconds(1);
  AlarmPtr second = Receive(1);
  list.SetRowSelected(1, true);
  list.BringIntoView(*second);
  // In descending order the newest alarm is the top row, 0. The selection made on row 1 must be
  // gone afterwards.
  EXPECT_EQ(view.scrolledTo, std::vector<int>{0});
  EXPECT_TRUE(list.SelectedRows().empty());
}

TEST_F(AlarmListTest, ANewAlarmWithNothingSelectedTellsTheViewNothingOfTheSelection) {
  Start({"[General]", "Columns=t0"});
  for (int i = 0; i < 3; ++i) list.BringIntoView(*Receive(1));
  EXPECT_EQ(view.selectionChanges, 0);
  EXPECT_TRUE(view.changed.empty());  // the rows are rebuilt at the refresh, not per alarm
  list.SetRowSelected(0, true);
  list.BringIntoView(*Receive(1));
  // Selecting row 0 and clearing it again for the next alarm may notify the view only once between
  // them.
  EXPECT_EQ(view.selectionChanges, 1);
  EXPECT_TRUE(list.SelectedRows().empty());
}

TEST_F(AlarmListTest, RemovingRecords) {
  Start({"[General]", "Columns=t0", "SortDescending=1"});
  std::vector<AlarmPtr> alarms;
  for (int i = 0; i < 4; ++i) {
    alarms.push_back(Receive(1, "FIRE", std::to_string(i)));
    clock.AdvanceSeconds(1);
  }
  list.RemoveRecord(alarms[1]->m_Record);
  EXPECT_EQ(alarms[1]->m_Record, nullptr);
  // The rows read 3, 2, 1, 0 from the top, so alarm 1 sits in row 2. Later alarm 0 has moved up
  // into row 2, and alarm 3 is still row 0.
  EXPECT_EQ(view.removed, std::vector<int>{2});
  EXPECT_EQ(RowTexts(0), (std::vector<std::string>{"3", "2", "0"}));
  list.RemoveRecord(nullptr);  // nothing
  // The oldest (the bottom row here) and the newest (the top row).
  list.RemoveRecord(alarms[0]->m_Record);
  list.RemoveRecord(alarms[3]->m_Record);
  EXPECT_EQ(view.removed, (std::vector<int>{2, 2, 0}));
  EXPECT_EQ(RowTexts(0), (std::vector<std::string>{"2"}));
  EXPECT_EQ(alarms[0]->m_Record, nullptr);
  EXPECT_EQ(alarms[3]->m_Record, nullptr);
  list.RemoveAllRecords();
  EXPECT_EQ(list.RowCount(), 0);
  // Clearing the whole list must also reset the links, since alarms outlive their records.
  EXPECT_EQ(alarms[2]->m_Record, nullptr);
}

TEST_F(AlarmListTest, RecordsOfEqualTimesAreRemovedByIdentity) {
  Start({"[General]", "Columns=t0"});
  std::vector<AlarmPtr> alarms;
  for (const char* text : {"a", "b", "c", "d"}) alarms.push_back(Receive(1, "FIRE", text));
  // All four share one time stamp: each removal takes its own row.
  for (size_t i : {size_t{2}, size_t{0}, size_t{3}}) list.RemoveRecord(alarms[i]->m_Record);
  // Row numbers count what is left: c leaves row 2 of a, b, c, d; a leaves row 0; d has by then
  // moved up to row 1. A search by time stamp alone could take a neighbour instead.
  EXPECT_EQ(view.removed, (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(RowTexts(0), (std::vector<std::string>{"b"}));
  // A newer one goes after it, an older one before.
  clock.AdvanceSeconds(1);
  Receive(1, "FIRE", "later");
  clock.AdvanceSeconds(-5);
  Receive(1, "FIRE", "earlier");
  // The clock went forward 1 second and back 5, so the last alarm is 4 seconds older than b and
  // goes before it.
  EXPECT_EQ(RowTexts(0), (std::vector<std::string>{"earlier", "b", "later"}));
}

// A point adds four thirds of a pixel here: 9 to 12 points go from 17 to 21, and 8 points give
// 15.67. That case tells rounding from truncation, which would give 15.
TEST(RowHeight, FontPointsToPixels) {
  EXPECT_EQ(RowHeightPixels(12, 15), 21);
  EXPECT_EQ(RowHeightPixels(8, 15), 16);  // 15.67 rounded
  EXPECT_EQ(RowHeightPixels(9, 15), 17);
}

}  // namespace
}  // namespace orv::test
