/*
 * Keeps the alarm list's rows as records sorted by creation time, oldest first, whatever order is
 * shown; a row number is worked out from a record's index and the sort direction. SetUp lays out
 * the columns, then alarms become records with ready-made cell texts, pictures and colours, which
 * are inserted in time order. An alarm and its record point at each other, and both insertion and
 * removal keep that link right. The view, when there is one, is told around each change of rows,
 * or once around a whole batch. A sort by a column the user chose affects only the copied text's
 * order, not the records.
 */
#include "store/alarm_list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>

#include "foundation/catalogue.h"
#include "foundation/numbers.h"
#include "foundation/strings.h"
#include "foundation/text.h"
#include "store/alarm_list_order.h"
#include "store/thread_heap.h"

namespace orv {

namespace {

// The position in this table is the ColumnKind value, so the order must match the enum. CellText
// relies on it too: "t0" stands at 8.
constexpr std::array<const char*, 16> kKindNames = {
    "StateIcon", "StateText", "AlarmDate", "AlarmTime", "AlarmDateTime",
    "Date",      "Time",      "DateTime",  "t0",        "t1",
    "t2",        "t3",        "t4",        "t5",        "ExtraText",
    "Observed"};

constexpr int32_t kTranslationsCapacity = 65536;

// Creation times order the records; a value that is not a number (a damaged
// file) sorts as the oldest possible time instead of breaking the order.
DateTime SortKey(DateTime t) { return std::isfinite(t) ? t : 0.0; }

bool IsCentredColumn(const std::string& name) {
  return EqualsNoCase(name, "t2") || EqualsNoCase(name, "Category") ||
         EqualsNoCase(name, "StateText");
}

}  // namespace

// Ignores case. A name that is not in the table gets the state icon kind, so such a column shows
// the status.
ColumnKind ColumnKindFromName(const std::string& name) {
  for (size_t i = 0; i < kKindNames.size(); ++i) {
    if (EqualsNoCase(name, kKindNames[i])) return static_cast<ColumnKind>(i);
  }
  return ColumnKind::kStateIcon;
}

// A point is 20 twips; the 5 is extra room in pixels. With 10 points and 15 twips per pixel: 200 /
// 15 + 5 = 18.33, so 18 pixels.
int RowHeightPixels(double fontSizePoints, double twipsPerPixelY) {
  // Written as a negation so that NaN also falls back to 15, as zero and negative values do.
  if (!(twipsPerPixelY > 0)) twipsPerPixelY = 15;
  return static_cast<int>(RoundHalfEven(fontSizePoints * 20.0 / twipsPerPixelY + 5.0));
}

// The hidden column is there even before SetUp, so the column list is not empty and its last entry
// is the hidden one, which FillRecord counts on.
cAlarmList::cAlarmList(const cCategorySettings& categories, const cTextCatalogue& texts)
    : m_Categories(categories), m_Texts(texts) {
  cAlarmListColumn hidden;
  hidden.m_Key = hidden.m_HeaderText = kCreatedTimeStampKey;
  hidden.m_Width = 0;
  hidden.m_Hidden = true;
  m_Columns.push_back(hidden);
}

void cAlarmList::SetUp(const cReceiverSettings& settings, const cIniFile& ini,
                       const cNamedFormats& named) {
  // The records go before the columns change, because their cells are laid out by column index.
  // The sort direction below can then also change without moving any row.
  RemoveAllRecords();
  m_Named = named;
  m_DateFormat = settings.DateFormat;
  m_TimeFormat = settings.TimeFormat;
  m_EmptyText = "(" + m_Texts.GetText(TextId::kNoAlarms) + ")";
  for (size_t i = 0; i < kStatusTextIds.size(); ++i)
    m_StateTexts[i] = Trim(m_Texts.GetText(kStatusTextIds[i]));
  m_FontName = settings.EventFontName;
  m_FontSize = settings.EventFontSize;

  m_Columns.clear();
  // The sort column is an index into the columns just cleared, so it must not outlive them.
  SetUserSort(-1, false);
  for (int16_t i = 0; i < kMaxConfiguredColumns; ++i) {
    const std::string name = GetField(settings.Columns, i, ",");
    // The first empty field ends the list: "t0,,t2" gives one column.
    if (name.empty()) break;
    cAlarmListColumn column;
    column.m_Key = name;
    column.m_HeaderText = ini.ReadIniString("ColumnText", name, name);
    column.m_Width = ToInt32(ini.ReadIniString("ColumnWidth", name, "100"));
    column.m_Resizable = settings.ColumnResizable;
    column.m_Sortable = settings.ColumnSortable;
    if (IsCentredColumn(name)) {
      column.m_Alignment = column.m_HeaderAlignment = ColumnAlignment::kCenter;
    }
    column.m_Kind = ColumnKindFromName(name);
    m_Columns.push_back(column);
  }
  // Stays last: FillRecord stops one short of it, and its cells are not filled. SelectedRowsText
  // writes the creation time in its place.
  cAlarmListColumn hidden;
  hidden.m_Key = hidden.m_HeaderText = kCreatedTimeStampKey;
  hidden.m_Width = 0;
  hidden.m_Hidden = true;
  m_Columns.push_back(hidden);
  m_SortDescending = settings.SortDescending;

  // The translations are read once: a lookup per cell would read the
  // settings file for every row.
  m_Translations.clear();
  std::string entries;
  const int32_t stored = ini.ReadIniSection("CategoryTranslations", entries, kTranslationsCapacity);
  if (stored > 0) {
    // Cuts the buffer to the length reported as read, so that nothing behind it is parsed as an
    // entry.
    entries.resize(std::min(entries.size(), static_cast<size_t>(stored)));
    size_t start = 0;
    // Entries are separated by a zero byte. With "a=1", zero, "b=2", zero, the first entry runs
    // from 0 to 3 and the next starts at 4; start then reaches 8, the size, and the loop ends. An
    // empty entry ends it earlier.
    while (start < entries.size()) {
      size_t end = entries.find('\0', start);
      if (end == std::string::npos) end = entries.size();
      const std::string entry = entries.substr(start, end - start);
      start = end + 1;
      if (entry.empty()) break;
      const size_t eq = entry.find('=');
      if (eq == std::string::npos) continue;
      const std::string key = Trim(entry.substr(0, eq));
      if (key.empty()) continue;
      const std::string upper = UpperCase(key);
      // Keys are kept in upper case, so that keys differing only in case count as one and the
      // first wins. The value is looked up by key, not taken from the entry, with the key itself
      // as the default.
      if (m_Translations.count(upper) == 0) {
        m_Translations.emplace(upper, ini.ReadIniString("CategoryTranslations", key, key));
      }
    }
  }
  // Told last, when columns and translations are both complete.
  if (m_View != nullptr) m_View->ColumnsChanged();
}

// Takes the default setting's font for status 0; a missing value counts as not bold or not italic.
// RowFont starts from this font.
void cAlarmList::SetDefaultFont(const cCategorySpecificSetting& defaultSetting) {
  m_ListFont.m_Bold = defaultSetting.GetFontBold(0).value_or(0) != 0;
  m_ListFont.m_Italic = defaultSetting.GetFontItalic(0).value_or(0) != 0;
}

// The lookup is in upper case to match the stored keys. A category without a translation comes
// back unchanged.
std::string cAlarmList::TranslateCategory(const std::string& category) const {
  if (category.empty()) return category;
  auto it = m_Translations.find(UpperCase(category));
  return it != m_Translations.end() ? it->second : category;
}

// Builds the text only; pictures and colours are FillRecord's work. The setting may be null, which
// leaves the extra text empty.
std::string cAlarmList::CellText(ColumnKind kind, const cOrvaneRecieverAlarm& alarm,
                                 const cCategorySpecificSetting* setting) const {
  const cAlarm& a = alarm.m_Alarm;
  switch (kind) {
    case ColumnKind::kStateIcon:
      return std::to_string(a.m_Status);
    case ColumnKind::kStateText:
      // The status is used as an array index, so one outside the range gives an empty text.
      if (a.m_Status >= kStatusInactive && a.m_Status <= kStatusAcked)
        return m_StateTexts[static_cast<size_t>(a.m_Status)];
      return {};
    case ColumnKind::kAlarmDate:
      return FormatDateTime(a.m_TimeStampFromSCADA, m_DateFormat, m_Named);
    case ColumnKind::kAlarmTime:
      return FormatDateTime(a.m_TimeStampFromSCADA, m_TimeFormat, m_Named);
    case ColumnKind::kAlarmDateTime:
      return FormatDateTime(a.m_TimeStampFromSCADA, m_DateFormat, m_Named) + " " +
             FormatDateTime(a.m_TimeStampFromSCADA, m_TimeFormat, m_Named);
    case ColumnKind::kDate:
      return FormatDateTime(alarm.m_CreatedTime, m_DateFormat, m_Named);
    case ColumnKind::kTime:
      return FormatDateTime(alarm.m_CreatedTime, m_TimeFormat, m_Named);
    case ColumnKind::kDateTime:
      return FormatDateTime(alarm.m_CreatedTime, m_DateFormat, m_Named) + " " +
             FormatDateTime(alarm.m_CreatedTime, m_TimeFormat, m_Named);
    // Apart from the other conditions because only this one, the category, is translated.
    case ColumnKind::kT2:
      return TranslateCategory(a.GetCondition(2));
    case ColumnKind::kT0:
    case ColumnKind::kT1:
    case ColumnKind::kT3:
    case ColumnKind::kT4:
    case ColumnKind::kT5:
      // The kind's value less 8 is the condition's number: kT3 is 11, so condition 3.
      return a.GetCondition(static_cast<int16_t>(static_cast<int16_t>(kind) - 8));
    case ColumnKind::kExtraText:
      return setting != nullptr ? setting->m_ExtraText : std::string();
    case ColumnKind::kObserved:
      return {};
  }
  return {};
}

// Refreshes the record after its alarm changed. The category is not matched again: the setting
// found by MakeRecord stays. During a batch no row is reported, since the reset at its end covers
// it.
void cAlarmList::ShowAlarmInList(const cOrvaneRecieverAlarm& alarm) {
  cAlarmListRecord* record = alarm.m_Record;
  if (record == nullptr) return;
  FillRecord(*record);
  if (Batching() || m_View == nullptr) return;
  const int row = RowOf(record);
  if (row >= 0) m_View->RowsChanged(row, row);
}

void cAlarmList::FillRecord(cAlarmListRecord& record) const {
  const cOrvaneRecieverAlarm& alarm = *record.m_Alarm;
  const cCategorySpecificSetting* setting = alarm.m_CategorySpecificSetting;
  const int16_t status = alarm.m_Alarm.m_Status;
  const bool observed = alarm.m_Observed != 0;
  if (record.m_Cells.size() != m_Columns.size()) record.m_Cells.resize(m_Columns.size());
  // Every cell on its own: a value that cannot be computed (a status outside
  // 0..3 has no icon and no colours) leaves that part of the cell as it was.
  for (size_t i = 0; i + 1 < m_Columns.size(); ++i) {
    cAlarmListCell& cell = record.m_Cells[i];
    const ColumnKind kind = m_Columns[i].m_Kind;
    if (kind == ColumnKind::kStateIcon && setting != nullptr) {
      if (auto icon = setting->GetIcon(status, observed)) cell.m_Picture = *icon;
    } else if (kind == ColumnKind::kObserved) {
      cell.m_Picture = observed ? kPictureObserved : kPictureNotObserved;
    }
    cell.m_Value = CellText(kind, alarm, setting);
    // The first column gets neither colours nor the display text mark.
    if (i >= 1) {
      if (setting != nullptr) {
        auto fore = setting->GetForeColor(status);
        auto back = setting->GetBackColor(status);
        // Both colours or neither: with one missing, the cell keeps the colours it had.
        if (fore && back) {
          cell.m_ForeColor = *fore;
          cell.m_BackColor = *back;
          cell.m_HasColors = true;
        }
      }
      cell.m_HasDisplayText = true;
    }
  }
}

// Touches only the alarm and the new record, which lets AddAlarmsToList run it on two threads. The
// sequence number and the alarm's link to the record are left to InsertRecord.
std::shared_ptr<cAlarmListRecord> cAlarmList::MakeRecord(const AlarmPtr& alarm) const {
  // Set before FillRecord, which reads it for icon and colours. The alarm keeps a plain pointer
  // into the category settings, so these must stay in place while it is used.
  alarm->m_CategorySpecificSetting = &m_Categories.Match(alarm->m_Alarm.Condition(2));
  auto record = std::make_shared<cAlarmListRecord>();
  record->m_Alarm = alarm;
  // The sort key is a copy; the searches in InsertRecord and IndexOf need it finite and unchanged
  // while the record is in the list.
  record->m_CreatedTimeStamp = SortKey(alarm->m_CreatedTime);
  record->m_Cells.resize(m_Columns.size());
  FillRecord(*record);
  return record;
}

void cAlarmList::AddAlarmToList(const AlarmPtr& alarm) {
  if (alarm) InsertRecord(MakeRecord(alarm));
}

void cAlarmList::InsertRecord(std::shared_ptr<cAlarmListRecord> record) {
  const AlarmPtr& alarm = record->m_Alarm;
  // Numbered here rather than in MakeRecord, so that the numbers follow the order of insertion and
  // the counter is touched by one thread.
  record->m_Sequence = m_NextSequence++;
  // Usually the newest record: it goes to the back without a search.
  auto pos = m_Records.end();
  if (!m_Records.empty() && record->m_CreatedTimeStamp < m_Records.back()->m_CreatedTimeStamp) {
    // Goes behind records of the same time, so that equal times keep their order of arrival: 20
    // put into 10, 20, 20, 30 lands at index 3.
    pos = std::upper_bound(m_Records.begin(), m_Records.end(), record->m_CreatedTimeStamp,
                           [](DateTime t, const std::shared_ptr<cAlarmListRecord>& r) {
                             return t < r->m_CreatedTimeStamp;
                           });
  }
  const size_t index = static_cast<size_t>(pos - m_Records.begin());
  // The row it will have once inserted, hence the size without the usual minus one: index 3 among
  // 4 records gives row 1 when descending, and RowOfIndex gives the same afterwards (5 - 1 - 3).
  const int row =
      m_SortDescending ? static_cast<int>(m_Records.size() - index) : static_cast<int>(index);
  const bool tell = !Batching() && m_View != nullptr;
  if (tell) m_View->BeginInsertRows(row, row);
  // Must come before the move below, which leaves the local pointer empty. The record itself does
  // not move in memory, so the plain pointer stays good until it is removed.
  alarm->m_Record = record.get();
  m_Records.insert(pos, std::move(record));
  if (tell) m_View->EndInsertRows();
  SetListChanged();
}

void cAlarmList::AddAlarmsToList(const std::deque<AlarmPtr>& alarms) {
  // Making a record (matching the category, filling every cell: dates
  // formatted, texts copied) is most of the cost of a long list; it touches
  // nothing of the list, only its own alarm and record, so the records are
  // made in two halves at once where the machine has two processors. They
  // are then added in order: alarms loaded in creation order are appended
  // without a search.
  std::vector<std::shared_ptr<cAlarmListRecord>> records(alarms.size());
  const auto make = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      // A null alarm leaves its slot null, which the insertion loop skips.
      if (alarms[i]) records[i] = MakeRecord(alarms[i]);
    }
  };
  if (alarms.size() >= kMakeInTwoFrom && std::thread::hardware_concurrency() >= 2) {
    const size_t half = alarms.size() / 2;
    // A record, its count, its cells and, for dates, a text beyond the cell.
    const size_t perRecord =
        sizeof(cAlarmListRecord) + 48 + m_Columns.size() * (sizeof(cAlarmListCell) + 16);
    // Writes only the slots from half on, while this thread fills those before it. The thread is
    // joined at the end of this block, so every record is finished before the insertion starts.
    std::jthread helper([&make, half, &alarms, perRecord] {
      PrepareThreadHeap((alarms.size() - half) * perRecord);
      make(half, alarms.size());
    });
    make(0, half);
  } else {
    make(0, alarms.size());
  }
  for (auto& record : records) {
    if (record) InsertRecord(std::move(record));
  }
}

