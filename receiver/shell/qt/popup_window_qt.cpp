#include "shell/qt/popup_window_qt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <vector>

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

cPopupWidget::cPopupWidget(int32_t formId, PopupWindowListener& listener,
                           std::shared_ptr<QSize> knownFrame, cLaterTasks* steps)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      m_FormId(formId),
      m_Listener(&listener),
      m_KnownFrame(std::move(knownFrame)),
      m_Steps(steps) {
  setObjectName("Orvane_Receiver_Popup");
  // A zero timer rather than a posted call: the event loop serves the
  // events that wait (a connection's data) before it maps the window.
  m_CommitTimer.setSingleShot(true);
  m_CommitTimer.setInterval(0);
  connect(&m_CommitTimer, &QTimer::timeout, this, &cPopupWidget::Commit);
  // Every popup carries the icon to the window system and its manager, each
  // size whole (Qt sends it twice per window): the small sizes only.
  setWindowIcon(art::SmallProgramIcon());
  // A new alarm must not take the keyboard from what the operator is typing
  // (an Alt+F4 meant for another window would close the popup).
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAutoFillBackground(true);
  // The design size is the outer size, frame included.
  m_OuterSize = QSize(TwipsToPixelsX(kDesignWidth, this), TwipsToPixelsY(kDesignHeight, this));
  resize(m_OuterSize);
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
  // FitText breaks the lines itself, so that it knows which ones show.
  m_Label->setWordWrap(false);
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
  FitText();
}

void cPopupWidget::SetText(const QString& text) {
  m_Text = text;
  FitText();
}

void cPopupWidget::SetLabelFont(const QFont& font) {
  m_Label->setFont(font);
  FitText();
}

void cPopupWidget::FitText() {
  const QFontMetrics metrics(m_Label->font());
  const int width = std::max(1, m_Label->width());
  std::vector<QString> lines;
  for (const QString& paragraph : m_Text.split(QLatin1Char('\n'))) {
    QTextLayout layout(paragraph, m_Label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      QString piece = paragraph.mid(line.textStart(), line.textLength());
      while (piece.endsWith(QLatin1Char(' '))) piece.chop(1);
      lines.push_back(piece);
    }
    layout.endLayout();
    if (paragraph.isEmpty()) lines.emplace_back();
  }
  const auto fitting =
      static_cast<size_t>(std::max(1, m_Label->height() / std::max(1, metrics.lineSpacing())));
  QString shown;
  const bool cut = lines.size() > fitting;
  const size_t count = std::min(lines.size(), fitting);
  for (size_t i = 0; i < count; ++i) {
    QString line = lines[i];
    if (cut && i + 1 == count) {
      // The last line that shows ends in an ellipsis that fits beside it.
      const QString ellipsis(QChar(0x2026));
      while (!line.isEmpty() && metrics.horizontalAdvance(line + ellipsis) > width) line.chop(1);
      while (line.endsWith(QLatin1Char(' '))) line.chop(1);
      line += ellipsis;
    }
    if (i > 0) shown += QLatin1Char('\n');
    shown += line;
  }
  m_Label->setText(shown);
  const QString tip = cut ? m_Text : QString();
  setToolTip(tip);
  m_Label->setToolTip(tip);
}

void cPopupWidget::SetOuterSize(const QSize& size) {
  m_OuterSize = size;
  ApplyOuterSize();
}

void cPopupWidget::ApplyOuterSize() {
  if (!m_OuterSize.isValid()) return;
  // A window not on screen is not asked for its frame: that would cost a
  // round trip to the window system for a frame it does not have.
  const QSize extra = isVisible() ? FrameExtra(this) : *m_KnownFrame;
  m_AppliedFrame = extra;
  const QSize inner(std::max(1, m_OuterSize.width() - extra.width()),
                    std::max(1, m_OuterSize.height() - extra.height()));
  if (size() != inner) resize(inner);
}

void cPopupWidget::SetOuterPosition(const QPoint& position) {
  m_Position = position;
  // QWidget::move places the outer frame, as the window system's own call
  // does. A hidden window takes its place when it is shown.
  if (isVisible()) move(position);
}

void cPopupWidget::RequestShow() {
  m_ShowRequested = true;
  if (isVisible()) {
    if (isMinimized()) showNormal();
    return;
  }
  ScheduleCommit();
}

void cPopupWidget::RequestHide() {
  m_ShowRequested = false;
  hide();
}

void cPopupWidget::RequestStackBeneath(QWidget* reference) {
  m_Beneath = reference;
  ScheduleCommit();
}

void cPopupWidget::Detach() {
  m_Listener = nullptr;
  m_ShowRequested = false;
  m_Beneath = nullptr;
}

void cPopupWidget::ScheduleCommit() {
  if (m_CommitPending) return;
  m_CommitPending = true;
  if (!m_Steps) {
    m_CommitTimer.start();
    return;
  }
  m_Steps->Post([widget = QPointer<cPopupWidget>(this)] {
    if (widget && widget->m_CommitPending) widget->Commit();
  });
}

