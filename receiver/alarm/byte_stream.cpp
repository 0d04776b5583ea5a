/*
 * Turns numbers and texts into the little-endian bytes of the alarm files and back. The writer
 * appends to a growing string, while the reader moves a position through a view of the bytes. Once
 * a read runs short, the position stands at the end, so the fields after it come out as zero or
 * empty.
 */
#include "alarm/byte_stream.h"

#include <cstring>

namespace orv {

namespace {

template <typename U>
void PutLittleEndian(std::string& out, U v) {
  char bytes[sizeof(U)];
  for (std::size_t i = 0; i < sizeof(U); ++i) {
    // Lowest byte first, by shifting, whatever the machine's own byte order: 0x1234 goes out as 34
    // 12.
    bytes[i] = static_cast<char>(static_cast<unsigned char>(v >> (8 * i)));
  }
  out.append(bytes, sizeof(U));
}

}  // namespace

void cByteWriter::PutInt16(int16_t v) { PutLittleEndian(m_Bytes, static_cast<uint16_t>(v)); }

void cByteWriter::PutInt32(int32_t v) { PutLittleEndian(m_Bytes, static_cast<uint32_t>(v)); }

void cByteWriter::PutDouble(double v) {
  uint64_t bits = 0;
  // Copies the bit pattern; a cast would turn the value into a whole number and lose the time of
  // day.
  std::memcpy(&bits, &v, sizeof bits);
  PutLittleEndian(m_Bytes, bits);
}

void cByteWriter::PutText(std::string_view text) {
  // Cut rather than let the count wrap: a wrapped count would make every
  // field after this one unreadable.
  if (text.size() > kMaxTextLength) text = text.substr(0, kMaxTextLength);
  PutLittleEndian(m_Bytes, static_cast<uint16_t>(text.size()));
  m_Bytes.append(text);
}

void cByteWriter::PutZeros(std::size_t count) { m_Bytes.append(count, '\0'); }

template <typename U>
U cByteReader::GetLittleEndian() {
  // A field that is only partly there is given up whole: with 3 bytes left, a 32-bit read returns
  // 0 and uses them up.
  if (m_Bytes.size() - m_Pos < sizeof(U) || m_Pos > m_Bytes.size()) {
    m_Pos = m_Bytes.size();
    return 0;
  }
  U v = 0;
  for (std::size_t i = 0; i < sizeof(U); ++i) {
    v = static_cast<U>(v |
                       (static_cast<U>(static_cast<unsigned char>(m_Bytes[m_Pos + i])) << (8 * i)));
  }
  m_Pos += sizeof(U);
  return v;
}

int16_t cByteReader::GetInt16() { return static_cast<int16_t>(GetLittleEndian<uint16_t>()); }

int32_t cByteReader::GetInt32() { return static_cast<int32_t>(GetLittleEndian<uint32_t>()); }

double cByteReader::GetDouble() {
  const uint64_t bits = GetLittleEndian<uint64_t>();
  double v = 0.0;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

std::string cByteReader::GetText() { return std::string(GetTextView()); }

std::string_view cByteReader::GetTextView() {
  const std::size_t count = GetLittleEndian<uint16_t>();
  // A count that runs past the end is damage: the text reads as empty and
  // every later field as zero or empty.
  if (count > m_Bytes.size() - m_Pos) {
    m_Pos = m_Bytes.size();
    return {};
  }
  const std::string_view text = m_Bytes.substr(m_Pos, count);
  m_Pos += count;
  return text;
}

void cByteReader::Skip(std::size_t count) {
  // Compared with what is left rather than added first, so that a huge count cannot wrap the
  // position.
  m_Pos = count > m_Bytes.size() - m_Pos ? m_Bytes.size() : m_Pos + count;
}

}  // namespace orv
