/*
 * Mirrors the traced traffic in a three-column list and lets the operator save it. The constructor
 * lays out the window, copies in the rows the trace already holds and then registers with it; from
 * there on RowAdded and FirstRowRemoved keep the list in step. Both judge by the scroll position
 * whether to follow the newest row or hold the view still. Saving is handed back to the trace, so
 * the list widget is for display only.
 */
#include "shell/qt/debug_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMenuBar>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>

#include "foundation/catalogue.h"
#include "shell/qt/artwork.h"
#include "shell/qt/qt_text.h"
#include "shell/qt/twips.h"

namespace orv {

cDebugWindow::cDebugWindow(cDebugTrace& trace, const cTextCatalogue& texts,
                           std::string programFolder, const std::string& userSettingsPath,
                           QWidget* parent)
    : QMainWindow(parent), m_Trace(trace), m_ProgramFolder(std::move(programFolder)) {
  setObjectName("Orvane_Receiver_Debug");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(ToQString(texts.GetText(TextId::kDebugCaption)));
  setWindowIcon(art::ProgramIcon());
  resize(TwipsToPixelsX(8388, this), TwipsToPixelsY(3528, this));

  QMenu* file = menuBar()->addMenu(ToQString(texts.GetText(TextId::kDebugMenuFile)));
  file->setObjectName("Menu_File");
  m_Save = file->addAction(QStringLiteral("&Save to DEBUG.TXT"));
  m_Save->setObjectName("Menu_Save");
  connect(m_Save, &QAction::triggered, this, [this] { SaveRows(); });

  m_List = new QTreeWidget(this);
  m_List->setObjectName("ListView_Debug");
  m_List->setRootIsDecorated(false);
  m_List->setUniformRowHeights(true);
  m_List->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_List->setColumnCount(3);
  m_List->setHeaderLabels({ToQString(texts.GetText(TextId::kDebugColumnTime)),
                           ToQString(texts.GetText(TextId::kDebugColumnDirection)),
                           ToQString(texts.GetText(TextId::kDebugColumnData))});
  m_List->headerItem()->setTextAlignment(1, Qt::AlignCenter);
  m_List->header()->setStretchLastSection(false);
  // Without this the style's own minimum could widen columns that the settings make very narrow.
  m_List->header()->setMinimumSectionSize(1);
  const cDebugColumnWidths widths = ReadDebugColumnWidths(userSettingsPath);
  for (int i = 0; i < 3; ++i) m_List->setColumnWidth(i, TwipsToPixelsX(widths.m_Width[i], this));
  // The time column holds the direction picture too; this system's fonts
  // are wider than the twips were measured for, so it is never narrower
  // than picture and time together.
  const int timeWidth = style()->pixelMetric(QStyle::PM_SmallIconSize) + 24 +
                        m_List->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00"));
  // Only a time column of at least 823 twips is widened to fit its contents; a setting of 400
  // stays as it is.
  if (TwipsToPixelsX(widths.m_Width[0], this) >= TwipsToPixelsX(823, this))
    m_List->setColumnWidth(0, std::max(m_List->columnWidth(0), timeWidth));
  setCentralWidget(m_List);
  // The viewport is watched, not the window, because its width also changes when the vertical
  // scroll bar comes or goes.
  m_List->viewport()->installEventFilter(this);

  // Rows from before the window opened take the same path as later ones, so they get the same icon
  // and alignment.
  for (const cDebugRow& row : m_Trace.Rows()) RowAdded(row);
  m_Trace.StartTracing(this);
}

// Covers a window deleted without a close event, for instance by its parent; after a normal close
// this is the second call.
cDebugWindow::~cDebugWindow() { m_Trace.StopTracing(); }

bool cDebugWindow::LastRowInView() const {
  const int count = m_List->topLevelItemCount();
  if (count == 0) return true;
  const QRect last = m_List->visualItemRect(m_List->topLevelItem(count - 1));
  // A partly visible last row counts: in a viewport 200 pixels high a top edge at 190 is in view,
  // one at 200 is not.
  return last.isValid() && last.top() < m_List->viewport()->height();
}

void cDebugWindow::RowAdded(const cDebugRow& row) {
  // Asked before the row is added: afterwards the new row would itself be the last, often below
  // the viewport, and following would stop.
  const bool follow = LastRowInView();
  auto* item = new QTreeWidgetItem(
      {ToQString(row.m_Time), ToQString(row.m_Direction), ToQString(row.m_Text)});
  item->setIcon(0, QIcon(art::DirectionPicture(row.m_Picture)));
  item->setTextAlignment(1, Qt::AlignCenter);
  m_List->addTopLevelItem(item);
  if (follow) m_List->scrollToItem(item, QAbstractItemView::PositionAtBottom);
}

void cDebugWindow::FirstRowRemoved() {
  // The rows the operator looks at stay in view while the oldest goes.
  const bool follow = LastRowInView();
  QTreeWidgetItem* top = m_List->itemAt(0, 0);
  // The topmost visible row is the anchor, unless it is the one being removed; then its successor
  // is. The anchor is null when no row remains.
  if (top == m_List->topLevelItem(0)) top = m_List->topLevelItem(1);
  delete m_List->takeTopLevelItem(0);
  if (!follow && top) m_List->scrollToItem(top, QAbstractItemView::PositionAtTop);
}

bool cDebugWindow::SaveRows() {
  const bool saved = m_Trace.SaveDebugRows(DebugSaveFilePath(m_ProgramFolder));
  if (!saved) QApplication::beep();
  return saved;
}

void cDebugWindow::closeEvent(QCloseEvent* event) {
  m_Trace.StopTracing();
  event->accept();
}

bool cDebugWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_List->viewport() && event->type() == QEvent::Resize) FitLastColumn();
  return QMainWindow::eventFilter(watched, event);
}

void cDebugWindow::FitLastColumn() {
  // The traffic column takes what the time and direction columns leave.
  const int width = m_List->viewport()->width() - m_List->columnWidth(0) - m_List->columnWidth(1) -
                    TwipsToPixelsX(300, this);
  // With a viewport of 600 pixels, columns of 90 and 60, and 300 twips coming to 20 pixels, the
  // traffic column gets 430. A window too narrow for that keeps the width it had.
  if (width > 0) m_List->setColumnWidth(2, width);
}

}  // namespace orv
