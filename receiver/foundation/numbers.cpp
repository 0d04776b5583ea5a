#include "foundation/numbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace orv {

namespace {

// What each byte is to a number, from one table: a number is read from
// every line of a catalogue and from many settings, and one look-up per
// byte costs less than a row of comparisons.
enum : unsigned char { kDigit = 1, kNumberBlank = 2, kContinues = 4 };
constexpr std::array<unsigned char, 256> kNumberClass = [] {
  std::array<unsigned char, 256> table{};
  for (int c = '0'; c <= '9'; ++c) table[static_cast<std::size_t>(c)] = kDigit | kContinues;
  // Blanks inside a number are passed over, as "1 000" reads as 1000.
  for (char c : {' ', '\t', '\n', '\r'})
    table[static_cast<unsigned char>(c)] = kNumberBlank | kContinues;
  // The decimal point and an exponent go on with a number read so far.
  for (char c : {'.', 'e', 'E', 'd', 'D'}) table[static_cast<unsigned char>(c)] = kContinues;
  return table;
}();

bool Is(char c, unsigned char what) {
  return (kNumberClass[static_cast<unsigned char>(c)] & what) != 0;
}
bool IsNumberBlank(char c) { return Is(c, kNumberBlank); }
bool IsDigit(char c) { return Is(c, kDigit); }
// Whether c can go on with a number read so far: a digit, a blank, the
// decimal point or an exponent.
bool ContinuesNumber(char c) { return Is(c, kContinues); }

// Most texts read as numbers are plain whole numbers ("1", "1000", "-7",
// " 5" after a "=", "5 " before a comment), often followed by nothing:
// their value, with no copy of the digits made, or false when the text
// needs the full reading. Up to 18 digits fit into 64 bits exactly, and
// their conversion to double rounds as the full reading's does.
bool PlainWholeNumber(std::string_view text, double& value) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  // Leading blanks are passed over, as the full reading does.
  while (i < n && IsNumberBlank(text[i])) ++i;
  const bool negative = i < n && text[i] == '-';
  if (i < n && (text[i] == '-' || text[i] == '+')) ++i;
  const std::size_t from = i;
  std::uint64_t whole = 0;
  while (i < n && i - from < 18 && IsDigit(text[i]))
    whole = whole * 10 + static_cast<std::uint64_t>(text[i++] - '0');
  if (i == from) return false;
  // Blanks after the digits end the number unless more of it follows.
  while (i < n && IsNumberBlank(text[i])) ++i;
  if (i < n && ContinuesNumber(text[i])) return false;
  value = negative ? -static_cast<double>(whole) : static_cast<double>(whole);
  return true;
}

template <typename T>
T Clamped(double value) {
  if (std::isnan(value)) return 0;
  constexpr double lo = std::numeric_limits<T>::min();
  constexpr double hi = std::numeric_limits<T>::max();
  if (value <= lo) return std::numeric_limits<T>::min();
  if (value >= hi) return std::numeric_limits<T>::max();
  return static_cast<T>(value);
}

// The characters of a number as they are collected: on the stack while
// they are few, as nearly all are (a number is read from every line of a
// catalogue and every numeric setting), in a string beyond.
class NumberText {
 public:
  NumberText& operator+=(char c) {
    if (m_Size < sizeof m_Small) {
      m_Small[m_Size] = c;
    } else {
      if (m_Size == sizeof m_Small) m_Large.assign(m_Small, sizeof m_Small);
      m_Large += c;
    }
    ++m_Size;
    return *this;
  }
  NumberText& operator+=(std::string_view text) {
    for (const char c : text) *this += c;
    return *this;
  }
  const char* data() const { return m_Size <= sizeof m_Small ? m_Small : m_Large.data(); }
  std::size_t size() const { return m_Size; }
  char operator[](std::size_t i) const { return data()[i]; }

 private:
  char m_Small[64];
  std::size_t m_Size = 0;
  std::string m_Large;
};

}  // namespace

double LeadingNumber(std::string_view text) {
  if (double plain = 0.0; PlainWholeNumber(text, plain)) return plain;
  // Collect sign, digits, decimal point and exponent, dropping blanks, and
  // stop at the first character that cannot continue the number.
  NumberText number;
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto skipBlanks = [&] {
    while (i < n && IsNumberBlank(text[i])) ++i;
  };
  skipBlanks();
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    number += text[i++];
    skipBlanks();
  }
  bool digits = false;
  while (i < n && IsDigit(text[i])) {
    number += text[i++];
    digits = true;
    skipBlanks();
  }
  if (i < n && text[i] == '.') {
    number += text[i++];
    skipBlanks();
    while (i < n && IsDigit(text[i])) {
      number += text[i++];
      digits = true;
      skipBlanks();
    }
  }
  if (!digits) return 0.0;
  bool exponentNegative = false;
  if (i < n && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    std::string exponent = "e";
    std::size_t j = i + 1;
    while (j < n && IsNumberBlank(text[j])) ++j;
    if (j < n && (text[j] == '+' || text[j] == '-')) {
      if (text[j] == '-') exponent += '-';
      ++j;
    }
    while (j < n && IsNumberBlank(text[j])) ++j;
    bool expDigits = false;
    while (j < n && IsDigit(text[j])) {
      // Longer exponents only overflow; keep the text short for strtod.
      if (exponent.size() < 8) exponent += text[j];
      ++j;
      expDigits = true;
      while (j < n && IsNumberBlank(text[j])) ++j;
    }
    if (expDigits) {
      number += exponent;
      exponentNegative = exponent.size() > 1 && exponent[1] == '-';
    }
  }
  // from_chars, unlike strtod, never looks at the process's locale: the
  // decimal point stays "." whatever LC_NUMERIC the GUI has set.
  const bool negative = number[0] == '-';
  const std::size_t first = (number[0] == '-' || number[0] == '+') ? 1 : 0;
  double value = 0.0;
  const auto result = std::from_chars(number.data() + first, number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Too small becomes 0, too large the largest double.
    const bool tiny = exponentNegative;
    value = tiny ? 0.0 : std::numeric_limits<double>::max();
  } else if (result.ec != std::errc()) {
    value = 0.0;
  }
  return negative ? -value : value;
}

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  return std::nearbyint(value);  // the default rounding mode is to nearest, ties to even
}

int32_t ToInt32(std::string_view text) {
  return Clamped<int32_t>(RoundHalfEven(LeadingNumber(text)));
}

int16_t ToInt16(std::string_view text) {
  return Clamped<int16_t>(RoundHalfEven(LeadingNumber(text)));
}

bool IsSwitchOn(std::string_view text) { return LeadingNumber(text) == 1.0; }

}  // namespace orv
