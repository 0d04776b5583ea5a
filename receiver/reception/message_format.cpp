#include "reception/message_format.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "foundation/numbers.h"
#include "foundation/strings.h"

namespace orv {

namespace {

const std::string kSeparator(1, kFieldSeparator);

// Senders pad fields with spaces; other blanks belong to the text.
std::string_view TrimSpaces(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

// Field n (from 0) of text split at separator; empty when there are fewer
// fields. Views into text: decoding a line copies nothing it need not keep.
std::string_view FieldView(std::string_view text, int n, char separator) {
  std::size_t start = 0;
  for (; n > 0; --n) {
    const std::size_t next = text.find(separator, start);
    if (next == std::string_view::npos) return {};
    start = next + 1;
  }
  const std::size_t end = text.find(separator, start);
  return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// The body fields 0..count-1 of a text, trimmed of spaces, in one pass.
template <std::size_t count>
std::array<std::string_view, count> BodyFields(std::string_view text) {
  std::array<std::string_view, count> fields{};
  std::size_t start = 0;
  for (std::size_t i = 0; i < count && start <= text.size(); ++i) {
    std::size_t end = text.find('|', start);
    if (end == std::string_view::npos) end = text.size();
    fields[i] = TrimSpaces(text.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}

unsigned ByteSum(std::string_view text, unsigned sum = 0) {
  // Eight bytes at a time: the even and the odd bytes of a word are added
  // into four 16-bit lanes, which take 128 words before one could overflow.
  constexpr uint64_t kEvenBytes = 0x00FF00FF00FF00FFu;
  std::size_t i = 0;
  while (text.size() - i >= 8) {
    uint64_t lanes = 0;
    for (int words = 0; words < 128 && text.size() - i >= 8; ++words, i += 8) {
      uint64_t word = 0;
      std::memcpy(&word, text.data() + i, sizeof word);
      lanes += (word & kEvenBytes) + ((word >> 8) & kEvenBytes);
    }
    sum += static_cast<unsigned>((lanes & 0xFFFF) + ((lanes >> 16) & 0xFFFF) +
                                 ((lanes >> 32) & 0xFFFF) + (lanes >> 48));
  }
  for (; i < text.size(); ++i) sum += static_cast<unsigned char>(text[i]);
  return sum % 256;
}

bool ChecksumMatches(std::string_view digits, unsigned sum) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  return digits.size() >= 2 && digits[0] == kHex[sum >> 4] && digits[1] == kHex[sum & 15];
}

// Characters from position start (counted from 1), at most count of them.
std::string_view Mid(std::string_view s, std::size_t start, std::size_t count) {
  if (start - 1 >= s.size()) return std::string_view();
  return s.substr(start - 1, count);
}

// A slice's number, rounded half to even. False when it does not fit the
// 16-bit arguments the sender's date and time are formed from.
bool SliceNumber(std::string_view slice, int& value) {
  // Plain digits, as senders write them, need no general number reading.
  if (!slice.empty() && slice.size() <= 4) {
    int digits = 0;
    std::size_t i = 0;
    for (; i < slice.size() && slice[i] >= '0' && slice[i] <= '9'; ++i)
      digits = digits * 10 + (slice[i] - '0');
    if (i == slice.size()) {
      value = digits;
      return true;
    }
  }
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
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", ByteSum(text));
  return digits;
}

cDecodedMessage DecodeMessage(std::string_view line) {
  cDecodedMessage m;
  DecodeMessage(line, m);
  return m;
}

void DecodeMessage(std::string_view line, cDecodedMessage& m) {
  // The texts keep their memory for the next line.
  m.framed = !line.empty() && line.front() == kSTX && line.back() == kETX;
  m.sender.clear();
  m.field1.clear();
  m.status = -1;
  m.accepted = false;
  m.text.clear();
  if (!m.framed) return;

  // The separators are found once, from the front: field 0 is the sender
  // with its STX, field 1 the status code and body, field 2 the check
  // digits. A field without a separator after it runs to the line's end.
  constexpr std::size_t npos = std::string_view::npos;
  const std::size_t first = line.find(kFieldSeparator);
  // A line without any separator is all field 0; its ETX is framing, not
  // part of the name.
  const std::string_view field0 =
      first == npos ? line.substr(0, line.size() - 1) : line.substr(0, first);
  const std::string_view sender = field0.substr(1);
  std::size_t second = npos;
  std::string_view field1;
  if (first != npos) {
    second = line.find(kFieldSeparator, first + 1);
    field1 = line.substr(first + 1, second == npos ? npos : second - first - 1);
  }
  m.sender.assign(sender);
  m.field1.assign(field1);

  if (field1.size() >= 2 && field1[0] == 'S' && field1[1] >= '0' && field1[1] <= '3')
    m.status = static_cast<int16_t>(field1[1] - '0');

  if (m.status != -1) {
    const unsigned sum =
        ByteSum(field1, ByteSum(sender, static_cast<unsigned char>(kFieldSeparator)));
    std::string_view field2;
    if (second != npos) {
      const std::size_t third = line.find(kFieldSeparator, second + 1);
      field2 = line.substr(second + 1, third == npos ? npos : third - second - 1);
    }
    m.accepted = ChecksumMatches(field2, sum);
  }
  if (m.accepted) {
    m.text.assign(field1.substr(2));
    // A DLE is rare: the text is searched for it rather than walked.
    for (std::size_t at = m.text.find(kDLE); at != std::string::npos;
         at = m.text.find(kDLE, at + 1))
      m.text[at] = '\n';
  }
}

bool IsReplyLine(std::string_view line) {
  return line == kPositiveReply.substr(0, 3) || line == kNegativeReply.substr(0, 3);
}

std::string BodyField(const std::string& text, int16_t n) {
  if (n < 0) return std::string();
  return std::string(TrimSpaces(FieldView(text, n, '|')));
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
  const auto fields = BodyFields<8>(message.text);
  alarm.m_TimeStampFromSCADA = MessageDate(fields[0], now) + MessageTime(fields[1], now);
  for (int16_t n = 0; n < 6; ++n) alarm.SetCondition(n, fields[static_cast<std::size_t>(n + 2)]);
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
