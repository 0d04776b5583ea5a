/*
 * Pins down the line format of the senders: how a line is composed, taken apart, checked and
 * turned into an alarm. Data runs from ComposeMessage or a literal through DecodeMessage into a
 * cDecodedMessage, and from there to FillAlarmFromMessage, which reads date, time and conditions
 * out of the body text. The decoder is tested with a table of lines and then against a slower
 * second decoder on 20000 generated ones.
 */
#include "reception/message_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "foundation/datetime.h"

namespace orv {
namespace {

using namespace std::string_literals;

// The example alarm line of the sender documentation, byte by byte.
const std::string kExampleLine =
    "\x02"
    "AS1\xFF"
    "S12024-05-06|12:34:56|Pump 3|Hall|Fire|x|Smoke|y\xFF"
    "2E\x03"s;

// A missing date or time is replaced by its part of this moment. It differs from the dates and
// times in the lines, so a wrong fallback shows.
const DateTime kNow = DateTimeFromCivil({2024, 7, 1, 9, 30, 15});

TEST(MessageChecksum, SumsBytesModulo256InUpperCaseHex) {
  // 97 + 98 + 99 = 294, less 256 is 38, in hex 26. Small sums keep their leading zero.
  EXPECT_EQ(MessageChecksum("abc"), "26");
  EXPECT_EQ(MessageChecksum(""), "00");
  EXPECT_EQ(MessageChecksum("\xFF\x01"), "00");
  EXPECT_EQ(MessageChecksum("\x0A"), "0A");
}

TEST(DecodeMessage, ExampleLineIsAcceptedAndFillsTheRecord) {
  // Composing gives STX, sender, 0xFF, status code and text, 0xFF, two check digits, ETX. After
  // decoding, field1 keeps the status code in front and text is the same without it.
  EXPECT_EQ(ComposeMessage("AS1", "S1", "2024-05-06|12:34:56|Pump 3|Hall|Fire|x|Smoke|y"),
            kExampleLine);
  const cDecodedMessage m = DecodeMessage(kExampleLine);
  EXPECT_TRUE(m.framed);
  EXPECT_TRUE(m.accepted);
  EXPECT_EQ(m.sender, "AS1");
  EXPECT_EQ(m.status, 1);
  EXPECT_EQ(m.field1, "S12024-05-06|12:34:56|Pump 3|Hall|Fire|x|Smoke|y");
  EXPECT_EQ(m.text, "2024-05-06|12:34:56|Pump 3|Hall|Fire|x|Smoke|y");

  cOrvaneRecieverAlarm alarm(kNow);
  ASSERT_TRUE(FillReceivedAlarmFromMessage(m, kNow, alarm));
  EXPECT_EQ(alarm.m_Sender, "AS1");
  EXPECT_EQ(alarm.m_Alarm.m_Status, kStatusActive);
  EXPECT_EQ(alarm.m_Alarm.m_System, 63);
  EXPECT_EQ(FormatDateTime(alarm.m_Alarm.m_TimeStampFromSCADA, "YYYY-MM-DD HH:NN:SS"),
            "2024-05-06 12:34:56");
  const char* expected[] = {"Pump 3", "Hall", "Fire", "x", "Smoke", "y"};
  // Body fields 0 and 1 are date and time, so condition n comes from body field n + 2. The log
  // text shows the first five conditions and leaves out "y".
  for (int16_t n = 0; n < 6; ++n) EXPECT_EQ(alarm.m_Alarm.GetCondition(n), expected[n]);
  EXPECT_EQ(alarm.SysLogText(), "Active - Pump 3 (Hall/Fire/x/Smoke)");
}

TEST(DecodeMessage, FramingStatusAndCheckDigits) {
  struct Case {
    const char* what;
    std::string line;
    bool framed;
    int16_t status;
    bool accepted;
  };
  std::string wrongDigits = kExampleLine;
  // The line ends in "2E" and ETX, so size - 3 is the "2" and size - 2 the "E". The digits are
  // compared as upper case: "2e" is refused although its value is right.
  wrongDigits[wrongDigits.size() - 3] = '3';
  std::string lowerDigits = kExampleLine;
  lowerDigits[lowerDigits.size() - 2] = 'e';
  // A known status needs a frame, and acceptance needs both and the check digits; status stays -1
  // without a code from S0 to S3. With one check digit the field is "2" and the ETX, two bytes
  // that do not match. The third separator goes in at index 9, just before the check digits, which
  // leaves field 2 empty.
  const Case cases[] = {
      {"example", kExampleLine, true, 1, true},
      {"wrong check digits", wrongDigits, true, 1, false},
      {"lower-case check digits", lowerDigits, true, 1, false},
      {"no STX", kExampleLine.substr(1), false, -1, false},
      {"no ETX", kExampleLine.substr(0, kExampleLine.size() - 1), false, -1, false},
      {"ETX not last", kExampleLine + "x", false, -1, false},
      {"empty", "", false, -1, false},
      {"S9", ComposeMessage("AS1", "S9", "x"), true, -1, false},
      {"lower-case status", ComposeMessage("AS1", "s1", "x"), true, -1, false},
      {"empty field 1",
       "\x02"
       "AS1\xFF\xFF"
       "00\x03"s,
       true, -1, false},
      {"no separator",
       "\x02"
       "AS1\x03"s,
       true, -1, false},
      {"one separator",
       "\x02"
       "AS1\xFF"
       "S1\x03"s,
       true, 1, false},
      {"keep-alive with status", ComposeMessage("AS1", "S0", ""), true, 0, true},
      {"message", ComposeMessage("AS1", "S3", "a|b|text"), true, 3, true},
      {"one check digit",
       "\x02"
       "AS1\xFF"
       "S1x\xFF"
       "2\x03"s,
       true, 1, false},
      {"check digits with more after them",
       kExampleLine.substr(0, kExampleLine.size() - 1) + "Z\x03", true, 1, true},
      {"third separator ends field 2", ComposeMessage("AS1", "S2", "x").insert(9, "\xFF"), true, 2,
       false},
  };
  for (const Case& c : cases) {
    const cDecodedMessage m = DecodeMessage(c.line);
    EXPECT_EQ(m.framed, c.framed) << c.what;
    EXPECT_EQ(m.status, c.status) << c.what;
    EXPECT_EQ(m.accepted, c.accepted) << c.what;
    if (!c.accepted) {
      EXPECT_EQ(m.text, "") << c.what;
    }
  }
  // Decoded into one message after an accepted alarm line, each line gives
  // what it gives alone: nothing of the line before stays.
  cDecodedMessage reused;
  for (const Case& c : cases) {
    // Fills the message from an accepted line first, so that a field DecodeMessage did not reset
    // would differ from the fresh message below.
    DecodeMessage(kExampleLine, reused);
    ASSERT_TRUE(reused.accepted);
    DecodeMessage(c.line, reused);
    const cDecodedMessage alone = DecodeMessage(c.line);
    EXPECT_EQ(reused.framed, alone.framed) << c.what;
    EXPECT_EQ(reused.sender, alone.sender) << c.what;
    EXPECT_EQ(reused.field1, alone.field1) << c.what;
    EXPECT_EQ(reused.status, alone.status) << c.what;
    EXPECT_EQ(reused.accepted, alone.accepted) << c.what;
    EXPECT_EQ(reused.text, alone.text) << c.what;
  }
}

TEST(DecodeMessage, SenderAndField1OfOddLines) {
  EXPECT_EQ(DecodeMessage("\x02"
                          "AS1\x03"s)
                .sender,
            "AS1");  // the ETX frames, it is no part of a name
  EXPECT_EQ(DecodeMessage("\x02\xFF\xFF\x03"s).sender, "");
  const cDecodedMessage keepAlive = DecodeMessage(
      "\x02"
      "as1\xFF\xFF"
      "xx\x03"s);
  EXPECT_EQ(keepAlive.sender, "as1");
  EXPECT_EQ(keepAlive.field1, "");
  EXPECT_FALSE(DecodeMessage("\x02"s).framed);
}

TEST(DecodeMessage, DleBecomesALineBreakAfterTheCheck) {
  // The check digits count the 0x10 as sent. A line feed in its place would lower the sum by 6, so
  // the replacement waits until after the check, and field1 keeps the raw byte. The literal is
  // split because a "3" right after the escape would be read as part of it.
  const std::string line = ComposeMessage("AS1", "S1",
                                          "24-05-06|12:00:00|Pump\x10"
                                          "3|b");
  const cDecodedMessage m = DecodeMessage(line);
  ASSERT_TRUE(m.accepted);
  EXPECT_EQ(m.field1.find('\n'), std::string::npos);
  cAlarm alarm;
  ASSERT_TRUE(FillAlarmFromMessage(m, kNow, alarm));
  EXPECT_EQ(alarm.GetCondition(0), "Pump\n3");
}

// The decoding spelt out field by field, each field searched from the
// line's start, to hold the one-pass decoding against.
cDecodedMessage DecodeFieldByField(std::string_view line) {
  // Gives field n, counted from 0. A missing field gives an empty view, like one that is there but
  // empty. The STX stays in field 0 and the ETX in the last field.
  const auto field = [](std::string_view text, int n) {
    std::size_t start = 0;
    for (; n > 0; --n) {
      const std::size_t next = text.find('\xFF', start);
      if (next == std::string_view::npos) return std::string_view();
      start = next + 1;
    }
    const std::size_t end = text.find('\xFF', start);
    return text.substr(start, end == std::string_view::npos ? end : end - start);
  };
  cDecodedMessage m;
  m.framed = !line.empty() && line.front() == '\x02' && line.back() == '\x03';
  if (!m.framed) return m;
  std::string_view field0 = field(line, 0);
  // Without a separator, field 0 is the whole line and still ends in ETX, which is not part of the
  // name.
  if (field0.size() == line.size()) field0.remove_suffix(1);
  const std::string_view field1 = field(line, 1);
  m.sender.assign(field0.substr(1));
  m.field1.assign(field1);
  if (field1.size() >= 2 && field1[0] == 'S' && field1[1] >= '0' && field1[1] <= '3')
    m.status = static_cast<int16_t>(field1[1] - '0');
  if (m.status != -1) {
    // Starts at 0xFF for the separator between sender and field 1, which counts in the sum but is
    // in neither string.
    unsigned sum = 0xFF;
    for (char c : m.sender + m.field1) sum += static_cast<unsigned char>(c);
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", sum % 256);
    const std::string_view digits = field(line, 2);
    m.accepted = digits.size() >= 2 && digits.substr(0, 2) == hex;
  }
  if (m.accepted) {
    m.text = m.field1.substr(2);
    for (char& c : m.text)
      if (c == '\x10') c = '\n';
  }
  return m;
}

TEST(DecodeMessage, OnePassGivesTheFieldByFieldResult) {
  // Lines of the bytes that matter to the framing and the fields, and right
  // lines with a byte changed, cut or added, decoded into one reused
  // message as the receiver does.
  const std::string alphabet = "\x02\x03\xFF\x10S0123|A4E "s;
  // The seed is fixed and mt19937 gives the same sequence on every platform, so a failing i can be
  // run again.
  std::mt19937 random(7);
  const auto pick = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  cDecodedMessage reused;
  int accepted = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string line;
    if (i % 2 == 0) {
      line = ComposeMessage(i % 8 == 0 ? "" : "AS" + std::to_string(i % 5),
                            "S" + std::to_string(i % 5),
                            "24-05-06|12:00:00|P\x10" + std::to_string(i) + "|b|x");
      // The byte change comes before the cut, which may leave an empty line: pick(0) would then
      // divide by zero. i = 2 goes through both.
      if (i % 4 == 2) line[pick(line.size())] = alphabet[pick(alphabet.size())];
      if (i % 6 == 2) line.resize(pick(line.size() + 1));
      if (i % 10 == 4) line.insert(pick(line.size() + 1), 1, '\xFF');
    } else {
      const std::size_t size = pick(16);
      for (std::size_t k = 0; k < size; ++k) line += alphabet[pick(alphabet.size())];
      if (i % 3 == 1) line = "\x02" + line + "\x03";
    }
    const cDecodedMessage expected = DecodeFieldByField(line);
    DecodeMessage(line, reused);
    ASSERT_EQ(reused.framed, expected.framed) << i;
    ASSERT_EQ(reused.sender, expected.sender) << i;
    ASSERT_EQ(reused.field1, expected.field1) << i;
    ASSERT_EQ(reused.status, expected.status) << i;
    ASSERT_EQ(reused.accepted, expected.accepted) << i;
    ASSERT_EQ(reused.text, expected.text) << i;
    if (reused.accepted) ++accepted;
  }
  // The cases reach the accepted lines too, not only the refused ones.
  EXPECT_GT(accepted, 2000);
}

TEST(MessageChecksum, SumsLongTextsOfEveryByte) {
  // Texts of every length around the eight-byte steps and beyond 128 of
  // them, of bytes from 0 to 255.
  std::mt19937 random(11);
  // 1024 is 128 steps of eight bytes, and 1031 leaves a rest of seven after them.
  for (std::size_t size : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 63u, 1023u, 1024u, 1025u, 1031u, 5000u}) {
    std::string text;
    unsigned sum = 0;
    for (std::size_t k = 0; k < size; ++k) {
      const char c = static_cast<char>(k % 3 == 0 ? 0xFF : random() % 256);
      text += c;
      sum += static_cast<unsigned char>(c);
    }
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", sum % 256);
    EXPECT_EQ(MessageChecksum(text), hex) << size;
  }
}

