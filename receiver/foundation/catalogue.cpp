/*
 * Holds the numbered texts of one language and supports the choice of that language. LoadTexts
 * finds the catalogue file from the settings and hands it through LoadFile to LoadContent, which
 * fills one string and a table of entries that GetText searches. For the choice, FromEnvironment
 * gives the locale's names, ListLanguages compares them with the name each catalogue gives itself,
 * and WriteLanguageChoice stores the number from which a later LoadTexts builds the file name.
 */
#include "foundation/catalogue.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "foundation/files.h"
#include "foundation/inifile.h"
#include "foundation/numbers.h"
#include "foundation/strings.h"
#include "foundation/text.h"

namespace orv {

namespace {

// Entries by which the table grows when full, so that loading does not reallocate for every line.
constexpr std::size_t kTableStep = 64;

// Whether the whole text (blanks around it aside) is one decimal number.
bool IsNumeric(std::string_view text) {
  const std::string t = Trim(text);
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  bool digits = false;
  bool point = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9') {
      digits = true;
    } else if (t[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // A sign or a point alone is no number; at least one digit is needed, so "+" and "." fail while
  // "046" passes.
  return digits;
}

struct KnownLanguage {
  const char* code;
  const char* english;
  const char* native;
};

// Used when the system has no identification data for the user's locale.
constexpr KnownLanguage kLanguages[] = {
    {"sv", "Swedish", "svenska"},  {"en", "English", "English"}, {"de", "German", "Deutsch"},
    {"da", "Danish", "dansk"},     {"nb", "Norwegian", "norsk"}, {"no", "Norwegian", "norsk"},
    {"nn", "Norwegian", "norsk"},  {"fi", "Finnish", "suomi"},   {"fr", "French", "français"},
    {"nl", "Dutch", "Nederlands"}, {"es", "Spanish", "español"}, {"it", "Italian", "italiano"},
};

struct KnownCountry {
  const char* code;
  const char* english;
};

constexpr KnownCountry kCountries[] = {
    {"SE", "Sweden"},      {"GB", "United Kingdom"}, {"US", "United States"}, {"DE", "Germany"},
    {"DK", "Denmark"},     {"NO", "Norway"},         {"FI", "Finland"},       {"FR", "France"},
    {"NL", "Netherlands"}, {"ES", "Spain"},          {"IT", "Italy"},         {"AT", "Austria"},
    {"CH", "Switzerland"}, {"IE", "Ireland"},        {"AU", "Australia"},     {"CA", "Canada"},
};

// The first variable that is set and not empty wins, in the order in which the system itself ranks
// them for messages; an empty one counts as unset.
std::string LocaleEnvName() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (v != nullptr && *v != '\0') return v;
  }
  return std::string();
}

}  // namespace

bool cTextCatalogue::LoadTexts(const std::string& programFolder, const std::string& settingsPath) {
  // Emptied before any check, so that a missing setting or file does not leave the texts of an
  // earlier language in use.
  m_Entries.clear();
  m_Store.clear();
  m_Loaded = false;
  const std::string language = ReadIniString("General", "Language", "", settingsPath);
  if (language.empty()) return false;
  const std::string path = programFolder + "Orvane_Texts." + language;
  if (!FileExists(path)) return false;
  // A catalogue that is there but cannot be read leaves the texts empty:
  // every text then shows its visible fallback, and the receiver runs.
  if (!LoadFile(path)) m_Loaded = true;
  return true;
}

bool cTextCatalogue::LoadFile(const std::string& path) {
  std::string content;
  if (!ReadWholeFile(path, content)) return false;
  LoadContent(content);
  return true;
}

void cTextCatalogue::LoadContent(std::string_view content) {
  m_Entries.clear();
  m_Store.clear();
  // The texts are parts of the content: one allocation holds them all.
  m_Store.reserve(content.size());
  // Only the first '=' divides a line, so a text may hold more of them; a line without one is
  // skipped.
  ForEachLineView(content, [this](std::string_view line) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) return;
    if (m_Entries.size() == m_Entries.capacity()) m_Entries.reserve(m_Entries.size() + kTableStep);
    const std::string_view text = line.substr(eq + 1);
    // The start is taken before the text is appended and counts from 1: after a first text of 3
    // characters, the second starts at 4.
    m_Entries.push_back({ToInt32(line.substr(0, eq)), static_cast<int32_t>(m_Store.size() + 1),
                         static_cast<int32_t>(text.size())});
    m_Store.append(text);
  });
  m_Loaded = true;
}

std::string cTextCatalogue::GetText(int32_t number) const {
  // Searched in file order, so the first of several entries with the same number is the one shown,
  // even when its text is empty.
  for (const Entry& e : m_Entries) {
    if (e.number != number) continue;
    if (e.length == 0) return "*** Missing text (" + std::to_string(number) + ")";
    return m_Store.substr(static_cast<std::size_t>(e.start - 1),
                          static_cast<std::size_t>(e.length));
  }
  return "*** Invalid Text (" + std::to_string(number) + ")";
}

