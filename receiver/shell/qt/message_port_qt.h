#pragma once

#include <QPointer>
#include <QWidget>
#include <string>

#include "shell/shell_ports.h"

class QMessageBox;

namespace orv {

class cTextCatalogue;

// The operator's messages as modal Qt message boxes over the main window,
// and the language dialog.
class cQtMessagePort final : public MessagePort {
 public:
  cQtMessagePort(std::string programFolder, QWidget* parent);

  void ShowMessage(MessageIcon icon, const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  bool ShowLanguageDialog() override;

  // Qt's own texts of the boxes (Yes, No) follow this catalogue's language
  // once it is loaded; texts must outlive the port.
  void FollowCatalogue(const cTextCatalogue* texts) { m_Texts = texts; }

 private:
  // Icon, name and Qt's button texts of a box about to show.
  void Prepare(QMessageBox& box) const;

  std::string m_ProgramFolder;
  const cTextCatalogue* m_Texts = nullptr;
  QPointer<QWidget> m_Parent;
};

}  // namespace orv
