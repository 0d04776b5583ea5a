// Any bytes as a catalogue: loading and every lookup never fail; a
// number's text is the one of the first line that names it ("*** Missing
// text (n)" when that is empty, "*** Invalid Text (n)" when none does). In
// memory, so that runs are not paced by file writes; the language list,
// which reads the folder, runs for one input in 64.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/catalogue.h"
#include "foundation/files.h"
#include "foundation/numbers.h"
#include "fuzz_support.h"

using namespace orv;

namespace {

std::string Expected(const std::vector<std::string>& lines, int32_t n) {
  for (const std::string& line : lines) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos || ToInt32(std::string_view(line).substr(0, eq)) != n) continue;
    if (eq + 1 == line.size()) return "*** Missing text (" + std::to_string(n) + ")";
    return line.substr(eq + 1);
  }
  return "*** Invalid Text (" + std::to_string(n) + ")";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  cTextCatalogue texts;
  texts.LoadContent(content);
  if (!texts.IsLoaded()) std::abort();
  const std::vector<std::string> lines = SplitLines(content);
  std::vector<int32_t> numbers = {0, 13, 141, 10000, 10040, -1, 2147483647};
  for (std::size_t i = 0; i < lines.size() && i < 4; ++i) {
    const std::size_t eq = lines[i].find('=');
    if (eq != std::string::npos) numbers.push_back(ToInt32(lines[i].substr(0, eq)));
  }
  for (int32_t n : numbers) {
    if (texts.GetText(n) != Expected(lines, n)) std::abort();
  }

  if (size % 64 != 0) return 0;
  const std::string folder = FuzzFolder();
  WriteFuzzFile(folder + "Orvane_Texts.044", content);
  cLocaleNames locale;
  locale.englishLanguage = "ENGLISH";
  const cLanguageList list = ListLanguages(folder, locale);
  if (list.choices.size() > 1 || list.preselected >= static_cast<int>(list.choices.size()))
    std::abort();
  return 0;
}
