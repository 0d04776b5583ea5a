#pragma once

#include <cstdint>
#include <string>

#include "foundation/inifile.h"

// The receiver's settings from OrvReceiver.INI, read once at start-up with
// the defaults given here. [PopupForm] is read again at every popup.
namespace orv {

inline constexpr const char* kSettingsFileName = "OrvReceiver.INI";

struct cPopupFormSettings {
  int32_t X_Size = -1;
  int32_t Y_Size = -1;
  std::string WindowPosition = "Default";  // compared upper-cased
  int32_t X_Start = 50;
  int32_t Y_Start = 50;
  double X_Step = 50;  // added with its fraction, then rounded
  double Y_Step = 50;
  double X_Stop = 50;  // compared as read
  double Y_Stop = 50;
  std::string FontName = "MS Sans Serif";  // trimmed
  double FontSize = 8;
  bool FontBold = false;
  bool FontItalic = false;
};

struct cReceiverSettings {
  // [General]
  std::string Language;
  bool ColumnResizable = true;
  bool ColumnSortable = true;
  bool ColumnWidthStore = true;
  std::string Columns;
  std::string Object = "none";
  int32_t MaxEvents = 1000;
  int32_t MaxDays = 30;
  std::string PopupFormTopMostCategory;  // trimmed, upper case
  bool ViewOnlyOnePopupForm = false;
  int32_t MaxOpenPopupForms = 200;  // popups loaded at once; at least 1
  std::string DateFormat = "Short Date";
  std::string TimeFormat = "Long Time";
  bool ShowInTaskBar = true;
  bool AutoResetKeepAliveTimer = true;
  int32_t EventSoundFileDelay = 0;
  bool EventRestore = true;
  bool EventSignalOnlyForActive = false;
  bool EventSignalStopByNotifyClick = false;
  bool EventRestoreOnlyForActive = false;
  bool ViewPopupForm = false;
  bool PopupFormOnlyForActive = false;
  bool AckEventWhenPopupFormIsClosed = false;
  std::string SystemErrorCategory = "Orvane";
  bool DisableShutdown = false;
  bool EventSignalUntilNoMorePopupForms = false;
  std::string EventFontName = "Arial";
  double EventFontSize = 12;
  // Upper case with a comma before and after when not empty: ",FIRE,WATER,".
  std::string ViewOnlyPopupFormForCategory;
  bool PreventMinimize = false;
  bool SortDescending = false;
  int16_t KeepForDays = 0;
  double MainLeft = 100;  // Orvane_Receiver_Main.Left etc., twips
  double MainTop = 100;
  double MainHeight = 5000;
  double MainWidth = 8000;
  std::string CountryFilter;
  // While [Senders] lists any name, refuse lines from every other name.
  bool RefuseUnlistedSenders = false;

  // [TCPIP]
  int32_t SocketMode = 0;  // 0 server, 1 client, other: no connection
  std::string ServerAddress;
  int32_t Port = 12411;

  // [Printer]
  int16_t PrinterPort = 1;  // LPTn; 0: no printing
  int16_t ISOLatConv = 1;
  std::string PrinterFormat;
};

cReceiverSettings ReadReceiverSettings(const cIniFile& ini);
cPopupFormSettings ReadPopupFormSettings(const cIniFile& ini);

// Copies every templatesFolder/<pattern>.<templateExt> whose counterpart
// with targetExt cannot be found in targetFolder. The counterpart is looked
// for without regard to letter case, so an existing settings file is never
// overwritten; a copy gets the name head + targetExt.
void CopyTemplates(const std::string& templatesFolder, const std::string& targetFolder,
                   const std::string& pattern, const std::string& templateExt,
                   const std::string& targetExt);

// The start-up call: programFolder + "Templates/" *.oni into programFolder
// as *.INI, so that "OrvReceiver.oni" becomes kSettingsFileName on a file
// system that tells letter case apart.
void CopySettingsTemplates(const std::string& programFolder);

// The path of the settings file in programFolder: kSettingsFileName, or the
// existing file whose name differs from it in letter case only (the name a
// case-blind platform may have left), so that the file that keeps the
// template from being copied is also the one read.
std::string SettingsFilePath(const std::string& programFolder);

}  // namespace orv