// Takes the names from the system's locale data first and fills those still empty from the two
// tables above, so the tables never replace a name the system gave.
cLocaleNames cLocaleNames::FromEnvironment() {
  cLocaleNames names;
  const std::string env = LocaleEnvName();
  // For "sv_SE.UTF-8" the code is "sv" and the territory, between positions 2 and 5, is "SE".
  // Without a '.' or '@' the length comes out larger than the rest, and substr stops at the end.
  const std::string code = env.substr(0, env.find_first_of("_.@"));
  std::string territory;
  if (const std::size_t us = env.find('_'); us != std::string::npos) {
    territory = env.substr(us + 1, env.find_first_of(".@", us) - us - 1);
  }
  locale_t loc =
      newlocale(LC_IDENTIFICATION_MASK | LC_ADDRESS_MASK, "", static_cast<locale_t>(nullptr));
  if (loc != static_cast<locale_t>(nullptr)) {
    // Identification data of a C locale names no language; ignore it then.
    if (!code.empty() && code != "C" && code != "POSIX") {
      names.englishLanguage = nl_langinfo_l(_NL_IDENTIFICATION_LANGUAGE, loc);
      names.nativeLanguage = nl_langinfo_l(_NL_ADDRESS_LANG_NAME, loc);
      names.englishCountry = nl_langinfo_l(_NL_IDENTIFICATION_TERRITORY, loc);
    }
    // The names were copied into strings above, which matters because the texts nl_langinfo_l
    // returns belong to the locale freed here.
    freelocale(loc);
  }
  for (const KnownLanguage& l : kLanguages) {
    if (code != l.code) continue;
    if (names.englishLanguage.empty()) names.englishLanguage = l.english;
    if (names.nativeLanguage.empty()) names.nativeLanguage = l.native;
  }
  for (const KnownCountry& c : kCountries) {
    if (names.englishCountry.empty() && territory == c.code) names.englishCountry = c.english;
  }
  // The names come as UTF-8; the dialog compares them with catalogue texts.
  names.englishLanguage = UpperCase(FromUtf8(names.englishLanguage));
  names.nativeLanguage = UpperCase(FromUtf8(names.nativeLanguage));
  names.englishCountry = FromUtf8(names.englishCountry);
  return names;
}

cLanguageList ListLanguages(const std::string& programFolder, const cLocaleNames& locale) {
  cLanguageList list;
  std::vector<std::string> names = ListFiles(programFolder, "Orvane_Texts.???");
  // An index into the unsorted choices; npos equals no index, so without a match preselected stays
  // -1.
  std::size_t matched = std::string::npos;
  for (const std::string& name : names) {
    const std::string extension = name.substr(name.find('.') + 1);
    // The extension doubles as the language number, so a file such as "Orvane_Texts.bak" is left
    // out.
    if (!IsNumeric(extension)) continue;
    std::vector<std::string> lines;
    if (!ReadLines(programFolder + name, lines)) continue;
    for (const std::string& line : lines) {
      // A bare "0=" gives no name and the search goes on; a catalogue without any named "0=" line
      // is not offered.
      if (line.size() <= 2 || line.compare(0, 2, "0=") != 0) continue;
      cLanguageChoice choice{ToInt16(extension), line.substr(2)};
      const std::string upper = UpperCase(choice.name);
      if ((!locale.englishLanguage.empty() && upper == locale.englishLanguage) ||
          (!locale.nativeLanguage.empty() && upper == locale.nativeLanguage)) {
        // If several catalogues match the locale, the last one read is preselected.
        matched = list.choices.size();
      }
      list.choices.push_back(std::move(choice));
      break;
    }
  }
  // Sorted by name as the drop-down list shows them; the match follows its item.
  std::vector<std::size_t> order(list.choices.size());
  // Indexes are sorted instead of the choices, so that the matched one can still be recognised by
  // its old index. With names C, A, B and the match at 0, the order is 1, 2, 0 and preselected
  // becomes 2.
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return UpperCase(list.choices[a].name) < UpperCase(list.choices[b].name);
  });
  cLanguageList sorted;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i] == matched) sorted.preselected = static_cast<int>(i);
    sorted.choices.push_back(std::move(list.choices[order[i]]));
  }
  return sorted;
}

void WriteLanguageChoice(const std::string& settingsPath, int16_t number,
                         const std::string& englishCountry) {
  char digits[16];
  // Three digits, because LoadTexts appends the setting unchanged to the file name: 46 must be
  // stored as "046" to find "Orvane_Texts.046".
  std::snprintf(digits, sizeof digits, "%03d", static_cast<int>(number));
  WriteIniString("General", "Language", digits, settingsPath);
  // A filter that is already set is kept; the locale's country only fills an empty one.
  if (Trim(ReadIniString("General", "CountryFilter", "", settingsPath)).empty()) {
    WriteIniString("General", "CountryFilter", englishCountry, settingsPath);
  }
}

}  // namespace orv