// Compares addresses, but reads the record's time for the search, so the pointer must be to a
// living record. Gives nothing when the record is not in the list.
std::optional<size_t> cAlarmList::IndexOf(const cAlarmListRecord* record) const {
  if (record == nullptr || m_Records.empty()) return std::nullopt;
  // The oldest record (pushed out) and the newest (just added) are the
  // usual ones.
  if (m_Records.front().get() == record) return 0;
  if (m_Records.back().get() == record) return m_Records.size() - 1;
  const DateTime t = record->m_CreatedTimeStamp;
  // Finds the first record of that time, then walks through its equals: in 10, 20, 20, 30 the
  // second 20 is searched from index 1 and found at 2.
  auto lo = std::lower_bound(m_Records.begin(), m_Records.end(), t,
                             [](const std::shared_ptr<cAlarmListRecord>& r, DateTime v) {
                               return r->m_CreatedTimeStamp < v;
                             });
  for (auto it = lo; it != m_Records.end() && (*it)->m_CreatedTimeStamp == t; ++it) {
    if (it->get() == record) return static_cast<size_t>(it - m_Records.begin());
  }
  return std::nullopt;
}

// The caller checks the range first. Descending with 5 records, row 0 is index 4, the newest;
// RowOfIndex is the reverse.
size_t cAlarmList::IndexOfRow(int row) const {
  return m_SortDescending ? m_Records.size() - 1 - static_cast<size_t>(row)
                          : static_cast<size_t>(row);
}

