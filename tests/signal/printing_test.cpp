#include "signal/printing.h"

#include <gtest/gtest.h>

#include "support/signal_fakes.h"

namespace orv::test {
namespace {

TEST(Printing, CutsIntoLinesOfEighty) {
  struct Case {
    size_t length;
    std::vector<size_t> lines;
  };
  const Case cases[] = {{170, {80, 80, 10}}, {80, {80}}, {81, {80, 1}}, {1, {1}}, {0, {}}};
  for (const Case& c : cases) {
    RecordingPrinter printer;
    std::string text;
    for (size_t i = 0; i < c.length; ++i) text += static_cast<char>('a' + i % 26);
    EXPECT_TRUE(PrintAlarmText(text, cPrinterSettings{}, printer));
    ASSERT_EQ(printer.lines.size(), c.lines.size()) << c.length;
    std::string joined;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      const std::string& line = printer.lines[i];
      ASSERT_EQ(line.size(), c.lines[i] + 2);
      EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
      EXPECT_EQ(printer.ports[i], 0);
      joined += line.substr(0, line.size() - 2);
    }
    EXPECT_EQ(joined, text);
  }
}

TEST(Printing, LineBreaksDoNotRestartTheCount) {
  RecordingPrinter printer;
  const std::string text = std::string(50, 'x') + "\r\n" + std::string(50, 'y');
  PrintAlarmText(text, cPrinterSettings{}, printer);
  ASSERT_EQ(printer.lines.size(), 2u);
  EXPECT_EQ(printer.lines[0], std::string(50, 'x') + "\r\n" + std::string(28, 'y') + "\r\n");
}

TEST(Printing, PortAndConversion) {
  RecordingPrinter printer;
  PrintAlarmText("\xC5ngpanna", cPrinterSettings{2, 1}, printer);
  PrintAlarmText("\xC5ngpanna", cPrinterSettings{2, 0}, printer);
  ASSERT_EQ(printer.lines.size(), 2u);
  EXPECT_EQ(printer.ports[0], 1);  // LPT2
  EXPECT_EQ(printer.lines[0], "\x8Fngpanna\r\n");
  EXPECT_EQ(printer.lines[1], "\xC5ngpanna\r\n");
}

TEST(Printing, NoPortPrintsNothing) {
  RecordingPrinter printer;
  EXPECT_TRUE(PrintAlarmText("text", cPrinterSettings{0, 1}, printer));
  EXPECT_TRUE(PrintAlarmText("text", cPrinterSettings{-1, 1}, printer));
  EXPECT_TRUE(printer.lines.empty());
}

TEST(Printing, ResultIsThatOfTheLastLine) {
  struct Case {
    std::vector<bool> answers;
    bool result;
  };
  const Case cases[] = {
      {{true, true, false}, false}, {{false, false, true}, true}, {{true, false, true}, true}};
  for (const Case& c : cases) {
    RecordingPrinter printer;
    printer.answers = c.answers;
    EXPECT_EQ(PrintAlarmText(std::string(170, 'x'), cPrinterSettings{}, printer), c.result);
    EXPECT_EQ(printer.lines.size(), 3u);  // a failing line does not stop the others
  }
}

TEST(ConvertToPrinterCharset, NationalLetters) {
  EXPECT_EQ(ConvertToPrinterCharset("\xC4\xC5\xD6\xE4\xE5\xF6"), "\x8E\x8F\x99\x84\x86\x94");
  EXPECT_EQ(ConvertToPrinterCharset("\xC9\xE9\xDC\xFC abc"), "\xC9\xE9\xDC\xFC abc");  // É é Ü ü
  EXPECT_EQ(ConvertToPrinterCharset(""), "");
}

}  // namespace
}  // namespace orv::test
