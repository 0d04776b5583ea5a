// The catalogues and the first settings file delivered beside the program.
#include <gtest/gtest.h>

#include <set>

#include "foundation/catalogue.h"
#include "foundation/files.h"
#include "foundation/settings.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

const std::string kDist = std::string(ORV_SOURCE_DIR) + "/dist/";

// Every number the receiver asks the catalogue for.
const int32_t kUsedNumbers[] = {
    0,     13,    14,    141,   208,   272,   273,   274,   400,   401,   837,   838,
    839,   10000, 10004, 10006, 10007, 10008, 10009, 10010, 10011, 10012, 10013, 10014,
    10015, 10016, 10017, 10018, 10019, 10020, 10021, 10022, 10025, 10027, 10028, 10029,
    10030, 10031, 10032, 10034, 10035, 10036, 10037, 10038, 10039, 10040, 10041, 10042,
    10043, 10044, 10046, 10047, 10048, 10049, 10050, 10051, 10052};

TEST(DistFiles, CataloguesHoldEveryTextOnceInWindows1252WithCrLf) {
  for (const char* language : {"044", "046"}) {
    const std::string path = kDist + "Orvane_Texts." + language;
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes)) << path;
    // Every line ends with CR LF, and no byte is UTF-8 multi-byte lead
    // followed by a continuation (the file is single-byte text).
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\n') {
        EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << path << " at " << i;
      }
      if (bytes[i] == '\r') {
        EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << path << " at " << i;
      }
      EXPECT_NE(static_cast<unsigned char>(bytes[i]), 0xC3) << path << " looks like UTF-8 at " << i;
    }
    cTextCatalogue texts;
    ASSERT_TRUE(texts.LoadFile(path));
    for (int32_t n : kUsedNumbers) {
      EXPECT_EQ(texts.GetText(n).rfind("***", 0), std::string::npos) << path << " lacks " << n;
    }
    std::set<int32_t> seen;
    for (const std::string& line : SplitLines(bytes)) {
      const int32_t n = std::stoi(line.substr(0, line.find('=')));
      EXPECT_TRUE(seen.insert(n).second) << path << " repeats " << n;
    }
  }
}

TEST(DistFiles, SwedishCatalogueUsesTheCodePagesLetters) {
  cTextCatalogue texts;
  ASSERT_TRUE(texts.LoadFile(kDist + "Orvane_Texts.046"));
  EXPECT_EQ(texts.GetText(0), "Svenska");
  EXPECT_EQ(texts.GetText(10035), "Inga larm");
  EXPECT_NE(texts.GetText(10044).find('\xF6'), std::string::npos);  // "operatören"
}

TEST(DistFiles, TextsFollowedByMoreTextReadAsOneLine) {
  cTextCatalogue texts;
  ASSERT_TRUE(texts.LoadFile(kDist + "Orvane_Texts.044"));
  // The sender's name comes directly before 10029; 141's line closes with ")".
  EXPECT_EQ(texts.GetText(10029).front(), ' ');
  EXPECT_EQ(texts.GetText(141).back(), 'e');
  EXPECT_NE(texts.GetText(141).find('('), std::string::npos);
}

TEST(DistFiles, TextsThatOpenASentenceLeaveItOpen) {
  for (const char* language : {"044", "046"}) {
    cTextCatalogue texts;
    ASSERT_TRUE(texts.LoadFile(kDist + "Orvane_Texts." + language));
    // The about window goes on after 14 with the holder's name and puts the
    // reservation of rights on the next line: 14 is the copyright sign.
    EXPECT_EQ(texts.GetText(14).back(), '\xA9') << language;
    // The listening error reads 10015, " (", the port, ") ", 10016: the
    // second text carries on the first one's sentence.
    const std::string goesOn = texts.GetText(10016);
    EXPECT_TRUE(goesOn.front() >= 'a' && goesOn.front() <= 'z') << language << ": " << goesOn;
  }
}

TEST(DistFiles, TemplateGivesAWorkingFirstSettingsFile) {
  test::TempFolder program;
  std::string templ;
  ASSERT_TRUE(ReadWholeFile(kDist + "Templates/OrvReceiver.oni", templ));
  program.Write("Templates/OrvReceiver.oni", templ);
  CopySettingsTemplates(program.Path());
  const cIniFile ini(program.File(kSettingsFileName));
  const cReceiverSettings s = ReadReceiverSettings(ini);
  EXPECT_EQ(s.Language, "044");
  EXPECT_EQ(s.SocketMode, 0);
  EXPECT_EQ(s.Port, 12411);
  EXPECT_EQ(s.SystemErrorCategory, "Orvane");
  EXPECT_EQ(s.PrinterPort, 0);  // no parallel port out of the box
  EXPECT_FALSE(s.Columns.empty());
  EXPECT_EQ(ini.ReadIniString("CategorySpecificSetting_Orvane", "BackColor_Active", ""),
            "128,0,128");
  std::string sections;
  const int32_t stored = ReadIniSection("", sections, 8192, ini.Path());
  EXPECT_GT(stored, 0);
  EXPECT_NE(sections.find(std::string("CategorySpecificSetting_Fire\0", 29)), std::string::npos);

  // Every sound the template names is delivered.
  for (std::size_t start = 0; start < sections.size();) {
    const std::size_t end = sections.find('\0', start);
    const std::string section = sections.substr(start, end - start);
    const std::string sound = ini.ReadIniString(section, "EventSoundFile", "");
    if (!sound.empty()) {
      EXPECT_TRUE(FileExists(kDist + sound)) << section << ": " << sound;
    }
    start = end + 1;
  }

  cTextCatalogue texts;
  program.Write("Orvane_Texts.044", "0=English\r\n");
  EXPECT_TRUE(texts.LoadTexts(program.Path(), ini.Path()));
}

}  // namespace
}  // namespace orv
