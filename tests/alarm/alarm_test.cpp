/*
 * Pins down how a cAlarm behaves as a record in memory and as a binary block on disk. The disk
 * tests compare exact bytes, then read blocks back into objects that already hold other values,
 * which shows what reading replaces and what it leaves alone. Blocks built by hand or cut short
 * cover input that WriteToDisk would not produce. The remaining tests cover the hex view of the
 * event id, index limits, receiver states and which members a copy carries over. Each test builds
 * its own objects; the constant time stamp is all they share.
 */
#include "alarm/alarm.h"

#include <gtest/gtest.h>

#include "foundation/datetime.h"

namespace orv {
namespace {

using namespace std::string_literals;

// As a double this is 45418.5: whole days, with noon as the half. It is exact in binary, so the
// tests can compare stamps for equality and byte by byte.
const DateTime kNoon = DateTimeFromCivil({2024, 5, 6, 12, 0, 0});

TEST(cAlarm, ConstructionSetsOnlyThePcTimeStamp) {
  const cAlarm a(kNoon);
  EXPECT_EQ(a.m_TimeStampFromPC, kNoon);
  EXPECT_EQ(a.m_TimeStampFromSCADA, 0.0);
  EXPECT_EQ(a.m_TimeToSend, 0.0);
  EXPECT_EQ(a.m_Status, kStatusInactive);
  EXPECT_EQ(a.m_System, 0);
  for (int16_t n = 0; n < 6; ++n) EXPECT_EQ(a.GetCondition(n), "");
  EXPECT_EQ(a.GetReceiverState(0), 0);
}

TEST(cAlarm, NewRecordWritesThe104ByteBlock) {
  cByteWriter w;
  cAlarm(kNoon).WriteToDisk(w);
  // The s suffix keeps the zero bytes that a plain literal would end at. The sum is 8 + 8 + 6 (id
  // and status) + 42 (21 empty length prefixes or 16-bit numbers) + 40 (alarm type and 36 zeros) =
  // 104.
  const std::string expected = std::string(8, '\0') + "\x00\x00\x00\x00\x50\x2D\xE6\x40"s +
                               std::string(6, '\0') + std::string(21 * 2, '\0') +
                               std::string(40, '\0');
  EXPECT_EQ(w.Bytes().size(), 104u);
  EXPECT_EQ(w.Bytes(), expected);
}

TEST(cAlarm, FilledRecordWritesEveryFieldInPlace) {
  cAlarm a(kNoon);
  a.m_TimeStampFromSCADA = 45418.5;
  // Four different bytes make the order visible: the block must hold 04 03 02 01, lowest byte
  // first.
  a.m_EventId = 0x01020304;
  a.m_Status = kStatusActive;
  a.SetCondition(0, "P");
  a.SetCondition(4, "Smoke!");
  a.m_SequenceReceivers = "SR";
  a.m_SequenceReceiverConfirm = "C";
  a.m_SequenceNumbers = 0x0506;
  a.m_ParallellReceivers = "PR";
  a.m_ParallellNumbers = -1;
  a.m_AlarmType = 0x0A0B0C0D;
  a.m_System = 63;  // not in the block
  a.m_ExpectConfirmationFrom = "not in the block";
  cByteWriter w;
  a.WriteToDisk(w);
  const std::string stamp = "\x00\x00\x00\x00\x50\x2D\xE6\x40"s;
  // Each text is a 16-bit length followed by its characters, with no terminator, so "Smoke!"
  // starts with 06 00. The literal for "C" is split because C is a hex digit and would otherwise
  // be taken into the escape before it.
  const std::string expected = stamp + stamp + "\x04\x03\x02\x01"s + "\x01\x00"s +  // id, status
                               "\x01\x00P"s + "\x00\x00"s + "\x00\x00"s + "\x00\x00"s +
                               "\x06\x00Smoke!"s + "\x00\x00"s +  // conditions
                               "\x02\x00SR"s +
                               "\x01\x00"
                               "C"s +
                               "\x06\x05"s +                  // sequence
                               "\x02\x00PR"s + "\xFF\xFF"s +  // parallel
                               std::string(20, '\0') +        // reserved texts
                               "\x0D\x0C\x0B\x0A"s + std::string(36, '\0');
  EXPECT_EQ(w.Bytes(), expected);
}

TEST(cAlarm, ReadBackGivesTheBlockFieldsAndKeepsTheOthers) {
  cAlarm a(kNoon);
  a.m_TimeStampFromSCADA = kNoon - 0.25;
  a.m_EventId = -7;
  a.m_Status = kStatusAcked;
  // The three bytes above 0x7F must come back unchanged, without any character conversion.
  for (int16_t n = 0; n < 6; ++n) a.SetCondition(n, "c" + std::to_string(n) + "\xE5\xE4\xF6");
  a.m_SequenceReceivers = "a";
  a.m_SequenceReceiverConfirm = "b";
  a.m_SequenceNumbers = 3;
  a.m_ParallellReceivers = "c";
  a.m_ParallellNumbers = 4;
  a.m_AlarmType = 5;
  cByteWriter w;
  a.WriteToDisk(w);

  // Starts with values unlike those in the block. The PC stamp 1.0 must be overwritten, while the
  // system and repeat count, which the block does not carry, must survive the read.
  cAlarm b(1.0);
  b.m_System = 63;
  b.m_RepeatCount = 9;
  b.SetReceiverState(5, 7);
  cByteReader r(w.Bytes());
  b.ReadFromDisk(r);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(b.m_TimeStampFromSCADA, a.m_TimeStampFromSCADA);
  EXPECT_EQ(b.m_TimeStampFromPC, kNoon);
  EXPECT_EQ(b.m_EventId, -7);
  EXPECT_EQ(b.m_Status, kStatusAcked);
  for (int16_t n = 0; n < 6; ++n) EXPECT_EQ(b.GetCondition(n), a.GetCondition(n));
  EXPECT_EQ(b.m_SequenceReceivers, "a");
  EXPECT_EQ(b.m_SequenceReceiverConfirm, "b");
  EXPECT_EQ(b.m_SequenceNumbers, 3);
  EXPECT_EQ(b.m_ParallellReceivers, "c");
  EXPECT_EQ(b.m_ParallellNumbers, 4);
  EXPECT_EQ(b.m_AlarmType, 5);
  EXPECT_EQ(b.m_System, 63);
  EXPECT_EQ(b.m_RepeatCount, 9);
  EXPECT_EQ(b.GetReceiverState(5), 0);  // reading clears the receiver states
}

TEST(cAlarm, ReservedTextsOfOtherProgramsAreDropped) {
  cByteWriter w;
  w.PutDouble(1.5);
  w.PutDouble(2.5);
  w.PutInt32(11);
  w.PutInt16(1);
  for (int i = 0; i < 6; ++i) w.PutText("c" + std::to_string(i));
  w.PutText("sr");
  w.PutText("src");
  w.PutInt16(2);
  w.PutText("pr");
  w.PutInt16(3);
  // A new record writes these ten texts empty, but a reader has to step over them by their stored
  // lengths, or the alarm type after them would be read from the wrong place.
  for (int i = 0; i < 10; ++i) w.PutText("reserved " + std::to_string(i));
  w.PutInt32(77);
  w.PutZeros(36);
  // Reading this marker back shows that the reader stopped exactly at the end of the block, past
  // the 36 zero bytes.
  w.PutText("next");
  cAlarm a;
  cByteReader r(w.Bytes());
  a.ReadFromDisk(r);
  EXPECT_EQ(a.GetCondition(5), "c5");
  EXPECT_EQ(a.m_ParallellNumbers, 3);
  EXPECT_EQ(a.m_AlarmType, 77);
  EXPECT_EQ(r.GetText(), "next");
}

TEST(cAlarm, ShortBlocksLeaveZerosAndEmptyTexts) {
  cByteWriter w;
  cAlarm full(kNoon);
  full.m_Status = kStatusActive;
  full.SetCondition(0, "Pump");
  full.SetCondition(1, "Hall");
  full.m_AlarmType = 9;
  full.WriteToDisk(w);
  // Every cut of the block reads without running past its end.
  for (std::size_t cut = 0; cut < w.Bytes().size(); ++cut) {
    cAlarm a(3.0);
    // Condition 3 is empty in the block, so this text must vanish at every cut, even when the data
    // ends before that condition.
    a.SetCondition(3, "stale");
    cByteReader r(std::string_view(w.Bytes()).substr(0, cut));
    a.ReadFromDisk(r);
    // The alarm type ends at byte 68 of an empty record; "Pump" and "Hall" add 8 characters,
    // giving 76. A number that is only partly there reads as 0.
    EXPECT_EQ(a.m_AlarmType, cut < 76 ? 0 : 9) << cut;
    EXPECT_EQ(a.GetCondition(3), "") << cut;
    EXPECT_EQ(a.m_TimeStampFromPC, cut < 16 ? 0.0 : kNoon) << cut;
    // Condition 0 starts at byte 22 and takes 2 length bytes and 4 characters, so it is complete
    // from 28 on. At 27 the result is empty, not "Pum".
    EXPECT_EQ(a.GetCondition(0), cut < 28 ? "" : "Pump") << cut;
  }
}

TEST(cAlarm, ViewEventIdAsHex) {
  struct Case {
    int32_t id;
    const char* hex;
  };
  // Only the low 16 bits are shown, padded to four digits: 74565 is 0x12345 and gives 2345, and -1
  // gives FFFF.
  const Case cases[] = {
      {0, "0000"}, {255, "00FF"}, {74565, "2345"}, {-1, "FFFF"}, {0xABCDE, "BCDE"}};
  for (const Case& c : cases) {
    cAlarm a;
    a.m_EventId = c.id;
    EXPECT_EQ(a.ViewEventIdAsHex(), c.hex) << c.id;
  }
}

TEST(cAlarm, ConditionNumbersOutsideTheRangeDoNothing) {
  cAlarm a;
  a.SetCondition(6, "x");
  a.SetCondition(-1, "x");
  EXPECT_EQ(a.GetCondition(6), "");
  EXPECT_EQ(a.GetCondition(-1), "");
  for (int16_t n = 0; n < 6; ++n) EXPECT_EQ(a.GetCondition(n), "");
}

TEST(cAlarm, ReceiverStatesKeepASpareSlot) {
  cAlarm a;
  EXPECT_EQ(a.GetReceiverState(0), 0);
  a.SetReceiverState(3, 7);
  EXPECT_EQ(a.GetReceiverState(3), 7);
  // An index above the highest one set reads as 0.
  EXPECT_EQ(a.GetReceiverState(4), 0);
  EXPECT_TRUE(a.ReceiverStateHasBeenSentOrFailed(3));
  // A negative index is ignored when setting and reads as 0.
  a.SetReceiverState(-1, 7);
  EXPECT_EQ(a.GetReceiverState(-1), 0);
  a.SetReceiverState(1, 15);
  EXPECT_EQ(a.GetReceiverState(3), 7);  // growing keeps the entries
  EXPECT_TRUE(a.ReceiverStateHasBeenSentOrFailed(1));
  // With 7 and 15 above, these are the states tested as sent or failed; 5 below is the
  // counterexample.
  for (int16_t s : {6, 8}) {
    a.SetReceiverState(0, s);
    EXPECT_TRUE(a.ReceiverStateHasBeenSentOrFailed(0));
  }
  a.SetReceiverState(0, 5);
  EXPECT_FALSE(a.ReceiverStateHasBeenSentOrFailed(0));
  a.ClearReceiverState();
  EXPECT_EQ(a.GetReceiverState(3), 0);
  EXPECT_EQ(a.GetReceiverState(0), 0);
  // The largest 16-bit index: the slot count it needs, 32768, no longer fits in a signed 16-bit
  // number.
  a.SetReceiverState(32767, 1);
  EXPECT_EQ(a.GetReceiverState(32767), 1);
}

TEST(cAlarm, CopyFromOtherObjectCopiesTheListedMembers) {
  cAlarm src(kNoon);
  src.m_EventId = 1;
  src.m_TimeStampFromSCADA = 2;
  src.m_Status = kStatusMessage;
  src.m_ParallellReceivers = "p";
  src.m_ParallellNumbers = 4;
  src.m_System = 5;
  src.m_SequenceReceivers = "s";
  src.m_SequenceNumbers = 6;
  src.m_SequenceReceiverConfirm = "c";
  src.m_WaitingForConfirmation = -1;
  src.m_TimeToContinue = 7;
  src.m_NextSequenceReceiver = 8;
  src.SetCondition(2, "Fire");
  src.m_SimulationBehaviour = 9;
  src.m_TimeToSend = 10;
  src.m_ExpectConfirmationFrom = "e";
  src.m_RepeatCount = 11;
  src.m_TriedToSendAtLeastOnce = -1;
  src.m_ShouldNotBeRepeatedAnyMore = -1;
  src.m_SourceClientAddressAndPort = "1.2.3.4:5";
  src.m_AlarmType = 12;

  cAlarm dst(1.0);
  // Set beforehand so that the 0 expected at the end shows that copying clears the target's
  // receiver states.
  dst.SetReceiverState(2, 6);
  dst.CopyFromOtherObject(src);
  EXPECT_EQ(dst.m_EventId, 1);
  EXPECT_EQ(dst.m_TimeStampFromSCADA, 2);
  EXPECT_EQ(dst.m_TimeStampFromPC, kNoon);
  EXPECT_EQ(dst.m_Status, kStatusMessage);
  EXPECT_EQ(dst.m_ParallellReceivers, "p");
  EXPECT_EQ(dst.m_ParallellNumbers, 4);
  EXPECT_EQ(dst.m_System, 5);
  EXPECT_EQ(dst.m_SequenceReceivers, "s");
  EXPECT_EQ(dst.m_SequenceNumbers, 6);
  EXPECT_EQ(dst.m_SequenceReceiverConfirm, "c");
  EXPECT_EQ(dst.m_WaitingForConfirmation, -1);
  EXPECT_EQ(dst.m_TimeToContinue, 7);
  EXPECT_EQ(dst.m_NextSequenceReceiver, 8);
  EXPECT_EQ(dst.GetCondition(2), "Fire");
  EXPECT_EQ(dst.m_SimulationBehaviour, 9);
  // Not copied:
  EXPECT_EQ(dst.m_TimeToSend, 0);
  // The source holds a non-default value for each of these members, so a default here means the
  // copy left it out.
  EXPECT_EQ(dst.m_ExpectConfirmationFrom, "");
  EXPECT_EQ(dst.m_RepeatCount, 0);
  EXPECT_EQ(dst.m_TriedToSendAtLeastOnce, 0);
  EXPECT_EQ(dst.m_ShouldNotBeRepeatedAnyMore, 0);
  EXPECT_EQ(dst.m_SourceClientAddressAndPort, "");
  // The alarm type is part of the disk block but not of the copy, so the two sets of members
  // differ.
  EXPECT_EQ(dst.m_AlarmType, 0);
  EXPECT_EQ(dst.GetReceiverState(2), 0);
}

}  // namespace
}  // namespace orv
