/*
 * Puts the receiver's state on a QSystemTrayIcon: one of three pictures fetched at construction, a
 * tooltip, and clicks passed to the listener. m_Shown records the wish to be seen, apart from
 * whether the icon is visible, and SetShown and SetPicture both try to fulfil it.
 */
#include "shell/qt/tray_icon_qt.h"

#include "shell/qt/artwork.h"
#include "shell/qt/qt_text.h"

namespace orv {

cQtTrayIcon::cQtTrayIcon(QObject* parent) : QObject(parent), m_Tray(this) {
  m_Pictures[0] = art::ProgramIcon();
  m_Pictures[1] = art::TrayPicture(1);
  m_Pictures[2] = art::TrayPicture(2);
  m_Tray.setIcon(m_Pictures[0]);
  connect(&m_Tray, &QSystemTrayIcon::activated, this, &cQtTrayIcon::OnActivated);
}

// The listener goes first, so that an activation during teardown reaches no one.
cQtTrayIcon::~cQtTrayIcon() {
  m_Listener = nullptr;
  m_Tray.hide();
}

void cQtTrayIcon::SetShown(bool shown) {
  m_Shown = shown;
  if (!shown)
    m_Tray.hide();
  else
    ShowIfPossible();
}

void cQtTrayIcon::ShowIfPossible() {
  // Nothing waits for an area to appear; it is noticed at the next SetShown or SetPicture.
  if (m_Shown && !m_Tray.isVisible() && QSystemTrayIcon::isSystemTrayAvailable()) m_Tray.show();
}

void cQtTrayIcon::SetPicture(TrayPicture picture) {
  m_Picture = picture;
  switch (picture) {
    case TrayPicture::kWindowIcon:
      m_Tray.setIcon(m_Pictures[0]);
      break;
    case TrayPicture::kAttention:
      m_Tray.setIcon(m_Pictures[1]);
      break;
    case TrayPicture::kNormal:
      m_Tray.setIcon(m_Pictures[2]);
      break;
  }
  // A notification area started after the receiver is picked up here.
  ShowIfPossible();
}

void cQtTrayIcon::SetTipText(const std::string& tip) {
  m_Tip = tip;
  m_Tray.setToolTip(ToQStringLines(tip));
}

void cQtTrayIcon::OnActivated(QSystemTrayIcon::ActivationReason reason) {
  if (!m_Listener) return;
  switch (reason) {
    case QSystemTrayIcon::Trigger:
    case QSystemTrayIcon::Context:
    case QSystemTrayIcon::MiddleClick:
      m_Listener->OnTrayClick();
      break;
    case QSystemTrayIcon::DoubleClick:
      m_Listener->OnTrayActivate();
      break;
    case QSystemTrayIcon::Unknown:
      break;
  }
}

}  // namespace orv
