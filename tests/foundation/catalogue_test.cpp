/*
 * Checks the text catalogue from its settings to the text shown. The Language entry in the
 * settings file is used unchanged as the extension of the Orvane_Texts file to load, and GetText
 * then looks texts up by number, giving a visible fallback where there is none. The language list
 * is built from the same files, taking each name from text 0, and a choice is written back as the
 * three digits that loading expects. Tests write their files into a temporary folder first,
 * because loading and listing read what is there at the time of the call.
 */
#include "foundation/catalogue.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/inifile.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

using namespace std::string_literals;

// GoogleTest builds a new fixture for each test, so every test starts with its own folder and a
// catalogue with nothing loaded. Settings() only gives the path; the file exists once a test or
// the code under test writes it.
class CatalogueTest : public ::testing::Test {
 protected:
  test::TempFolder dir;
  cTextCatalogue texts;
  std::string Settings() const { return dir.File("OrvReceiver.INI"); }
};

// A line is split at its first '=', and the rest is kept as it is, so 10041 gives "a=b" and 10042
// keeps its leading space. The first entry for a number wins. A key that is no number must not
// disturb text 0.
TEST_F(CatalogueTest, EntryLinesAndFallbacks) {
  dir.Write("Orvane_Texts.044",
            "0=English\r\n"
            "10040=Started\r\n"
            "10041=a=b\r\n"
            "10042 = x\r\n"
            "no equals sign here\r\n"
            "5=one\r\n"
            "5=two\r\n"
            "99999=\r\n"
            "text=zero from a bad number\r\n"
            "7=\xC5ngest\xF6m\n"
            "8=last line without end");
  dir.Write("OrvReceiver.INI", "[General]\r\nLanguage=044\r\n");
  ASSERT_TRUE(texts.LoadTexts(dir.Path(), Settings()));
  EXPECT_TRUE(texts.IsLoaded());
  struct Case {
    int32_t number;
    std::string expected;
  };
  // An entry with an empty text is reported as missing, while a number with no entry, negative
  // ones included, is reported as invalid.
  const Case cases[] = {
      {0, "English"},
      {10040, "Started"},
      {10041, "a=b"},
      {10042, " x"},
      {5, "one"},
      {99999, "*** Missing text (99999)"},
      {12345, "*** Invalid Text (12345)"},
      {-3, "*** Invalid Text (-3)"},
      {7, "\xC5ngest\xF6m"},
      {8, "last line without end"},
  };
  for (const Case& c : cases) EXPECT_EQ(texts.GetText(c.number), c.expected) << c.number;
}

TEST_F(CatalogueTest, EmptyCatalogueGivesInvalidText) {
  EXPECT_EQ(texts.GetText(141), "*** Invalid Text (141)");
}

TEST_F(CatalogueTest, LoadTextsNeedsALanguageAndItsFile) {
  // Each step supplies one more thing: settings, then a language, then its file, then the exact
  // extension.
  EXPECT_FALSE(texts.LoadTexts(dir.Path(), Settings()));  // no settings file
  dir.Write("OrvReceiver.INI", "[General]\r\nLanguage=\r\n");
  EXPECT_FALSE(texts.LoadTexts(dir.Path(), Settings()));
  dir.Write("Orvane_Texts.046", "0=Svenska\r\n");
  dir.Write("OrvReceiver.INI", "[General]\r\nLanguage=46\r\n");
  EXPECT_FALSE(texts.LoadTexts(dir.Path(), Settings()));  // Orvane_Texts.46 is looked for
  dir.Write("OrvReceiver.INI", "[General]\r\nLanguage=046\r\n");
  EXPECT_TRUE(texts.LoadTexts(dir.Path(), Settings()));
  EXPECT_EQ(texts.GetText(0), "Svenska");
  // A failed load leaves no texts of an earlier one behind.
  dir.Write("OrvReceiver.INI", "[General]\r\nLanguage=099\r\n");
  EXPECT_FALSE(texts.LoadTexts(dir.Path(), Settings()));
  EXPECT_FALSE(texts.IsLoaded());
  EXPECT_EQ(texts.GetText(0), "*** Invalid Text (0)");
}

