/*
 * Fixes the disk format and the log text of cOrvaneRecieverAlarm. WriteToDisk appends the block of
 * the embedded alarm and then the receiver's own fields, and ReadFromDisk takes them back in the
 * same order, so the place of a field depends on the length of the texts before it. Expected bytes
 * come from literals or from Put calls made field by field. The log text is checked both as a
 * returned string and as an addition to a line already begun.
 */
#include "alarm/received_alarm.h"

#include <gtest/gtest.h>

#include <array>

#include "foundation/datetime.h"

namespace orv {
namespace {

using namespace std::string_literals;

// Held as 45418.5, whole days plus half a day for noon; the byte literal in the layout test below
// spells out this value.
const DateTime kNoon = DateTimeFromCivil({2024, 5, 6, 12, 0, 0});

TEST(cOrvaneRecieverAlarm, ConstructionStampsBothTimes) {
  const cOrvaneRecieverAlarm a(kNoon);
  EXPECT_EQ(a.m_CreatedTime, kNoon);
  EXPECT_EQ(a.m_Alarm.m_TimeStampFromPC, kNoon);
  EXPECT_EQ(a.m_Observed, 0);
  EXPECT_EQ(a.m_FileId, 0);
  EXPECT_EQ(a.m_Record, nullptr);
  EXPECT_EQ(a.m_CategorySpecificSetting, nullptr);
}

TEST(cOrvaneRecieverAlarm, FileIsTheAlarmBlockThenTheReceiverBlock) {
  cOrvaneRecieverAlarm a(kNoon);
  a.m_Sender = "AS1";
  a.m_Observed = -1;
  a.m_FileId = 0x01020304;
  cByteWriter w;
  a.WriteToDisk(w);
  // The alarm block takes 104 bytes while its texts are empty: 22 for times, event id and status,
  // 12 for six condition counts, 10 for receivers and their numbers, 20 for ten reserved texts, 4
  // for the type and 36 zeros. The receiver block adds 79: 5 for "AS1", 2 + 8 + 4 for its numbers,
  // 20 for reserved texts and 40 zeros.
  ASSERT_EQ(w.Bytes().size(), 183u);

  cByteWriter alarmBlock;
  a.m_Alarm.WriteToDisk(alarmBlock);
  // "AS1" is a separate literal because its A is a hex digit and would be drawn into the escape
  // before it.
  const std::string receiverBlock =
      "\x03\x00"
      "AS1"s +
      "\xFF\xFF"s + "\x00\x00\x00\x00\x50\x2D\xE6\x40"s + "\x04\x03\x02\x01"s +
      std::string(20, '\0') + std::string(40, '\0');
  EXPECT_EQ(w.Bytes(), alarmBlock.Bytes() + receiverBlock);
}

// The file as the writer's Put functions compose it, field after field.
std::string FileByPutFunctions(const cOrvaneRecieverAlarm& a) {
  cByteWriter w;
  const cAlarm& b = a.m_Alarm;
  w.PutDouble(b.m_TimeStampFromSCADA);
  w.PutDouble(b.m_TimeStampFromPC);
  w.PutInt32(b.m_EventId);
  w.PutInt16(b.m_Status);
  for (int16_t n = 0; n < 6; ++n) w.PutText(b.Condition(n));
  w.PutText(b.m_SequenceReceivers);
  w.PutText(b.m_SequenceReceiverConfirm);
  w.PutInt16(b.m_SequenceNumbers);
  w.PutText(b.m_ParallellReceivers);
  w.PutInt16(b.m_ParallellNumbers);
  // An empty text is just its two-byte zero count, so these ten take 20 bytes.
  w.PutEmptyTexts(10);
  w.PutInt32(b.m_AlarmType);
  w.PutZeros(36);
  w.PutText(a.m_Sender);
  w.PutInt16(a.m_Observed);
  w.PutDouble(a.m_CreatedTime);
  w.PutInt32(a.m_FileId);
  w.PutEmptyTexts(10);
  w.PutZeros(40);
  return w.Bytes();
}

TEST(cOrvaneRecieverAlarm, FileBytesAreThoseOfThePutFunctions) {
  struct Case {
    const char* what;
    std::string sender;
    std::array<std::string, 6> conditions;
    std::string other;  // sequence and parallel receivers
  };
  const std::string longest(kMaxTextLength, 'm');
  const std::string tooLong(kMaxTextLength + 5, 'z');
  const Case cases[] = {
      {"empty", "", {}, ""},
      {"flood line", "AS1", {"Flood 17", "Bench", "Flood", "x", "Load test", "y"}, ""},
      {"bytes of every value",
       "\xFF\x00s"s,
       {"\x00"s, "\xE5\xE4\xF6", "\n\r", "", "|", "\x7F"},
       "r"},
      {"longest text", "AS2", {longest, "", "", "", "", longest}, longest},
      {"texts cut", tooLong, {tooLong, "a", tooLong, "", "", ""}, tooLong},
  };
  for (const Case& c : cases) {
    cOrvaneRecieverAlarm a(kNoon);
    a.m_Sender = c.sender;
    for (int16_t n = 0; n < 6; ++n) a.m_Alarm.SetCondition(n, c.conditions[static_cast<size_t>(n)]);
    a.m_Alarm.m_SequenceReceivers = c.other;
    // The added letters keep the three receiver texts apart, so swapped fields show even when
    // other is empty. With the longest text they make it 32768 bytes, one too many, so the cut is
    // also tried at its exact limit.
    a.m_Alarm.m_SequenceReceiverConfirm = c.other + "c";
    a.m_Alarm.m_ParallellReceivers = c.other + "p";
    // One third has no exact binary form and leaves none of the eight bytes zero, so a lost or
    // misplaced byte shows.
    a.m_Alarm.m_TimeStampFromSCADA = -1.0 / 3;
    a.m_Alarm.m_EventId = -123456;
    a.m_Alarm.m_Status = kStatusAcked;
    a.m_Alarm.m_SequenceNumbers = -2;
    a.m_Alarm.m_ParallellNumbers = 0x7FFF;
    a.m_Alarm.m_AlarmType = 0x0A0B0C0D;
    a.m_Observed = -1;
    a.m_FileId = 9999999;
    // Appended after what the writer holds, as a batch of files would be.
    cByteWriter w;
    w.PutText("held");
    a.WriteToDisk(w);
    // The six bytes in front have to survive, which shows that WriteToDisk adds at the end and
    // does not count on an empty writer.
    EXPECT_EQ(w.Bytes(), "\x04\x00held"s + FileByPutFunctions(a)) << c.what;
  }
}

TEST(cOrvaneRecieverAlarm, ReadBackRestoresTheStoredMembers) {
  cOrvaneRecieverAlarm a(kNoon);
  a.m_Sender = "AS1";
  a.m_Observed = -1;
  a.m_FileId = 42;
  a.m_Alarm.m_Status = kStatusActive;
  a.m_Alarm.SetCondition(2, "Fire");
  cByteWriter w;
  a.WriteToDisk(w);

  // Built with another time, so finding kNoon afterwards proves that both stamps came from the
  // file and not from the constructor.
  cOrvaneRecieverAlarm b(kNoon + 1);
  cByteReader r(w.Bytes());
  b.ReadFromDisk(r);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(b.m_Sender, "AS1");
  EXPECT_EQ(b.m_Observed, -1);
  EXPECT_EQ(b.m_CreatedTime, kNoon);
  EXPECT_EQ(b.m_FileId, 42);
  EXPECT_EQ(b.m_Alarm.m_Status, kStatusActive);
  EXPECT_EQ(b.m_Alarm.GetCondition(2), "Fire");
  EXPECT_EQ(b.m_Alarm.m_TimeStampFromPC, kNoon);
}

TEST(cOrvaneRecieverAlarm, ReservedTextsInEitherBlockAreDropped) {
  cOrvaneRecieverAlarm a(kNoon);
  cByteWriter alarmBlock;
  a.m_Alarm.WriteToDisk(alarmBlock);
  // The alarm block of another program with reserved texts filled in.
  std::string bytes = alarmBlock.Bytes().substr(0, 22 + 6 * 2 + 2 + 2 + 2 + 2 + 2);
  cByteWriter rest;
  // Each of these takes four bytes instead of two, so the type is found only if the reader steps
  // over the texts by their counts.
  for (int i = 0; i < 10; ++i) rest.PutText("r" + std::to_string(i));
  rest.PutInt32(5);
  rest.PutZeros(36);
  rest.PutText("AS2");
  rest.PutInt16(-1);
  rest.PutDouble(2.5);
  rest.PutInt32(8);
  for (int i = 0; i < 10; ++i) rest.PutText("reserved");
  rest.PutZeros(40);
  bytes += rest.Bytes();
  cOrvaneRecieverAlarm b;
  cByteReader r(bytes);
  b.ReadFromDisk(r);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(b.m_Alarm.m_AlarmType, 5);
  EXPECT_EQ(b.m_Sender, "AS2");
  EXPECT_EQ(b.m_Observed, -1);
  EXPECT_EQ(b.m_CreatedTime, 2.5);
  EXPECT_EQ(b.m_FileId, 8);
}

TEST(cOrvaneRecieverAlarm, DamagedFilesReadWithoutRunningPastTheEnd) {
  cOrvaneRecieverAlarm a(kNoon);
  a.m_Sender = "AS1";
  a.m_FileId = 3;
  cByteWriter w;
  a.WriteToDisk(w);
  std::string bytes = w.Bytes();
  // Offset 104 is where the receiver block begins, since the alarm's texts are empty. The count
  // becomes 32767 in a file of 183 bytes.
  bytes[104] = '\xFF';  // the sender's count now runs past the end
  bytes[105] = '\x7F';
  cOrvaneRecieverAlarm b(9.0);
  cByteReader r(bytes);
  b.ReadFromDisk(r);
  // The bad count sends the reader to the end, so the later fields read as zero and even the 9.0
  // from the constructor is overwritten. The alarm block lies before the damage and keeps its
  // values.
  EXPECT_EQ(b.m_Sender, "");
  EXPECT_EQ(b.m_FileId, 0);
  EXPECT_EQ(b.m_CreatedTime, 0.0);
  EXPECT_EQ(b.m_Alarm.m_TimeStampFromPC, kNoon);
}

TEST(cOrvaneRecieverAlarm, SysLogText) {
  struct Case {
    int16_t status;
    std::array<const char*, 6> conditions;
    const char* expected;
  };
  // The first condition follows the dash and the next four stand in the brackets; the sixth is
  // left out, as "f" shows. An unknown status such as 7 or -1 gives an empty word, and empty
  // conditions still leave their separators.
  const Case cases[] = {
      {1, {"Pump 3", "Hall", "Fire", "x", "Smoke", "y"}, "Active - Pump 3 (Hall/Fire/x/Smoke)"},
      {0, {"", "", "", "", "", ""}, "Inactive -  (///)"},
      {2, {"a", "b", "c", "d", "e", "f"}, "Acked - a (b/c/d/e)"},
      {3, {"m", "", "", "", "", ""}, "Message - m (///)"},
      {7, {"a", "", "", "", "", ""}, " - a (///)"},
      {-1, {"", "", "", "", "", ""}, " -  (///)"},
  };
  for (const Case& c : cases) {
    cOrvaneRecieverAlarm a;
    a.m_Alarm.m_Status = c.status;
    for (int16_t n = 0; n < 6; ++n)
      a.m_Alarm.SetCondition(n, c.conditions[static_cast<std::size_t>(n)]);
    EXPECT_EQ(a.SysLogText(), c.expected);
    // Appended after a log line's beginning, as the receiver writes it.
    std::string line = "AS1 received ";
    a.AppendSysLogText(line);
    EXPECT_EQ(line, "AS1 received "s + c.expected);
  }
}

}  // namespace
}  // namespace orv
