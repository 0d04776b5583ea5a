#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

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
  std::size_t Size() const { return m_Bytes.size(); }
  // Empties the writer and keeps its memory for the next use.
  void Clear() { m_Bytes.clear(); }
  // Room for count bytes in all, so that the blocks of one file grow the
  // bytes without moving them.
  void Reserve(std::size_t count) { m_Bytes.reserve(count); }
  // Appends count zero bytes and returns where they begin: a block whose
  // size is known is written there field by field (see cByteSpan), without
  // a size check per field. The pointer lasts until the bytes next grow.
  char* Grow(std::size_t count) {
    const std::size_t at = m_Bytes.size();
    m_Bytes.resize(at + count);
    return m_Bytes.data() + at;
  }
  // Hands the bytes over and leaves the writer empty.
  std::string Take() {
    std::string bytes = std::move(m_Bytes);
    m_Bytes.clear();
    return bytes;
  }

 private:
  std::string m_Bytes;
};

// Writes fields into bytes already made room for (cByteWriter::Grow), the
// same bytes as cByteWriter's Put functions: a block's size is counted
// first, then its fields go in with no check per field. Zeros need no
// writing: the room starts as zeros and Skip passes over them.
class cByteSpan {
 public:
  explicit cByteSpan(char* at) : m_At(at) {}

  // The bytes a text takes: its count and its characters, cut as PutText
  // cuts them.
  static std::size_t TextSize(std::string_view text) {
    return 2 + (text.size() > kMaxTextLength ? kMaxTextLength : text.size());
  }

  void Int16(int16_t v) { Little(static_cast<uint16_t>(v)); }
  void Int32(int32_t v) { Little(static_cast<uint32_t>(v)); }
  void Double(double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    Little(bits);
  }
  void Text(std::string_view text) {
    if (text.size() > kMaxTextLength) text = text.substr(0, kMaxTextLength);
    Little(static_cast<uint16_t>(text.size()));
    if (!text.empty()) std::memcpy(m_At, text.data(), text.size());
    m_At += text.size();
  }
  void Skip(std::size_t count) { m_At += count; }
  const char* At() const { return m_At; }

 private:
  template <typename U>
  void Little(U v) {
    for (std::size_t i = 0; i < sizeof(U); ++i)
      m_At[i] = static_cast<char>(static_cast<unsigned char>(v >> (8 * i)));
    m_At += sizeof(U);
  }

  char* m_At;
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