TEST_F(CatalogueTest, AnUnreadableCatalogueStillLoadsWithVisibleFallbacks) {
  // The receiver runs on with every text shown as its fallback rather than
  // ending at start-up without a word.
  if (geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
  dir.Write("Orvane_Texts.044", "10040=Started\r\n");
  dir.Write("OrvReceiver.INI", "[General]\r\nLanguage=044\r\n");
  ASSERT_EQ(chmod(dir.File("Orvane_Texts.044").c_str(), 0), 0);
  // True here does not mean there are texts: a catalogue file that exists but cannot be read
  // counts as loaded, while an absent one makes LoadTexts fail.
  EXPECT_TRUE(texts.LoadTexts(dir.Path(), Settings()));
  EXPECT_EQ(texts.GetText(10040), "*** Invalid Text (10040)");
}

TEST_F(CatalogueTest, ListsLanguagesSortedWithTheLocalePreselected) {
  // The empty name is passed over and the first one with text is taken, so "Later" is ignored.
  dir.Write("Orvane_Texts.044", "0=\r\n0=English\r\n0=Later\r\n");
  dir.Write("Orvane_Texts.046", "1=x\r\n0=Svenska\r\n");
  dir.Write("Orvane_Texts.049", "0=Deutsch\r\n");
  dir.Write("Orvane_Texts.abc", "0=Not a number\r\n");
  // Left out because it has no "0=" line; a bare "0" does not count.
  dir.Write("Orvane_Texts.047", "no name line\r\n0\r\n");
  dir.Write("Orvane_Texts.0460", "0=Too long an extension\r\n");
  dir.Write("Other.045", "0=Other file\r\n");
  cLocaleNames locale;
  locale.englishLanguage = "SWEDISH";
  // "SVENSKA" finds "Svenska", so letter case is ignored. "SWEDISH" matches no listed name, so the
  // native name decides. The result is the index in the sorted list, here 2, and not the language
  // number.
  locale.nativeLanguage = "SVENSKA";
  const cLanguageList list = ListLanguages(dir.Path(), locale);
  ASSERT_EQ(list.choices.size(), 3u);
  EXPECT_EQ(list.choices[0].name, "Deutsch");
  EXPECT_EQ(list.choices[0].number, 49);
  EXPECT_EQ(list.choices[1].name, "English");
  EXPECT_EQ(list.choices[1].number, 44);
  EXPECT_EQ(list.choices[2].name, "Svenska");
  EXPECT_EQ(list.choices[2].number, 46);
  EXPECT_EQ(list.preselected, 2);

  locale.englishLanguage = "FINNISH";
  locale.nativeLanguage = "SUOMI";
  EXPECT_EQ(ListLanguages(dir.Path(), locale).preselected, -1);
  EXPECT_TRUE(ListLanguages(dir.File("missing/"), locale).choices.empty());
}

TEST_F(CatalogueTest, ChoiceWritesThreeDigitsAndCountryOnlyWhenBlank) {
  WriteLanguageChoice(Settings(), 46, "Sweden");
  EXPECT_EQ(ReadIniString("General", "Language", "", Settings()), "046");
  EXPECT_EQ(ReadIniString("General", "CountryFilter", "", Settings()), "Sweden");
  // The language is replaced and 7 is padded to "007", but the country already set stays "Sweden".
  WriteLanguageChoice(Settings(), 7, "Norway");
  EXPECT_EQ(ReadIniString("General", "Language", "", Settings()), "007");
  EXPECT_EQ(ReadIniString("General", "CountryFilter", "", Settings()), "Sweden");
  // A filter of spaces alone counts as blank, so the next choice fills it in.
  WriteIniString("General", "CountryFilter", "   ", Settings());
  WriteLanguageChoice(Settings(), 44, "United Kingdom");
  EXPECT_EQ(ReadIniString("General", "CountryFilter", "", Settings()), "United Kingdom");
}

TEST(cLocaleNames, FromEnvironmentNeverFails) {
  const cLocaleNames names = cLocaleNames::FromEnvironment();
  EXPECT_EQ(names.englishLanguage.find("%"), std::string::npos);
}

}  // namespace
}  // namespace orv
