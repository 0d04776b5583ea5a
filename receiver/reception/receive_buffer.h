#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orv {

// The bytes received on one connection that no LF has ended yet. A line may
// arrive in pieces; only a LF ends it, CRs are dropped wherever they are.
//
// A line is capped at kMaxLineLength bytes (unless the buffer is made with
// another cap): a peer that keeps sending without
// a LF would otherwise make the buffer grow without bound. The cap lies above
// the longest legal alarm line (six conditions of up to 32,767 bytes each,
// about 200 KB). Once a line (ended or not) passes the cap, NextLine reports
// an overflow and the buffer is emptied; the caller closes the connection.
class cReceiveBuffer {
 public:
  static constexpr std::size_t kMaxLineLength = 256 * 1024;

  enum class Result { kLine, kNoLine, kOverflow };

  cReceiveBuffer() = default;
  // A buffer with another cap, so that a check can reach it with little data.
  explicit cReceiveBuffer(std::size_t maxLineLength) : m_MaxLineLength(maxLineLength) {}
  std::size_t MaxLineLength() const { return m_MaxLineLength; }

  // Appends what arrived, without its CRs.
  void Append(std::string_view bytes);

  // Takes the next complete line (without its LF) out of the buffer.
  Result NextLine(std::string& line);

  void Clear();
  bool Empty() const { return m_Pos >= m_Bytes.size(); }
  // True when a complete line (or one past the cap) waits to be taken.
  bool HasLine() const;
  // Bytes waiting for their LF.
  std::size_t Pending() const { return m_Bytes.size() - m_Pos; }

 private:
  std::size_t m_MaxLineLength = kMaxLineLength;
  std::string m_Bytes;
  std::size_t m_Pos = 0;  // start of the first line not yet taken
  // Up to here the bytes after m_Pos hold no LF: a long line that arrives
  // in many small pieces is searched once, not once per piece.
  std::size_t m_Scanned = 0;
};

}  // namespace orv
