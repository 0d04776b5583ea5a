#pragma once

#include <QTableWidget>
#include <QTimer>
#include <QWidget>

#include "foundation/text_ids.h"

namespace orv {

class cSenderSupervision;
class cTextCatalogue;

// A window with one row per sender that is supervised or was heard since
// start: its supervision, when it was last heard, how it stands (coloured)
// and what it sent. It shows what the supervision counts and refreshes at
// most once a second while open. Sortable by any column; Ctrl+C copies the
// selected rows (every row when none is selected) as tab-separated lines.
class cSenderStatusWindow final : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRefreshIntervalMs = 1000;
  enum Column : int {
    kName,
    kSupervised,
    kLimit,
    kLastHeard,
    kState,
    kAlarms,
    kKeepAlives,
    kMessages,
    kWrongCheckDigits,
    kNegativeReplies,
    kColumnCount
  };

  cSenderStatusWindow(const cSenderSupervision& supervision, const cTextCatalogue& texts,
                      QWidget* parent = nullptr);

  // Reads the supervision again now.
  void Refresh();
  // The rows as copied: a tab after every cell, CR LF after every row.
  QString RowsText(bool selectedOnly) const;
  QTableWidget* Table() const { return m_Table; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QString Text(TextId id, const char* fallback) const;

  const cSenderSupervision& m_Supervision;
  const cTextCatalogue& m_Texts;
  QTableWidget* m_Table;
  QTimer m_Timer;
  bool m_Sized = false;
};

}  // namespace orv
