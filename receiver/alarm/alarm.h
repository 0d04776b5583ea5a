#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "alarm/byte_stream.h"
#include "foundation/datetime.h"

namespace orv {

// The alarm's status (cAlarm::m_Status).
constexpr int16_t kStatusInactive = 0;
constexpr int16_t kStatusActive = 1;
constexpr int16_t kStatusAcked = 2;
constexpr int16_t kStatusMessage = 3;  // a sender's message, shown like an alarm
constexpr int16_t kAlarmStatusCount = 4;

// The status's name as log lines and settings keys spell it ("Inactive",
// "Active", "Acked", "Message"); "" for any other number.
const char* StatusName(int16_t status);

// The family's alarm record: six condition texts (condition 2 is the
// category), status, time stamps and the alarm servers' routing members.
class cAlarm {
 public:
  // m_TimeStampFromPC becomes now; everything else zero or empty.
  explicit cAlarm(DateTime now = 0.0);

  int32_t m_EventId = 0;
  DateTime m_TimeStampFromSCADA = 0.0;
  DateTime m_TimeStampFromPC = 0.0;
  int16_t m_Status = kStatusInactive;
  std::string m_ParallellReceivers;
  int16_t m_ParallellNumbers = 0;
  int32_t m_System = 0;
  std::string m_SequenceReceivers;
  std::string m_SequenceReceiverConfirm;
  int16_t m_SequenceNumbers = 0;
  int16_t m_WaitingForConfirmation = 0;
  DateTime m_TimeToContinue = 0.0;
  DateTime m_TimeToSend = 0.0;
  int16_t m_NextSequenceReceiver = 0;
  std::string m_ExpectConfirmationFrom;
  int32_t m_RepeatCount = 0;
  int16_t m_TriedToSendAtLeastOnce = 0;
  int16_t m_ShouldNotBeRepeatedAnyMore = 0;
  int16_t m_SimulationBehaviour = 0;
  std::string m_SourceClientAddressAndPort;
  int32_t m_AlarmType = 0;

  // Condition numbers outside 0..5 change nothing and read as empty.
  void SetCondition(int16_t n, std::string_view value);
  std::string GetCondition(int16_t n) const;
  // The same without a copy; the empty text for numbers outside 0..5.
  const std::string& Condition(int16_t n) const;

  std::string ViewEventIdAsHex() const;

  // The alarm block, appended at the writer's end / read at the reader's
  // position. A block that ends early leaves zeros and empty texts.
  void WriteToDisk(cByteWriter& out) const;
  void ReadFromDisk(cByteReader& in);
  // The bytes WriteToDisk appends.
  std::size_t DiskSize() const;

  void ClearReceiverState();
  int16_t GetReceiverState(int16_t offset) const;
  void SetReceiverState(int16_t offset, int16_t state);
  bool ReceiverStateHasBeenSentOrFailed(int16_t offset) const;
  void CopyFromOtherObject(const cAlarm& other);

 private:
  std::array<std::string, 6> m_Conditions;
  std::vector<int16_t> m_ReceiverStates;
};

}  // namespace orv
