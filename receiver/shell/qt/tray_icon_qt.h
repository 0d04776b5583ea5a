#pragma once

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <string>

#include "signal/tray_icon.h"

namespace orv {

// The notification-area icon on QSystemTrayIcon. A press or click on the
// icon is a click notification, a double click the activation. Where the
// desktop has no notification area the properties are kept and nothing is
// shown; the icon appears once an area turns up while it is to be shown.
class cQtTrayIcon final : public QObject, public TrayIcon {
  Q_OBJECT

 public:
  explicit cQtTrayIcon(QObject* parent = nullptr);
  ~cQtTrayIcon() override;

  void SetShown(bool shown) override;
  void SetPicture(TrayPicture picture) override;
  void SetTipText(const std::string& tip) override;
  std::string TipText() const override { return m_Tip; }
  void SetListener(TrayIconListener* listener) override { m_Listener = listener; }

  bool IsShown() const { return m_Shown; }
  TrayPicture Picture() const { return m_Picture; }
  QSystemTrayIcon& Icon() { return m_Tray; }

  // What the icon does with a notification from the notification area.
  void OnActivated(QSystemTrayIcon::ActivationReason reason);

 private:
  void ShowIfPossible();

  QSystemTrayIcon m_Tray;
  QIcon m_Pictures[3];
  bool m_Shown = false;
  TrayPicture m_Picture = TrayPicture::kWindowIcon;
  std::string m_Tip;
  TrayIconListener* m_Listener = nullptr;
};

}  // namespace orv
