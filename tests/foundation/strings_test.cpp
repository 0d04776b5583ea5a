/*
 * Checks, by tables of input and expected text, how a text is split into numbered fields and how
 * substrings are replaced in place.
 */
#include "foundation/strings.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

struct FieldCase {
  std::string text;
  // Counted from 0; a negative number or one past the last field gives an empty text.
  int16_t n;
  std::string delimiter;
  std::string expected;
};

TEST(GetField, Table) {
  const FieldCase cases[] = {
      {"a,b,c", 0, ",", "a"},
      {"a,b,c", 2, ",", "c"},
      {"a,b,c", 3, ",", ""},
      {"a,,c", 1, ",", ""},
      {"abc", 0, ",", "abc"},
      {"abc", 1, ",", ""},
      {"a,b,c", -1, ",", ""},
      {"", 0, ",", ""},
      {"", 2, ",", ""},
      {"a,b,", 2, ",", ""},
      {"x<>y<>z", 1, "<>", "y"},
      {"x<>y<>z", 2, "<>", "z"},
      // An empty delimiter picks TAB, else ";", else nothing can split.
      {"a;b", 1, "", "b"},
      {"a\tb;c", 1, "", "b;c"},
      {"abc", 0, "", ""},
      {"abc", 1, "", ""},
      {std::string("k=v\0x=y\0", 8), 1, std::string("\0", 1), "x=y"},
  };
  // The last case holds NUL bytes, so its strings are built with explicit lengths; a plain literal
  // would end at the first NUL.
  for (const FieldCase& c : cases) {
    EXPECT_EQ(GetField(c.text, c.n, c.delimiter), c.expected)
        << "text '" << c.text << "' field " << c.n << " delimiter '" << c.delimiter << "'";
  }
}

TEST(ReplaceAll, Table) {
  struct Case {
    std::string text, search, replacement, expected;
  };
  const Case cases[] = {
      {"aaa", "a", "aa", "aaaaaa"},  // a replacement is never searched again
      {"a-b-c", "-", "", "abc"},    {"abab", "ab", "b", "bb"},
      {"xyz", "q", "r", "xyz"},     {"<10>x<10>", "<10>", "\n", "\nx\n"},
      {"", "a", "b", ""},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    ReplaceAll(text, c.search, c.replacement);
    EXPECT_EQ(text, c.expected) << c.text;
  }
}

TEST(ReplaceAll, EmptySearchChangesNothing) {
  std::string text = "abc";
  // An empty search text matches at every position without using up any characters, so it must be
  // handled before any replacing starts.
  ReplaceAll(text, "", "x");
  EXPECT_EQ(text, "abc");
}

}  // namespace
}  // namespace orv
