#include "shell/qt/cell_tooltip.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace orv {

cCutCellToolTip::cCutCellToolTip(QAbstractItemView* view)
    : QObject(view), m_View(view), m_Viewport(view->viewport()) {
  m_Viewport->installEventFilter(this);
}

QString cCutCellToolTip::TipAt(const QPoint& viewportPosition) const {
  const QModelIndex index = m_View->indexAt(viewportPosition);
  if (!index.isValid() || index.data(Qt::ToolTipRole).isValid()) return {};
  const QString text = index.data(Qt::DisplayRole).toString();
  if (text.isEmpty()) return {};
  // The delegate's wish for the cell (text, icon and margins) against the
  // room the column gives it.
  const int needed = m_View->sizeHintForIndex(index).width();
  return needed > m_View->visualRect(index).width() ? text : QString();
}

bool cCutCellToolTip::eventFilter(QObject* watched, QEvent* event) {
  // The viewport still sends events while the view is being destroyed, when
  // the view may no longer be asked anything: only a tooltip is looked at.
  if (event->type() != QEvent::ToolTip || watched != m_Viewport)
    return QObject::eventFilter(watched, event);
  auto* help = static_cast<QHelpEvent*>(event);
  const QModelIndex index = m_View->indexAt(help->pos());
  if (index.isValid() && index.data(Qt::ToolTipRole).isValid()) return false;
  const QString tip = TipAt(help->pos());
  if (tip.isEmpty()) {
    QToolTip::hideText();
  } else {
    QToolTip::showText(help->globalPos(), tip, m_View->viewport(), m_View->visualRect(index));
  }
  return true;
}

}  // namespace orv
