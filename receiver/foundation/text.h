#pragma once

#include <array>
#include <string>
#include <string_view>

// Every text inside the receiver is a std::string of Windows-1252 bytes: one
// byte is one character, as on the wire, in alarm files, logs and settings.
// Unicode appears only at the edge of the screen and the clipboard.
namespace orv {

// Windows-1252 to UTF-8. The five undefined bytes (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) map to the C1 controls of the same value so that every byte survives
// a round trip.
std::string ToUtf8(std::string_view cp1252);

// UTF-8 to Windows-1252. A character the code page cannot hold becomes "?";
// malformed UTF-8 sequences become "?" one byte at a time.
std::string FromUtf8(std::string_view utf8);

// Upper and lower case of Windows-1252 letters (ASCII and the Latin-1 and
// 0x8A-0x9F letters), as the platform's ANSI case mapping does.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);

// The upper case of each byte, as UpperCase maps it; inline, as names are
// matched a byte at a time.
extern const std::array<unsigned char, 256> kUpperCaseOf;
inline char UpperChar(char c) {
  return static_cast<char>(kUpperCaseOf[static_cast<unsigned char>(c)]);
}

// Blanks (spaces and tabs) removed at both ends.
std::string Trim(std::string_view text);
// The same as a view into text, without a copy (settings lines are trimmed
// by the thousand).
inline std::string_view TrimmedView(std::string_view text) {
  std::size_t b = 0;
  std::size_t e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  return text.substr(b, e - b);
}

// Case-insensitive comparison in the sense of UpperCase.
bool EqualsNoCase(std::string_view a, std::string_view b);

// Whether upperNeedle (given already in upper case) occurs in haystack
// without regard to case, in the sense of UpperCase.
bool ContainsNoCase(std::string_view haystack, std::string_view upperNeedle);

}  // namespace orv