int cAlarmList::RowOfIndex(size_t index) const {
  return m_SortDescending ? static_cast<int>(m_Records.size() - 1 - index)
                          : static_cast<int>(index);
}

int cAlarmList::RowOf(const cAlarmListRecord* record) const {
  auto index = IndexOf(record);
  return index ? RowOfIndex(*index) : -1;
}

const cAlarmListRecord* cAlarmList::RecordAt(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= m_Records.size()) return nullptr;
  return m_Records[IndexOfRow(row)].get();
}

cAlarmListRecord* cAlarmList::RecordAt(int row) {
  if (row < 0 || static_cast<size_t>(row) >= m_Records.size()) return nullptr;
  return m_Records[IndexOfRow(row)].get();
}

// Shares ownership, so the caller's record stays alive even if it is removed from the list
// meanwhile.
std::shared_ptr<const cAlarmListRecord> cAlarmList::SharedRecordAt(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= m_Records.size()) return nullptr;
  return m_Records[IndexOfRow(row)];
}

// Does nothing for a record not in the list. Erasing may destroy the record, so the row, the
// alarm's link and the selection are dealt with before it.
void cAlarmList::RemoveRecord(cAlarmListRecord* record) {
  auto index = IndexOf(record);
  if (!index) return;
  const int row = RowOfIndex(*index);
  const bool tell = !Batching() && m_View != nullptr;
  if (tell) m_View->BeginRemoveRows(row, row);
  // The link is cleared only if it still leads here; the alarm may have been given another record
  // since.
  if (record->m_Alarm && record->m_Alarm->m_Record == record) record->m_Alarm->m_Record = nullptr;
  // Otherwise ClearSelection would later write through a pointer to a destroyed record.
  m_SelectedRecords.erase(record);
  if (*index == 0)
    m_Records.pop_front();
  else
    m_Records.erase(m_Records.begin() + static_cast<std::ptrdiff_t>(*index));
  if (tell) m_View->EndRemoveRows();
}

