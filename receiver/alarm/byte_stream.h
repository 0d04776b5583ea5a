#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Little-endian fields of the alarm files: 16/32-bit integers, 8-byte IEEE
// date-times, texts as a 2-byte count followed by single-byte characters.
namespace orv {

// The longest text a count holds for every reader of the family, which
// reads the count as a signed 16-bit number.
inline constexpr std::size_t kMaxTextLength = 32767;

class cByteWriter {
 public:
  void PutInt16(int16_t v);
  void PutInt32(int32_t v);
  void PutDouble(double v);
  // A text longer than a count can describe is cut to the longest that fits.
  void PutText(std::string_view text);
  void PutZeros(std::size_t count);
  // count empty texts (each a zero count), in one step.
  void PutEmptyTexts(std::size_t count) { PutZeros(2 * count); }
  const std::string& Bytes() const { return m_Bytes; }
  // Empties the writer and keeps its memory for the next use.
  void Clear() { m_Bytes.clear(); }

 private:
  std::string m_Bytes;
};

// Reads never run past the end: a field beyond it reads as zero or empty.
class cByteReader {
 public:
  // The reader only looks at the bytes: they must outlive it, so a
  // temporary string is refused at compile time.
  explicit cByteReader(std::string_view bytes) : m_Bytes(bytes) {}
  explicit cByteReader(std::string&&) = delete;
  int16_t GetInt16();
  int32_t GetInt32();
  double GetDouble();
  std::string GetText();
  // The same text without a copy: a view into the bytes the reader looks at.
  std::string_view GetTextView();
  // Passes over a text without reading it out.
  void SkipText() { GetTextView(); }
  void Skip(std::size_t count);
  bool AtEnd() const { return m_Pos >= m_Bytes.size(); }
  std::size_t Position() const { return m_Pos; }

 private:
  template <typename U>
  U GetLittleEndian();

  std::string_view m_Bytes;
  std::size_t m_Pos = 0;
};

}  // namespace orv
