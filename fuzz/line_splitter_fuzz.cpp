// Any bytes arriving in any pieces: lines come out without LF or CR, in
// order, and together give back what arrived (less its CRs); what waits
// for its LF never grows beyond the line cap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "reception/receive_buffer.h"

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte sets the size of the pieces; a large multiple makes
  // long lines cheap to reach.
  const size_t piece = 1 + data[0] % 64;
  const size_t repeat = 1 + (data[0] >> 6) * 700;  // up to 2,101 copies
  std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string arrived;
  for (size_t i = 0; i < repeat; ++i) arrived += input;

  cReceiveBuffer buffer;
  std::string joined;
  std::string line;
  bool overflow = false;
  for (size_t at = 0; at < arrived.size() && !overflow; at += piece) {
    buffer.Append(std::string_view(arrived).substr(at, piece));
    for (;;) {
      const cReceiveBuffer::Result r = buffer.NextLine(line);
      if (r == cReceiveBuffer::Result::kNoLine) break;
      if (r == cReceiveBuffer::Result::kOverflow) {
        overflow = true;
        if (!buffer.Empty()) std::abort();
        break;
      }
      if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos)
        std::abort();
      if (line.size() > cReceiveBuffer::kMaxLineLength) std::abort();
      joined += line;
      joined += '\n';
    }
    if (buffer.Pending() > cReceiveBuffer::kMaxLineLength + piece) std::abort();
  }
  if (overflow) return 0;
  std::string expected;
  for (char c : arrived) {
    if (c != '\r') expected += c;
  }
  // What is not yet ended by a LF is still waiting.
  if (expected.compare(0, joined.size(), joined) != 0) std::abort();
  if (expected.size() - joined.size() != buffer.Pending()) std::abort();
  return 0;
}
