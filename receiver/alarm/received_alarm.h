#pragma once

#include <cstdint>
#include <string>

#include "alarm/alarm.h"
#include "alarm/byte_stream.h"
#include "foundation/datetime.h"

namespace orv {

struct cAlarmListRecord;
class cCategorySpecificSetting;

// One alarm as the receiver holds it. The store owns it; its list record and
// category setting are only referred to.
class cOrvaneRecieverAlarm {
 public:
  // m_CreatedTime and the record's m_TimeStampFromPC become now.
  explicit cOrvaneRecieverAlarm(DateTime now = 0.0);

  cAlarm m_Alarm;
  std::string m_Sender;
  int16_t m_Observed = 0;  // -1 once acknowledged
  DateTime m_CreatedTime = 0.0;
  int32_t m_FileId = 0;
  cAlarmListRecord* m_Record = nullptr;
  const cCategorySpecificSetting* m_CategorySpecificSetting = nullptr;

  // The whole alarm file: the alarm block followed by the receiver block.
  void WriteToDisk(cByteWriter& out) const;
  void ReadFromDisk(cByteReader& in);

  // "Active - cond0 (cond1/cond2/cond3/cond4)".
  std::string SysLogText() const;
  // The same, appended to text.
  void AppendSysLogText(std::string& text) const;
};

}  // namespace orv
