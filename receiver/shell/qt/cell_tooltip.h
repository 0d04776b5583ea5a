#pragma once

#include <QObject>

class QAbstractItemView;
class QWidget;

namespace orv {

// Shows the whole text of a cell that its column cuts as the cell's tooltip
// (a cell that shows whole, or that has a tooltip of its own, shows none of
// this). Lives as long as the view it watches.
class cCutCellToolTip final : public QObject {
  Q_OBJECT

 public:
  explicit cCutCellToolTip(QAbstractItemView* view);

  // The tooltip text for the cell at a viewport position: its whole text
  // when cut, else empty.
  QString TipAt(const QPoint& viewportPosition) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAbstractItemView* m_View;
  QWidget* m_Viewport;  // the view's, kept so that no event asks a dying view for it
};

}  // namespace orv
