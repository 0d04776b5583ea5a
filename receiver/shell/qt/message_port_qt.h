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

  // Builds the yes/no box ahead, native window included, so that a
  // question (closing the program, asked while alarms pour in) only has to
  // be shown: building it costs the operator tens of milliseconds on a busy
  // machine. Call once the catalogue's language is installed.
  void PrepareQuestion();

 private:
  // Icon, name and Qt's button texts of a box about to show.
  void Prepare(QMessageBox& box) const;
  static void SetUpQuestion(QMessageBox& box, const std::string& text);

  std::string m_ProgramFolder;
  const cTextCatalogue* m_Texts = nullptr;
  QPointer<QWidget> m_Parent;
  // The box of AskYesNo, kept between questions; a question asked while it
  // is open gets a box of its own.
  QPointer<QMessageBox> m_Question;
};

}  // namespace orv
