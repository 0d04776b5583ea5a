/*
 * Holds one alarm's data, turns it into a fixed binary layout and back, and keeps a state per
 * receiver offset that grows on demand. Writing first sums the exact size, reserves that many
 * bytes and fills them in order; reading takes the fields in the same order, so the size count,
 * the writer and the reader must change together. Receiver states are never stored or copied: both
 * reading and copying from another alarm leave them empty, which reads as state 0 for every
 * offset.
 */
#include "alarm/alarm.h"

#include <cstdio>

namespace orv {

namespace {

constexpr int kReservedTexts = 10;
constexpr std::size_t kAlarmReservedBytes = 36;

bool IsConditionNumber(int16_t n) { return n >= 0 && n <= 5; }

}  // namespace

const char* StatusName(int16_t status) {
  switch (status) {
    case kStatusInactive:
      return "Inactive";
    case kStatusActive:
      return "Active";
    case kStatusAcked:
      return "Acked";
    case kStatusMessage:
      return "Message";
    default:
      return "";
  }
}

cAlarm::cAlarm(DateTime now) : m_TimeStampFromPC(now) {}

void cAlarm::SetCondition(int16_t n, std::string_view value) {
  if (IsConditionNumber(n)) m_Conditions[static_cast<std::size_t>(n)].assign(value);
}

// Returns a reference without copying; a number outside 0 to 5 gives a shared empty text that
// outlives the call. GetCondition treats the range alike but returns a copy.
const std::string& cAlarm::Condition(int16_t n) const {
  static const std::string kNone;
  return IsConditionNumber(n) ? m_Conditions[static_cast<std::size_t>(n)] : kNone;
}

std::string cAlarm::GetCondition(int16_t n) const {
  return IsConditionNumber(n) ? m_Conditions[static_cast<std::size_t>(n)] : std::string();
}

// Gives the last four hex digits, padded with zeros: 26 becomes "00001A" and then "001A", while
// 74565 (hex 12345) shows as "2345". A negative id is read as unsigned, so -1 gives "FFFF".
std::string cAlarm::ViewEventIdAsHex() const {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(static_cast<uint32_t>(m_EventId)));
  const std::string padded = std::string("0000") + hex;
  return padded.substr(padded.size() - 4);
}

std::size_t cAlarm::DiskSize() const {
  // The fixed part is 86 bytes: 50 for numbers and reserved texts, then 36 reserved bytes. The
  // terms follow the order in which WriteToDisk handles them, apart from the variable texts added
  // below.
  std::size_t size = 8 + 8 + 4 + 2 + 2 + 2 + 2 * kReservedTexts + 4 + kAlarmReservedBytes;
  for (const std::string& condition : m_Conditions) size += cByteSpan::TextSize(condition);
  size += cByteSpan::TextSize(m_SequenceReceivers);
  size += cByteSpan::TextSize(m_SequenceReceiverConfirm);
  size += cByteSpan::TextSize(m_ParallellReceivers);
  return size;
}

void cAlarm::WriteToDisk(cByteWriter& out) const {
  // Counted first, then written in place: a file is written for every alarm
  // received.
  cByteSpan at(out.Grow(DiskSize()));
  at.Double(m_TimeStampFromSCADA);
  at.Double(m_TimeStampFromPC);
  at.Int32(m_EventId);
  at.Int16(m_Status);
  for (const std::string& condition : m_Conditions) at.Text(condition);
  at.Text(m_SequenceReceivers);
  at.Text(m_SequenceReceiverConfirm);
  at.Int16(m_SequenceNumbers);
  at.Text(m_ParallellReceivers);
  at.Int16(m_ParallellNumbers);
  at.Skip(2 * kReservedTexts);  // empty texts: zero counts
  at.Int32(m_AlarmType);
  at.Skip(kAlarmReservedBytes);
}

void cAlarm::ReadFromDisk(cByteReader& in) {
  m_TimeStampFromSCADA = in.GetDouble();
  m_TimeStampFromPC = in.GetDouble();
  m_EventId = in.GetInt32();
  m_Status = in.GetInt16();
  // Texts go straight from the file's bytes into the members: a start-up
  // reads 100,000 files of them.
  for (std::string& condition : m_Conditions) condition.assign(in.GetTextView());
  m_SequenceReceivers.assign(in.GetTextView());
  m_SequenceReceiverConfirm.assign(in.GetTextView());
  m_SequenceNumbers = in.GetInt16();
  m_ParallellReceivers.assign(in.GetTextView());
  m_ParallellNumbers = in.GetInt16();
  for (int i = 0; i < kReservedTexts; ++i) in.SkipText();
  m_AlarmType = in.GetInt32();
  in.Skip(kAlarmReservedBytes);
  // The file carries no receiver states, so an object that is read into again would otherwise keep
  // those of its previous alarm.
  ClearReceiverState();
}

void cAlarm::ClearReceiverState() {
  // No states read as all zero, as a list holding only the spare slot
  // does: a loaded or received alarm allocates nothing for them.
  m_ReceiverStates.clear();
}

int16_t cAlarm::GetReceiverState(int16_t offset) const {
  // The highest entry is a spare slot and never read.
  if (offset < 0 || m_ReceiverStates.empty()) return 0;
  // The empty case must be ruled out first, since size() - 1 would wrap to a huge number there.
  if (static_cast<std::size_t>(offset) >= m_ReceiverStates.size() - 1) return 0;
  return m_ReceiverStates[static_cast<std::size_t>(offset)];
}

void cAlarm::SetReceiverState(int16_t offset, int16_t state) {
  if (offset < 0) return;
  const auto index = static_cast<std::size_t>(offset);
  // Grows to two past the index, so that the new entry is not the spare slot: offset 3 on an empty
  // list gives five entries, and offset 4 then gives six. Existing states are kept and the gaps
  // read as 0.
  if (m_ReceiverStates.empty() || index >= m_ReceiverStates.size() - 1)
    m_ReceiverStates.resize(index + 2, 0);
  m_ReceiverStates[index] = state;
}

bool cAlarm::ReceiverStateHasBeenSentOrFailed(int16_t offset) const {
  const int16_t state = GetReceiverState(offset);
  return state == 6 || state == 7 || state == 8 || state == 15;
}

void cAlarm::CopyFromOtherObject(const cAlarm& other) {
  m_EventId = other.m_EventId;
  m_TimeStampFromSCADA = other.m_TimeStampFromSCADA;
  m_TimeStampFromPC = other.m_TimeStampFromPC;
  m_Status = other.m_Status;
  m_ParallellReceivers = other.m_ParallellReceivers;
  m_ParallellNumbers = other.m_ParallellNumbers;
  m_System = other.m_System;
  m_SequenceReceivers = other.m_SequenceReceivers;
  m_SequenceNumbers = other.m_SequenceNumbers;
  m_SequenceReceiverConfirm = other.m_SequenceReceiverConfirm;
  m_WaitingForConfirmation = other.m_WaitingForConfirmation;
  m_TimeToContinue = other.m_TimeToContinue;
  m_NextSequenceReceiver = other.m_NextSequenceReceiver;
  m_Conditions = other.m_Conditions;
  m_SimulationBehaviour = other.m_SimulationBehaviour;
  ClearReceiverState();
}

}  // namespace orv
