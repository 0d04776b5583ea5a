// Any bytes as a settings file: a write changes exactly the line of its key
// (or adds it, or its section) and reads back; for one input in eight, the
// same write to the settings held in memory is followed by their index
// (indexing itself is fuzz_ini_reader's, on every input; here two indexes
// and a second write cost more than the rest of the run).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/inifile.h"
#include "fuzz_split.h"

using namespace orv;

namespace {

const std::string_view kWritten = "FuzzKey=written value";

// Whether after is before with one line replaced by, or one line inserted
// as, kWritten; or before with "[General]" and kWritten appended.
bool OnlyTheKeysLineChanged(std::string_view before, std::string_view after) {
  // A byte order mark stays in front of the first line.
  const std::string_view bom = "\xEF\xBB\xBF";
  if (before.substr(0, 3) == bom) {
    if (after.substr(0, 3) != bom) return false;
    before.remove_prefix(3);
    after.remove_prefix(3);
  }
  static std::vector<std::string_view> a, b;
  SplitLineViews(before, a);
  SplitLineViews(after, b);
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  if (b.size() == a.size()) {
    return i == a.size() ||
           (b[i] == kWritten && std::equal(a.begin() + i + 1, a.end(), b.begin() + i + 1));
  }
  if (b.size() == a.size() + 1)
    return b[i] == kWritten && std::equal(a.begin() + i, a.end(), b.begin() + i + 1);
  if (b.size() == a.size() + 2) return i == a.size() && b[i] == "[General]" && b[i + 1] == kWritten;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const std::string after = WriteIniStringToContent(content, "General", "FuzzKey", "written value");
  if (ReadIniStringFromContent(after, "general", "fuzzkey", "") != "written value") std::abort();
  if (!OnlyTheKeysLineChanged(content, after)) std::abort();

  if (size % 8 != 0) return 0;
  cIniFile ini = cIniFile::InMemory(std::string(content));
  ini.WriteIniString("General", "FuzzKey", "written value");
  // The index follows the write: the key and its section read as in the
  // text written above.
  if (ini.ReadIniString("General", "FuzzKey", "d") != "written value") std::abort();
  static std::string indexed, walked;
  const int32_t stored = ini.ReadIniSection("General", indexed, 4096);
  if (ReadIniSectionFromContent(after, "General", walked, 4096) != stored || indexed != walked)
    std::abort();
  return 0;
}
