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
  out.PutEmptyTexts(kReservedTexts);
  out.PutZeros(kReceiverReservedBytes);
}

void cOrvaneRecieverAlarm::ReadFromDisk(cByteReader& in) {
  m_Alarm.ReadFromDisk(in);
  m_Sender.assign(in.GetTextView());
  m_Observed = in.GetInt16();
  m_CreatedTime = in.GetDouble();
  m_FileId = in.GetInt32();
  for (int i = 0; i < kReservedTexts; ++i) in.SkipText();
  in.Skip(kReceiverReservedBytes);
}

std::string cOrvaneRecieverAlarm::SysLogText() const {
  std::string text;
  AppendSysLogText(text);
  return text;
}

void cOrvaneRecieverAlarm::AppendSysLogText(std::string& text) const {
  text += StatusName(m_Alarm.m_Status);
  text += " - ";
  text += m_Alarm.Condition(0);
  text += " (";
  for (int16_t n = 1; n <= 4; ++n) {
    text += m_Alarm.Condition(n);
    text += n < 4 ? '/' : ')';
  }
}

}  // namespace orv
