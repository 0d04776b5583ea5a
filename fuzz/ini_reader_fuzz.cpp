// Any bytes as a settings file: reading keys and sections never fails, and
// the indexed reads of settings held in memory find what a walk through the
// text finds. Each run compares one section ("General" or, for inputs of
// even length, one the input picks from the section listing, then also
// compared) and one of its keys ("Language" or one the input picks): over
// many runs every section and key is compared, without a walk through the
// text per key in every run. Every setting's conversion takes any text (one
// input in eight runs them all). Writes are fuzz_ini_write's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/inifile.h"
#include "foundation/settings.h"
#include "foundation/text.h"

using namespace orv;

namespace {

// The n-th (modulo their count) NUL-ended entry of a section read, if any.
std::string Picked(const std::string& buffer, std::size_t n) {
  std::size_t count = 0;
  for (char c : buffer) count += c == '\0';
  if (count == 0) return std::string();
  std::size_t at = 0;
  for (n %= count; n > 0; --n) at = buffer.find('\0', at) + 1;
  return buffer.substr(at, buffer.find('\0', at) - at);
}

// The section read of the indexed settings and of the text agree, and the
// stored count is the buffer's length.
void SameSection(const cIniFile& ini, const std::string& content, const std::string& section,
                 std::string& buffer, std::string& indexed) {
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
  static std::string content, buffer, indexed;
  content.assign(reinterpret_cast<const char*>(data), size);
  const cIniFile ini = cIniFile::InMemory(content);

  std::string section = "General";
  if (size % 2 == 0) {
    SameSection(ini, content, "", buffer, indexed);
    section = Picked(buffer, size / 2);
  }
  SameSection(ini, content, section, buffer, indexed);
  std::string key = "Language";
  if (size % 3 != 0) {
    key = Picked(buffer, size / 6);
    key = Trim(key.substr(0, key.find('=')));
  }
  SameValue(ini, content, section, key);

  // Every setting's conversion, for one input in eight: 60 lookups and
  // conversions cost more than the reads checked above, and each is a
  // lookup in the same index, checked above over many runs.
  if (size % 8 == 1) {
    // At least one popup is ever shown; the category list is given
    // between commas for a whole-name search.
    const cReceiverSettings s = ReadReceiverSettings(ini);
    const std::string& only = s.ViewOnlyPopupFormForCategory;
    if (s.MaxOpenPopupForms < 1 || (!only.empty() && (only.front() != ',' || only.back() != ',')))
      std::abort();
    if (s.Language.size() > 2047 || s.PrinterFormat.size() > 2047) std::abort();
    const cPopupFormSettings p = ReadPopupFormSettings(ini);
    if (p.FontName != Trim(p.FontName)) std::abort();
  }
  return 0;
}
