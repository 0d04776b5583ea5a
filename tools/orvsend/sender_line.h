#pragma once

#include <array>
#include <string>
#include <string_view>

// The sender side of the alarm line format, written independently of the
// receiver's decoder so that each checks the other.
namespace orvsend {

inline constexpr char kSTX = '\x02';
inline constexpr char kETX = '\x03';
inline constexpr char kDLE = '\x10';
inline constexpr char kSeparator = '\xFF';
inline const std::string kPositiveReply = std::string(
    "\x04"
    "04\n\r");
inline const std::string kNegativeReply = std::string(
    "\x05"
    "05\n\r");

// Two upper-case hexadecimal digits: the byte sum modulo 256.
std::string CheckDigits(std::string_view text);

// How the check digits of a line are spoiled on purpose.
enum class Check { kRight, kWrong, kLowerCase };

// STX, sender, separator, field 1, separator, check digits, ETX (no line end).
std::string FramedLine(const std::string& sender, const std::string& field1, Check check);

struct AlarmFields {
  int status = 1;
  std::string date;  // YYYY-MM-DD or YY-MM-DD; empty: today on the receiver
  std::string time;  // HH:MM:SS
  std::array<std::string, 6> conditions;
};

// "S" + status + date|time|c0|...|c5; a LF inside a condition travels as DLE.
std::string AlarmField1(const AlarmFields& alarm);

// Backslash escapes of the command line: \n \r \t \\ and \xHH.
std::string Unescape(std::string_view text);

// Bytes made visible: control and 8-bit bytes as <code>.
std::string Visible(std::string_view bytes);

}  // namespace orvsend
