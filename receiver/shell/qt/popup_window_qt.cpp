#include "shell/qt/popup_window_qt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "shell/qt/artwork.h"
#include "shell/qt/qt_text.h"
#include "shell/qt/twips.h"
#include "shell/qt/window_helpers.h"

namespace orv {
namespace {

// Design values in twips.
constexpr int kDesignWidth = 6768;
constexpr int kDesignHeight = 1260;
constexpr int kPictureLeft = 90;
constexpr int kPictureTop = 210;
constexpr int kPictureSize = 384;
constexpr int kLabelTop = 100;
constexpr int kLabelGap = 200;

// The frame the window system adds around the client area (none before the
// window is shown or without a window manager).
QSize FrameExtra(const QWidget* w) { return w->frameGeometry().size() - w->geometry().size(); }

}  // namespace

cPopupWidget::cPopupWidget(int32_t formId, PopupWindowListener& listener)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      m_FormId(formId),
      m_Listener(&listener) {
  setObjectName("Orvane_Receiver_Popup");
  setWindowIcon(art::ProgramIcon());
  setAutoFillBackground(true);
  resize(TwipsToPixelsX(kDesignWidth, this), TwipsToPixelsY(kDesignHeight, this));
  for (int status = 0; status < 4; ++status) {
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture_Alarm%1").arg(status));
    picture->setAutoFillBackground(true);
    picture->setScaledContents(true);
    const int size = TwipsToPixelsX(kPictureSize, this);
    picture->setPixmap(art::PopupStatusPicture(status, size));
    picture->setGeometry(TwipsToPixelsX(kPictureLeft, this), TwipsToPixelsY(kPictureTop, this),
                         size, TwipsToPixelsY(kPictureSize, this));
    picture->setCursor(Qt::PointingHandCursor);
    picture->installEventFilter(this);
    picture->hide();
    m_Pictures[static_cast<size_t>(status)] = picture;
  }
  m_Label = new QLabel(this);
  m_Label->setObjectName("Label_Alarm");
  m_Label->setAutoFillBackground(true);
  m_Label->setWordWrap(true);
  m_Label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_Label->setTextFormat(Qt::PlainText);
  LayOutLabel();
}

void cPopupWidget::LayOutLabel() {
  // Beside the pictures, down to the window's bottom right corner.
  const QLabel* first = m_Pictures[0];
  const int left = first->x() + first->width() + TwipsToPixelsX(kLabelGap, this);
  const int top = TwipsToPixelsY(kLabelTop, this);
  m_Label->setGeometry(left, top, std::max(0, width() - left), std::max(0, height() - top));
}

void cPopupWidget::SetOuterSize(const QSize& size) {
  m_OuterSize = size;
  ApplyOuterSize();
}

void cPopupWidget::ApplyOuterSize() {
  if (!m_OuterSize.isValid()) return;
  const QSize extra = FrameExtra(this);
  resize(std::max(1, m_OuterSize.width() - extra.width()),
         std::max(1, m_OuterSize.height() - extra.height()));
}

void cPopupWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The frame is known only now (or, under a window manager, a moment later).
  ApplyOuterSize();
  QTimer::singleShot(0, this, &cPopupWidget::ApplyOuterSize);
}

void cPopupWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOutLabel();
}

bool cPopupWidget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    for (QLabel* picture : m_Pictures) {
      if (watched == picture) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            picture->rect().contains(mouse->position().toPoint())) {
          OnPictureClicked();
          return true;
        }
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void cPopupWidget::OnPictureClicked() {
  if (m_Listener) m_Listener->OnPopupCloseRequest(m_FormId, kPopupClosedByProgram);
}

void cPopupWidget::closeEvent(QCloseEvent* event) {
  // The listener decides and takes the window away; the widget never closes
  // on its own. A close while the session ends (log-off, shutdown) is the
  // system's; any other is the user's (close box, Alt+F4, window menu).
  event->ignore();
  if (!m_Listener) return;
  const bool systemGoing = qApp && qApp->isSavingSession();
  m_Listener->OnPopupCloseRequest(m_FormId,
                                  systemGoing ? kPopupClosedBySystem : kPopupClosedByUser);
}

