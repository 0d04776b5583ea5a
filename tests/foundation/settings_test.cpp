/*
 * Checks how settings are read from an INI file into the receiver's and the popup form's
 * structures, and how template files are copied without replacing what is there. Each test gets
 * its own temporary folder and an INI object for the default settings file name in it. Most tests
 * write a file and then read through that object or look at the folder. The INI object is built
 * before a test writes its file, so reads have to reflect the file as it is by then.
 */
#include "foundation/settings.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace orv {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  test::TempFolder dir;
  // Built from dir, so it must stay declared after it: members are initialised in order of
  // declaration.
  cIniFile ini{dir.File(kSettingsFileName)};
};

TEST_F(SettingsTest, MissingFileGivesEveryDefault) {
  const cReceiverSettings s = ReadReceiverSettings(ini);
  const cReceiverSettings d;
  EXPECT_EQ(s.Language, "");
  EXPECT_TRUE(s.ColumnResizable && s.ColumnSortable && s.ColumnWidthStore);
  EXPECT_EQ(s.Object, "none");
  EXPECT_EQ(s.MaxEvents, 1000);
  EXPECT_EQ(s.MaxDays, 30);
  EXPECT_EQ(s.DateFormat, "Short Date");
  EXPECT_EQ(s.TimeFormat, "Long Time");
  EXPECT_TRUE(s.ShowInTaskBar);
  EXPECT_TRUE(s.AutoResetKeepAliveTimer);
  EXPECT_TRUE(s.EventRestore);
  EXPECT_FALSE(s.ViewPopupForm);
  EXPECT_EQ(s.SystemErrorCategory, "Orvane");
  EXPECT_EQ(s.EventFontName, "Arial");
  EXPECT_EQ(s.EventFontSize, 12.0);
  EXPECT_EQ(s.ViewOnlyPopupFormForCategory, "");
  EXPECT_EQ(s.KeepForDays, 0);
  EXPECT_EQ(s.MainLeft, 100.0);
  EXPECT_EQ(s.MainTop, 100.0);
  EXPECT_EQ(s.MainHeight, 5000.0);
  EXPECT_EQ(s.MainWidth, 8000.0);
  EXPECT_EQ(s.SocketMode, 0);
  EXPECT_EQ(s.ServerAddress, "");
  EXPECT_EQ(s.Port, 12411);
  EXPECT_EQ(s.PrinterPort, 1);
  EXPECT_EQ(s.ISOLatConv, 1);
  EXPECT_EQ(s.PrinterFormat, "");
  // Compared with a default-built structure, so a change to the default columns needs no change
  // here.
  EXPECT_EQ(s.Columns, d.Columns);
  EXPECT_FALSE(s.RefuseUnlistedSenders);
}

TEST_F(SettingsTest, ConversionsOfEachKind) {
  dir.Write(kSettingsFileName,
            "[General]\r\n"
            "ShowInTaskBar=yes\r\n"
            "ColumnSortable= 1\r\n"
            "ColumnResizable=1.0\r\n"
            "EventRestore=2\r\n"
            "MaxEvents=1000.5\r\n"
            "MaxDays=1001.5\r\n"
            "KeepForDays=40000\r\n"
            "ViewOnlyPopupFormForCategory=fire,Water\r\n"
            "PopupFormTopMostCategory=  fire  \r\n"
            "EventFontSize=10.5pt\r\n"
            "Orvane_Receiver_Main.Left=1234.5\r\n"
            "EventSoundFileDelay=abc\r\n"
            "RefuseUnlistedSenders=1\r\n"
            "[TCPIP]\r\n"
            "SocketMode=1\r\n"
            "ServerAddress=srv1:12411,srv2:12411\r\n"
            "Port=9000\r\n"
            "[Printer]\r\n"
            "Port=0\r\n"
            "Format=[Date] [Cond0]\r\n");
  const cReceiverSettings s = ReadReceiverSettings(ini);
  // A key that is present but unreadable does not fall back to its default of true: "yes" reads as
  // 0, and a switch is on for 1.
  EXPECT_FALSE(s.ShowInTaskBar);
  EXPECT_TRUE(s.ColumnSortable);
  EXPECT_TRUE(s.ColumnResizable);
  EXPECT_FALSE(s.EventRestore);
  EXPECT_EQ(s.MaxEvents, 1000);
  // Halves round to the even neighbour: 1001.5 gives 1002, while 1000.5 above gives 1000.
  EXPECT_EQ(s.MaxDays, 1002);
  EXPECT_EQ(s.KeepForDays, 32767);
  // Upper-cased and wrapped in commas, so a search for ",FIRE," matches a whole name and not part
  // of a longer one.
  EXPECT_EQ(s.ViewOnlyPopupFormForCategory, ",FIRE,WATER,");
  EXPECT_EQ(s.PopupFormTopMostCategory, "FIRE");
  EXPECT_EQ(s.EventFontSize, 10.5);
  EXPECT_EQ(s.MainLeft, 1234.5);
  EXPECT_EQ(s.EventSoundFileDelay, 0);
  EXPECT_TRUE(s.RefuseUnlistedSenders);
  EXPECT_EQ(s.SocketMode, 1);
  EXPECT_EQ(s.ServerAddress, "srv1:12411,srv2:12411");
  EXPECT_EQ(s.Port, 9000);
  EXPECT_EQ(s.PrinterPort, 0);
  EXPECT_EQ(s.PrinterFormat, "[Date] [Cond0]");
}

