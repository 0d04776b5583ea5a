#pragma once

#include <string>

namespace orv {

// What the alarm list (cAlarmList) tells the window that shows it. The Qt
// shell implements it over its table model; tests record the calls.
//
// Row numbers are positions in the list's display order (0 = top row). The
// list changes its rows only between a Begin... call and its End... call,
// so that a Qt model can forward the pairs as beginInsertRows/endInsertRows
// etc. Every call is made on the program's thread and never blocks; none of
// them may call back into the list.
class AlarmListView {
 public:
  virtual ~AlarmListView() = default;

  // The columns were (re)built: read Columns() of the list again.
  virtual void ColumnsChanged() = 0;

  // Every row may change (loading, removing all records).
  virtual void BeginResetRows() = 0;
  virtual void EndResetRows() = 0;

  // Rows first..last (both included) are inserted / removed.
  virtual void BeginInsertRows(int first, int last) = 0;
  virtual void EndInsertRows() = 0;
  virtual void BeginRemoveRows(int first, int last) = 0;
  virtual void EndRemoveRows() = 0;

  // Texts, pictures, colours or fonts of rows first..last changed: repaint
  // them. The list's "rebuild and repaint" ends in this call.
  virtual void RowsChanged(int first, int last) = 0;

  // The list's selection marks changed (select all, deselect, ...): show
  // IsRowSelected() of the list again.
  virtual void SelectionChanged() = 0;

  // Scroll so that the row is in view.
  virtual void ScrollToRow(int row) = 0;

  // Show or hide the whole list (it stays hidden until the alarm files are
  // loaded).
  virtual void SetListVisible(bool visible) = 0;

  // Replace the clipboard's content by text (Windows-1252; the view converts
  // it at the edge). Used by Ctrl+C.
  virtual void SetClipboardText(const std::string& text) = 0;
};

}  // namespace orv