void cPopupWidget::Commit() {
  m_CommitPending = false;
  m_CommitTimer.stop();
  if (m_ShowRequested && !isVisible()) {
    QWindow* native = windowHandle();
    if (!native || !native->handle()) {
      // Placed and sized before it exists: the window manager never sees
      // it anywhere else.
      move(m_Position);
      ApplyOuterSize();
      if (m_Steps) {
        // Made now, shown at a later turn (see SetOuterPosition).
        create();
        ScheduleCommit();
        return;
      }
    } else {
      // A window made or shown before is placed by its frame: Qt's idea of
      // that frame dates from the last time (none once the manager has let
      // the window go, or before it first framed it), so Qt would place
      // the inside at the place and the manager put its frame around it.
      // Given as the frame's place, the manager puts the frame itself
      // there. A window shown before keeps the inside it had.
      native->setFramePosition(m_Position);
    }
    show();
  }
  if (m_Beneath && isVisible() && m_Beneath->isVisible()) StackBeneath(this, m_Beneath);
  m_Beneath = nullptr;
}

bool cPopupWidget::event(QEvent* event) {
  const bool result = QWidget::event(event);
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
      // The window manager's frame is known only once it has framed the
      // window; the outer size then gives a smaller inside.
      // A frame that seems gone from a window shown again is one that Qt
      // does not know yet.
      if (isVisible()) {
        const QSize extra = FrameExtra(this);
        if (!extra.isNull()) *m_KnownFrame = extra;
        if (extra != m_AppliedFrame && (!extra.isNull() || m_AppliedFrame.isNull()))
          ApplyOuterSize();
      }
      break;
    default:
      break;
  }
  return result;
}

bool cPopupWidget::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
  // A window manager may map a window whose hide reached it before the
  // map did; a popup waiting for its turn must not show.
  if (!m_ShowRequested && !isVisible() && IsMappedEvent(eventType, message)) WithdrawWindow(this);
  return QWidget::nativeEvent(eventType, message, result);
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

cQtPopupWindow::cQtPopupWindow(int32_t formId, PopupWindowListener& listener,
                               std::shared_ptr<QSize> knownFrame, cLaterTasks* steps)
    : m_Widget(new cPopupWidget(formId, listener, std::move(knownFrame), steps)) {}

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
  if (m_Widget) m_Widget->SetText(ToQStringLines(text));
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
  m_Widget->SetLabelFont(font);
}

void cQtPopupWindow::ShowStatusPicture(int16_t status) {
  if (!m_Widget || status < 0 || status > 3) return;
  for (int i = 0; i < 4; ++i) m_Widget->Picture(i)->setVisible(i == status);
}

int32_t cQtPopupWindow::Left() const { return m_Widget ? m_Widget->OuterPosition().x() : 0; }
int32_t cQtPopupWindow::Top() const { return m_Widget ? m_Widget->OuterPosition().y() : 0; }

void cQtPopupWindow::Move(int32_t left, int32_t top) {
  if (m_Widget) m_Widget->SetOuterPosition(QPoint(left, top));
}

void cQtPopupWindow::Resize(int32_t width, int32_t height) {
  if (m_Widget) m_Widget->SetOuterSize(QSize(std::max(1, width), std::max(1, height)));
}

void cQtPopupWindow::MoveOutOfSight() {
  if (!m_Widget) return;
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect all = screen ? screen->virtualGeometry() : QRect(0, 0, 1024, 768);
  m_Widget->SetOuterPosition(QPoint(all.right() + 1, all.bottom() + 1));
}

void cQtPopupWindow::Show() {
  if (m_Widget) m_Widget->RequestShow();
}

void cQtPopupWindow::Hide() {
  if (m_Widget) m_Widget->RequestHide();
}

bool cQtPopupWindow::IsVisible() const { return m_Widget && m_Widget->ShowRequested(); }

void cQtPopupWindow::SetTopMost(bool topMost) {
  if (m_Widget) orv::SetTopMost(m_Widget, topMost);
}

void cQtPopupWindow::StackBeneath(PopupWindow& other) {
  auto* reference = dynamic_cast<cQtPopupWindow*>(&other);
  if (m_Widget && reference && reference->m_Widget)
    m_Widget->RequestStackBeneath(reference->m_Widget);
}

cLaterTasks::cLaterTasks() {
  m_Timer.setSingleShot(true);
  m_Timer.setInterval(0);
  connect(&m_Timer, &QTimer::timeout, this, &cLaterTasks::RunOne);
}

void cLaterTasks::Post(std::function<void()> task) {
  m_Tasks.push_back(std::move(task));
  if (!m_Timer.isActive()) m_Timer.start();
}

void cLaterTasks::RunOne() {
  if (m_Tasks.empty()) return;
  const std::function<void()> task = std::move(m_Tasks.front());
  m_Tasks.pop_front();
  // Started again before the task, which may post more: the next one runs
  // at a later turn.
  if (!m_Tasks.empty()) m_Timer.start();
  task();
}

std::unique_ptr<PopupWindow> cQtPopupWindowFactory::CreatePopup(int32_t formId,
                                                                PopupWindowListener& listener) {
  auto window = std::make_unique<cQtPopupWindow>(formId, listener, m_KnownFrame, &m_Later);
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  constexpr int kStep = 26;  // about one caption height
  const QSize size = window->Widget()->size();
  const int places = std::max(
      1, std::min((area.width() - size.width()) / kStep, (area.height() - size.height()) / kStep));
  const int place = m_Cascade++ % places + 1;
  window->Move(area.x() + place * kStep, area.y() + place * kStep);
  return window;
}

}  // namespace orv
