/*
 * Writes each message as a line to m_Out and returns a fixed answer without waiting.
 */
#include "shell/console_message_port.h"

#include "foundation/text.h"

namespace orv {

cConsoleMessagePort::cConsoleMessagePort(std::string settingsPath, std::FILE* out)
    : m_SettingsPath(std::move(settingsPath)), m_Out(out) {}

void cConsoleMessagePort::ShowMessage(MessageIcon, const std::string& text) {
  // The text is passed as an argument, not as the format, so percent signs in it come out
  // unchanged.
  std::fprintf(m_Out, "%s: %s\n", kProgramTitle, ToUtf8(text).c_str());
}

bool cConsoleMessagePort::AskYesNo(const std::string& text) {
  std::fprintf(m_Out, "%s: %s (Yes)\n", kProgramTitle, ToUtf8(text).c_str());
  return true;
}

bool cConsoleMessagePort::ShowLanguageDialog() {
  std::fprintf(m_Out, "%s: no language chosen in %s\n", kProgramTitle, m_SettingsPath.c_str());
  return false;
}

}  // namespace orv
