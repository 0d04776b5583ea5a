#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "alarm/received_alarm.h"
#include "foundation/datetime.h"
#include "foundation/inifile.h"
#include "foundation/settings.h"
#include "store/alarm_list_view.h"
#include "store/category_setting.h"

namespace orv {

class cTextCatalogue;

using AlarmPtr = std::shared_ptr<cOrvaneRecieverAlarm>;

// What a configured column shows, by the name given in "Columns".
enum class ColumnKind : int16_t {
  kStateIcon = 0,  // also every unknown name
  kStateText = 1,
  kAlarmDate = 2,
  kAlarmTime = 3,
  kAlarmDateTime = 4,
  kDate = 5,
  kTime = 6,
  kDateTime = 7,
  kT0 = 8,
  kT1 = 9,
  kT2 = 10,  // the category, translated by [CategoryTranslations]
  kT3 = 11,
  kT4 = 12,
  kT5 = 13,
  kExtraText = 14,
  kObserved = 15,
};

// The kind of a column name ("StateIcon" ... "Observed", without regard to
// case); StateIcon for a name outside the table.
ColumnKind ColumnKindFromName(const std::string& name);

inline constexpr int16_t kPictureObserved = 27;
inline constexpr int16_t kPictureNotObserved = 26;
inline constexpr const char* kCreatedTimeStampKey = "CreatedTimeStamp";
inline constexpr int kMaxConfiguredColumns = 32;

enum class ColumnAlignment : int8_t { kLeft, kCenter };

struct cAlarmListColumn {
  std::string m_Key;  // the name from "Columns"; "CreatedTimeStamp" for the hidden one
  std::string m_HeaderText;
  int32_t m_Width = 100;  // pixels
  bool m_Resizable = false;
  bool m_Sortable = false;
  ColumnAlignment m_Alignment = ColumnAlignment::kLeft;  // cells
  ColumnAlignment m_HeaderAlignment = ColumnAlignment::kLeft;
  ColumnKind m_Kind = ColumnKind::kStateIcon;
  bool m_Hidden = false;  // the creation-time column: width 0, never shown
};

// One cell: a value, an optional display text (the value's text when set),
// a picture and colours. Texts are Windows-1252.
struct cAlarmListCell {
  std::string m_Value;
  bool m_HasDisplayText = false;  // when false the view shows m_Value
  int16_t m_Picture = -1;         // -1: no picture
  bool m_HasColors = false;       // false: the list's own colours
  Colour m_ForeColor = 0;
  Colour m_BackColor = kWhite;

  const std::string& DisplayText() const { return m_Value; }
};

// One row of the list: one cell per column (the hidden one included, whose
// value is m_CreatedTimeStamp) and the alarm shown. The record shares the
// alarm with the store, so a record can never outlive its alarm.
struct cAlarmListRecord {
  AlarmPtr m_Alarm;
  std::vector<cAlarmListCell> m_Cells;
  DateTime m_CreatedTimeStamp = 0.0;
  uint64_t m_Sequence = 0;  // order of adding, for equal time stamps
  bool m_Selected = false;
  // The view's mark: added to the list, not yet shown by the view that set
  // it (one view per list). A mark instead of a set of the view's, so that
  // a flood allocates nothing per row for it.
  mutable const void* m_InsertPendingIn = nullptr;
};

struct cRowFont {
  bool m_Bold = false;
  bool m_Italic = false;
};

// The alarm list as data: columns, one record per stored alarm in order of
// creation (ascending or, with SortDescending, descending), selection marks,
// and the operations the window and the rest of the receiver call. It tells
// its view through the AlarmListView port.
//
// Records are kept sorted by creation time; adding the newest alarm and
// removing the oldest cost O(1), finding a record's row O(log n).
class cAlarmList {
 public:
  cAlarmList(const cCategorySettings& categories, const cTextCatalogue& texts);

  // The view may be set (or replaced) at any time; without one nothing is
  // told.
  void SetView(AlarmListView* view) { m_View = view; }

  // --- Set-up at start-up -------------------------------------------------
  // Columns from "Columns", [ColumnText], [ColumnWidth] and the flags of
  // settings, then the hidden "CreatedTimeStamp" column and the sort order;
  // reads [CategoryTranslations]. Names beyond the 32nd are ignored.
  void SetUp(const cReceiverSettings& settings, const cIniFile& ini,
             const cNamedFormats& named = cNamedFormats{});
  // Font flags of the list from the default category setting's status 0.
  void SetDefaultFont(const cCategorySpecificSetting& defaultSetting);

  // --- Rows ----------------------------------------------------------------
  // Matches the alarm's category setting, adds its record and fills it; sets
  // the list-changed flag.
  void AddAlarmToList(const AlarmPtr& alarm);
  // The same as AddAlarmToList for each alarm in turn; alarms that come
  // ordered by creation time (loading) are appended without a search. A
  // long list's records are made on two threads where the machine has two
  // processors.
  void AddAlarmsToList(const std::deque<AlarmPtr>& alarms);
  static constexpr size_t kMakeInTwoFrom = 512;
  // Recomputes the cells of the alarm's record from its current state.
  void ShowAlarmInList(const cOrvaneRecieverAlarm& alarm);
  // Removes the record (the alarm's m_Record becomes null).
  void RemoveRecord(cAlarmListRecord* record);
  void RemoveAllRecords();
  // Rebuild and repaint (the play-timer refresh): tells the view that every
  // row may have changed.
  void Populate();
  // A batch of changes told to the view as one reset (used by loading).
  void BeginBatch();
  void EndBatch();
  void SetListVisible(bool visible);
  // The user resized a column; the width is kept for the run.
  void SetColumnWidth(int column, int32_t width);
  // The new-alarm step: bring the alarm's row into view, leave no row
  // selected. The view rebuilds its rows at its next refresh, not per alarm.
  void BringIntoView(const cOrvaneRecieverAlarm& alarm);

