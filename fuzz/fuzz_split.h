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
  parts.reserve(n);  // one allocation, not one per doubling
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

// The lines of text, split at CR LF, LF or CR, as views into it; a last
// line without its end counts, a line end at the very end adds no empty
// line. Into lines, so that a harness can keep the vector from run to run.
inline void SplitLineViews(std::string_view text, std::vector<std::string_view>& lines) {
  lines.clear();
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    lines.push_back(text.substr(start, i - start));
    i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
    start = i;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
}
