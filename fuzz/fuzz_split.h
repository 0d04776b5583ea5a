#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Cuts a fuzzer's input into at most n parts at NUL bytes (the last part
// keeps any further NULs), so that one input can feed several arguments.
inline std::vector<std::string> SplitInput(const uint8_t* data, size_t size, size_t n) {
  std::vector<std::string> parts;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (parts.size() + 1 < n) {
    const size_t nul = rest.find('\0');
    if (nul == std::string_view::npos) break;
    parts.emplace_back(rest.substr(0, nul));
    rest.remove_prefix(nul + 1);
  }
  parts.emplace_back(rest);
  parts.resize(n);
  return parts;
}
