/*
 * Shows the supervision's senders in a table, one row each, coloured by state, and keeps it
 * current while the window is visible. Refresh takes a new list from the supervision and rebuilds
 * the rows; it runs at construction, at each showing and at each timer tick, and the timer runs
 * between showEvent and hideEvent. The key filter on the table hands the copy key to RowsText,
 * whose result goes to the clipboard. The supervision and the catalogue are held by reference, so
 * both must outlive the window.
 */
#include "shell/qt/sender_status_window.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "foundation/catalogue.h"
#include "foundation/datetime.h"
#include "reception/sender_supervision.h"
#include "shell/qt/qt_text.h"
#include "shell/qt/view_texts.h"

namespace orv {

namespace {

// In the order of the Column enum and of kHeaders: the constructor reads both arrays with the same
// index, so a new column goes into the same place in each, and into the items of Refresh.
const TextId kHeaderIds[cSenderStatusWindow::kColumnCount] = {TextId::kSenderColumnName,
                                                              TextId::kSenderColumnSupervised,
                                                              TextId::kSenderColumnLimit,
                                                              TextId::kSenderColumnLastHeard,
                                                              TextId::kSenderColumnState,
                                                              TextId::kSenderColumnAlarms,
                                                              TextId::kSenderColumnKeepAlives,
                                                              TextId::kSenderColumnMessages,
                                                              TextId::kSenderColumnWrongCheckDigits,
                                                              TextId::kSenderColumnNegativeReplies};

const char* const kHeaders[cSenderStatusWindow::kColumnCount] = {
    "Sender",      "Supervised", "Silence limit (min)", "Last heard",      "State", "Alarms",
    "Keep-alives", "Messages",   "Wrong check digits",  "Negative replies"};

// Pale backgrounds, since Refresh writes the text in black on them. A sender without supervision
// falls out of the switch to white.
QColor StateColour(SenderState state) {
  switch (state) {
    case SenderState::kAlive:
      return QColor(0xC8, 0xF0, 0xC8);
    case SenderState::kLate:
      return QColor(0xFF, 0xE8, 0x90);
    case SenderState::kLost:
      return QColor(0xFF, 0xB0, 0xB0);
    case SenderState::kNotSupervised:
      break;
  }
  return QColor(Qt::white);
}

// A cell that sorts by number.
QTableWidgetItem* NumberItem(qlonglong value) {
  auto* item = new QTableWidgetItem;
  // Stored as a number, not as text, so that sorting puts 9 before 10; as text, 10 would come
  // first.
  item->setData(Qt::DisplayRole, value);
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

}  // namespace

cSenderStatusWindow::cSenderStatusWindow(const cSenderSupervision& supervision,
                                         const cTextCatalogue& texts, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_Supervision(supervision),
      m_Texts(texts),
      m_Table(new QTableWidget(0, kColumnCount, this)) {
  setObjectName(QStringLiteral("SenderStatusWindow"));
  setWindowTitle(Text(TextId::kSenderStatusTitle, "Sender status"));
  QStringList headers;
  for (int c = 0; c < kColumnCount; ++c) headers << Text(kHeaderIds[c], kHeaders[c]);
  m_Table->setHorizontalHeaderLabels(headers);
  m_Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_Table->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_Table->verticalHeader()->hide();
  m_Table->setSortingEnabled(true);
  m_Table->sortByColumn(kName, Qt::AscendingOrder);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_Table);
  m_Table->installEventFilter(this);
  resize(900, 300);
  // Only the interval is set here; showEvent starts the timer, so a hidden window does not poll.
  m_Timer.setInterval(kRefreshIntervalMs);
  connect(&m_Timer, &QTimer::timeout, this, [this] { Refresh(); });
  Refresh();
}

QString cSenderStatusWindow::Text(TextId id, const char* fallback) const {
  return CatalogueText(m_Texts, id, QString::fromUtf8(fallback));
}

void cSenderStatusWindow::Refresh() {
  const std::vector<cSenderStatus> rows = m_Supervision.SenderStatus();
  // Filling a sorted table moves rows under the writer's hands: sort once,
  // after filling, by the operator's column.
  m_Table->setSortingEnabled(false);
  // Deletes the old items; the cells are made anew below, so no pointer to an item may be kept
  // across a Refresh.
  m_Table->clearContents();
  m_Table->setRowCount(static_cast<int>(rows.size()));
  // Indexed by the numeric value of SenderState in the items below, so the order here must follow
  // that enum's.
  const QString stateTexts[] = {
      Text(TextId::kSenderAlive, "Alive"), Text(TextId::kSenderLate, "Late"),
      Text(TextId::kSenderLost, "Lost"), Text(TextId::kSenderNotSupervised, "Not supervised")};
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const cSenderStatus& s = rows[static_cast<std::size_t>(r)];
    const cSenderCounters& c = s.Counters;
    // One item for each Column, in its order. A sender without supervision gets an empty limit
    // cell, and the time is written year first so that its text sorts in order of time. setItem
    // hands each item to the table, which then owns it.
    QTableWidgetItem* items[kColumnCount] = {
        new QTableWidgetItem(ToQString(s.Name)),
        new QTableWidgetItem(s.Supervised ? Text(TextId::kYes, "Yes") : Text(TextId::kNo, "No")),
        s.Supervised ? NumberItem(s.TimeoutMinutes) : new QTableWidgetItem(),
        new QTableWidgetItem(s.Heard
                                 ? ToQString(FormatDateTime(s.LastHeard, "YYYY-MM-DD HH:NN:SS", {}))
                                 : Text(TextId::kSenderNeverHeard, "Never")),
        new QTableWidgetItem(stateTexts[static_cast<int>(s.State)]),
        NumberItem(c.Alarms),
        NumberItem(c.KeepAlives),
        NumberItem(c.Messages),
        NumberItem(c.WrongCheckDigits),
        NumberItem(c.NegativeReplies)};
    const QColor colour = StateColour(s.State);
    for (int col = 0; col < kColumnCount; ++col) {
      items[col]->setBackground(colour);
      items[col]->setForeground(QColor(Qt::black));
      m_Table->setItem(r, col, items[col]);
    }
  }
  // Switching sorting on again also sorts at once, by the column and direction the header shows.
  m_Table->setSortingEnabled(true);
}

// Walks the rows in the order on screen, since sorting moves the items themselves.
QString cSenderStatusWindow::RowsText(bool selectedOnly) const {
  QString text;
  const QItemSelectionModel* selection = m_Table->selectionModel();
  for (int r = 0; r < m_Table->rowCount(); ++r) {
    if (selectedOnly && !selection->isRowSelected(r, QModelIndex())) continue;
    for (int c = 0; c < kColumnCount; ++c) {
      const QTableWidgetItem* item = m_Table->item(r, c);
      // A missing item still gets its tab, so later cells stay in their columns.
      if (item) text += item->text();
      text += QLatin1Char('\t');
    }
    text += QStringLiteral("\r\n");
  }
  return text;
}

bool cSenderStatusWindow::eventFilter(QObject* watched, QEvent* event) {
  // Before the table, which would copy its current cell only.
  if (watched == m_Table && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
    const bool any = m_Table->selectionModel()->hasSelection();
    QApplication::clipboard()->setText(RowsText(any));
    event->accept();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void cSenderStatusWindow::showEvent(QShowEvent* event) {
  // Before the sizing below, which measures the cells, and so that a window shown again does not
  // open with the rows it had when hidden.
  Refresh();
  // Whole headers and times at first sight; the operator's widths after.
  if (!m_Sized) {
    m_Table->resizeColumnsToContents();
    m_Sized = true;
  }
  m_Timer.start();
  QWidget::showEvent(event);
}

void cSenderStatusWindow::hideEvent(QHideEvent* event) {
  m_Timer.stop();
  QWidget::hideEvent(event);
}

}  // namespace orv
