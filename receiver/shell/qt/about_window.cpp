/*
 * Builds a fixed-size dialog with one label and lets a timer close it. The constructor only
 * prepares the timer; showEvent starts it, each timeout ticks the counter, and the tick that
 * returns true calls close(), whose closeEvent stops the timer.
 */
#include "shell/qt/about_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTimer>

#include "foundation/catalogue.h"
#include "shell/qt/artwork.h"
#include "shell/qt/qt_text.h"
#include "shell/qt/twips.h"
#include "shell/qt/window_helpers.h"

namespace orv {

cAboutWindow::cAboutWindow(const cTextCatalogue& texts, QWidget* parent)
    : QDialog(parent, (parent ? Qt::Dialog : Qt::Tool) | Qt::MSWindowsFixedSizeDialogHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("Orvane_Receiver_About");
  // Closing also deletes the object, so it must be created with new, and a plain pointer to it
  // dangles after the close.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Orvane - Larmmottagare"));
  setWindowIcon(art::ProgramIcon());
  QFont bold = font();
  bold.setPointSizeF(7.8);
  bold.setBold(true);
  setFont(bold);
  setFixedSize(TwipsToPixelsX(5400, this), TwipsToPixelsY(1692, this));

  m_Label = new QLabel(this);
  m_Label->setObjectName("Label");
  m_Label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  m_Label->setGeometry(TwipsToPixelsX(600, this), TwipsToPixelsY(180, this),
                       TwipsToPixelsX(4215, this), TwipsToPixelsY(1245, this));
  QString text = ToQString(AboutText(texts));
  // The label is given bare line feeds as its line breaks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  m_Label->setText(text);

  m_Timer = new QTimer(this);
  m_Timer->setObjectName("Timer_Unload");
  m_Timer->setInterval(cAboutCloseCounter::kIntervalMs);
  connect(m_Timer, &QTimer::timeout, this, &cAboutWindow::OnUnloadTimer);
}

void cAboutWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CenterForm(this);
  // A further show event while the timer runs does not restart the interval under way.
  if (!m_Timer->isActive()) m_Timer->start();
}

void cAboutWindow::OnUnloadTimer() {
  if (m_Counter.Tick()) close();
}

void cAboutWindow::closeEvent(QCloseEvent* event) {
  m_Timer->stop();
  QDialog::closeEvent(event);
}

}  // namespace orv
