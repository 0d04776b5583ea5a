// Any pattern against any name: the matcher agrees with a plain dynamic
// programme over the two, ignores letter case, and every text matches
// itself and "*".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/files.h"
#include "foundation/text.h"
#include "fuzz_split.h"

using namespace orv;

namespace {

bool Reference(const std::string& p, const std::string& n) {
  // at[j]: whether the first i pattern characters match the first j name
  // characters, row by row; the rows are kept from run to run.
  static std::vector<char> at, next;
  at.assign(n.size() + 1, 0);
  next.resize(n.size() + 1);
  at[0] = 1;
  for (char c : p) {
    if (c == '*') {
      bool any = false;
      for (size_t j = 0; j <= n.size(); ++j) {
        any = any || at[j];
        next[j] = any;
      }
    } else {
      next[0] = 0;
      for (size_t j = 1; j <= n.size(); ++j)
        next[j] = at[j - 1] && (c == '?' || UpperChar(c) == UpperChar(n[j - 1]));
    }
    at.swap(next);
  }
  return at[n.size()] != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> parts = SplitInput(data, size, 2);
  const std::string& pattern = parts[0];
  const std::string& name = parts[1];
  const bool match = WildcardMatch(pattern, name);
  if (pattern.size() <= 256 && name.size() <= 256 && match != Reference(pattern, name))
    std::abort();
  if (WildcardMatch(pattern, UpperCase(name)) != match) std::abort();
  if (!WildcardMatch(name, name) || !WildcardMatch("*", name)) std::abort();
  return 0;
}