TEST(IsReplyLine, OnlyTheTwoRepliesWithoutTheirLineEnd) {
  // Lines reach this function with their line end already cut off, so a reply is compared without
  // it. The control byte and the digits have to match as a pair.
  EXPECT_TRUE(
      IsReplyLine("\x04"
                  "04"));
  EXPECT_TRUE(
      IsReplyLine("\x05"
                  "05"));
  EXPECT_FALSE(
      IsReplyLine("\x04"
                  "05"));
  EXPECT_FALSE(
      IsReplyLine("\x04"
                  "04\n"));
  EXPECT_FALSE(IsReplyLine(""));
  EXPECT_EQ(kPositiveReply, "\x04\x30\x34\x0A\x0D"s);
  EXPECT_EQ(kNegativeReply, "\x05\x30\x35\x0A\x0D"s);
}

TEST(MessageDate, TwoAndFourDigitYearsRollOverAndFallBack) {
  const DateTime today = DateSerial(2024, 7, 1);
  struct Case {
    const char* field;
    DateTime expected;
  };
  // A "-" as fifth character means YYYY-MM-DD; otherwise slices of two are taken at 0, 3 and 6. So
  // " 2024-05-06" gives " 2", "24" and "05": year 2002, month 24, day 5. Two-digit years to 29
  // belong to the 2000s, from 30 to the 1900s. Months and days out of range roll over: "00-00-00"
  // is month 0, day 0 of 2000, that is 30 November 1999. A result of 0 gives today.
  const Case cases[] = {
      {"2024-05-06", DateSerial(2024, 5, 6)},
      {"24-05-06", DateSerial(2024, 5, 6)},
      {"2024-5-6", DateSerial(2024, 4, 30)},  // month "5-", day missing: 0
      {"29-01-01", DateSerial(2029, 1, 1)},
      {"30-01-01", DateSerial(1930, 1, 1)},
      {"99-12-31", DateSerial(1999, 12, 31)},
      {"2024-13-01", DateSerial(2025, 1, 1)},
      {"2024-02-30", DateSerial(2024, 3, 1)},
      {"2024-03-00", DateSerial(2024, 2, 29)},
      {" 2024-05-06", DateSerial(2002, 24, 5)},  // five characters before "-": read as YY-MM-DD
      {"", today},
      {"1899-12-30", today},  // date-time 0
      {"00-00-00", DateSerial(1999, 11, 30)},
      {"abcd-ef-gh", DateSerial(2000, 0, 0)},  // no digits read as 0, and year 0 is 2000
      {"garbage", DateSerial(2000, 0, 0)},
      {"99999-01-01", DateSerial(1999, 99, 1)},  // five characters before "-": read as YY-MM-DD
      {"9999-12-31", DateSerial(9999, 12, 31)},
      {"9999-12-32", today},  // beyond the last date
      {"2024-99-99", DateSerial(2024, 99, 99)},
      {"1e99-01-01", today},  // a year that does not fit
  };
  for (const Case& c : cases) EXPECT_EQ(MessageDate(c.field, kNow), c.expected) << c.field;
}

