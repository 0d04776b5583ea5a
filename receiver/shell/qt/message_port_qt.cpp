/*
 * Shows texts in modal Qt boxes and blocks the caller until the operator answers. ShowMessage
 * builds a box on the stack each time, while AskYesNo reuses the one PrepareQuestion made ahead,
 * or builds its own when that is absent or already open. Each message box passes through Prepare,
 * which also brings Qt's own button texts into the catalogue's language.
 */
#include "shell/qt/message_port_qt.h"

#include <QMessageBox>

#include "foundation/catalogue.h"
#include "foundation/settings.h"
#include "shell/qt/artwork.h"
#include "shell/qt/language_dialog.h"
#include "shell/qt/qt_text.h"
#include "shell/qt/qt_translations.h"

namespace orv {

cQtMessagePort::cQtMessagePort(std::string programFolder, QWidget* parent)
    : m_ProgramFolder(std::move(programFolder)), m_Parent(parent) {}

void cQtMessagePort::ShowMessage(MessageIcon icon, const std::string& text) {
  QMessageBox box(icon == MessageIcon::kError         ? QMessageBox::Critical
                  : icon == MessageIcon::kInformation ? QMessageBox::Information
                  : icon == MessageIcon::kQuestion    ? QMessageBox::Question
                                                      : QMessageBox::Warning,
                  QString::fromUtf8(kProgramTitle), ToQString(text), QMessageBox::Ok, m_Parent);
  Prepare(box);
  box.exec();
}

void cQtMessagePort::SetUpQuestion(QMessageBox& box, const std::string& text) {
  box.setText(ToQString(text));
  // Enter answers No unless the operator moves to Yes first, and Escape or closing the box answers
  // No too.
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
}

void cQtMessagePort::PrepareQuestion() {
  // Owned by the window it belongs to.
  if (m_Question || !m_Parent) return;
  m_Question = new QMessageBox(QMessageBox::Question, QString::fromUtf8(kProgramTitle), QString(),
                               QMessageBox::Yes | QMessageBox::No, m_Parent);
  Prepare(*m_Question);
  // Asking for the window id makes Qt create the native window now, while the box stays hidden.
  m_Question->winId();
}

bool cQtMessagePort::AskYesNo(const std::string& text) {
  if (m_Question && !m_Question->isVisible()) {
    // The kept box: held by a guard, as the parent window may go while it
    // is open.
    QPointer<QMessageBox> box = m_Question;
    SetUpQuestion(*box, text);
    const int answer = box->exec();
    // The guard is null if the box was deleted during exec; that counts as No.
    return box && answer == QMessageBox::Yes;
  }
  QMessageBox box(QMessageBox::Question, QString::fromUtf8(kProgramTitle), QString(),
                  QMessageBox::Yes | QMessageBox::No, m_Parent);
  SetUpQuestion(box, text);
  Prepare(box);
  return box.exec() == QMessageBox::Yes;
}

void cQtMessagePort::Prepare(QMessageBox& box) const {
  box.setObjectName(QStringLiteral("Orvane_Receiver_Message"));
  box.setWindowIcon(art::ProgramIcon());
  // Text 0 of the catalogue selects the language; until the catalogue is loaded, Qt's texts stay
  // as they are.
  if (m_Texts && m_Texts->IsLoaded()) InstallQtTranslations(ToQString(m_Texts->GetText(0)));
}

bool cQtMessagePort::ShowLanguageDialog() {
  RunLanguageDialog(m_ProgramFolder, SettingsFilePath(m_ProgramFolder),
                    cLocaleNames::FromEnvironment());
  return true;
}

}  // namespace orv