TEST_F(SettingsTest, PopupForm) {
  EXPECT_EQ(ReadPopupFormSettings(ini).FontName, "MS Sans Serif");
  EXPECT_EQ(ReadPopupFormSettings(ini).X_Size, -1);
  dir.Write(
      kSettingsFileName,
      "[PopupForm]\r\nX_Size=300.5\r\nY_Size=x\r\nWindowPosition=moving\r\nX_Start=10\r\n"
      "X_Step=12.5\r\nX_Stop=400.25\r\nFontName=  Courier  \r\nFontSize=9.5\r\nFontBold=0.4\r\n"
      "FontItalic=0\r\n");
  const cPopupFormSettings p = ReadPopupFormSettings(ini);
  EXPECT_EQ(p.X_Size, 300);
  EXPECT_EQ(p.Y_Size, 0);
  EXPECT_EQ(p.WindowPosition, "moving");
  EXPECT_EQ(p.X_Start, 10);
  // Y_Start is not in the file, so it keeps its default, unlike Y_Size, whose unreadable "x" gives
  // 0.
  EXPECT_EQ(p.Y_Start, 50);
  EXPECT_EQ(p.X_Step, 12.5);
  EXPECT_EQ(p.X_Stop, 400.25);
  EXPECT_EQ(p.FontName, "Courier");
  EXPECT_EQ(p.FontSize, 9.5);
  // The font flags count any value other than 0 as on, so 0.4 is true; the receiver's switches
  // want exactly 1.
  EXPECT_TRUE(p.FontBold);
  EXPECT_FALSE(p.FontItalic);
}

TEST_F(SettingsTest, TemplatesNeverOverwriteSettings) {
  dir.Write("Templates/OrvReceiver.oni", "[General]\r\nLanguage=044\r\n");
  dir.Write("Templates/Other.oni", "other template");
  dir.Write("Templates/Notes.txt", "not a template");
  dir.Write("other.ini", "existing, lower case");
  CopySettingsTemplates(dir.Path());
  EXPECT_EQ(dir.Read(kSettingsFileName), "[General]\r\nLanguage=044\r\n");
  EXPECT_EQ(dir.Read("other.ini"), "existing, lower case");
  // Other.oni would become Other.INI, but other.ini already holds that name in another letter case
  // and blocks the copy.
  EXPECT_FALSE(dir.Exists("Other.INI"));
  EXPECT_FALSE(dir.Exists("Notes.INI"));

  dir.Write(kSettingsFileName, "edited");
  CopySettingsTemplates(dir.Path());
  EXPECT_EQ(dir.Read(kSettingsFileName), "edited");
}

TEST_F(SettingsTest, ASettingsFileInAnotherLetterCaseIsTheOneRead) {
  dir.Write("Templates/OrvReceiver.oni", "[TCPIP]\r\nPort=12411\r\n");
  EXPECT_EQ(SettingsFilePath(dir.Path()), dir.File(kSettingsFileName));  // none yet
  dir.Write("orvreceiver.ini", "[TCPIP]\r\nSocketMode=1\r\nPort=5000\r\n");
  CopySettingsTemplates(dir.Path());
  EXPECT_FALSE(dir.Exists(kSettingsFileName));
  ASSERT_EQ(SettingsFilePath(dir.Path()), dir.File("orvreceiver.ini"));
  // Hides the fixture's ini, which names the default spelling, a file that does not exist here.
  const cIniFile ini(SettingsFilePath(dir.Path()));
  const cReceiverSettings s = ReadReceiverSettings(ini);
  EXPECT_EQ(s.SocketMode, 1);
  EXPECT_EQ(s.Port, 5000);
}

TEST_F(SettingsTest, CopyTemplatesWithThePlainArguments) {
  dir.Write("Templates/A.oni", "a");
  // The target extension is used as given: "ini" makes A.ini, where CopySettingsTemplates makes
  // names ending in INI.
  CopyTemplates(dir.File("Templates/"), dir.Path(), "*", "oni", "ini");
  EXPECT_EQ(dir.Read("A.ini"), "a");
  CopyTemplates(dir.File("missing/"), dir.Path(), "*", "oni", "ini");  // nothing to copy
}

TEST_F(SettingsTest, TemplateExtensionIsFoundInAnyLetterCase) {
  // The template listing ignores letter case, as the platform's does; the
  // copy must find the listed file too.
  dir.Write("Templates/Upper.ONI", "upper");
  CopySettingsTemplates(dir.Path());
  EXPECT_EQ(dir.Read("Upper.INI"), "upper");
}

}  // namespace
}  // namespace orv
