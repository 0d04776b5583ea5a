/*
 * Saves and restores a received alarm as the alarm block followed by the receiver block, and
 * builds its log text; the pointers to the list record and category setting are not stored, so
 * reading leaves them as they were.
 */
#include "alarm/received_alarm.h"

namespace orv {

namespace {

constexpr int kReservedTexts = 10;
constexpr std::size_t kReceiverReservedBytes = 40;

}  // namespace

cOrvaneRecieverAlarm::cOrvaneRecieverAlarm(DateTime now) : m_Alarm(now), m_CreatedTime(now) {}

void cOrvaneRecieverAlarm::WriteToDisk(cByteWriter& out) const {
  // Must equal what the fields below take, since cByteSpan checks no bounds: the sender "abc"
  // gives 5 + 14 + 20 + 40 = 79 bytes.
  const std::size_t size =
      cByteSpan::TextSize(m_Sender) + 2 + 8 + 4 + 2 * kReservedTexts + kReceiverReservedBytes;
  // Both blocks in one allocation.
  out.Reserve(out.Size() + m_Alarm.DiskSize() + size);
  m_Alarm.WriteToDisk(out);
  cByteSpan at(out.Grow(size));
  at.Text(m_Sender);
  at.Int16(m_Observed);
  at.Double(m_CreatedTime);
  at.Int32(m_FileId);
  at.Skip(2 * kReservedTexts);  // empty texts: zero counts
  at.Skip(kReceiverReservedBytes);
}

void cOrvaneRecieverAlarm::ReadFromDisk(cByteReader& in) {
  m_Alarm.ReadFromDisk(in);
  m_Sender.assign(in.GetTextView());
  m_Observed = in.GetInt16();
  m_CreatedTime = in.GetDouble();
  m_FileId = in.GetInt32();
  // Passed over by their own counts, so a reserved text that is not empty still leaves the
  // position right.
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
