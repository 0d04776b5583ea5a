/*
 * Builds alarm lines and makes their bytes readable. For an alarm, AlarmField1 joins the fields
 * and FramedLine wraps the result with the sender, check digits and frame bytes; the line end is
 * left to the caller. Unescape and Visible serve the command line: one turns typed escapes into
 * bytes, the other prints bytes as text.
 */
#include "orvsend/sender_line.h"

#include <cctype>
#include <cstdio>

namespace orvsend {

std::string CheckDigits(std::string_view text) {
  unsigned sum = 0;
  // For "AB", 65 + 66 = 131, which gives "83".
  for (char c : text) sum = (sum + static_cast<unsigned char>(c)) % 256;
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", sum);
  return digits;
}

std::string FramedLine(const std::string& sender, const std::string& field1, Check check) {
  // The sum covers the sender, the first separator and field 1, but neither the STX nor the second
  // separator.
  std::string summed = sender + kSeparator + field1;
  std::string digits = CheckDigits(summed);
  if (check == Check::kWrong) {
    // One more byte of value 1 shifts the sum by one, so the digits are well formed but always
    // differ from the right ones.
    digits = CheckDigits(summed + '\x01');
  } else if (check == Check::kLowerCase) {
    for (char& c : digits) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return std::string(1, kSTX) + summed + kSeparator + digits + kETX;
}

std::string AlarmField1(const AlarmFields& alarm) {
  std::string field1 = "S" + std::to_string(alarm.status) + alarm.date + "|" + alarm.time;
  for (const std::string& condition : alarm.conditions) {
    field1 += "|";
    for (char c : condition) field1 += (c == '\n') ? kDLE : c;
  }
  return field1;
}

std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    switch (next) {
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case '\\':
        out += '\\';
        break;
      case 'x':
        // Both digits must be present; otherwise the \x is dropped and what follows is taken as
        // ordinary text.
        if (i + 2 < text.size()) {
          const std::string hex(text.substr(i + 1, 2));
          out += static_cast<char>(std::stoi(hex, nullptr, 16));
          i += 2;
        }
        break;
      default:
        out += '\\';
        out += next;
        break;
    }
  }
  return out;
}

std::string Visible(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b > 127) {
      out += "<" + std::to_string(b) + ">";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace orvsend
