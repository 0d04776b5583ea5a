#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text_ids.h"

namespace orv {

// The language catalogue: numbered texts of one language, loaded once.
class cTextCatalogue {
 public:
  // Reads "Language" of [General] in settingsPath and loads
  // programFolder + "Orvane_Texts." + language. False when no language is set
  // or its file is missing; a file that cannot be read gives no texts.
  bool LoadTexts(const std::string& programFolder, const std::string& settingsPath);

  // Loads the catalogue file at path (used by LoadTexts).
  bool LoadFile(const std::string& path);
  // Loads a catalogue's content already in memory.
  void LoadContent(std::string_view content);

  // The text of number; "*** Invalid Text (n)" when absent,
  // "*** Missing text (n)" when empty.
  std::string GetText(int32_t number) const;
  std::string GetText(TextId id) const { return GetText(TextNumber(id)); }

  bool IsLoaded() const { return m_Loaded; }

 private:
  struct Entry {
    int32_t number;
    int32_t start;  // counted from 1 in m_Store
    int32_t length;
  };
  std::string m_Store;
  std::vector<Entry> m_Entries;
  bool m_Loaded = false;
};

// What the language dialog offers.
struct cLanguageChoice {
  int16_t number = 0;
  std::string name;  // the catalogue's "0=" text
};

// The current user's locale names, upper-cased where the dialog compares them.
struct cLocaleNames {
  std::string englishLanguage;  // e.g. "SWEDISH"
  std::string nativeLanguage;   // e.g. "SVENSKA"
  std::string englishCountry;   // e.g. "Sweden"
  static cLocaleNames FromEnvironment();
};

// The catalogues in programFolder, sorted by name, and the index of the one
// matching the locale (or -1).
struct cLanguageList {
  std::vector<cLanguageChoice> choices;
  int preselected = -1;
};
cLanguageList ListLanguages(const std::string& programFolder, const cLocaleNames& locale);

// The dialog's OK: writes "Language" as three digits and, when empty or
// blank, "CountryFilter".
void WriteLanguageChoice(const std::string& settingsPath, int16_t number,
                         const std::string& englishCountry);

}  // namespace orv
