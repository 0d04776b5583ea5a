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

// A line with "=": the number before it and the text after it.
struct NumberedLine {
  int32_t number;
  std::string text;
};

// Each line's number is read once, not once per looked-up number.
std::vector<NumberedLine> NumberedLines(const std::vector<std::string>& lines) {
  std::vector<NumberedLine> out;
  for (const std::string& line : lines) {
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos)
      out.push_back({ToInt32(std::string_view(line).substr(0, eq)), line.substr(eq + 1)});
  }
  return out;
}

std::string Expected(const std::vector<NumberedLine>& lines, int32_t n) {
  for (const NumberedLine& line : lines) {
    if (line.number != n) continue;
    if (line.text.empty()) return "*** Missing text (" + std::to_string(n) + ")";
    return line.text;
  }
  return "*** Invalid Text (" + std::to_string(n) + ")";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  cTextCatalogue texts;
  texts.LoadContent(content);
  if (!texts.IsLoaded()) std::abort();
  const std::vector<NumberedLine> lines = NumberedLines(SplitLines(content));
  std::vector<int32_t> numbers = {0, 13, 141, 10000, 10040, -1, 2147483647};
  for (std::size_t i = 0; i < lines.size() && i < 4; ++i) numbers.push_back(lines[i].number);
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
