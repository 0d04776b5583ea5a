// Any bytes as one sender line: decoding, filling an alarm and its log text
// must never crash or read out of bounds, and an accepted line must survive
// being composed again from its parts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "alarm/received_alarm.h"
#include "foundation/datetime.h"
#include "reception/message_format.h"

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  const DateTime now = DateTimeFromCivil({2024, 7, 1, 9, 30, 15});
  const cDecodedMessage m = DecodeMessage(line);
  IsReplyLine(line);
  cOrvaneRecieverAlarm alarm(now);
  if (FillReceivedAlarmFromMessage(m, now, alarm)) {
    const std::string log = alarm.SysLogText();
    FormatDateTime(alarm.m_Alarm.m_TimeStampFromSCADA, "YYYY-MM-DD HH:NN:SS");
    if (log.empty()) std::abort();
  }
  if (m.accepted) {
    const std::string again = ComposeMessage(m.sender, m.field1.substr(0, 2), m.field1.substr(2));
    const cDecodedMessage back = DecodeMessage(again);
    if (!back.accepted || back.sender != m.sender || back.field1 != m.field1 || back.text != m.text)
      std::abort();
  }
  return 0;
}
