/*
 * Exercises how cReceiveBuffer turns appended pieces of arbitrary size into lines that end at LF,
 * with CRs removed. The tests pass their pieces through Feed, which appends one piece and takes
 * out the finished lines before it appends the next. What remains unfinished is checked through
 * Pending and Empty. The length cap is checked through the overflow flag, with the default cap and
 * with tiny ones.
 */
#include "reception/receive_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reception/message_format.h"

namespace orv {
namespace {

// An overflow ends the draining of the current piece only; later pieces are still appended. The
// flag is set but never cleared here, so a caller that passes it to several calls must start it at
// false.
std::vector<std::string> Feed(cReceiveBuffer& buffer, const std::vector<std::string>& pieces,
                              bool* overflow = nullptr) {
  std::vector<std::string> lines;
  for (const std::string& piece : pieces) {
    buffer.Append(piece);
    std::string line;
    for (;;) {
      const auto r = buffer.NextLine(line);
      if (r == cReceiveBuffer::Result::kNoLine) break;
      if (r == cReceiveBuffer::Result::kOverflow) {
        if (overflow) *overflow = true;
        break;
      }
      lines.push_back(line);
    }
  }
  return lines;
}

TEST(ReceiveBuffer, CutsAtLfDropsCrAndKeepsUnfinishedLines) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    std::vector<std::string> lines;
    std::size_t pending;
  };
  const Case cases[] = {
      {"one line", {"abc\n"}, {"abc"}, 0},
      {"three pieces", {"ab", "c", "d\n"}, {"abcd"}, 0},
      {"two lines in one piece", {"a\nb\n"}, {"a", "b"}, 0},
      {"CR LF and LF end alike", {"a\r\n", "a\n"}, {"a", "a"}, 0},
      {"CR inside a line", {"a\rb\n"}, {"ab"}, 0},
      {"CR split from its LF", {"a\r", "\nb"}, {"a"}, 1},
      {"empty line between", {"a\n\nb\n"}, {"a", "", "b"}, 0},
      {"no LF yet", {"abc"}, {}, 3},
      {"only CRs", {"\r\r\r"}, {}, 0},
  };
  for (const Case& c : cases) {
    cReceiveBuffer buffer;
    EXPECT_EQ(Feed(buffer, c.pieces), c.lines) << c.name;
    EXPECT_EQ(buffer.Pending(), c.pending) << c.name;
  }
}

TEST(ReceiveBuffer, KeepsEveryByteButCr) {
  cReceiveBuffer buffer;
  std::string all;
  // An int counts here because a char could not reach 256 and the loop would not end. The 254
  // bytes left include NUL, so handling the text as a C string would cut it short and fail.
  for (int b = 0; b < 256; ++b)
    if (b != '\n' && b != '\r') all += static_cast<char>(b);
  EXPECT_EQ(Feed(buffer, {all + "\n"}), std::vector<std::string>{all});
}

TEST(ReceiveBuffer, CrAnywhereInAPieceIsDropped) {
  cReceiveBuffer buffer;
  EXPECT_EQ(Feed(buffer, {"\r\ra\r\rb\r", "\r\nc\rd\n\r", "\r"}),
            (std::vector<std::string>{"ab", "cd"}));
  // The same buffer is used again, so CRs left over from the call above would show up in front of
  // "e".
  EXPECT_EQ(Feed(buffer, {"\r\r\r", "e\n"}), std::vector<std::string>{"e"});
}

TEST(ReceiveBuffer, ManyLinesInOneBurst) {
  cReceiveBuffer buffer;
  std::string burst;
  for (int i = 0; i < 20000; ++i) burst += "line " + std::to_string(i) + "\r\n";
  const auto lines = Feed(buffer, {burst});
  ASSERT_EQ(lines.size(), 20000u);
  EXPECT_EQ(lines.front(), "line 0");
  EXPECT_EQ(lines.back(), "line 19999");
  EXPECT_TRUE(buffer.Empty());
}

