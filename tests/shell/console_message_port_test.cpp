// Messages without a display: one line each on the stream, answered with
// the default.
#include "shell/console_message_port.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace orv {
namespace {

// Goes back to the start first, because the port has left the stream at its end.
std::string Written(std::FILE* file) {
  std::rewind(file);
  std::string text;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
  return text;
}

TEST(ConsoleMessagePortTest, WritesEachMessageAsOneLineAndAnswersTheDefault) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  // The settings path is used only in the line about the language.
  cConsoleMessagePort port("/opt/orv/OrvReceiver.INI", out);

  // The three single bytes E5, E4 and F6 come out as two-byte UTF-8, so E5 is written as C3 A5.
  port.ShowMessage(MessageIcon::kError, "Orvane3 saknas \xE5\xE4\xF6");
  // Nobody can answer here; the default is yes, and the line shows it.
  EXPECT_TRUE(port.AskYesNo("Avsluta?"));
  EXPECT_FALSE(port.ShowLanguageDialog());

  EXPECT_EQ(Written(out),
            "Orvane - Larmmottagare: Orvane3 saknas \xC3\xA5\xC3\xA4\xC3\xB6\n"
            "Orvane - Larmmottagare: Avsluta? (Yes)\n"
            "Orvane - Larmmottagare: no language chosen in /opt/orv/OrvReceiver.INI\n");
  std::fclose(out);
}

}  // namespace
}  // namespace orv
