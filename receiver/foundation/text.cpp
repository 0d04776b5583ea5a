/*
 * Converts between Windows-1252 and UTF-8 and does the letter-case work for one-byte characters.
 * Both directions of the conversion share one table for the bytes 0x80 to 0x9F, read forwards by
 * index and backwards by a search; other bytes equal their code point. The case rules are
 * evaluated at compile time into tables, and the case functions then only look bytes up. Case
 * mapping replaces one byte by one byte, so a text keeps its length.
 */
#include "foundation/text.h"

#include <array>
#include <cstdint>

namespace orv {

namespace {

// Unicode code points of the bytes 0x80..0x9F. The five bytes the code page
// leaves undefined keep their own value (a C1 control) so that every byte
// survives a round trip through UTF-8.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t CodePointOf(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) return kHighControls[b - 0x80];
  return b;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // The euro sign, 0x20AC, takes this branch and becomes E2 82 AC.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The byte that holds cp, or -1 when the code page has none.
int ByteOf(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == cp) return static_cast<int>(0x80 + i);
  }
  // Reached for U+0080 too: byte 0x80 stands for the euro sign, so that control has no byte of its
  // own.
  return -1;
}

// The letter-case rules of Windows-1252, looked up in tables built from
// them once: case-insensitive matching runs over every settings name and
// filter text, a byte at a time.
constexpr unsigned char UpperRule(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
  // 0xF7 is the division sign; subtracting 0x20 would turn it into the multiplication sign 0xD7.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
  switch (c) {
    case 0x9A:
      return 0x8A;  // s caron
    case 0x9C:
      return 0x8C;  // oe
    case 0x9E:
      return 0x8E;  // z caron
    case 0xFF:
      return 0x9F;  // y diaeresis
    default:
      return c;
  }
}

// The inverse of UpperRule for every letter that has both cases. The sharp s, 0xDF, has no
// one-byte capital and lies outside both ranges, so it stays as it is.
constexpr unsigned char LowerRule(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 0x20);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);
  switch (c) {
    case 0x8A:
      return 0x9A;
    case 0x8C:
      return 0x9C;
    case 0x8E:
      return 0x9E;
    case 0x9F:
      return 0xFF;
    default:
      return c;
  }
}

struct CaseTables {
  unsigned char upper[256];
  unsigned char lower[256];
};

constexpr CaseTables MakeCaseTables() {
  CaseTables tables{};
  for (int c = 0; c < 256; ++c) {
    tables.upper[c] = UpperRule(static_cast<unsigned char>(c));
    tables.lower[c] = LowerRule(static_cast<unsigned char>(c));
  }
  return tables;
}

constexpr CaseTables kCase = MakeCaseTables();

unsigned char Lower(unsigned char c) { return kCase.lower[c]; }

}  // namespace

std::string ToUtf8(std::string_view cp1252) {
  std::string out;
  // Only a first guess: a byte can need up to three bytes in UTF-8, and the string grows when
  // required.
  out.reserve(cp1252.size() + cp1252.size() / 4);
  for (char c : cp1252) AppendUtf8(out, CodePointOf(static_cast<unsigned char>(c)));
  return out;
}

std::string FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  const std::size_t n = utf8.size();
  while (i < n) {
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    // A len still 0 after the tests below marks a byte that cannot start a sequence, such as a
    // lone continuation byte.
    std::size_t len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
      out += static_cast<char>(b0);
      ++i;
      continue;
    } else if ((b0 & 0xE0) == 0xC0) {
      len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      len = 4, cp = b0 & 0x07, min = 0x10000;
    }
    // The length test comes first so that the loop never reads past the end of a truncated
    // sequence.
    bool ok = len != 0 && i + len <= n;
    for (std::size_t k = 1; ok && k < len; ++k) {
      const auto b = static_cast<unsigned char>(utf8[i + k]);
      if ((b & 0xC0) != 0x80)
        ok = false;
      else
        cp = (cp << 6) | (b & 0x3F);
    }
    if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      out += '?';
      ++i;
      continue;
    }
    const int byte = ByteOf(cp);
    // A well-formed character without a byte costs one "?" whatever its length, since i then skips
    // the whole sequence.
    out += byte < 0 ? '?' : static_cast<char>(byte);
    i += len;
  }
  return out;
}

// The extern declaration in text.h gives this constant external linkage, which a constexpr object
// would otherwise lack. It is filled at compile time, so UpperChar works even during the start-up
// of other static objects.
constexpr std::array<unsigned char, 256> kUpperCaseOf = [] {
  std::array<unsigned char, 256> upper{};
  for (std::size_t c = 0; c < upper.size(); ++c) upper[c] = kCase.upper[c];
  return upper;
}();

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperChar(c);
  return out;
}

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(Lower(static_cast<unsigned char>(c)));
  return out;
}

std::string Trim(std::string_view text) { return std::string(TrimmedView(text)); }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Case mapping never changes the length, so texts of different sizes cannot be equal.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  }
  return true;
}

// Only the haystack is converted here; a lower-case letter in upperNeedle would never match.
bool ContainsNoCase(std::string_view haystack, std::string_view upperNeedle) {
  if (upperNeedle.empty()) return true;
  // Must precede the subtraction, which is unsigned and would wrap to a huge value for a longer
  // needle. With "Fire" and "IR", last is 2 and the match is found at start 1.
  if (upperNeedle.size() > haystack.size()) return false;
  const std::size_t last = haystack.size() - upperNeedle.size();
  for (std::size_t start = 0; start <= last; ++start) {
    std::size_t k = 0;
    while (k < upperNeedle.size() && UpperChar(haystack[start + k]) == upperNeedle[k]) ++k;
    if (k == upperNeedle.size()) return true;
  }
  return false;
}

}  // namespace orv
