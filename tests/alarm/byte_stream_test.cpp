/*
 * Checks the byte format that cByteWriter and cByteReader share: little-endian numbers, and texts
 * led by a two-byte count. Values go through a writer, whose bytes are compared with literals or
 * handed to a reader, which ties both directions to one layout. cByteSpan, which fills space
 * reserved in a writer, has to give the same bytes as the Put functions. Short or damaged input
 * has to yield zeros and empty texts.
 */
#include "alarm/byte_stream.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using namespace std::string_literals;

TEST(ByteStream, FieldsAreLittleEndian) {
  cByteWriter w;
  w.PutInt16(-2);
  w.PutInt32(0x12345678);
  w.PutDouble(45418.5);
  w.PutText("ab");
  w.PutText("");
  w.PutZeros(3);
  // The s suffix keeps the zero bytes in the literal, and "ab" starts a literal of its own because
  // \x00ab would be read as one hex escape.
  EXPECT_EQ(w.Bytes(),
            "\xFE\xFF\x78\x56\x34\x12\x00\x00\x00\x00\x50\x2D\xE6\x40\x02\x00"
            "ab\x00\x00\x00\x00\x00"s);

  cByteReader r(w.Bytes());
  EXPECT_EQ(r.GetInt16(), -2);
  EXPECT_EQ(r.GetInt32(), 0x12345678);
  EXPECT_EQ(r.GetDouble(), 45418.5);
  EXPECT_EQ(r.GetText(), "ab");
  EXPECT_EQ(r.GetText(), "");
  r.Skip(3);
  EXPECT_TRUE(r.AtEnd());
}

TEST(ByteStream, TextLongerThanACountHoldsIsCut) {
  cByteWriter w;
  w.PutText(std::string(40000, 'x'));
  w.PutInt16(7);
  ASSERT_EQ(w.Bytes().size(), 2u + kMaxTextLength + 2u);
  // FF 7F is 32767 with the low byte first: the count tells the cut length, not the 40000 bytes
  // given.
  EXPECT_EQ(w.Bytes().substr(0, 2), "\xFF\x7F");
  cByteReader r(w.Bytes());
  EXPECT_EQ(r.GetText().size(), kMaxTextLength);
  EXPECT_EQ(r.GetInt16(), 7);  // the fields after it stay readable
}

TEST(ByteStream, SpanWritesTheBytesOfThePutFunctions) {
  // Texts of every kind of length, the cut one included, after bytes
  // already written.
  const std::string longText(40000, 'y');
  for (const std::string& text : {""s, "a"s, "\xFF\x00z"s, std::string(300, 'q'), longText}) {
    cByteWriter put;
    put.PutText("before");
    put.PutInt16(-2);
    put.PutInt32(-7);
    put.PutDouble(-45418.25);
    put.PutText(text);
    put.PutZeros(5);
    put.PutInt16(9);

    cByteWriter span;
    span.PutText("before");
    // Grow reserves the whole stretch at once, so this sum has to match the calls below. For the
    // cut text TextSize has to count 2 + 32767 bytes, not 40002.
    const std::size_t size = 2 + 4 + 8 + cByteSpan::TextSize(text) + 5 + 2;
    cByteSpan at(span.Grow(size));
    at.Int16(-2);
    at.Int32(-7);
    at.Double(-45418.25);
    at.Text(text);
    at.Skip(5);
    at.Int16(9);
    EXPECT_EQ(at.At(), span.Bytes().data() + span.Size()) << text.size();
    EXPECT_EQ(span.Bytes(), put.Bytes()) << text.size();
  }
}

TEST(ByteStream, TakeHandsOverTheBytesAndEmptiesTheWriter) {
  cByteWriter w;
  w.PutText("ab");
  EXPECT_EQ(w.Take(),
            "\x02\x00"
            "ab"s);
  EXPECT_EQ(w.Size(), 0u);
  w.PutInt16(1);
  EXPECT_EQ(w.Bytes(), "\x01\x00"s);
}

TEST(ByteStream, ReadingPastTheEndGivesZerosAndEmptyTexts) {
  const std::string oneByte = "\x01"s;
  cByteReader shortNumber(oneByte);
  // One byte is too little for a four-byte number: the result is 0, not 1, and the leftover byte
  // is used up.
  EXPECT_EQ(shortNumber.GetInt32(), 0);
  EXPECT_TRUE(shortNumber.AtEnd());
  EXPECT_EQ(shortNumber.GetInt16(), 0);

  const std::string garbage =
      "\xFF\xFF"
      "abc"s;
  cByteReader garbageCount(garbage);
  // The count FF FF cannot be met by the three bytes left, so the text is empty and the reader
  // moves to the end instead of returning "abc".
  EXPECT_EQ(garbageCount.GetText(), "");
  EXPECT_TRUE(garbageCount.AtEnd());
  EXPECT_EQ(garbageCount.GetDouble(), 0.0);

  const std::string half = "\x05"s;
  cByteReader halfCount(half);
  EXPECT_EQ(halfCount.GetText(), "");

  const std::string abc = "abc";
  cByteReader skipping(abc);
  skipping.Skip(100);
  EXPECT_TRUE(skipping.AtEnd());
  EXPECT_EQ(skipping.GetText(), "");
}

// Reading a text as a copy, as a view or passing over it: the same text and
// the same position after it, for whole, empty, cut and damaged counts.
TEST(ByteStream, TextViewAndSkipAgreeWithTheCopy) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"whole", "\x03\x00xyz\x07\x00"s},
      {"empty", "\x00\x00\x07\x00"s},
      {"count past the end", "\x09\x00xyz"s},
      {"half a count", "\x05"s},
      {"nothing", ""s},
      {"high bytes", "\x02\x00\xE5\xFF\x07\x00"s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cByteReader copy(c.bytes);
    cByteReader view(c.bytes);
    cByteReader skip(c.bytes);
    const std::string text = copy.GetText();
    EXPECT_EQ(view.GetTextView(), text);
    skip.SkipText();
    EXPECT_EQ(view.Position(), copy.Position());
    EXPECT_EQ(skip.Position(), copy.Position());
    // Gives 7 after a whole or empty text and 0 after a damaged one.
    EXPECT_EQ(view.GetInt16(), copy.GetInt16());
  }
}

}  // namespace
}  // namespace orv
