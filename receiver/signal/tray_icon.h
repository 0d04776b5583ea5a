#pragma once

#include <string>

namespace orv {

// Pictures the tray can show.
enum class TrayPicture {
  kWindowIcon,  // the main window's own icon (set at start-up)
  kAttention,   // ImageIcon 1
  kNormal,      // ImageIcon 2
};

// Receives the notification-area icon's notifications.
class TrayIconListener {
 public:
  virtual ~TrayIconListener() = default;
  // Any button press or click on the icon.
  virtual void OnTrayClick() = 0;
  // The request to bring the main window back (a double click).
  virtual void OnTrayActivate() = 0;
};

// The icon in the notification area. Properties can be set whether or not
// the icon is shown. No call runs the event loop or throws.
class TrayIcon {
 public:
  virtual ~TrayIcon() = default;
  virtual void SetShown(bool shown) = 0;
  virtual void SetPicture(TrayPicture picture) = 0;
  // Windows-1252 text; lines separated by CR LF.
  virtual void SetTipText(const std::string& tip) = 0;
  // Reads back exactly what was last set.
  virtual std::string TipText() const = 0;
  // Not owned; nullptr stops the notifications.
  virtual void SetListener(TrayIconListener* listener) = 0;
};

}  // namespace orv
