#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "signal/light_library.h"

namespace orv {

class cDailyLog;
class cTextCatalogue;

// The light values of one category setting for one status, as read from the
// settings file (texts trimmed).
struct cLightPattern {
  std::string DeviceName;  // names separated by ","; the list ends at the first empty entry
  std::string Control;     // four modes separated by "/"
  std::string FreqDuty = "50,50/50,50/50,50/50,50";
  std::string InitialPhaseDelay;
  std::string Power = "100/100/100/100";
  int16_t PreScalar = 10;
  bool SyncLeds = false;
};

// The USB signal light: the start-up probe of the library and its devices,
// the light sequence of a new alarm and the stop-light action. No handle is
// kept between operations: each opens its devices, sends and closes them.
// Every call stands alone; a call that fails or whose byte argument does not
// fit 0..255 is skipped and the next one is made.
class cLightSignal {
 public:
  cLightSignal(LightLibrary& library, cDailyLog& log, const cTextCatalogue& texts);

  // Asks the library's version and lists the devices of types 1 to 4 in the
  // log. A missing library or version 0 ends it silently.
  void Probe();

  // Sets up every device named in pattern, in list order.
  void RunLightSequence(const cLightPattern& pattern);

  // Switches off every LED of every device named in deviceNameLists (each a
  // "," separated list), once per naming, and disables the stop-light entry.
  void StopLight(const std::vector<std::string>& deviceNameLists);

  double LibraryVersion() const { return m_LibraryVersion; }
  int16_t DeviceTotal() const { return m_DeviceTotal; }

  // The stop-light menu entry: hidden and disabled at start-up, shown (still
  // disabled) once a category uses the light and a device was found,
  // enabled after a sequence opened a device.
  void ShowStopLightEntry() { m_StopLightVisible = true; }
  bool StopLightVisible() const { return m_StopLightVisible; }
  bool StopLightEnabled() const { return m_StopLightEnabled; }

 private:
  LightLibrary& m_Library;
  cDailyLog& m_Log;
  const cTextCatalogue& m_Texts;
  double m_LibraryVersion = 0;
  int16_t m_DeviceTotal = 0;
  bool m_StopLightVisible = false;
  bool m_StopLightEnabled = false;
};

// The version as a decimal number with "." as separator ("2.5", "12").
std::string FormatLightVersion(double version);

}  // namespace orv