TEST(MessageTime, RollsOverAndFallsBackToThePresentTime) {
  const DateTime presentTime = TimeSerial(9, 30, 15);
  struct Case {
    const char* field;
    DateTime expected;
  };
  // Hour, minute and second are slices of two at 0, 3 and 6, whatever stands between them. "1:2:3"
  // gives "1:", ":3" and nothing, read as 1, 0 and 0. A total of 0 counts as no time, so midnight
  // too becomes the present time, while 24:00:00 makes a whole day.
  const Case cases[] = {
      {"12:34:56", TimeSerial(12, 34, 56)},
      {"00:00:60", TimeSerial(0, 1, 0)},
      {"24:00:00", 1.0},
      {"00:00:00", presentTime},
      {"", presentTime},
      {"xx:yy:zz", presentTime},
      {"12", TimeSerial(12, 0, 0)},
      {"1:2:3", TimeSerial(1, 0, 0)},     // slices "1:", ":3" and none
      {"1 :0 :5 ", TimeSerial(1, 0, 5)},  // blanks after digits are dropped
      {" 1: 2: 3", TimeSerial(1, 2, 3)},  // and before them
      {"+1:02:03", TimeSerial(1, 2, 3)},
      {"-1:02:03", TimeSerial(-1, 2, 3)},
      {"1.:02:03", TimeSerial(1, 2, 3)},
      {"09:08:07", TimeSerial(9, 8, 7)},
  };
  // Times are fractions of a day, so 1e-9 allows a rounding error of less than 0.1 millisecond.
  for (const Case& c : cases) EXPECT_NEAR(MessageTime(c.field, kNow), c.expected, 1e-9) << c.field;
}

