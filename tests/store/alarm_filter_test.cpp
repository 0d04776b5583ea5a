/*
 * Checks the filter of the alarm list on four hand-made alarms, without a store or a window.
 * Columns and MakeRecord build matching columns and cells, and Matches is then asked about each
 * record for a table of filters. Narrows is tested twice: against a table of expected answers, and
 * against Matches itself, since a filter that narrows another may not match a record the other
 * refuses. The last tests cover the case-blind text search and a record that has no alarm.
 */
#include "store/alarm_filter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/text.h"

namespace orv {
namespace {

// Columns: an icon, the state text, the source (T0), the category (T2), the
// text (T4) and the hidden time stamp.
std::vector<cAlarmListColumn> Columns() {
  std::vector<cAlarmListColumn> columns(6);
  // The kinds stand in the order in which MakeRecord pushes its cells, because a column and its
  // cell belong together by index. The last column has the same kind as the searched source
  // column, so only m_Hidden can keep its text out of the search.
  const ColumnKind kinds[] = {ColumnKind::kStateIcon, ColumnKind::kStateText, ColumnKind::kT0,
                              ColumnKind::kT2,        ColumnKind::kT4,        ColumnKind::kT0};
  for (std::size_t i = 0; i < columns.size(); ++i) columns[i].m_Kind = kinds[i];
  columns[5].m_Hidden = true;
  columns[5].m_Key = kCreatedTimeStampKey;
  return columns;
}

// The status is used as an index into the state names in MakeRecord and must stay within 0 to 2.
// It is independent of acknowledged: the third alarm of kAlarms is active and acknowledged, the
// second is inactive and not acknowledged.
struct Alarm {
  std::string sender;
  std::string source;
  std::string category;
  std::string text;
  int16_t status;  // 0 inactive, 1 active, 2 acked
  bool acknowledged;
};

cAlarmListRecord MakeRecord(const Alarm& a) {
  cAlarmListRecord record;
  record.m_Alarm = std::make_shared<cOrvaneRecieverAlarm>();
  record.m_Alarm->m_Sender = a.sender;
  record.m_Alarm->m_Alarm.m_Status = a.status;
  // Conditions 0, 2 and 4 get the same texts as the T0, T2 and T4 cells filled below, so the alarm
  // and its row agree. The sender goes into the alarm only and has no cell.
  record.m_Alarm->m_Alarm.SetCondition(0, a.source);
  record.m_Alarm->m_Alarm.SetCondition(2, a.category);
  record.m_Alarm->m_Alarm.SetCondition(4, a.text);
  record.m_Alarm->m_Observed = a.acknowledged ? -1 : 0;
  const std::string state[] = {"Inactive", "Active", "Acked"};
  for (const std::string& value : {std::string("icon"), state[a.status], a.source, a.category,
                                   a.text, std::string("hidden stamp 2024")}) {
    cAlarmListCell cell;
    cell.m_Value = value;
    record.m_Cells.push_back(cell);
  }
  return record;
}

// "\xC4" is A with diaeresis, "\xE4" its small letter; "\x8A" is S with
// caron, "\x9A" its small letter.
const std::vector<Alarm> kAlarms = {
    {"AS1", "Pump 3", "Fire", "Smoke in hall", 1, false},
    {"AS1", "Pump 4", "Water", "Leak", 0, false},
    {"as2", "Door", "Fire", "Open \xC4rea", 1, true},
    {"AS2", "Gate \x8Aouth", "Intrusion", "Forced", 2, true},
};

// The expected answers are read by the index of the alarm, so a new entry in kAlarms needs one
// more value in the expected list of every case.
struct Case {
  const char* name;
  std::string text;
  bool unacknowledgedOnly;
  bool activeOnly;
  std::string category;
  std::string sender;
  std::vector<bool> expected;  // per alarm of kAlarms
};

TEST(AlarmFilterTest, MatchesByTextStateCategoryAndSender) {
  // A hex escape runs on as long as hex digits follow. "\xE4rea" works because r is not one; a
  // text that went on with a digit or a letter from a to f would be swallowed into the escape.
  const std::vector<Case> cases = {
      {"empty", "", false, false, "", "", {true, true, true, true}},
      {"text any case", "pUMP", false, false, "", "", {true, true, false, false}},
      {"text in category column", "water", false, false, "", "", {false, true, false, false}},
      {"text in alarm text", "SMOKE IN", false, false, "", "", {true, false, false, false}},
      {"state text column", "acked", false, false, "", "", {false, false, false, true}},
      {"Latin-1 letter any case", "\xE4rea", false, false, "", "", {false, false, true, false}},
      {"0x8A letter any case", "\x9Aouth", false, false, "", "", {false, false, false, true}},
      {"hidden column not searched", "2024", false, false, "", "", {false, false, false, false}},
      {"icon column not searched", "icon", false, false, "", "", {false, false, false, false}},
      {"no match", "zzz", false, false, "", "", {false, false, false, false}},
      {"unacknowledged only", "", true, false, "", "", {true, true, false, false}},
      {"active only", "", false, true, "", "", {true, false, true, false}},
      {"category any case", "", false, false, "fIRE", "", {true, false, true, false}},
      {"sender any case", "", false, false, "", "AS2", {false, false, true, true}},
      {"combined", "o", true, true, "Fire", "as1", {true, false, false, false}},
      {"combined none", "leak", false, true, "", "", {false, false, false, false}},
  };
  const std::vector<cAlarmListColumn> columns = Columns();
  std::vector<cAlarmListRecord> records;
  for (const Alarm& a : kAlarms) records.push_back(MakeRecord(a));
  for (const Case& c : cases) {
    cAlarmFilter filter;
    filter.SetText(c.text);
    filter.m_UnacknowledgedOnly = c.unacknowledgedOnly;
    filter.m_ActiveOnly = c.activeOnly;
    filter.m_Category = c.category;
    filter.m_Sender = c.sender;
    // The case name is part of the check: only the row called "empty" may give an empty filter, so
    // renaming that row makes the test fail.
    EXPECT_EQ(filter.IsEmpty(), std::string(c.name) == "empty") << c.name;
    // All criteria must hold at once. In "combined", the first alarm passes with the o of "Smoke",
    // unacknowledged, active, "Fire" and "AS1" against "as1". The third also has an o, is active
    // and in "Fire", but falls out because it is acknowledged and its sender is "as2".
    for (std::size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(filter.Matches(records[i], columns), c.expected[i]) << c.name << ", alarm " << i;
    }
  }
}

// Lets a filter fit in one row of a table. An empty string or a false toggle leaves that criterion
// out, so such a filter restricts only by the arguments that are given.
cAlarmFilter MakeFilter(const std::string& text, bool unacknowledgedOnly, bool activeOnly,
                        const std::string& category, const std::string& sender) {
  cAlarmFilter filter;
  filter.SetText(text);
  filter.m_UnacknowledgedOnly = unacknowledgedOnly;
  filter.m_ActiveOnly = activeOnly;
  filter.m_Category = category;
  filter.m_Sender = sender;
  return filter;
}

// The question is put to the new filter about the old one. "xpu" narrows "pu", since a text that
// contains "xpu" also contains "pu", whereas "pa" does not. Dropping a criterion, as in "category
// cleared", can let more alarms in and so never counts as narrowing here.
TEST(AlarmFilterTest, NarrowsWhenEveryMatchOfTheNewFilterMatchesTheOld) {
  struct NarrowCase {
    const char* name;
    cAlarmFilter narrow;
    cAlarmFilter wide;
    bool expected;
  };
  const std::vector<NarrowCase> cases = {
      {"both empty", {}, {}, true},
      {"from empty", MakeFilter("p", true, true, "Fire", "AS1"), {}, true},
      {"to empty", {}, MakeFilter("p", false, false, "", ""), false},
      {"text typed on", MakeFilter("pum", false, false, "", ""),
       MakeFilter("pu", false, false, "", ""), true},
      {"text typed on, other case", MakeFilter("PUM", false, false, "", ""),
       MakeFilter("pu", false, false, "", ""), true},
      {"text typed in front", MakeFilter("xpu", false, false, "", ""),
       MakeFilter("pu", false, false, "", ""), true},
      {"text erased", MakeFilter("pu", false, false, "", ""),
       MakeFilter("pum", false, false, "", ""), false},
      {"text replaced", MakeFilter("pa", false, false, "", ""),
       MakeFilter("pu", false, false, "", ""), false},
      {"toggle ticked", MakeFilter("", true, false, "", ""), {}, true},
      {"toggle cleared", {}, MakeFilter("", false, true, "", ""), false},
      {"same category any case", MakeFilter("", false, false, "FIRE", ""),
       MakeFilter("", false, false, "fire", ""), true},
      {"other category", MakeFilter("", false, false, "Water", ""),
       MakeFilter("", false, false, "Fire", ""), false},
      {"category cleared", {}, MakeFilter("", false, false, "Fire", ""), false},
      {"other sender", MakeFilter("", false, false, "", "AS2"),
       MakeFilter("", false, false, "", "AS1"), false},
  };
  for (const NarrowCase& c : cases) EXPECT_EQ(c.narrow.Narrows(c.wide), c.expected) << c.name;
}

TEST(AlarmFilterTest, ANarrowerFilterNeverMatchesWhatTheWiderRefuses) {
  // Every pair of a few filters: where one narrows the other, its matches
  // are some of the other's.
  const std::vector<cAlarmFilter> filters = {
      {},
      MakeFilter("o", false, false, "", ""),
      MakeFilter("oo", false, false, "", ""),
      MakeFilter("do", false, false, "", ""),
      MakeFilter("", true, false, "", ""),
      MakeFilter("o", true, true, "", ""),
      MakeFilter("", false, false, "fire", ""),
      MakeFilter("o", false, false, "FIRE", "as1"),
  };
  const std::vector<cAlarmListColumn> columns = Columns();
  for (std::size_t n = 0; n < filters.size(); ++n)
    for (std::size_t w = 0; w < filters.size(); ++w) {
      // Nothing is promised for a pair that does not narrow, so it is skipped. A filter is also
      // paired with itself, which must hold trivially. As an example, "oo" narrows "o", and the
      // "Door" alarm matches both.
      if (!filters[n].Narrows(filters[w])) continue;
      for (const Alarm& a : kAlarms) {
        const cAlarmListRecord record = MakeRecord(a);
        if (filters[n].Matches(record, columns)) {
          EXPECT_TRUE(filters[w].Matches(record, columns))
              << "filter " << n << " narrows " << w << ", alarm " << a.text;
        }
      }
    }
}

TEST(AlarmFilterTest, ContainsNoCaseFindsAtEveryPlace) {
  EXPECT_TRUE(ContainsNoCase("abc", ""));
  EXPECT_TRUE(ContainsNoCase("abc", "ABC"));
  EXPECT_TRUE(ContainsNoCase("xxabc", "ABC"));
  // At the first place a fits but the next a does not fit B, so the search has to start again at
  // the second a, where "ab" is found.
  EXPECT_TRUE(ContainsNoCase("aabx", "AB"));
  EXPECT_FALSE(ContainsNoCase("ab", "ABC"));
  EXPECT_FALSE(ContainsNoCase("", "A"));
}

TEST(AlarmFilterTest, RecordWithoutAlarmNeverMatches) {
  // Even the empty filter, which lets all four alarms of kAlarms through, refuses this record, as
  // its m_Alarm is null.
  cAlarmListRecord record;
  EXPECT_FALSE(cAlarmFilter{}.Matches(record, Columns()));
}

}  // namespace
}  // namespace orv
