/*
 * Checks how an alarm text becomes a single hand-over to the printer. The text is cut into lines
 * of at most 80 characters, each ended by CR LF, and can be converted to the printer's character
 * set. Empty text or a missing port sends nothing and still counts as success.
 */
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
    // 80 is no multiple of 26, so a wrongly repeated or dropped line shows in the joined text.
    for (size_t i = 0; i < c.length; ++i) text += static_cast<char>('a' + i % 26);
    EXPECT_TRUE(PrintAlarmText(text, cPrinterSettings{}, printer));
    // One hand-over for the whole text, however long.
    ASSERT_EQ(printer.lines.size(), c.lines.empty() ? 0u : 1u) << c.length;
    if (c.lines.empty()) continue;
    EXPECT_EQ(printer.ports[0], 0);
    const std::string& all = printer.lines[0];
    std::string joined;
    size_t at = 0;
    for (size_t length : c.lines) {
      // Guards the substr calls below, which throw if they start past the end.
      ASSERT_LE(at + length + 2, all.size());
      EXPECT_EQ(all.substr(at + length, 2), "\r\n");
      joined += all.substr(at, length);
      at += length + 2;
    }
    EXPECT_EQ(at, all.size());
    EXPECT_EQ(joined, text);
  }
}

TEST(Printing, LineBreaksDoNotRestartTheCount) {
  RecordingPrinter printer;
  // The break counts towards the eighty: 50 + 2 + 28 = 80, so the second run is cut after 28.
  const std::string text = std::string(50, 'x') + "\r\n" + std::string(50, 'y');
  PrintAlarmText(text, cPrinterSettings{}, printer);
  ASSERT_EQ(printer.lines.size(), 1u);
  EXPECT_EQ(printer.lines[0], std::string(50, 'x') + "\r\n" + std::string(28, 'y') + "\r\n" +
                                  std::string(22, 'y') + "\r\n");
}

// Settings number the ports from 1, the printer from 0.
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

TEST(Printing, ResultIsThatOfTheOneHandOver) {
  for (const bool answer : {true, false}) {
    RecordingPrinter printer;
    printer.answers = {answer};
    // 61,440 characters make 768 lines, and a refusal is not retried.
    EXPECT_EQ(PrintAlarmText(std::string(60 * 1024, 'x'), cPrinterSettings{}, printer), answer);
    EXPECT_EQ(printer.lines.size(), 1u);
  }
}

TEST(ConvertToPrinterCharset, NationalLetters) {
  EXPECT_EQ(ConvertToPrinterCharset("\xC4\xC5\xD6\xE4\xE5\xF6"), "\x8E\x8F\x99\x84\x86\x94");
  // The space ends the last hex escape, which would otherwise take in a, b and c.
  EXPECT_EQ(ConvertToPrinterCharset("\xC9\xE9\xDC\xFC abc"), "\xC9\xE9\xDC\xFC abc");  // É é Ü ü
  EXPECT_EQ(ConvertToPrinterCharset(""), "");
}

}  // namespace
}  // namespace orv::test