// As a batch, so that the view sees one reset instead of a removal per row; inside an outer batch
// it adds no reset of its own.
void cAlarmList::RemoveAllRecords() {
  BeginBatch();
  for (auto& record : m_Records) {
    if (record->m_Alarm && record->m_Alarm->m_Record == record.get()) {
      record->m_Alarm->m_Record = nullptr;
    }
  }
  m_Records.clear();
  m_SelectedRecords.clear();
  m_AllMarked = false;
  m_AnySelected = false;
  EndBatch();
}

// Batches nest: only the outermost one tells the view, when the depth goes from 0 to 1 and back.
void cAlarmList::BeginBatch() {
  if (m_BatchDepth++ == 0 && m_View != nullptr) m_View->BeginResetRows();
}

void cAlarmList::EndBatch() {
  // An end without a begin is ignored, so the depth cannot fall below zero.
  if (m_BatchDepth == 0) return;
  if (--m_BatchDepth == 0 && m_View != nullptr) m_View->EndResetRows();
}

// Reports every row as changed without filling any cell anew.
void cAlarmList::Populate() {
  if (Batching() || m_View == nullptr || m_Records.empty()) return;
  m_View->RowsChanged(0, RowCount() - 1);
}

void cAlarmList::SetListVisible(bool visible) {
  if (m_View != nullptr) m_View->SetListVisible(visible);
}

