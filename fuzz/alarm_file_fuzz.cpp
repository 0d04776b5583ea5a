// Any bytes as an alarm file: reading never runs past the end, and what was
// read writes and reads back to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "alarm/received_alarm.h"

using namespace orv;

namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  cByteReader in(bytes);
  cOrvaneRecieverAlarm alarm;
  alarm.ReadFromDisk(in);
  alarm.SysLogText();
  alarm.m_Alarm.ViewEventIdAsHex();

  cByteWriter out;
  alarm.WriteToDisk(out);
  cByteReader again(out.Bytes());
  cOrvaneRecieverAlarm copy;
  copy.ReadFromDisk(again);
  if (!again.AtEnd()) std::abort();
  if (copy.m_Sender != alarm.m_Sender || copy.m_FileId != alarm.m_FileId ||
      copy.m_Observed != alarm.m_Observed || !SameBits(copy.m_CreatedTime, alarm.m_CreatedTime) ||
      !SameBits(copy.m_Alarm.m_TimeStampFromSCADA, alarm.m_Alarm.m_TimeStampFromSCADA) ||
      copy.m_Alarm.m_Status != alarm.m_Alarm.m_Status ||
      copy.m_Alarm.m_AlarmType != alarm.m_Alarm.m_AlarmType) {
    std::abort();
  }
  for (int16_t n = 0; n < 6; ++n) {
    if (copy.m_Alarm.GetCondition(n) != alarm.m_Alarm.GetCondition(n)) std::abort();
  }
  return 0;
}
