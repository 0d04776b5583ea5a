// Any bytes as a catalogue: loading and every lookup never fail; a
// number's text is the one of the first line that names it ("*** Missing
// text (n)" when that is empty, "*** Invalid Text (n)" when none does).
// Each run looks up the first line's number and one the input picks; one
// input in four also two of a few fixed ones (not named, named twice in
// the seeds), whose check reads the number of every line, as the loading
// does. In memory, so that runs are not paced by file writes; the language
// list, which reads the folder, runs for one input in 64.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/catalogue.h"
#include "foundation/files.h"
#include "foundation/numbers.h"
#include "fuzz_split.h"
#include "fuzz_support.h"

using namespace orv;

namespace {

// A line with "=": the text before it (its number, read when first
// needed) and the text after it.
struct NumberedLine {
  std::string_view key;
  std::string_view text;
  bool read = false;
  int32_t number = 0;
};

// Kept from run to run.
void NumberedLines(std::string_view content, std::vector<NumberedLine>& out) {
  static std::vector<std::string_view> lines;
  SplitLineViews(content, lines);
  out.clear();
  for (std::string_view line : lines) {
    const std::size_t eq = line.find('=');
    if (eq != std::string_view::npos) out.push_back({line.substr(0, eq), line.substr(eq + 1)});
  }
}

int32_t NumberOf(NumberedLine& line) {
  if (!line.read) {
    line.number = ToInt32(line.key);
    line.read = true;
  }
  return line.number;
}

// The lines are read in order up to the first that names n: a number taken
// from the k-th line needs at most k of them read.
std::string Expected(std::vector<NumberedLine>& lines, int32_t n) {
  for (NumberedLine& line : lines) {
    if (NumberOf(line) != n) continue;
    if (line.text.empty()) return "*** Missing text (" + std::to_string(n) + ")";
    return std::string(line.text);
  }
  return "*** Invalid Text (" + std::to_string(n) + ")";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  cTextCatalogue texts;
  texts.LoadContent(content);
  if (!texts.IsLoaded()) std::abort();
  static std::vector<NumberedLine> lines;
  NumberedLines(content, lines);
  static constexpr int32_t kFixed[] = {0, 13, 141, 10000, 10040, -1, 2147483647};
  constexpr std::size_t kCount = sizeof kFixed / sizeof kFixed[0];
  int32_t numbers[4];
  std::size_t count = 0;
  if (!lines.empty()) {
    numbers[count++] = NumberOf(lines.front());
    numbers[count++] = NumberOf(lines[size % lines.size()]);
  }
  if (size % 4 == 0) {
    numbers[count++] = kFixed[(size / 4) % kCount];
    numbers[count++] = kFixed[(size / 4 / kCount) % kCount];
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (texts.GetText(numbers[i]) != Expected(lines, numbers[i])) std::abort();
  }

  if (size % 64 != 0) return 0;
  const std::string folder = FuzzFolder();
  WriteFuzzFile(folder + "Orvane_Texts.044", std::string(content));
  cLocaleNames locale;
  locale.englishLanguage = "ENGLISH";
  const cLanguageList list = ListLanguages(folder, locale);
  if (list.choices.size() > 1 || list.preselected >= static_cast<int>(list.choices.size()))
    std::abort();
  return 0;
}