void cAlarmList::SetColumnWidth(int column, int32_t width) {
  if (column >= 0 && static_cast<size_t>(column) < m_Columns.size()) {
    m_Columns[static_cast<size_t>(column)].m_Width = width;
  }
}

// The selection is cleared even when the alarm has no row to scroll to.
void cAlarmList::BringIntoView(const cOrvaneRecieverAlarm& alarm) {
  const int row = RowOf(alarm.m_Record);
  if (row >= 0 && m_View != nullptr) m_View->ScrollToRow(row);
  ClearSelection();
}

// Bold and italic are replaced separately: where the category's setting has no value for the
// status, the list's own font counts.
cRowFont cAlarmList::RowFont(int row) const {
  const cAlarmListRecord* record = RecordAt(row);
  cRowFont font = m_ListFont;
  if (record == nullptr) return font;
  const cCategorySpecificSetting* setting = record->m_Alarm->m_CategorySpecificSetting;
  if (setting == nullptr) return font;
  const int16_t status = record->m_Alarm->m_Alarm.m_Status;
  if (auto bold = setting->GetFontBold(status)) font.m_Bold = *bold != 0;
  if (auto italic = setting->GetFontItalic(status)) font.m_Italic = *italic != 0;
  return font;
}

bool cAlarmList::IsRowSelected(int row) const {
  const cAlarmListRecord* record = RecordAt(row);
  return record != nullptr && record->m_Selected;
}

