#include "reception/receive_buffer.h"

#include <algorithm>

namespace orv {

void cReceiveBuffer::Append(std::string_view bytes) {
  // Lines already taken are dropped here rather than at every NextLine, so
  // that a burst of many lines costs linear time.
  if (m_Pos > 0) {
    m_Bytes.erase(0, m_Pos);
    m_Scanned = m_Scanned > m_Pos ? m_Scanned - m_Pos : 0;
    m_Pos = 0;
  }
  m_Bytes.reserve(m_Bytes.size() + bytes.size());
  // CRs are dropped; the runs between them are copied whole.
  while (!bytes.empty()) {
    const std::size_t cr = bytes.find('\r');
    m_Bytes.append(bytes.substr(0, cr));
    if (cr == std::string_view::npos) break;
    bytes.remove_prefix(cr + 1);
  }
}

cReceiveBuffer::Result cReceiveBuffer::NextLine(std::string& line) {
  const std::size_t lf = m_Bytes.find('\n', std::max(m_Pos, m_Scanned));
  const std::size_t end = lf == std::string::npos ? m_Bytes.size() : lf;
  if (end - m_Pos > m_MaxLineLength) {
    Clear();
    return Result::kOverflow;
  }
  if (lf == std::string::npos) {
    m_Scanned = m_Bytes.size();
    if (m_Pos == m_Bytes.size()) Clear();
    return Result::kNoLine;
  }
  line.assign(m_Bytes, m_Pos, lf - m_Pos);
  m_Pos = lf + 1;
  m_Scanned = m_Pos;
  return Result::kLine;
}

bool cReceiveBuffer::HasLine() const {
  const std::size_t lf = m_Bytes.find('\n', std::max(m_Pos, m_Scanned));
  const std::size_t end = lf == std::string::npos ? m_Bytes.size() : lf;
  return lf != std::string::npos || end - m_Pos > m_MaxLineLength;
}

void cReceiveBuffer::Clear() {
  m_Bytes.clear();
  m_Pos = 0;
  m_Scanned = 0;
}

}  // namespace orv
