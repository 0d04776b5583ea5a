#include "alarm/received_alarm.h"

namespace orv {

namespace {

constexpr int kReservedTexts = 10;
constexpr std::size_t kReceiverReservedBytes = 40;

}  // namespace

cOrvaneRecieverAlarm::cOrvaneRecieverAlarm(DateTime now) : m_Alarm(now), m_CreatedTime(now) {}

void cOrvaneRecieverAlarm::WriteToDisk(cByteWriter& out) const {
  m_Alarm.WriteToDisk(out);
  out.PutText(m_Sender);
  out.PutInt16(m_Observed);
  out.PutDouble(m_CreatedTime);
  out.PutInt32(m_FileId);
  for (int i = 0; i < kReservedTexts; ++i) out.PutText("");
  out.PutZeros(kReceiverReservedBytes);
}

void cOrvaneRecieverAlarm::ReadFromDisk(cByteReader& in) {
  m_Alarm.ReadFromDisk(in);
  m_Sender = in.GetText();
  m_Observed = in.GetInt16();
  m_CreatedTime = in.GetDouble();
  m_FileId = in.GetInt32();
  for (int i = 0; i < kReservedTexts; ++i) in.GetText();
  in.Skip(kReceiverReservedBytes);
}

std::string cOrvaneRecieverAlarm::SysLogText() const {
  return std::string(StatusName(m_Alarm.m_Status)) + " - " + m_Alarm.GetCondition(0) + " (" +
         m_Alarm.GetCondition(1) + "/" + m_Alarm.GetCondition(2) + "/" + m_Alarm.GetCondition(3) +
         "/" + m_Alarm.GetCondition(4) + ")";
}

}  // namespace orv
