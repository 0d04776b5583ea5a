// Any text converted for the printer: exactly the six Swedish letters are
// replaced by their PC code page codes, every other byte is kept, and the
// length never changes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "signal/printing.h"

using namespace orv;

namespace {

unsigned char Expected(unsigned char c) {
  switch (c) {
    case 0xC4:
      return 142;  // Ä
    case 0xC5:
      return 143;  // Å
    case 0xD6:
      return 153;  // Ö
    case 0xE4:
      return 132;  // ä
    case 0xE5:
      return 134;  // å
    case 0xF6:
      return 148;  // ö
    default:
      return c;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string out = ConvertToPrinterCharset(text);
  if (out.size() != text.size()) std::abort();
  for (size_t i = 0; i < size; ++i) {
    if (static_cast<unsigned char>(out[i]) != Expected(data[i])) std::abort();
  }
  return 0;
}
