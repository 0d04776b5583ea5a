#pragma once

namespace orv {

// The window states of the main window that the signals change: a new alarm
// brings it forward, activating the tray icon brings it back.
class MainWindowControl {
 public:
  virtual ~MainWindowControl() = default;
  // Iconified: shown only as a taskbar button (not hidden in the tray).
  virtual bool IsIconified() const = 0;
  virtual void SetNormalState() = 0;
  // False when the window cannot take the focus (for example while hidden).
  virtual bool SetFocus() = 0;
  virtual void Show() = 0;
};

}  // namespace orv
