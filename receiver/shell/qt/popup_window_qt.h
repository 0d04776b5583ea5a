#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <array>
#include <deque>
#include <functional>
#include <memory>

#include "signal/popup_window.h"

class QLabel;

namespace orv {

// Runs tasks from the event loop, one per turn, in order, on a zero timer:
// the event loop serves its other events first (posted events such as the
// connections' next slice, data on the sockets, the window system), and
// once running, Qt's event loop runs zero timers only when nothing else
// waits.
class cLaterTasks final : public QObject {
 public:
  cLaterTasks();
  void Post(std::function<void()> task);
  std::size_t Pending() const { return m_Tasks.size(); }

 private:
  void RunOne();

  QTimer m_Timer;
  std::deque<std::function<void()>> m_Tasks;
};

// The popup window on screen (Orvane_Receiver_Popup): a status picture at the
// left, the alarm text beside it, in the category's colours. Its close box
// and a click on its picture ask the listener to close it.
class cPopupWidget final : public QWidget {
  Q_OBJECT

 public:
  // knownFrame is shared by the popups of one factory: the frame the window
  // manager put around the last popup it framed, (0, 0) before the first.
  // steps, when given, is the queue that carries out what is requested,
  // shared with the loading of the popups: one step per turn of the event
  // loop for all of them.
  cPopupWidget(int32_t formId, PopupWindowListener& listener,
               std::shared_ptr<QSize> knownFrame = std::make_shared<QSize>(0, 0),
               cLaterTasks* steps = nullptr);

  QLabel* Picture(int status) const { return m_Pictures[static_cast<size_t>(status)]; }
  QLabel* Label() const { return m_Label; }
  int32_t FormId() const { return m_FormId; }

  // Stops every further request to the listener and every step still due
  // (the window is going).
  void Detach();
  // A click on a status picture: the window closes by the program.
  void OnPictureClicked();
  // The outer size (frame included) the window is to have. Until the window
  // manager has framed this window, the frame it gave the last popup stands
  // for this one's (all popups look alike), so that a popup does not have
  // to be resized once framed; the size is applied again when its own frame
  // turns out different.
  void SetOuterSize(const QSize& size);
  QSize OuterSize() const { return m_OuterSize; }

  // The alarm text; a text longer than the label shows is cut at its last
  // whole line with "…", and the whole text becomes the tooltip.
  void SetText(const QString& text);
  void SetLabelFont(const QFont& font);
  QString Text() const { return m_Text; }

  // Where the window is asked to stand and whether it is asked to be shown.
  // Showing and stacking are carried out together once the caller's
  // sequence of calls has ended (at the next turn of the event loop): the
  // window system then maps the window once, at its place, already in its
  // layer, and never shows a window that was hidden again meanwhile. A
  // window shown for the first time is made at one turn and shown at a
  // later one: each waits for the window system's answers, and the
  // connections' data is served in between.
  void SetOuterPosition(const QPoint& position);
  QPoint OuterPosition() const { return m_Position; }
  void RequestShow();
  void RequestHide();
  bool ShowRequested() const { return m_ShowRequested; }
  void RequestStackBeneath(QWidget* reference);
  // Carries out what was requested (also called by the event loop).
  void Commit();
  bool CommitPending() const { return m_CommitPending; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LayOutLabel();
  void FitText();
  void ApplyOuterSize();
  void ScheduleCommit();

  int32_t m_FormId;
  PopupWindowListener* m_Listener;
  std::array<QLabel*, 4> m_Pictures{};
  QLabel* m_Label = nullptr;
  QString m_Text;
  QSize m_OuterSize;
  QSize m_AppliedFrame;  // the frame the last size was computed with
  std::shared_ptr<QSize> m_KnownFrame;
  QPoint m_Position;
  bool m_ShowRequested = false;
  bool m_CommitPending = false;
  QTimer m_CommitTimer;
  QPointer<cLaterTasks> m_Steps;
  QPointer<QWidget> m_Beneath;
};

// The port's popup window over a cPopupWidget. Destroying it takes the
// window off the screen; the widget itself goes at the next turn of the
// event loop, so the object may be destroyed from inside the listener.
class cQtPopupWindow final : public PopupWindow {
 public:
  cQtPopupWindow(int32_t formId, PopupWindowListener& listener,
                 std::shared_ptr<QSize> knownFrame = std::make_shared<QSize>(0, 0),
                 cLaterTasks* steps = nullptr);
  ~cQtPopupWindow() override;

  void SetCaption(const std::string& caption) override;
  void SetText(const std::string& text) override;
  void SetColours(int32_t foreColour, int32_t backColour) override;
  void SetFont(const std::string& name, double size, bool bold, bool italic) override;
  void ShowStatusPicture(int16_t status) override;
  int32_t Left() const override;
  int32_t Top() const override;
  void Move(int32_t left, int32_t top) override;
  void Resize(int32_t width, int32_t height) override;
  void MoveOutOfSight() override;
  void Show() override;
  void Hide() override;
  bool IsVisible() const override;
  void SetTopMost(bool topMost) override;
  void StackBeneath(PopupWindow& other) override;

  cPopupWidget* Widget() const { return m_Widget; }

 private:
  QPointer<cPopupWidget> m_Widget;
};

// Makes the popup windows. A new window starts where a window system puts
// a new top-level window of its own accord: cascading down and right from
// the top left of the screen, one caption height per window, and back to
// the start before it would leave the screen. (Qt leaves a window it has
// never shown at 0,0, and a window moved there stays there.)
class cQtPopupWindowFactory final : public PopupWindowFactory {
 public:
  std::unique_ptr<PopupWindow> CreatePopup(int32_t formId, PopupWindowListener& listener) override;
  void RunLater(std::function<void()> task) override { m_Later.Post(std::move(task)); }
  std::size_t TasksPending() const { return m_Later.Pending(); }

 private:
  int m_Cascade = 0;  // the place of the next new window in the cascade
  std::shared_ptr<QSize> m_KnownFrame = std::make_shared<QSize>(0, 0);
  cLaterTasks m_Later;
};

}  // namespace orv