void cAlarmList::SetRowSelected(int row, bool selected) {
  cAlarmListRecord* record = RecordAt(row);
  if (record == nullptr) return;
  record->m_Selected = selected;
  // The set is what ClearSelection visits. Taking one row out after a select all leaves
  // m_AllMarked on, so the next clear still reaches the others.
  if (selected) {
    m_SelectedRecords.insert(record);
    m_AnySelected = true;
  } else {
    m_SelectedRecords.erase(record);
  }
}

void cAlarmList::SelectAll() {
  for (auto& record : m_Records) record->m_Selected = true;
  // The set stays empty here: m_AllMarked stands for all records, which saves 100,000 insertions
  // on a list that long.
  m_SelectedRecords.clear();
  m_AllMarked = true;
  m_AnySelected = true;
  if (m_View != nullptr) m_View->SelectionChanged();
}

void cAlarmList::ClearSelection() {
  // Runs for every new alarm: only the records marked since the last clear
  // are visited (every record only after a select all), and with nothing
  // selected nothing is told to the view.
  if (!m_AnySelected) return;
  if (m_AllMarked) {
    for (auto& record : m_Records) record->m_Selected = false;
  } else {
    for (cAlarmListRecord* record : m_SelectedRecords) record->m_Selected = false;
  }
  m_SelectedRecords.clear();
  m_AllMarked = false;
  m_AnySelected = false;
  if (m_View != nullptr) m_View->SelectionChanged();
}

std::vector<int> cAlarmList::SelectedRows() const {
  std::vector<int> rows;
  for (int row = 0; row < RowCount(); ++row) {
    if (RecordAt(row)->m_Selected) rows.push_back(row);
  }
  return rows;
}

// Only remembers the choice; RecordsInDisplayOrder applies it. An index outside the columns means
// no user sort, and then descending is off as well.
void cAlarmList::SetUserSort(int column, bool descending) {
  const bool known = column >= 0 && static_cast<size_t>(column) < m_Columns.size();
  m_UserSortColumn = known ? column : -1;
  m_UserSortDescending = known && descending;
}

// Starts from the row order and sorts only these pointers, so row numbers elsewhere are not
// affected. The pointers hold only until a record is removed.
std::vector<const cAlarmListRecord*> cAlarmList::RecordsInDisplayOrder() const {
  std::vector<const cAlarmListRecord*> rows(m_Records.size());
  for (int row = 0; row < RowCount(); ++row) rows[static_cast<size_t>(row)] = RecordAt(row);
  if (m_UserSortColumn < 0) return rows;
  cDisplayOrder order;
  order.m_Column = m_UserSortColumn;
  order.m_Kind = m_Columns[static_cast<size_t>(m_UserSortColumn)].m_Kind;
  order.m_ColumnDescending = m_UserSortDescending;
  order.m_ListDescending = m_SortDescending;
  SortForDisplay(rows, order);
  return rows;
}

// Each column ends in a tab, the last one too, and each row in CR LF. A row with the cells "1" and
// "Gas" gives 1, tab, Gas, tab, creation date and time, tab, line end.
std::string cAlarmList::SelectedRowsText() const {
  std::string text;
  if (!m_AnySelected) return text;
  for (const cAlarmListRecord* shown : RecordsInDisplayOrder()) {
    const cAlarmListRecord& record = *shown;
    if (!record.m_Selected) continue;
    for (size_t i = 0; i < m_Columns.size(); ++i) {
      if (m_Columns[i].m_Hidden) {
        text += FormatDateTime(record.m_CreatedTimeStamp, "Short Date", m_Named) + " " +
                FormatDateTime(record.m_CreatedTimeStamp, "Long Time", m_Named);
      } else if (i < record.m_Cells.size()) {
        text += record.m_Cells[i].m_Value;
      }
      text += '\t';
    }
    text += "\r\n";
  }
  return text;
}

// With nothing selected, the view is handed an empty text.
void cAlarmList::CopySelectedRows() {
  if (m_View != nullptr) m_View->SetClipboardText(SelectedRowsText());
}

}  // namespace orv
