#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "alarm/alarm.h"
#include "alarm/received_alarm.h"
#include "foundation/datetime.h"

// The senders' line format. A line is STX, sender name, byte 255, status
// code "S0".."S3" with its body, byte 255, two check digits, ETX; the body's
// fields are separated by "|" and a DLE in it stands for a line break.
// Everything here is pure: no state, no input or output.
namespace orv {

inline constexpr char kSTX = '\x02';
inline constexpr char kETX = '\x03';
inline constexpr char kEOT = '\x04';
inline constexpr char kENQ = '\x05';
inline constexpr char kDLE = '\x10';
inline constexpr char kFieldSeparator = '\xFF';

// The five bytes of each reply; LF comes before CR.
inline constexpr std::string_view kPositiveReply =
    "\x04"
    "04\n\r";
inline constexpr std::string_view kNegativeReply =
    "\x05"
    "05\n\r";

// Byte sum modulo 256 as two upper-case hexadecimal digits.
std::string MessageChecksum(std::string_view text);

// One line, decoded. When framed is false no other member is set.
struct cDecodedMessage {
  bool framed = false;    // begins with STX and ends with ETX
  std::string sender;     // as sent; compared without regard to case by the caller
  std::string field1;     // status code and body, before any DLE replacement
  int16_t status = -1;    // 0..3 by "S0".."S3"; -1 without a status code
  bool accepted = false;  // status code known and check digits right
  std::string text;       // accepted only: the body with DLE turned into LF
};

cDecodedMessage DecodeMessage(std::string_view line);
// The same into a message of the caller's, whose texts keep their memory
// from line to line; every field is set.
void DecodeMessage(std::string_view line, cDecodedMessage& into);

// A line that is only a reply of the other side (EOT "04" or ENQ "05"
// without its line end): it is never answered.
bool IsReplyLine(std::string_view line);

// Body field n (from 0) of a decoded text, trimmed of spaces; empty when
// missing.
std::string BodyField(const std::string& text, int16_t n);

// The sender's date (YYYY-MM-DD or YY-MM-DD) and time (HH:MM:SS) with
// roll-over; an empty, zero or impossible date gives the date of now, an
// empty or 00:00:00 time the time of day of now. Whole days, and the
// fraction of a day.
DateTime MessageDate(std::string_view field, DateTime now);
DateTime MessageTime(std::string_view field, DateTime now);

// Fills the time stamp, conditions 0..5, m_System (63) and m_Status from an
// accepted alarm line (status 0..2, non-empty text). False, changing
// nothing, for any other line.
bool FillAlarmFromMessage(const cDecodedMessage& message, DateTime now, cAlarm& alarm);

// The same, with m_Sender set from the line.
bool FillReceivedAlarmFromMessage(const cDecodedMessage& message, DateTime now,
                                  cOrvaneRecieverAlarm& alarm);

// A complete line as a sender composes it, without the LF that ends it on
// the wire: statusCode is "S0".."S3" (or anything, to build bad lines).
std::string ComposeMessage(std::string_view sender, std::string_view statusCode,
                           std::string_view body);

}  // namespace orv
