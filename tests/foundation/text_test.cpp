#include "foundation/text.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(Text, EveryByteSurvivesRoundTripThroughUtf8) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(FromUtf8(ToUtf8(all)), all);
}

TEST(Text, ConvertsCodePageLettersBothWays) {
  const std::string swedish = "\xC5\xE4\xF6 \x80 \x8A";  // Åäö € Š
  EXPECT_EQ(ToUtf8(swedish), "\xC3\x85\xC3\xA4\xC3\xB6 \xE2\x82\xAC \xC5\xA0");
  EXPECT_EQ(FromUtf8("\xC3\x85\xC3\xA4\xC3\xB6 \xE2\x82\xAC \xC5\xA0"), swedish);
}

TEST(Text, FromUtf8ReplacesWhatTheCodePageCannotHold) {
  struct Case {
    const char* utf8;
    const char* expected;
  };
  const Case cases[] = {
      {"\xE2\x98\x83", "?"},          // snowman: no such character
      {"a\xF0\x9F\x98\x80z", "a?z"},  // emoji outside the BMP
      {"\xC3", "?"},                  // sequence cut short at the end
      {"\xC3(", "?("},                // missing continuation byte
      {"\x80x", "?x"},                // lone continuation byte
      {"\xC0\x80", "??"},             // overlong NUL
      {"\xED\xA0\x80", "???"},        // surrogate half
      {"\xC2\x80", "?"},              // C1 control the code page uses for the euro
  };
  for (const Case& c : cases) EXPECT_EQ(FromUtf8(c.utf8), c.expected) << c.utf8;
}

TEST(Text, CaseMappingCoversCodePageLetters) {
  EXPECT_EQ(UpperCase("abc\xE5\xE4\xF6\x9A\xFF\xF7\xDF"), "ABC\xC5\xC4\xD6\x8A\x9F\xF7\xDF");
  EXPECT_EQ(LowerCase("ABC\xC5\xC4\xD6\x8A\x9F\xD7"), "abc\xE5\xE4\xF6\x9A\xFF\xD7");
  EXPECT_TRUE(EqualsNoCase("g\xE4vle", "G\xC4VLE"));
  EXPECT_FALSE(EqualsNoCase("abc", "abcd"));
}

TEST(Text, TrimDropsSpacesAndTabsOnly) {
  EXPECT_EQ(Trim(" \t a b \t "), "a b");
  EXPECT_EQ(Trim("\r\nx\n"), "\r\nx\n");
  EXPECT_EQ(Trim("   "), "");
}

}  // namespace
}  // namespace orv
