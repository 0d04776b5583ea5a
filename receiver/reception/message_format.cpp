#include "reception/message_format.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "foundation/numbers.h"
#include "foundation/strings.h"

namespace orv {

namespace {

const std::string kSeparator(1, kFieldSeparator);

// Senders pad fields with spaces; other blanks belong to the text.
std::string TrimSpaces(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return std::string(s.substr(b, e - b));
}

// Characters from position start (counted from 1), at most count of them.
std::string_view Mid(std::string_view s, std::size_t start, std::size_t count) {
  if (start - 1 >= s.size()) return std::string_view();
  return s.substr(start - 1, count);
}

// A slice's number, rounded half to even. False when it does not fit the
// 16-bit arguments the sender's date and time are formed from.
bool SliceNumber(std::string_view slice, int& value) {
  const double v = RoundHalfEven(LeadingNumber(slice));
  if (!(v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max()))
    return false;
  value = static_cast<int>(v);
  return true;
}

// The range of dates the family's programs can hold.
const DateTime kFirstDate = DateSerial(100, 1, 1);
const DateTime kLastDate = DateSerial(9999, 12, 31);

}  // namespace

std::string MessageChecksum(std::string_view text) {
  unsigned sum = 0;
  for (char c : text) sum = (sum + static_cast<unsigned char>(c)) % 256;
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", sum);
  return digits;
}

cDecodedMessage DecodeMessage(std::string_view line) {
  cDecodedMessage m;
  m.framed = !line.empty() && line.front() == kSTX && line.back() == kETX;
  if (!m.framed) return m;

  const std::string whole(line);
  std::string field0 = GetField(whole, 0, kSeparator);
  // A line without any separator is all field 0; its ETX is framing, not
  // part of the name.
  if (whole.find(kFieldSeparator) == std::string::npos) field0.pop_back();
  m.sender = field0.substr(1);
  m.field1 = GetField(whole, 1, kSeparator);

  const std::string_view code = std::string_view(m.field1).substr(0, 2);
  if (code.size() == 2 && code[0] == 'S' && code[1] >= '0' && code[1] <= '3')
    m.status = static_cast<int16_t>(code[1] - '0');

  const std::string field2 = GetField(whole, 2, kSeparator);
  m.accepted =
      m.status != -1 && field2.substr(0, 2) == MessageChecksum(m.sender + kSeparator + m.field1);
  if (m.accepted) {
    m.text = m.field1.substr(2);
    for (char& c : m.text) {
      if (c == kDLE) c = '\n';
    }
  }
  return m;
}

bool IsReplyLine(std::string_view line) {
  return line == kPositiveReply.substr(0, 3) || line == kNegativeReply.substr(0, 3);
}

std::string BodyField(const std::string& text, int16_t n) {
  return TrimSpaces(GetField(text, n, "|"));
}

DateTime MessageDate(std::string_view field, DateTime now) {
  const DateTime today = std::floor(now);
  if (field.empty()) return today;
  const std::size_t dash = field.find('-');
  const bool fourDigitYear = (dash == std::string_view::npos ? field.size() : dash) == 4;
  int year = 0;
  int month = 0;
  int day = 0;
  const bool fits =
      fourDigitYear ? SliceNumber(Mid(field, 1, 4), year) && SliceNumber(Mid(field, 6, 2), month) &&
                          SliceNumber(Mid(field, 9, 2), day)
                    : SliceNumber(Mid(field, 1, 2), year) && SliceNumber(Mid(field, 4, 2), month) &&
                          SliceNumber(Mid(field, 7, 2), day);
  if (!fits) return today;
  if (year >= 0 && year <= 29)
    year += 2000;
  else if (year >= 30 && year <= 99)
    year += 1900;
  const DateTime date = DateSerial(year, month, day);
  if (date == 0.0 || date < kFirstDate || date > kLastDate) return today;
  return date;
}

DateTime MessageTime(std::string_view field, DateTime now) {
  const DateTime timeOfDay = now - std::floor(now);
  if (field.empty()) return timeOfDay;
  int hour = 0;
  int minute = 0;
  int second = 0;
  if (!SliceNumber(Mid(field, 1, 2), hour) || !SliceNumber(Mid(field, 4, 2), minute) ||
      !SliceNumber(Mid(field, 7, 2), second)) {
    return timeOfDay;
  }
  const DateTime time = TimeSerial(hour, minute, second);
  return time == 0.0 ? timeOfDay : time;
}

bool FillAlarmFromMessage(const cDecodedMessage& message, DateTime now, cAlarm& alarm) {
  if (!message.framed || !message.accepted || message.status < kStatusInactive ||
      message.status > kStatusAcked || message.text.empty()) {
    return false;
  }
  const std::string& text = message.text;
  alarm.m_TimeStampFromSCADA =
      MessageDate(BodyField(text, 0), now) + MessageTime(BodyField(text, 1), now);
  for (int16_t n = 0; n < 6; ++n)
    alarm.SetCondition(n, BodyField(text, static_cast<int16_t>(n + 2)));
  alarm.m_System = 63;
  alarm.m_Status = message.status;
  return true;
}

bool FillReceivedAlarmFromMessage(const cDecodedMessage& message, DateTime now,
                                  cOrvaneRecieverAlarm& alarm) {
  if (!FillAlarmFromMessage(message, now, alarm.m_Alarm)) return false;
  alarm.m_Sender = message.sender;
  return true;
}

std::string ComposeMessage(std::string_view sender, std::string_view statusCode,
                           std::string_view body) {
  const std::string field1 = std::string(statusCode) + std::string(body);
  const std::string name(sender);
  return kSTX + name + kSeparator + field1 + kSeparator +
         MessageChecksum(name + kSeparator + field1) + kETX;
}

}  // namespace orv
