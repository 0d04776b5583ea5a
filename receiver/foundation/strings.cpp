/*
 * Cuts one field out of a delimited line, and rewrites a text in place; both work on plain bytes.
 */
#include "foundation/strings.h"

namespace orv {

std::string GetField(const std::string& text, int16_t n, const std::string& delimiter) {
  std::string delim = delimiter;
  if (delim.empty()) {
    if (text.find('\t') != std::string::npos)
      delim = "\t";
    else if (text.find(';') != std::string::npos)
      delim = ";";
  }
  // Without any delimiter no field can be told apart: every field is empty.
  if (delim.empty() || n < 0) return std::string();

  // For "a;b;c" and n = 1 the loop steps once: start becomes 2, pos 3, and the result is "b".
  std::size_t start = 0;
  std::size_t pos = text.find(delim);
  int remaining = n;
  while (remaining > 0 && pos != std::string::npos) {
    start = pos + delim.size();
    pos = text.find(delim, start);
    --remaining;
  }
  // The delimiters ran out before field n was reached.
  if (remaining != 0) return std::string();
  if (pos == std::string::npos) pos = text.size();
  return text.substr(start, pos - start);
}

void ReplaceAll(std::string& text, const std::string& search, const std::string& replacement) {
  // An empty search text is found at every position, so the loop below would never end.
  if (search.empty()) return;
  std::size_t pos = text.find(search);
  while (pos != std::string::npos) {
    text.replace(pos, search.size(), replacement);
    pos = text.find(search, pos + replacement.size());
  }
}

}  // namespace orv
