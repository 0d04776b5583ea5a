#include "shell/qt/message_port_qt.h"

#include <QMessageBox>

#include "foundation/catalogue.h"
#include "foundation/settings.h"
#include "shell/qt/language_dialog.h"
#include "shell/qt/qt_text.h"

namespace orv {

cQtMessagePort::cQtMessagePort(std::string programFolder, QWidget* parent)
    : m_ProgramFolder(std::move(programFolder)), m_Parent(parent) {}

void cQtMessagePort::ShowMessage(cMessageIcon icon, const std::string& text) {
  QMessageBox box(icon == cMessageIcon::kError         ? QMessageBox::Critical
                  : icon == cMessageIcon::kInformation ? QMessageBox::Information
                  : icon == cMessageIcon::kQuestion    ? QMessageBox::Question
                                                       : QMessageBox::Warning,
                  QString::fromUtf8(kProgramTitle), ToQString(text), QMessageBox::Ok, m_Parent);
  box.exec();
}

bool cQtMessagePort::AskYesNo(const std::string& text) {
  return QMessageBox::question(m_Parent, QString::fromUtf8(kProgramTitle), ToQString(text),
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

bool cQtMessagePort::ShowLanguageDialog() {
  RunLanguageDialog(m_ProgramFolder, SettingsFilePath(m_ProgramFolder),
                    LocaleNames::FromEnvironment());
  return true;
}

}  // namespace orv