  // --- Reading, for the view ------------------------------------------------
  const std::vector<cAlarmListColumn>& Columns() const { return m_Columns; }
  int RowCount() const { return static_cast<int>(m_Records.size()); }
  // The record shown in row (0 = top), or null for a row out of range.
  const cAlarmListRecord* RecordAt(int row) const;
  cAlarmListRecord* RecordAt(int row);
  // The same record, shared: a view may keep a removed record (and its
  // alarm) alive until it has taken the row off the screen, so that it never
  // shows a row without its content.
  std::shared_ptr<const cAlarmListRecord> SharedRecordAt(int row) const;
  // The row of a record, or -1 when it is not in the list.
  int RowOf(const cAlarmListRecord* record) const;
  cRowFont RowFont(int row) const;
  bool SortDescending() const { return m_SortDescending; }
  const std::string& EmptyText() const { return m_EmptyText; }
  const cRowFont& ListFont() const { return m_ListFont; }
  const std::string& FontName() const { return m_FontName; }
  double FontSize() const { return m_FontSize; }

  // --- The operator's sort ----------------------------------------------------
  // The operator sorted the rows by a column (-1: the list's own order).
  // Equal values keep the list's order. Rebuilding the columns ends it.
  void SetUserSort(int column, bool descending);
  int UserSortColumn() const { return m_UserSortColumn; }
  bool UserSortDescending() const { return m_UserSortDescending; }
  // The records in the order the operator sees them: the list's order, or
  // sorted by the operator's column (times and statuses by number, other
  // columns by their text's bytes).
  std::vector<const cAlarmListRecord*> RecordsInDisplayOrder() const;

  // --- Selection -----------------------------------------------------------
  bool IsRowSelected(int row) const;
  // From the view, when the user selects; the view is not told back.
  void SetRowSelected(int row, bool selected);
  void SelectAll();
  void ClearSelection();
  std::vector<int> SelectedRows() const;
  // False when no record is selected (true may also mean "maybe").
  bool AnySelected() const { return m_AnySelected; }

  // The Ctrl+C text: for every selected row in display order, each cell's
  // value followed by a tab (the hidden time stamp as date and time text),
  // then CR LF.
  std::string SelectedRowsText() const;
  // Puts SelectedRowsText() on the clipboard through the view.
  void CopySelectedRows();

  // --- Flags ---------------------------------------------------------------
  // The list must be refreshed and unobserved alarms recounted at the next
  // play-timer tick.
  void SetListChanged() { m_ListChanged = true; }
  bool ListChanged() const { return m_ListChanged; }
  void ClearListChanged() { m_ListChanged = false; }

  // The text of [CategoryTranslations] for a category, or the category.
  std::string TranslateCategory(const std::string& category) const;

 private:
  void FillRecord(cAlarmListRecord& record) const;
  // The alarm's record, filled, its category setting matched; touches only
  // the alarm and the new record, so it may run on several threads at once.
  std::shared_ptr<cAlarmListRecord> MakeRecord(const AlarmPtr& alarm) const;
  // Puts a made record in its place and tells the view.
  void InsertRecord(std::shared_ptr<cAlarmListRecord> record);
  std::string CellText(ColumnKind kind, const cOrvaneRecieverAlarm& alarm,
                       const cCategorySpecificSetting* setting) const;
  size_t IndexOfRow(int row) const;
  int RowOfIndex(size_t index) const;
  std::optional<size_t> IndexOf(const cAlarmListRecord* record) const;
  bool Batching() const { return m_BatchDepth > 0; }

  const cCategorySettings& m_Categories;
  const cTextCatalogue& m_Texts;
  AlarmListView* m_View = nullptr;

  std::vector<cAlarmListColumn> m_Columns;
  std::unordered_map<std::string, std::string> m_Translations;  // upper-cased key
  std::string m_DateFormat = "Short Date";
  std::string m_TimeFormat = "Long Time";
  cNamedFormats m_Named;
  bool m_SortDescending = false;
  std::string m_EmptyText;
  std::array<std::string, 3> m_StateTexts;  // kStatusTextIds, trimmed
  cRowFont m_ListFont;
  std::string m_FontName = "Arial";
  double m_FontSize = 12;

  // Ascending by (m_CreatedTimeStamp, m_Sequence) whatever the sort order.
  std::deque<std::shared_ptr<cAlarmListRecord>> m_Records;
  uint64_t m_NextSequence = 0;
  int m_BatchDepth = 0;
  bool m_ListChanged = false;
  bool m_AnySelected = false;  // a record may have m_Selected set
  // The records marked by SetRowSelected since the last clear, so that
  // clearing does not visit every record; after SelectAll every record is.
  std::unordered_set<cAlarmListRecord*> m_SelectedRecords;
  bool m_AllMarked = false;
  int m_UserSortColumn = -1;
  bool m_UserSortDescending = false;
};

// The row height in pixels for a font of fontSizePoints at twipsPerPixelY.
int RowHeightPixels(double fontSizePoints, double twipsPerPixelY);

}  // namespace orv
