/*
 * Checks the file helpers: matching names against wildcards, listing a folder by such a pattern,
 * splitting text into lines, and copying or replacing content byte for byte. The tests that touch
 * the disk work in a temporary folder of their own.
 */
#include "foundation/files.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/temp_folder.h"

namespace orv {
namespace {

// The pattern has to cover the whole name in any case: "?" takes exactly one character, "*" any
// run, even an empty one. The last row makes a matcher that retries every split of the stars very
// slow.
TEST(WildcardMatch, Table) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"????????.log", "20190101.Log", true},
      {"????????.log", "2019010.log", false},
      {"????????.log", "201901011.log", false},
      {"*.oni", "OrvReceiver.oni", true},
      {"*.oni", "OrvReceiver.oni.bak", false},
      {"*", "", true},
      {"Orvane_Texts.???", "orvane_texts.046", true},
      {"Orvane_Texts.???", "Orvane_Texts.46", false},
      {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYY", false},
      {"*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(Files, ListFilesGivesMatchingRegularFilesOnly) {
  test::TempFolder dir;
  dir.Write("a.oni", "x");
  dir.Write("b.ONI", "x");
  dir.Write("c.ini", "x");
  dir.MakeFolder("d.oni");
  std::vector<std::string> names = ListFiles(dir.Path(), "*.oni");
  // Folder listings come in no fixed order, so the names are sorted before comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.oni", "b.ONI"}));
  EXPECT_TRUE(ListFiles(dir.Path() + "missing/", "*").empty());
}

// A line end closes a line and opens no new one, so a final CR LF adds no empty entry.
TEST(Files, LinesEndAtCrLfLfOrCr) {
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(SplitLines("\n"), (std::vector<std::string>{""}));
  EXPECT_TRUE(SplitLines("").empty());
  test::TempFolder dir;
  // Old content must go even when reading fails.
  std::vector<std::string> lines{"stale"};
  EXPECT_FALSE(ReadLines(dir.File("none"), lines));
  EXPECT_TRUE(lines.empty());
}

TEST(Files, CopyAndReplaceKeepBytes) {
  test::TempFolder dir;
  // The explicit length keeps the zero byte from ending the string early.
  const std::string bytes("a\0b\xFF\r\n", 6);
  dir.Write("src", bytes);
  EXPECT_TRUE(CopyFile(dir.File("src"), dir.File("dst")));
  EXPECT_EQ(dir.Read("dst"), bytes);
  EXPECT_FALSE(CopyFile(dir.File("missing"), dir.File("dst2")));
  EXPECT_FALSE(dir.Exists("dst2"));
  EXPECT_TRUE(ReplaceFileContent(dir.File("dst"), "new"));
  EXPECT_EQ(dir.Read("dst"), "new");
  EXPECT_FALSE(dir.Exists("dst.tmp~"));
}

}  // namespace
}  // namespace orv
