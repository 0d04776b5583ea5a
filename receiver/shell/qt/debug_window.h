#pragma once

#include <QMainWindow>
#include <string>

#include "shell/debug_trace.h"

class QTreeWidget;
class QAction;

namespace orv {

class cTextCatalogue;

// The debug window Orvane_Receiver_Debug: the raw traffic with the senders,
// one row per stretch of about 180 characters, at most 400 rows. Opening it
// starts tracing; closing it stops tracing for the rest of the run. The
// window deletes itself when closed; the trace must outlive it.
class cDebugWindow final : public QMainWindow, public DebugTraceView {
  Q_OBJECT

 public:
  // Column widths come from the per-user settings file at userSettingsPath
  // (read only); saves go to LogFiles/Debug.txt in programFolder.
  cDebugWindow(cDebugTrace& trace, const cTextCatalogue& texts, std::string programFolder,
               const std::string& userSettingsPath, QWidget* parent = nullptr);
  ~cDebugWindow() override;

  void RowAdded(const cDebugRow& row) override;
  void FirstRowRemoved() override;

  QTreeWidget* List() const { return m_List; }
  QAction* SaveAction() const { return m_Save; }

  // Menu_Save: appends the rows to the save file. False when it could not be
  // written (the operator hears the alert beep; the receiver carries on).
  bool SaveRows();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FitLastColumn();
  // True when the last row is in view (or there is none): new rows are
  // then followed, as a log view does; otherwise the view stays where the
  // operator scrolled.
  bool LastRowInView() const;

  cDebugTrace& m_Trace;
  std::string m_ProgramFolder;
  QTreeWidget* m_List = nullptr;
  QAction* m_Save = nullptr;
};

}  // namespace orv
