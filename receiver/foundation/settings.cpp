/*
 * Turns ini text into typed settings structs, and finds or creates the settings files behind them.
 * The two read functions look a section up once through a KeyReader and pair a key with its
 * default as text, so a missing key goes through the same conversion as a stored one. The file
 * functions join folder and name directly, so a folder must end in a slash. Names are compared
 * apart from letter case: a template is copied only where its target does not exist yet, and a
 * path looked up afterwards takes the spelling found on disk.
 */
#include "foundation/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "foundation/files.h"
#include "foundation/numbers.h"
#include "foundation/text.h"

namespace orv {

namespace {

// Readers of one key with its default, by kind of value. A number or a
// switch is read from the value in place, with no copy of it.
struct KeyReader {
  KeyReader(const cIniFile& ini, const std::string& name) : section(ini.Section(name)) {}
  const cIniSection section;
  // Mutable because the const readers fill it. The next read through the same KeyReader may
  // overwrite it, so a view must be converted or copied before then.
  mutable std::string scratch;  // a value read from a file

  std::string Text(const char* key, const char* def) const {
    return section.ReadIniString(key, def);
  }
  std::string_view View(const char* key, const char* def) const {
    return section.ReadIniView(key, def, scratch);
  }
  // On only for the number 1: "1" and "1.0" are on, while "2", "-1" and "yes" are off.
  bool Switch(const char* key, const char* def) const { return IsSwitchOn(View(key, def)); }
  int32_t Int32(const char* key, const char* def) const { return ToInt32(View(key, def)); }
  // Rounds half to even, then clamps: "2.5" gives 2 and "40000" gives 32767.
  int16_t Int16(const char* key, const char* def) const { return ToInt16(View(key, def)); }
  double Real(const char* key, const char* def) const { return LeadingNumber(View(key, def)); }
};

// Tests by really opening the file, so one that exists but may not be read counts as absent.
bool CanOpenForReading(const std::string& path) {
  const int fd = OpenForReading(AT_FDCWD, path);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// The name of a file of folder spelt like name apart from letter case, or
// the empty text. Settings files come from a case-blind platform.
std::string ExistingSpelling(const std::string& folder, const std::string& name) {
  // The exact spelling wins and saves listing the folder.
  if (CanOpenForReading(folder + name)) return name;
  // The name serves as the listing's pattern, so each candidate is still compared as a whole name
  // before it is accepted.
  for (const std::string& candidate : ListFiles(folder, name)) {
    if (EqualsNoCase(candidate, name)) return candidate;
  }
  return std::string();
}

}  // namespace

cReceiverSettings ReadReceiverSettings(const cIniFile& ini) {
  cReceiverSettings s;
  const KeyReader general{ini, "General"};
  s.Language = general.Text("Language", "");
  s.ColumnResizable = general.Switch("ColumnResizable", "1");
  s.ColumnSortable = general.Switch("ColumnSortable", "1");
  s.ColumnWidthStore = general.Switch("ColumnWidthStore", "1");
  s.Columns = general.Text("Columns", "");
  s.Object = general.Text("Object", "none");
  s.MaxEvents = general.Int32("MaxEvents", "1000");
  s.MaxDays = general.Int32("MaxDays", "30");
  s.PopupFormTopMostCategory = UpperCase(Trim(general.View("PopupFormTopMostCategory", "")));
  s.ViewOnlyOnePopupForm = general.Switch("ViewOnlyOnePopupForm", "0");
  // At least 1, so "0", a negative number or plain text still allows one popup.
  s.MaxOpenPopupForms = std::max<int32_t>(1, general.Int32("MaxOpenPopupForms", "200"));
  s.DateFormat = general.Text("DateFormat", "Short Date");
  s.TimeFormat = general.Text("TimeFormat", "Long Time");
  s.ShowInTaskBar = general.Switch("ShowInTaskBar", "1");
  s.AutoResetKeepAliveTimer = general.Switch("AutoResetKeepAliveTimer", "1");
  s.EventSoundFileDelay = general.Int32("EventSoundFileDelay", "0");
  s.EventRestore = general.Switch("EventRestore", "1");
  s.EventSignalOnlyForActive = general.Switch("EventSignalOnlyForActive", "0");
  s.EventSignalStopByNotifyClick = general.Switch("EventSignalStopByNotifyClick", "0");
  s.EventRestoreOnlyForActive = general.Switch("EventRestoreOnlyForActive", "0");
  s.ViewPopupForm = general.Switch("ViewPopupForm", "0");
  s.PopupFormOnlyForActive = general.Switch("PopupFormOnlyForActive", "0");
  s.AckEventWhenPopupFormIsClosed = general.Switch("AckEventWhenPopupFormIsClosed", "0");
  s.SystemErrorCategory = general.Text("SystemErrorCategory", "Orvane");
  s.DisableShutdown = general.Switch("DisableShutdown", "0");
  s.EventSignalUntilNoMorePopupForms = general.Switch("EventSignalUntilNoMorePopupForms", "0");
  s.EventFontName = general.Text("EventFontName", "Arial");
  s.EventFontSize = general.Real("EventFontSize", "12");
  s.ViewOnlyPopupFormForCategory = UpperCase(general.View("ViewOnlyPopupFormForCategory", ""));
  // Commas at both ends let a search for ",A," match whole entries only: "a,bc" becomes ",A,BC,".
  // An empty filter stays empty and can thus still be told from a set one.
  if (!s.ViewOnlyPopupFormForCategory.empty()) {
    s.ViewOnlyPopupFormForCategory = "," + s.ViewOnlyPopupFormForCategory + ",";
  }
  s.PreventMinimize = general.Switch("PreventMinimize", "0");
  s.SortDescending = general.Switch("SortDescending", "0");
  s.KeepForDays = general.Int16("KeepForDays", "0");
  s.MainLeft = general.Real("Orvane_Receiver_Main.Left", "100");
  s.MainTop = general.Real("Orvane_Receiver_Main.Top", "100");
  s.MainHeight = general.Real("Orvane_Receiver_Main.Height", "5000");
  s.MainWidth = general.Real("Orvane_Receiver_Main.Width", "8000");
  s.CountryFilter = general.Text("CountryFilter", "");
  s.RefuseUnlistedSenders = general.Switch("RefuseUnlistedSenders", "0");

  const KeyReader tcpip{ini, "TCPIP"};
  s.SocketMode = tcpip.Int32("SocketMode", "0");
  s.ServerAddress = tcpip.Text("ServerAddress", "");
  s.Port = tcpip.Int32("Port", "12411");

  const KeyReader printer{ini, "Printer"};
  // A separate key from the TCPIP "Port", since each reader is bound to its own section.
  s.PrinterPort = printer.Int16("Port", "1");
  s.ISOLatConv = printer.Int16("ISOLatConv", "1");
  s.PrinterFormat = printer.Text("Format", "");
  return s;
}

cPopupFormSettings ReadPopupFormSettings(const cIniFile& ini) {
  cPopupFormSettings p;
  const KeyReader form{ini, "PopupForm"};
  p.X_Size = form.Int32("X_Size", "-1");
  p.Y_Size = form.Int32("Y_Size", "-1");
  p.WindowPosition = form.Text("WindowPosition", "Default");
  p.X_Start = form.Int32("X_Start", "50");
  p.Y_Start = form.Int32("Y_Start", "50");
  p.X_Step = form.Real("X_Step", "50");
  p.Y_Step = form.Real("Y_Step", "50");
  p.X_Stop = form.Real("X_Stop", "50");
  p.Y_Stop = form.Real("Y_Stop", "50");
  p.FontName = Trim(form.View("FontName", "MS Sans Serif"));
  p.FontSize = form.Real("FontSize", "8");
  // Any number except 0 turns the style on, so "-1" means bold here, whereas Switch would read it
  // as off.
  p.FontBold = form.Real("FontBold", "0") != 0.0;
  p.FontItalic = form.Real("FontItalic", "0") != 0.0;
  return p;
}

void CopyTemplates(const std::string& templatesFolder, const std::string& targetFolder,
                   const std::string& pattern, const std::string& templateExt,
                   const std::string& targetExt) {
  for (const std::string& name : ListFiles(templatesFolder, pattern + "." + templateExt)) {
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos) continue;
    // The head keeps its dot, so "Main.oni" gives "Main." and, with the extension "INI", the
    // target "Main.INI".
    const std::string head = name.substr(0, dot + 1);
    // An existing settings file is never overwritten, whatever the case of
    // its name.
    if (!ExistingSpelling(targetFolder, head + targetExt).empty()) continue;
    // The listing ignores letter case; so does finding the file to copy.
    const std::string source = ExistingSpelling(templatesFolder, head + templateExt);
    if (source.empty()) continue;
    CopyFile(templatesFolder + source, targetFolder + head + targetExt);
  }
}

void CopySettingsTemplates(const std::string& programFolder) {
  CopyTemplates(programFolder + "Templates/", programFolder, "*", "oni", "INI");
}

std::string SettingsFilePath(const std::string& programFolder) {
  // Without an existing file the default spelling is returned, so the path is usable for a first
  // write, which creates the file.
  const std::string existing = ExistingSpelling(programFolder, kSettingsFileName);
  return programFolder + (existing.empty() ? std::string(kSettingsFileName) : existing);
}

}  // namespace orv
