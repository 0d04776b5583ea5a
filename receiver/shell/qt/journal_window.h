#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/text_ids.h"
#include "journal/alarm_rates.h"
#include "journal/journal_reader.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTreeWidget;

namespace orv {

class cHourChart;
class cJournalModel;
class cTextCatalogue;

// What the journal window reads from.
struct cJournalSources {
  std::string logFolder;  // the daily journal's folder
  cJournalMarkers markers;
  cAlarmRateSettings settings;
  std::function<JournalSeconds()> now;
  // The alarms the receiver holds now; none when not set.
  std::function<std::vector<cListedAlarm>()> listedAlarms;
};

// The journal read back: a date range (today by default), a search without
// regard to case, the lines newest first (or oldest first) and, on a second
// tab, the alarm-rate figures of the range with a chart of alarms per hour.
// It reads on demand, a slice of day files per turn of the event loop, so
// that a long range never holds up the receiver's window and its alarms;
// the list keeps the newest lines up to a cap.
class cJournalWindow final : public QWidget {
  Q_OBJECT
 public:
  static constexpr std::size_t kListCap = 200000;

  cJournalWindow(const cTextCatalogue& texts, cJournalSources sources,
                 std::size_t listCap = kListCap, QWidget* parent = nullptr);
  ~cJournalWindow() override;

  // Reads the range and search again from the first day (the menu entry
  // does, so that the lines written since are listed).
  void Refresh();
  bool Reading() const { return m_ReadTimer.isActive() || m_Settle.isActive(); }

  // Writes the lines of the range that match the search, oldest first, as
  // CSV to path (replaced whole or not at all). False when it could not be
  // written.
  bool ExportCsvTo(const QString& path);

  QDateEdit* FromEdit() const { return m_From; }
  QDateEdit* ToEdit() const { return m_To; }
  QLineEdit* SearchEdit() const { return m_Search; }
  QCheckBox* NewestFirstBox() const { return m_NewestFirst; }
  QPushButton* ExportButton() const { return m_Export; }
  QTabWidget* Tabs() const { return m_Tabs; }
  QTableView* List() const { return m_List; }
  cJournalModel* Model() const { return m_Model; }
  QTreeWidget* Figures() const { return m_Figures; }
  cHourChart* Chart() const { return m_Chart; }
  QLabel* StatusLabel() const { return m_Status; }

 signals:
  // A read of the whole range has ended; list and figures are complete.
  void ReadFinished();

 private:
  QString Text(TextId id, const char* fallback) const;
  cJournalQuery Query() const;
  void StartReading();
  void ReadSlice();
  void FinishReading();
  void ShowFigures(const cAlarmRateFigures& figures);
  void ExportCsv();

  const cTextCatalogue& m_Texts;
  cJournalSources m_Sources;

  QDateEdit* m_From = nullptr;
  QDateEdit* m_To = nullptr;
  QLineEdit* m_Search = nullptr;
  QCheckBox* m_NewestFirst = nullptr;
  QPushButton* m_Export = nullptr;
  QTabWidget* m_Tabs = nullptr;
  QTableView* m_List = nullptr;
  cJournalModel* m_Model = nullptr;
  QTreeWidget* m_Figures = nullptr;
  cHourChart* m_Chart = nullptr;
  QLabel* m_Status = nullptr;

  // A change of range or search waits for the typing to settle.
  QTimer m_Settle;
  QTimer m_ReadTimer;
  // The read under way.
  cJournalQuery m_Query;
  std::string m_UpperFilter;
  std::vector<std::pair<cJournalDate, std::string>> m_Days;
  std::size_t m_NextDay = 0;
  std::unique_ptr<cAlarmRateCounter> m_Counter;
  bool m_FolderReadable = true;
};

}  // namespace orv
