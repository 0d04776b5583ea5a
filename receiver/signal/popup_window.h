#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace orv {

// Why a popup window is closing.
enum : int16_t {
  kPopupClosedByUser = 0,     // the window's close box
  kPopupClosedByProgram = 1,  // a status picture click, acknowledge-all-and-close, shutdown
  kPopupClosedBySystem = 2,   // log-off, system shutdown, task manager, owner window
};

// Receives what happens to a popup window on screen.
class PopupWindowListener {
 public:
  virtual ~PopupWindowListener() = default;
  // The window was asked to close: closeMode is kPopupClosedByUser for its
  // close box, kPopupClosedByProgram for a click on its status picture, any
  // other value when the system closes it. The listener runs the closing
  // steps and then destroys the PopupWindow object from inside this call;
  // the implementation must allow that (defer deleting its widget to the
  // event loop).
  virtual void OnPopupCloseRequest(int32_t formId, int16_t closeMode) = 0;
};

// One popup window on screen. Positions and sizes are in pixels, colours are
// red + 256 × green + 65,536 × blue, texts Windows-1252. Destroying the object
// takes the window off the screen. No call runs the event loop.
class PopupWindow {
 public:
  virtual ~PopupWindow() = default;

  virtual void SetCaption(const std::string& caption) = 0;
  // The alarm text (multi-line) of the window's label.
  virtual void SetText(const std::string& text) = 0;
  // Text colour of window and label; back colour of window, label and the
  // status pictures.
  virtual void SetColours(int32_t foreColour, int32_t backColour) = 0;
  virtual void SetFont(const std::string& name, double size, bool bold, bool italic) = 0;
  // Makes the picture of status 0..3 visible; the others stay hidden.
  virtual void ShowStatusPicture(int16_t status) = 0;

  // The window's current outer left and top edge.
  virtual int32_t Left() const = 0;
  virtual int32_t Top() const = 0;
  virtual void Move(int32_t left, int32_t top) = 0;
  virtual void Resize(int32_t width, int32_t height) = 0;
  // Moves the window beyond the bottom right corner of the screen.
  virtual void MoveOutOfSight() = 0;

  // Shown, not modal; an iconified window is set to its normal state.
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool IsVisible() const = 0;
  virtual void SetTopMost(bool topMost) = 0;
  // Directly beneath other in the stacking order, without moving, resizing
  // or reordering owned windows. May do nothing where the window system
  // does not allow it.
  virtual void StackBeneath(PopupWindow& other) = 0;
};

// Creates popup windows. The design size is 6,768 × 1,260 twips; a new
// window is first placed where the window system puts a new window and is
// not yet shown.
class PopupWindowFactory {
 public:
  virtual ~PopupWindowFactory() = default;
  // Never returns null; the listener outlives the window.
  virtual std::unique_ptr<PopupWindow> CreatePopup(int32_t formId,
                                                   PopupWindowListener& listener) = 0;
  // Runs task at a later turn of the event loop, once the events that wait
  // meanwhile (arrivals on the connections above all) have been served;
  // tasks run in the order they were given. Without an event loop it runs
  // at once.
  virtual void RunLater(std::function<void()> task) { task(); }
};

}  // namespace orv
