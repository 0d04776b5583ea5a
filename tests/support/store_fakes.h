#pragma once

// Fakes of the ports that the alarm store, list and printing talk through.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/acknowledgement.h"
#include "store/alarm_list.h"
#include "store/alarm_list_view.h"

namespace orv::test {

// A view that mirrors the rows the way a Qt model would: it applies every
// Begin/End pair to its own copy of the row list and checks after each End
// that the copy equals the list's rows, so a wrong row number or a change
// outside a pair shows as a failure.
class StoreMirrorListView final : public AlarmListView {
 public:
  explicit StoreMirrorListView(const cAlarmList& list) : m_List(list) {}

  void ColumnsChanged() override { ++columnsChanged; }
  void BeginResetRows() override { Begin("reset", 0, 0); }
  void EndResetRows() override {
    End("reset");
    m_Rows.clear();
    for (int r = 0; r < m_List.RowCount(); ++r) m_Rows.push_back(m_List.RecordAt(r));
    ++resets;
    Check();
  }
  void BeginInsertRows(int first, int last) override { Begin("insert", first, last); }
  void EndInsertRows() override {
    End("insert");
    ASSERT_LE(m_First, static_cast<int>(m_Rows.size()));
    for (int r = m_First; r <= m_Last; ++r) {
      m_Rows.insert(m_Rows.begin() + r, m_List.RecordAt(r));
    }
    inserted.push_back(m_First);
    Check();
  }
  void BeginRemoveRows(int first, int last) override {
    Begin("remove", first, last);
    ASSERT_LT(last, static_cast<int>(m_Rows.size()));
  }
  void EndRemoveRows() override {
    End("remove");
    m_Rows.erase(m_Rows.begin() + m_First, m_Rows.begin() + m_Last + 1);
    removed.push_back(m_First);
    Check();
  }
  void RowsChanged(int first, int last) override {
    EXPECT_TRUE(m_Pending.empty()) << "repaint inside " << m_Pending;
    EXPECT_LE(0, first);
    EXPECT_LT(last, m_List.RowCount());
    changed.emplace_back(first, last);
  }
  void SelectionChanged() override { ++selectionChanges; }
  void ScrollToRow(int row) override { scrolledTo.push_back(row); }
  void SetListVisible(bool v) override { visible = v; }
  void SetClipboardText(const std::string& text) override { clipboard = text; }

  int columnsChanged = 0;
  int resets = 0;
  int selectionChanges = 0;
  std::vector<int> inserted;
  std::vector<int> removed;
  std::vector<std::pair<int, int>> changed;
  std::vector<int> scrolledTo;
  bool visible = true;
  std::string clipboard;

 private:
  void Begin(const std::string& what, int first, int last) {
    EXPECT_TRUE(m_Pending.empty()) << what << " inside " << m_Pending;
    EXPECT_LE(first, last);
    m_Pending = what;
    m_First = first;
    m_Last = last;
  }
  void End(const std::string& what) {
    EXPECT_EQ(m_Pending, what);
    m_Pending.clear();
  }
  void Check() {
    ASSERT_EQ(static_cast<int>(m_Rows.size()), m_List.RowCount());
    for (int r = 0; r < m_List.RowCount(); ++r) {
      ASSERT_EQ(m_Rows[static_cast<size_t>(r)], m_List.RecordAt(r)) << "row " << r;
    }
  }

  const cAlarmList& m_List;
  std::vector<const cAlarmListRecord*> m_Rows;
  std::string m_Pending;
  int m_First = 0;
  int m_Last = 0;
};

// Sound and popups as acknowledgement sees them.
class FakeAcknowledgeSignals final : public AcknowledgeSignals {
 public:
  void StopSound() override { ++stops; }
  int32_t OpenPopupCount() const override { return popups; }
  void CloseAllPopups() override {
    ++closeAllCalls;
    popups = 0;
  }
  int stops = 0;
  int32_t popups = 0;
  int closeAllCalls = 0;
};

}  // namespace orv::test
