#pragma once

#include <cstdio>
#include <string>

#include "shell/shell_ports.h"

namespace orv {

// The operator's messages when no one can answer a dialog (no display):
// each is written as one line to a stream (the standard error) and answered
// with its default. No language is chosen.
class cConsoleMessagePort final : public MessagePort {
 public:
  // settingsPath is named when no language could be chosen.
  explicit cConsoleMessagePort(std::string settingsPath, std::FILE* out = stderr);

  void ShowMessage(MessageIcon icon, const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  bool ShowLanguageDialog() override;

 private:
  std::string m_SettingsPath;
  std::FILE* m_Out;
};

}  // namespace orv