cQtPopupWindow::cQtPopupWindow(int32_t formId, PopupWindowListener& listener)
    : m_Widget(new cPopupWidget(formId, listener)) {}

cQtPopupWindow::~cQtPopupWindow() {
  if (m_Widget) {
    m_Widget->Detach();
    m_Widget->hide();
    m_Widget->deleteLater();
  }
}

void cQtPopupWindow::SetCaption(const std::string& caption) {
  if (m_Widget) m_Widget->setWindowTitle(ToQStringLines(caption));
}

void cQtPopupWindow::SetText(const std::string& text) {
  if (m_Widget) m_Widget->Label()->setText(ToQStringLines(text));
}

void cQtPopupWindow::SetColours(int32_t foreColour, int32_t backColour) {
  if (!m_Widget) return;
  QPalette palette = m_Widget->palette();
  palette.setColor(QPalette::Window, ColourToQColor(backColour));
  palette.setColor(QPalette::WindowText, ColourToQColor(foreColour));
  m_Widget->setPalette(palette);
  for (int status = 0; status < 4; ++status) m_Widget->Picture(status)->setPalette(palette);
  m_Widget->Label()->setPalette(palette);
}

void cQtPopupWindow::SetFont(const std::string& name, double size, bool bold, bool italic) {
  if (!m_Widget) return;
  QFont font(ToQString(name));
  font.setStyleHint(QFont::SansSerif);
  if (size > 0) font.setPointSizeF(size);
  font.setBold(bold);
  font.setItalic(italic);
  m_Widget->Label()->setFont(font);
}

void cQtPopupWindow::ShowStatusPicture(int16_t status) {
  if (!m_Widget || status < 0 || status > 3) return;
  for (int i = 0; i < 4; ++i) m_Widget->Picture(i)->setVisible(i == status);
}

int32_t cQtPopupWindow::Left() const { return m_Widget ? m_Widget->frameGeometry().x() : 0; }
int32_t cQtPopupWindow::Top() const { return m_Widget ? m_Widget->frameGeometry().y() : 0; }

void cQtPopupWindow::Move(int32_t left, int32_t top) {
  // QWidget::move places the outer frame, as the window system's own call does.
  if (m_Widget) m_Widget->move(left, top);
}

void cQtPopupWindow::Resize(int32_t width, int32_t height) {
  if (m_Widget) m_Widget->SetOuterSize(QSize(std::max(1, width), std::max(1, height)));
}

void cQtPopupWindow::MoveOutOfSight() {
  if (!m_Widget) return;
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect all = screen ? screen->virtualGeometry() : QRect(0, 0, 1024, 768);
  m_Widget->move(all.right() + 1, all.bottom() + 1);
}

void cQtPopupWindow::Show() {
  if (!m_Widget) return;
  if (m_Widget->isMinimized())
    m_Widget->showNormal();
  else
    m_Widget->show();
}

void cQtPopupWindow::Hide() {
  if (m_Widget) m_Widget->hide();
}

bool cQtPopupWindow::IsVisible() const { return m_Widget && m_Widget->isVisible(); }

void cQtPopupWindow::SetTopMost(bool topMost) {
  if (m_Widget) orv::SetTopMost(m_Widget, topMost);
}

void cQtPopupWindow::StackBeneath(PopupWindow& other) {
  auto* reference = dynamic_cast<cQtPopupWindow*>(&other);
  if (m_Widget && reference && reference->m_Widget)
    orv::StackBeneath(m_Widget, reference->m_Widget);
}

std::unique_ptr<PopupWindow> cQtPopupFactory::CreatePopup(int32_t formId,
                                                          PopupWindowListener& listener) {
  auto window = std::make_unique<cQtPopupWindow>(formId, listener);
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  constexpr int kStep = 26;  // about one caption height
  const QSize size = window->Widget()->size();
  const int places = std::max(
      1, std::min((area.width() - size.width()) / kStep, (area.height() - size.height()) / kStep));
  const int place = m_Cascade++ % places + 1;
  window->Widget()->move(area.topLeft() + QPoint(place * kStep, place * kStep));
  return window;
}

}  // namespace orv
