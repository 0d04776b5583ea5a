#pragma once

#include <QPointer>
#include <QWidget>
#include <string>

#include "shell/shell_ports.h"

namespace orv {

// The operator's messages as modal Qt message boxes over the main window,
// and the language dialog.
class cQtMessagePort final : public MessagePort {
 public:
  cQtMessagePort(std::string programFolder, QWidget* parent);

  void ShowMessage(cMessageIcon icon, const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  bool ShowLanguageDialog() override;

 private:
  std::string m_ProgramFolder;
  QPointer<QWidget> m_Parent;
};

}  // namespace orv
