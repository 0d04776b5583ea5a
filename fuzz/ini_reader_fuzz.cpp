// Any bytes as a settings file: reading keys and sections never fails, and a
// write changes exactly the line of its key (or adds it, or its section)
// and reads back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/files.h"
#include "foundation/inifile.h"
#include "foundation/settings.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  for (const char* key : {"Language", "Columns", "MaxEvents", "Object", "Port", "X_Step"}) {
    for (const char* section : {"General", "TCPIP", "PopupForm"}) {
      if (ReadIniStringFromContent(content, section, key, "d").size() > 2047) std::abort();
    }
  }
  std::string buffer;
  for (const char* section : {"", "General", "Senders", "CategorySpecificSetting_Fire"}) {
    const int32_t stored = ReadIniSectionFromContent(content, section, buffer, 4096);
    if (stored < 0 || stored >= 4096 || static_cast<std::size_t>(stored) != buffer.size())
      std::abort();
  }
  const std::string after = WriteIniStringToContent(content, "General", "FuzzKey", "written value");
  if (ReadIniStringFromContent(after, "general", "fuzzkey", "") != "written value") std::abort();
  if (!OnlyTheKeysLineChanged(content, after)) std::abort();

  // Every setting's conversion, on the same text held in memory; a write
  // there reads back as through the file.
  cIniFile ini = cIniFile::InMemory(content);
  ReadReceiverSettings(ini);
  ReadPopupFormSettings(ini);
  ini.WriteIniString("General", "FuzzKey", "written value");
  if (ini.ReadIniString("General", "FuzzKey", "") != "written value") std::abort();
  return 0;
}
