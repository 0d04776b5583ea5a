// Any bytes as a catalogue file: loading, every lookup and the language list
// never fail; a number's text is found as the first line that names it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/catalogue.h"
#include "fuzz_support.h"

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  const std::string folder = FuzzFolder();
  WriteFuzzFile(folder + "Orvane_Texts.044", content);

  cTextCatalogue texts;
  if (!texts.LoadFile(folder + "Orvane_Texts.044")) std::abort();
  for (int32_t n : {0, 13, 141, 10000, 10040, -1, 2147483647}) {
    const std::string text = texts.GetText(n);
    if (text.empty()) std::abort();  // an empty entry reads as "*** Missing text (n)"
  }
  LocaleNames locale;
  locale.englishLanguage = "ENGLISH";
  const LanguageList list = ListLanguages(folder, locale);
  if (list.choices.size() > 1 || list.preselected >= static_cast<int>(list.choices.size()))
    std::abort();
  return 0;
}