TEST(ReceiveBuffer, LongestLegalAlarmLineIsALine) {
  // Six conditions of the longest text an alarm file can hold, a long
  // sender name and a date and time: the longest line an alarm needs.
  std::string body = "2024-05-06|12:34:56";
  // Six times a bar and 32,767 letters, plus 19 characters of date and time, make a body of
  // 196,627 characters before ComposeMessage adds its part.
  for (int i = 0; i < 6; ++i) body += "|" + std::string(32767, static_cast<char>('a' + i));
  const std::string line = ComposeMessage(std::string(255, 'S'), "S1", body);
  cReceiveBuffer buffer;
  bool overflow = false;
  const auto lines = Feed(buffer, {line + "\r\n"}, &overflow);
  EXPECT_FALSE(overflow);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], line);
}

// The cap cases for a buffer made with cap.
void RunCapCases(std::size_t cap) {
  {
    cReceiveBuffer buffer(cap);
    bool overflow = false;
    const auto lines = Feed(buffer, {std::string(cap, 'x') + "\n"}, &overflow);
    EXPECT_FALSE(overflow);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), cap);
  }
  {
    // Without a LF: the buffer is emptied once it passes the cap.
    cReceiveBuffer buffer(cap);
    bool overflow = false;
    // Exactly cap bytes may wait without a LF; with cap 2, "xx" stays and the "y" is the third
    // byte, which overflows.
    Feed(buffer, {std::string(cap, 'x')}, &overflow);
    EXPECT_FALSE(overflow);
    Feed(buffer, {"y"}, &overflow);
    EXPECT_TRUE(overflow);
    EXPECT_TRUE(buffer.Empty());
  }
  {
    // Lines before the long one are still handed over; CRs do not count.
    cReceiveBuffer buffer(cap);
    bool overflow = false;
    const auto lines = Feed(
        buffer, {"ok\n" + std::string(cap, '\r') + std::string(cap + 1, 'x') + "\n"}, &overflow);
    EXPECT_EQ(lines, std::vector<std::string>{"ok"});
    EXPECT_TRUE(overflow);
    EXPECT_TRUE(buffer.Empty());
  }
}

TEST(ReceiveBuffer, LineAtTheCapIsKeptOneBeyondOverflows) {
  EXPECT_EQ(cReceiveBuffer().MaxLineLength(), cReceiveBuffer::kMaxLineLength);
  // 2 is the smallest cap these cases allow, because "ok" must itself fit.
  for (const std::size_t cap : {cReceiveBuffer::kMaxLineLength, std::size_t{2}, std::size_t{7}}) {
    SCOPED_TRACE(cap);
    EXPECT_EQ(cReceiveBuffer(cap).MaxLineLength(), cap);
    RunCapCases(cap);
  }
}

// Lines that arrive a byte at a time, after lines already taken, come out
// whole and in order, and the cap still counts from the line's start.
TEST(ReceiveBuffer, PiecesOfOneByteAfterTakenLines) {
  const std::string text = "first\r\nsecond line\nthird\n";
  std::vector<std::string> pieces;
  for (char c : text) pieces.emplace_back(1, c);
  cReceiveBuffer buffer;
  EXPECT_EQ(Feed(buffer, pieces), (std::vector<std::string>{"first", "second line", "third"}));
  EXPECT_TRUE(buffer.Empty());

  bool overflow = false;
  Feed(buffer, {"short\nlo"}, &overflow);
  // The cap counts from "lo": its 2 characters and these kMaxLineLength - 2 reach the cap exactly,
  // while counting "short" as well would overflow.
  std::vector<std::string> rest(cReceiveBuffer::kMaxLineLength - 2, "x");
  rest.emplace_back("\n");
  const auto lines = Feed(buffer, rest, &overflow);
  EXPECT_FALSE(overflow);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), cReceiveBuffer::kMaxLineLength);

  // The line before was taken whole, so these count from zero and only the last byte passes the
  // cap.
  Feed(buffer, std::vector<std::string>(cReceiveBuffer::kMaxLineLength + 1, "y"), &overflow);
  EXPECT_TRUE(overflow);
}

}  // namespace
}  // namespace orv
