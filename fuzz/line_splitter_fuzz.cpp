// Any bytes arriving in any pieces: lines come out without LF or CR, in
// order, and together give back what arrived (less its CRs); what waits
// for its LF never grows beyond the line cap. The cap is one of a few small
// ones (or the real one), so that short inputs reach it: copying an input
// thousands of times to pass the real cap made each run cost milliseconds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "reception/receive_buffer.h"

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte sets the size of the pieces and the cap.
  const size_t piece = 1 + data[0] % 64;
  static constexpr size_t kCaps[] = {4, 32, 256, cReceiveBuffer::kMaxLineLength};
  const size_t cap = kCaps[data[0] >> 6];
  const std::string_view arrived(reinterpret_cast<const char*>(data + 1), size - 1);

  cReceiveBuffer buffer(cap);
  // Kept from run to run: no allocation of the harness's own per run.
  static std::string joined, line, expected;
  joined.clear();
  bool overflow = false;
  for (size_t at = 0; at < arrived.size() && !overflow; at += piece) {
    buffer.Append(arrived.substr(at, piece));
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
      if (line.size() > cap) std::abort();
      joined += line;
      joined += '\n';
    }
    if (buffer.Pending() > cap + piece) std::abort();
  }
  expected.clear();
  for (char c : arrived) {
    if (c != '\r') expected += c;
  }
  if (expected.compare(0, joined.size(), joined) != 0) std::abort();
  if (overflow) {
    // Only a line longer than the cap overflows.
    const size_t lf = expected.find('\n', joined.size());
    if ((lf == std::string::npos ? expected.size() : lf) - joined.size() <= cap) std::abort();
    return 0;
  }
  // What is not yet ended by a LF is still waiting.
  if (expected.size() - joined.size() != buffer.Pending()) std::abort();
  return 0;
}