TEST(FillAlarmFromMessage, EmptyDateAndZeroTimeUseNow) {
  cAlarm alarm;
  ASSERT_TRUE(
      FillAlarmFromMessage(DecodeMessage(ComposeMessage("A", "S0", "|00:00:00|p")), kNow, alarm));
  EXPECT_NEAR(alarm.m_TimeStampFromSCADA, kNow, 1e-9);
  EXPECT_EQ(alarm.m_Status, kStatusInactive);
  EXPECT_EQ(alarm.GetCondition(0), "p");
  EXPECT_EQ(alarm.GetCondition(5), "");
}

TEST(FillAlarmFromMessage, BodyFieldsAreTrimmedAndExtraFieldsIgnored) {
  cAlarm alarm;
  // Blanks are cut from each body field, but the tab after "b" stays. The date is trimmed before
  // it is read; untrimmed, its leading blank would shift the slices as in the MessageDate table.
  // "g" and "h" would be conditions 6 and 7 and are dropped.
  ASSERT_TRUE(FillAlarmFromMessage(
      DecodeMessage(ComposeMessage("A", "S2", " 2024-05-06 | 12:34:56 |  a  |b\t| c|d |e|f|g|h")),
      kNow, alarm));
  EXPECT_EQ(alarm.GetCondition(0), "a");
  EXPECT_EQ(alarm.GetCondition(1), "b\t");
  EXPECT_EQ(alarm.GetCondition(5), "f");
  EXPECT_EQ(FormatDateTime(alarm.m_TimeStampFromSCADA, "YYYY-MM-DD HH:NN:SS"),
            "2024-05-06 12:34:56");
}

TEST(FillAlarmFromMessage, OnlyAcceptedAlarmLinesWithTextFill) {
  // In the last line the bytes from sender to text sum to 1063, which is 39 modulo 256, so the
  // right digits would be "27".
  const std::string lines[] = {
      ComposeMessage("A", "S3", "a|b|c"),  // message: log only
      ComposeMessage("A", "S1", ""),       // keep-alive
      ComposeMessage("A", "S9", "x|y|z"),  // unknown status
      kExampleLine.substr(1),              // not framed
      "\x02"
      "A\xFF"
      "S1x|y|z\xFF"
      "00\x03"s,  // wrong check digits
  };
  for (const std::string& line : lines) {
    cAlarm alarm(1.0);
    EXPECT_FALSE(FillAlarmFromMessage(DecodeMessage(line), kNow, alarm));
    EXPECT_EQ(alarm.m_System, 0);
    EXPECT_EQ(alarm.m_TimeStampFromSCADA, 0.0);
  }
  // Body fields count from 0 and come back trimmed; an index past the last one gives an empty
  // text.
  EXPECT_EQ(BodyField("a|b| text |", 2), "text");
  EXPECT_EQ(BodyField("a|b", 5), "");
}

}  // namespace
}  // namespace orv
