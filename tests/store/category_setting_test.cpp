/*
 * Checks how alarm category settings are read from ini text and looked up again. The fixture tests
 * pass ini lines to Start and then query categories, which offers the [General] settings through
 * Default and the category sections through List and Match. A category starts from the default's
 * values and overrides them key by key, except for the light keys, which have fixed fallbacks of
 * their own. The last two tests call Build directly, to compare memory with file input and to
 * check that a second build keeps nothing of the first.
 */
#include "store/category_setting.h"

#include <gtest/gtest.h>

#include "foundation/text.h"
#include "store_fixture.h"

namespace orv::test {
namespace {

// The expected numbers pack a colour as red + green * 256 + blue * 65536, so "0,0,255" becomes 255
// * 65536 = 16711680 and "0,128" becomes 128 * 256 = 32768. Text that holds no number, such as
// "red,green,blue", counts as 0 in each field and gives 0, not kWhite.
TEST(ColorFromText, ReadsThreeComponents) {
  struct Case {
    const char* text;
    Colour expected;
  };
  const Case cases[] = {
      {"255,0,0", 255},
      {"0,128", 32768},  // a missing field counts as 0
      {"255", 255},      // pure red
      {"0,0,255", 16711680},
      {"300,0,0", 255},            // a component above 255 counts as 255
      {"300,-1,0", kWhite},        // a negative component gives white
      {"0,70000,0", kWhite},       // beyond 16 bits gives white
      {"2.5,3.5,0", 2 + 4 * 256},  // rounded half to even
      {" 10 , 20 , 30", 10 + 20 * 256 + 30 * 65536},
      {"", 0},
      {"red,green,blue", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ColorFromText(c.text), c.expected) << c.text;
}

class CategorySettingTest : public StoreTest {
 protected:
  // Call this only after Start, which supplies the settings it searches. The upper-case name also
  // finds a section written as "Fire", because Match ignores letter case.
  const cCategorySpecificSetting& Fire() { return categories.Match("FIRE"); }
};

TEST_F(CategorySettingTest, CategoryValuesDefaultToTheGeneralSection) {
  // Only ForeColor_Active stands in the category section, so each other value checked on the
  // category is either inherited from [General] or a fixed fallback.
  Start({"[General]", "Icon_Active=3,4", "BackColor_Active=0,0,255", "ForeColor_Active=1,2,3",
         "FontBold_Active=1", "FontItalic_Acked=1", "EventSignal=2", "ExtraText=general",
         "EventPopupFormat=[T0]", "USBLED_FreqDuty_Active=9,9", "USBLED_PreScalar_Active=7",
         "USBLED_Power_Active=1/1/1/1", "USBLED_SyncLeds_Active=1",
         "[CategorySpecificSetting_Fire]", "ForeColor_Active=255,0,0"});
  const cCategorySpecificSetting& fire = Fire();
  // Match returns the default when no section fits, and the inherited values below would hold for
  // the default just as well. Stopping here keeps them from passing for the wrong object.
  ASSERT_NE(&fire, &categories.Default());
  EXPECT_EQ(fire.m_Category, "Fire");
  EXPECT_EQ(fire.GetIcon(1, false), 3);
  EXPECT_EQ(fire.GetIcon(1, true), 4);
  EXPECT_EQ(fire.GetBackColor(1), 16711680);  // absent: the default's
  // The section's own 255,0,0 wins over the general 1,2,3, which would be 1 + 2 * 256 + 3 * 65536
  // = 197121.
  EXPECT_EQ(fire.GetForeColor(1), 255);
  EXPECT_EQ(fire.GetFontBold(1), 1);
  EXPECT_EQ(fire.GetFontItalic(2), 1);
  EXPECT_EQ(fire.m_EventSignal, 2);
  EXPECT_EQ(fire.m_ExtraText, "general");
  EXPECT_EQ(fire.m_EventPopupFormat, "[T0]");
  // The light keys never come from [General].
  for (int16_t s = 0; s < 4; ++s) {
    EXPECT_EQ(fire.Get_USBLED_FreqDuty(s), "50,50/50,50/50,50/50,50");
    EXPECT_EQ(fire.Get_USBLED_Power(s), "100/100/100/100");
    EXPECT_EQ(fire.Get_USBLED_PreScalar(s), 10);
    EXPECT_EQ(fire.Get_USBLED_SyncLeds(s), false);
    EXPECT_EQ(fire.Get_USBLED_DeviceName(s), "");
  }
  EXPECT_FALSE(fire.USBLED_Enabled);
  // The default itself does take the light keys from [General]. This shows that those lines were
  // read, and that the fallbacks seen above come from not inheriting them.
  EXPECT_EQ(categories.Default().Get_USBLED_PreScalar(1), 7);
  EXPECT_EQ(categories.Default().Get_USBLED_SyncLeds(1), true);
}

TEST_F(CategorySettingTest, IconsTakeTwoNumbers) {
  // The status numbers follow the key suffixes: Inactive is 0, Active 1, Acked 2 and Message 3.
  // All four defaults are 7,8, so a kept default can be told from any number the category section
  // gives.
  Start({"[General]", "Icon_Inactive=7,8", "Icon_Active=7,8", "Icon_Acked=7,8", "Icon_Message=7,8",
         "[CategorySpecificSetting_FIRE]", "Icon_Inactive=5", "Icon_Active=", "Icon_Acked=1,2",
         "Icon_Message=70000,3"});
  const cCategorySpecificSetting& fire = Fire();
  EXPECT_EQ(fire.GetIcon(0, false), 5);  // the observed icon's missing field counts as 0
  EXPECT_EQ(fire.GetIcon(0, true), 0);
  EXPECT_EQ(fire.GetIcon(1, false), 7);  // empty: both default icons
  EXPECT_EQ(fire.GetIcon(1, true), 8);
  EXPECT_EQ(fire.GetIcon(2, false), 1);
  EXPECT_EQ(fire.GetIcon(2, true), 2);
  EXPECT_EQ(fire.GetIcon(3, false), 7);  // a number beyond 16 bits keeps the defaults
  // The pair is kept or replaced as a whole: the 3 in "70000,3" would fit, yet it is dropped along
  // with the number that does not.
  EXPECT_EQ(fire.GetIcon(3, true), 8);
}

TEST_F(CategorySettingTest, EmptyOrBadValuesOfOtherKeys) {
  // An empty value is not treated alike for all keys: it reads as 0 for numbers and as empty text
  // for strings, while an empty colour keeps the default.
  Start({"[General]", "FontBold_Active=1", "EventSignal=3", "BackColor_Active=1,1,1",
         "[CategorySpecificSetting_FIRE]", "FontBold_Active=", "EventSignal=99999",
         "BackColor_Active=", "ExtraText=", "USBLED_PreScalar_Active=", "USBLED_Power_Active=  "});
  const cCategorySpecificSetting& fire = Fire();
  EXPECT_EQ(fire.GetFontBold(1), 0);                 // present but empty reads as 0
  // The general EventSignal=3 is not the fallback here; the expected result is 0.
  EXPECT_EQ(fire.m_EventSignal, 0);                  // does not fit: the value it had
  EXPECT_EQ(fire.GetBackColor(1), 1 + 256 + 65536);  // empty keeps the default colour
  EXPECT_EQ(fire.m_ExtraText, "");
  // A missing key would give 10, but a key that is present and empty gives 0.
  EXPECT_EQ(fire.Get_USBLED_PreScalar(1), 0);
  // The value is only blanks, and the key's presence is enough to keep the "100/100/100/100"
  // fallback from applying.
  EXPECT_EQ(fire.Get_USBLED_Power(1), "");  // trimmed
}

TEST_F(CategorySettingTest, SoundFileIsMadeAbsolute) {
  struct Case {
    const char* value;
    std::string expected;
  };
  // The expected paths append the file name straight to this, so it has to end with a slash.
  const std::string home = folder.Path();
  // A relative path gets the program folder in front and its backslashes turned into slashes. A
  // path with a drive letter, a double backslash or a leading slash is already absolute and stays
  // exactly as written, backslashes included.
  const Case cases[] = {
      {"alarm.wav", home + "alarm.wav"},
      {"snd\\tone.wav", home + "snd/tone.wav"},  // moved from the old platform
      {"sounds\\sub/a.wav", home + "sounds/sub/a.wav"},
      {"C:\\s\\a.wav", "C:\\s\\a.wav"},
      {"\\\\srv\\a.wav", "\\\\srv\\a.wav"},
      {"/usr/share/sounds/a.wav", "/usr/share/sounds/a.wav"},
      {"", home},
  };
  for (const Case& c : cases) {
    Start({"[General]", std::string("EventSoundFile=") + c.value});
    EXPECT_EQ(categories.Default().m_EventSoundFile, c.expected) << c.value;
  }
  // A category without the key takes the default's path as it was made.
  Start({"[General]", "EventSoundFile=alarm.wav", "[CategorySpecificSetting_A]"});
  EXPECT_EQ(categories.Match("A").m_EventSoundFile, home + "alarm.wav");
}

TEST_F(CategorySettingTest, LightIsEnabledByAnyStatusDeviceName) {
  // Only the Message status, the last of the four, names a device. That one name has to enable the
  // light for A, without affecting B.
  Start({"[CategorySpecificSetting_A]", "USBLED_DeviceName_Message= dev1 ",
         "[CategorySpecificSetting_B]"});
  EXPECT_TRUE(categories.Match("A").USBLED_Enabled);
  EXPECT_EQ(categories.Match("A").Get_USBLED_DeviceName(3), "dev1");
  EXPECT_FALSE(categories.Match("B").USBLED_Enabled);
  EXPECT_TRUE(categories.AnyUsesUsbLight());
}

TEST_F(CategorySettingTest, GettersRefuseStatusesOutsideTheTable) {
  Start();
  const cCategorySpecificSetting& def = categories.Default();
  // Valid statuses run from 0 to 3, so -1 and 4 are the nearest values outside on either side.
  for (int16_t status : {int16_t{-1}, int16_t{4}, int16_t{100}}) {
    EXPECT_FALSE(def.GetIcon(status, false));
    EXPECT_FALSE(def.GetBackColor(status));
    EXPECT_FALSE(def.GetForeColor(status));
    EXPECT_FALSE(def.GetFontBold(status));
    EXPECT_FALSE(def.GetFontItalic(status));
    // The text getters return an optional, so EXPECT_FALSE asks that it holds no value. An
    // optional holding "" would count as true and fail.
    EXPECT_FALSE(def.Get_USBLED_DeviceName(status));
    EXPECT_FALSE(def.Get_USBLED_Control(status));
    EXPECT_FALSE(def.Get_USBLED_FreqDuty(status));
    EXPECT_FALSE(def.Get_USBLED_InitialPhaseDelay(status));
    EXPECT_FALSE(def.Get_USBLED_Power(status));
    EXPECT_FALSE(def.Get_USBLED_PreScalar(status));
    EXPECT_FALSE(def.Get_USBLED_SyncLeds(status));
  }
}

TEST_F(CategorySettingTest, MatchingBySectionName) {
  // Four of these sections are categories: the two fires, the one with an empty name and Smoke
  // Alarm. [CategorySpecificSettingX] lacks the underscore that ends the prefix, and the prefix
  // itself matches in any letter case.
  Start({"[General]", "ExtraText=default", "[Senders]", "[CategorySpecificSetting_Fire]",
         "ExtraText=first", "[categoryspecificsetting_ FIRE ]", "ExtraText=second",
         "[CategorySpecificSetting_]", "ExtraText=empty", "[CategorySpecificSettingX]",
         "ExtraText=not a category", "[CategorySpecificSetting_Smoke Alarm]", "ExtraText=smoke"});
  ASSERT_EQ(categories.List().size(), 4u);
  // The list keeps the order of the text. The blanks around the section's name are dropped, but
  // its letter case stays.
  EXPECT_EQ(categories.List()[1]->m_Category, "FIRE");
  struct Case {
    const char* category;
    const char* extraText;
  };
  // Both fire sections match "fire", and the earlier one wins. An empty category finds the section
  // with the empty name rather than the default.
  const Case cases[] = {
      {"FIRE", "first"},        {"fire", "first"},
      {"Fire", "first"},        {"", "empty"},
      {"smoke alarm", "smoke"}, {" fire", "default"},  // not trimmed
      {"water", "default"},     {"CategorySpecificSettingX", "default"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(categories.Match(c.category).m_ExtraText, c.extraText) << '"' << c.category << '"';
  }
}

TEST_F(CategorySettingTest, WithoutCategorySectionsEveryAlarmUsesTheDefault) {
  Start({"[General]", "ExtraText=default", "[TCPIP]", "Port=1"});
  EXPECT_TRUE(categories.List().empty());
  // Comparing addresses shows that Match hands out the default object itself, not a copy with
  // equal values.
  EXPECT_EQ(&categories.Match("FIRE"), &categories.Default());
  EXPECT_FALSE(categories.AnyUsesUsbLight());
}

TEST_F(CategorySettingTest, SectionNamesBeyondTheListingBufferAreNotSeen) {
  // 30 section names of 300 characters fill more than 8,192 characters.
  const std::string padding(269, 'x');
  std::vector<std::string> lines;
  for (int i = 0; i < 30; ++i) {
    char number[16];
    std::snprintf(number, sizeof number, "%07d", i);
    lines.push_back("[CategorySpecificSetting_" + padding + number + "]");
    lines.push_back("ExtraText=x");
  }
  Start(lines);
  // About 27 names fit, as 27 * 300 = 8100. The loose bounds leave open how separators and a name
  // cut at the end are counted.
  EXPECT_GT(categories.List().size(), 20u);
  EXPECT_LT(categories.List().size(), 30u);
  EXPECT_EQ(categories.Match(padding + "0000000").m_ExtraText, "x");
  // The last section lies past the buffer, so its category falls back to the default, whose
  // ExtraText is empty.
  EXPECT_EQ(categories.Match(padding + "0000029").m_ExtraText, "");
}

// A category takes each of its keys as a read of that key gives it: the
// first line of the key in any letter case, blanks and one pair of quotes
// dropped, comments and other keys passed over. Checked against the reads
// themselves, for settings in memory and for the same text in a file.
TEST(CategorySettingKeys, TakeWhatAReadOfEachKeyGives) {
  const std::vector<std::string> sections = {
      "[CategorySpecificSetting_A]\r\n"
      "USBLED_DeviceName_Active=first\r\nusbled_devicename_active=second\r\n",
      "[CategorySpecificSetting_A]\r\n"
      " USBLED_Control_Acked = \"quoted\" \r\n;USBLED_Power_Acked=comment\r\n",
      "[CategorySpecificSetting_A]\r\n"
      "USBLED_Power_Inactivex=no\r\nUSBLED_Power_=no\r\nUSBLED_Power_Message\r\n",
      "[CategorySpecificSetting_A]\r\n"
      "USBLED_FreqDuty_Message='1,2'\r\nUSBLED_InitialPhaseDelay_ACTIVE=\t7\r\n"
      "xUSBLED_Control_Active=no\r\nUSBLED_Control__Active=no\r\n=USBLED_Control_Active\r\n",
      "[CategorySpecificSetting_A]\r\nEXTRATEXT=one\r\nExtraText=two\r\n"
      "[CategorySpecificSetting_A]\r\nUSBLED_DeviceName_Acked=later section\r\n",
      "[CategorySpecificSetting_A]\r\n" + std::string("USBLED_Control_Inactive=") +
          std::string(3000, 'v') + "\r\n",
  };
  // These stems, the fallbacks below and the got array in the loop are matched by index, so a key
  // added or moved in one must change in all three.
  const char* const stems[] = {"USBLED_DeviceName_", "USBLED_Control_", "USBLED_FreqDuty_",
                               "USBLED_InitialPhaseDelay_", "USBLED_Power_"};
  const char* const fallbacks[] = {"", "", "50,50/50,50/50,50/50,50", "", "100/100/100/100"};
  TempFolder folder;
  for (const std::string& text : sections) {
    folder.Write("OrvReceiver.INI", text);
    for (const cIniFile& ini :
         {cIniFile::InMemory(text), cIniFile(folder.File("OrvReceiver.INI"))}) {
      cCategorySettings categories;
      categories.Build(ini, "/p/");
      // Calling front() on an empty list would be undefined, so the test has to stop here if no
      // category was found.
      ASSERT_FALSE(categories.List().empty()) << text;
      const cCategorySpecificSetting& a = *categories.List().front();
      for (int16_t s = 0; s < 4; ++s) {
        const std::optional<std::string> got[] = {
            a.Get_USBLED_DeviceName(s), a.Get_USBLED_Control(s), a.Get_USBLED_FreqDuty(s),
            a.Get_USBLED_InitialPhaseDelay(s), a.Get_USBLED_Power(s)};
        for (std::size_t k = 0; k < std::size(stems); ++k) {
          const std::string key = std::string(stems[k]) + StatusName(s);
          // Light values are stored trimmed, so the plain read is trimmed before comparing.
          // ExtraText below is compared without trimming.
          EXPECT_EQ(got[k], Trim(ini.ReadIniString("CategorySpecificSetting_A", key, fallbacks[k])))
              << text << key;
        }
      }
      EXPECT_EQ(a.m_ExtraText, ini.ReadIniString("CategorySpecificSetting_A", "ExtraText", ""));
    }
  }
}

// A second reading starts the default setting afresh: nothing of the first
// settings stays in it, while the settings read first are let go.
TEST(CategorySettingsBuild, ASecondBuildStartsAfresh) {
  cCategorySettings categories;
  // This first text moves many of the default's settings away from their starting values, so
  // anything left over would show after the second build.
  categories.Build(
      cIniFile::InMemory("[General]\r\nIcon_Active=3,4\r\nBackColor_Acked=0,0,255\r\n"
                         "EventSignal=2\r\nExtraText=general\r\nEventPopupFormat=[T0]\r\n"
                         "EventSoundFile=/a.wav\r\nUSBLED_DeviceName_Active=dev\r\n"
                         "USBLED_Power_Message=1/1/1/1\r\nUSBLED_SyncLeds_Inactive=1\r\n"
                         "[CategorySpecificSetting_A]\r\n[CategorySpecificSetting_B]\r\n"),
      "/program/");
  // Without proof that the first build took effect, the checks for leftovers would pass without
  // showing anything.
  ASSERT_EQ(categories.List().size(), 2u);
  ASSERT_TRUE(categories.Default().USBLED_Enabled);

  // There is no [General] here, so the default must return to its starting values. The ini object
  // is a temporary that ends with this statement, so the checks below also rely on the settings
  // not needing it any more.
  categories.Build(cIniFile::InMemory("[CategorySpecificSetting_C]\r\nExtraText=c\r\n"), "/other/");
  // An untouched setting serves as the reference for icons and background colours, which saves
  // repeating their starting values here.
  const cCategorySpecificSetting fresh;
  const cCategorySpecificSetting& def = categories.Default();
  EXPECT_EQ(def.m_EventSignal, 0);
  EXPECT_EQ(def.m_ExtraText, "");
  EXPECT_EQ(def.m_EventPopupFormat, "");
  // Even without the key the path is set to the program folder, and it must be the folder of the
  // second call.
  EXPECT_EQ(def.m_EventSoundFile, "/other/");
  EXPECT_FALSE(def.USBLED_Enabled);
  for (int16_t s = 0; s < cCategorySpecificSetting::kStatusCount; ++s) {
    EXPECT_EQ(def.GetIcon(s, false), fresh.GetIcon(s, false)) << s;
    EXPECT_EQ(def.GetIcon(s, true), fresh.GetIcon(s, true)) << s;
    EXPECT_EQ(def.GetBackColor(s), fresh.GetBackColor(s)) << s;
    EXPECT_EQ(def.Get_USBLED_DeviceName(s), "") << s;
    EXPECT_EQ(def.Get_USBLED_Power(s), "100/100/100/100") << s;
    EXPECT_EQ(def.Get_USBLED_SyncLeds(s), false) << s;
  }
  ASSERT_EQ(categories.List().size(), 1u);
  EXPECT_EQ(categories.List()[0]->m_Category, "C");
  // Category A went away with the first settings, so its name now leads to the default.
  EXPECT_EQ(&categories.Match("A"), &def);
  EXPECT_EQ(categories.Match("c").m_ExtraText, "c");
}

}  // namespace
}  // namespace orv::test
