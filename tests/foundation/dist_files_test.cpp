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
    // Every text the receiver asks for.
    for (TextId id : kAllTextIds) {
      EXPECT_EQ(texts.GetText(id).rfind("***", 0), std::string::npos)
          << path << " lacks " << TextNumber(id);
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
  EXPECT_EQ(texts.GetText(TextId::kLanguageName), "Svenska");
  EXPECT_EQ(texts.GetText(TextId::kNoAlarms), "Inga larm");
  EXPECT_NE(texts.GetText(TextId::kSoundStopped).find('\xF6'), std::string::npos);  // "operatören"
}

TEST(DistFiles, TextsFollowedByMoreTextReadAsOneLine) {
  cTextCatalogue texts;
  ASSERT_TRUE(texts.LoadFile(kDist + "Orvane_Texts.044"));
  // The sender's name comes directly before kSenderNotListed; kOldLogDeleted's
  // line closes with ")".
  EXPECT_EQ(texts.GetText(TextId::kSenderNotListed).front(), ' ');
  EXPECT_EQ(texts.GetText(TextId::kOldLogDeleted).back(), 'e');
  EXPECT_NE(texts.GetText(TextId::kOldLogDeleted).find('('), std::string::npos);
}

TEST(DistFiles, TextsThatOpenASentenceLeaveItOpen) {
  for (const char* language : {"044", "046"}) {
    cTextCatalogue texts;
    ASSERT_TRUE(texts.LoadFile(kDist + "Orvane_Texts." + language));
    // The about window goes on after kCopyright with the holder's name and puts the
    // reservation of rights on the next line: it ends in the copyright sign.
    EXPECT_EQ(texts.GetText(TextId::kCopyright).back(), '\xA9') << language;
    // The listening error reads kListenFailedBefore, " (", the port, ") ",
    // kListenFailedAfter: the
    // second text carries on the first one's sentence.
    const std::string goesOn = texts.GetText(TextId::kListenFailedAfter);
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
