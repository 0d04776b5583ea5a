// Any bytes as a settings file: reading keys and sections never fails, the
// indexed reads of settings held in memory find what a walk through the
// text finds, and a write changes exactly the line of its key (or adds it,
// or its section) and reads back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/files.h"
#include "foundation/inifile.h"
#include "foundation/settings.h"
#include "foundation/text.h"

using namespace orv;

namespace {

const std::string kWritten = "FuzzKey=written value";

// Whether after is before with one line replaced by, or one line inserted
// as, kWritten; or before with "[General]" and kWritten appended.
bool OnlyTheKeysLineChanged(std::string before, std::string after) {
  // A byte order mark stays in front of the first line.
  const std::string bom = "\xEF\xBB\xBF";
  if (before.rfind(bom, 0) == 0) {
    if (after.rfind(bom, 0) != 0) return false;
    before.erase(0, 3);
    after.erase(0, 3);
  }
  const std::vector<std::string> a = SplitLines(before);
  const std::vector<std::string> b = SplitLines(after);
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

// Up to n NUL-ended entries of a section read, as given.
std::vector<std::string> Entries(const std::string& buffer, std::size_t n) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at < buffer.size() && out.size() < n;) {
    const std::size_t nul = buffer.find('\0', at);
    out.push_back(buffer.substr(at, nul - at));
    at = nul + 1;
  }
  return out;
}

// The section read of the indexed settings and of the text agree, and the
// stored count is the buffer's length.
void SameSection(const cIniFile& ini, const std::string& content, const std::string& section,
                 std::string& buffer) {
  std::string indexed;
  const int32_t stored = ReadIniSectionFromContent(content, section, buffer, 4096);
  if (stored < 0 || stored >= 4096 || static_cast<std::size_t>(stored) != buffer.size())
    std::abort();
  if (ini.ReadIniSection(section, indexed, 4096) != stored || indexed != buffer) std::abort();
}

void SameValue(const cIniFile& ini, const std::string& content, const std::string& section,
               const std::string& key) {
  const std::string value = ReadIniStringFromContent(content, section, key, "d");
  if (value.size() > 2047 || ini.ReadIniString(section, key, "d") != value) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  cIniFile ini = cIniFile::InMemory(content);

  // The names and keys the text holds (some of them), and some it may not.
  std::string buffer;
  SameSection(ini, content, "", buffer);
  std::vector<std::string> sections = Entries(buffer, 2);
  sections.push_back("General");
  for (const std::string& section : sections) {
    SameSection(ini, content, section, buffer);
    std::vector<std::string> keys = Entries(buffer, 2);
    for (std::string& key : keys) key = Trim(key.substr(0, key.find('=')));
    keys.push_back("Language");
    for (const std::string& key : keys) SameValue(ini, content, section, key);
  }

  const std::string after = WriteIniStringToContent(content, "General", "FuzzKey", "written value");
  if (ReadIniStringFromContent(after, "general", "fuzzkey", "") != "written value") std::abort();
  if (!OnlyTheKeysLineChanged(content, after)) std::abort();

  // Every setting's conversion; a write in memory gives the same text as
  // the write above, and the index follows it.
  ReadReceiverSettings(ini);
  ReadPopupFormSettings(ini);
  ini.WriteIniString("General", "FuzzKey", "written value");
  SameValue(ini, after, "General", "FuzzKey");
  SameSection(ini, after, "General", buffer);
  return 0;
}
