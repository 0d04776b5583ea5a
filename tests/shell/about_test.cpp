/*
 * Checks the about text built from a loaded text catalogue, and a counter that a caller ticks
 * until it reports true. Each text test writes its own small catalogue file, so the expected words
 * are known.
 */
#include "shell/about.h"

#include <gtest/gtest.h>

#include "foundation/catalogue.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

TEST(AboutText, NamesProgramVersionAndCopyright) {
  test::TempFolder folder;
  folder.Write("Orvane_Texts.044",
               "0=English\r\n10000=Orvane Receiver\r\n13=Version\r\n14=(c)\r\n");
  cTextCatalogue texts;
  ASSERT_TRUE(texts.LoadFile(folder.File("Orvane_Texts.044")));
  const std::string text = AboutText(texts);
  EXPECT_EQ(text.substr(0, text.find("(c)")), "Orvane Receiver\r\n\r\nVersion 3.00.05\r\n\r\n");
  // The blank line before (c) is the last one: if its \r\n\r\n starts at p, then \r\n(c) starts at
  // p + 2.
  EXPECT_EQ(text.find("\r\n(c)"), text.rfind("\r\n\r\n") + 2);
}

TEST(AboutText, AMissingVersionWordStaysVisible) {
  test::TempFolder folder;
  folder.Write("Orvane_Texts.044", "0=English\r\n10000=Orvane Receiver\r\n14=(c)\r\n");
  cTextCatalogue texts;
  ASSERT_TRUE(texts.LoadFile(folder.File("Orvane_Texts.044")));
  EXPECT_NE(AboutText(texts).find("\r\n*** Invalid Text (13) 3.00.05\r\n"), std::string::npos);
}

TEST(AboutCloseCounter, ClosesOnThe21stTickAndStartsOver) {
  cAboutCloseCounter counter;
  // The second round shows that the true tick itself resets the count.
  for (int round = 0; round < 2; ++round) {
    for (int tick = 1; tick <= 20; ++tick) EXPECT_FALSE(counter.Tick()) << tick;
    EXPECT_TRUE(counter.Tick());
  }
}

}  // namespace
}  // namespace orv
