/*
 * Finds the USB lights at start-up, sends them the light values of an alarm and switches them off
 * again. Probe has to run first: it stores the library version, and while that is 0
 * RunLightSequence and StopLight send nothing. The pattern's texts are split per LED, turned into
 * rounded numbers and range-checked, and a value that does not fit drops only its own call. A
 * device that opens is closed within the same loop pass.
 */
#include "signal/light_signal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "foundation/catalogue.h"
#include "foundation/daily_log.h"
#include "foundation/numbers.h"
#include "foundation/strings.h"
#include "foundation/text.h"

namespace orv {

namespace {

constexpr int32_t kFirstDeviceType = 1;
constexpr int32_t kLastDeviceType = 4;
// Bounds the listing at 255 names per type, even if the library never returns an empty one.
constexpr int32_t kMaxDeviceIndex = 254;
// LEDs are numbered 0 to 3, and the same number picks the entry in each "/" separated text.
constexpr int32_t kLedCount = 4;

// The entry's leading number rounded half to even; a text without one is 0.
double EntryNumber(const std::string& entry) { return RoundHalfEven(LeadingNumber(entry)); }

// The test is negated so that NaN also gives nothing; casting a value outside the range would be
// undefined. 255 passes, while 256 and -1 do not.
std::optional<uint8_t> AsByte(double value) {
  if (!(value >= 0 && value <= 255)) return std::nullopt;
  return static_cast<uint8_t>(value);
}

// A double holds both int32 limits exactly, so no value slips past the comparison by rounding.
std::optional<int32_t> AsInt32(double value) {
  if (!(value >= std::numeric_limits<int32_t>::min() &&
        value <= std::numeric_limits<int32_t>::max())) {
    return std::nullopt;
  }
  return static_cast<int32_t>(value);
}

// The cast holds because callers stop d at 32767. Trimming lets "A, B" name the device "B".
std::string DeviceNameAt(const std::string& names, int d) {
  return Trim(GetField(names, static_cast<int16_t>(d), ","));
}

}  // namespace

std::string FormatLightVersion(double version) {
  char buffer[64];
  // to_chars ignores the locale, so the separator stays a point, and it writes no closing NUL,
  // hence the string built from the end pointer.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, version);
  if (result.ec != std::errc()) return "0";
  return std::string(buffer, result.ptr);
}

cLightSignal::cLightSignal(LightLibrary& library, cDailyLog& log, const cTextCatalogue& texts)
    : m_Library(library), m_Log(log), m_Texts(texts) {}

void cLightSignal::Probe() {
  double version = 0;
  // The finite test keeps NaN or infinity from being stored as a version, which would pass the
  // later tests against 0.
  if (!m_Library.DelcomGetDLLVersion(version) || !std::isfinite(version) || version == 0) {
    m_LibraryVersion = 0;
    return;
  }
  m_LibraryVersion = version;
  m_Log.WriteLog(m_Texts.GetText(TextId::kLightLibraryVersion) + " " + FormatLightVersion(version));

  for (int32_t type = kFirstDeviceType; type <= kLastDeviceType; ++type) {
    int32_t count = 0;
    if (!m_Library.DelcomGetDeviceCount(type, count) || count < 1) continue;
    if (m_Library.DelcomGetDeviceCount(type, count)) {
      // Held at the int16_t maximum so that the cast keeps its value: 32760 plus 10 gives 32767.
      const int32_t total =
          std::clamp<int32_t>(m_DeviceTotal + count, 0, std::numeric_limits<int16_t>::max());
      m_DeviceTotal = static_cast<int16_t>(total);
    }
    // The names are read until an empty one, independently of the count reported above.
    for (int32_t index = 0; index <= kMaxDeviceIndex; ++index) {
      std::string name;
      if (!m_Library.DelcomGetNthDevice(type, index, name) || name.empty()) break;
      m_Log.WriteLog(m_Texts.GetText(TextId::kLightFound) + " (type " + std::to_string(type) +
                     "): " + name);
    }
  }
  if (m_DeviceTotal == 0) m_Log.WriteLog(m_Texts.GetText(TextId::kNoLight));
}

void cLightSignal::RunLightSequence(const cLightPattern& pattern) {
  for (int d = 0; d <= std::numeric_limits<int16_t>::max(); ++d) {
    const std::string name = DeviceNameAt(pattern.DeviceName, d);
    // The first empty name ends the list: "A,,B" reaches only A.
    if (m_LibraryVersion == 0 || name.empty()) break;
    int32_t handle = 0;
    // A device that does not open is passed over and the next name still gets its turn; there is
    // no handle to close.
    if (!m_Library.DelcomOpenDevice(name, 0, handle) || handle <= 0) continue;

    if (const auto prescaler = AsByte(pattern.PreScalar)) {
      m_Library.DelcomLoadPreScalar(handle, *prescaler);
    }
    for (int32_t led = 0; led < kLedCount; ++led) {
      const auto n = static_cast<int16_t>(led);
      const auto ledByte = static_cast<uint8_t>(led);
      // For "50,50/20,80", LED 1 gets the pair "20,80", so first is 20 and second is 80.
      const std::string pair = GetField(pattern.FreqDuty, n, "/");
      const auto first = AsByte(EntryNumber(GetField(pair, 0, ",")));
      const auto second = AsByte(EntryNumber(GetField(pair, 1, ",")));
      // The two values go out together or not at all: "300,50" makes no call.
      if (first && second) m_Library.DelcomLoadLedFreqDuty(handle, ledByte, *first, *second);

      if (const auto delay = AsByte(EntryNumber(GetField(pattern.InitialPhaseDelay, n, "/")))) {
        m_Library.DelcomLoadInitialPhaseDelay(handle, ledByte, *delay);
      }
      if (const auto power = AsInt32(EntryNumber(GetField(pattern.Power, n, "/")))) {
        m_Library.DelcomLEDPower(handle, led, *power);
      }
      // An entry without a number counts as 0, so it is sent as mode 0 and not skipped. The mode
      // comes last, after the LED's other values are loaded.
      if (const auto mode = AsInt32(EntryNumber(GetField(pattern.Control, n, "/")))) {
        m_Library.DelcomLEDControl(handle, led, *mode);
      }
    }
    // Placed after the loop so that all four LEDs have their values before they are synchronised.
    if (pattern.SyncLeds) m_Library.DelcomSyncLeds(handle);
    m_Library.DelcomCloseDevice(handle);
    // Reached only for a device that opened, and kept until StopLight runs.
    m_StopLightEnabled = true;
  }
}

void cLightSignal::StopLight(const std::vector<std::string>& deviceNameLists) {
  for (const std::string& names : deviceNameLists) {
    for (int d = 0; d <= std::numeric_limits<int16_t>::max(); ++d) {
      const std::string name = DeviceNameAt(names, d);
      if (name.empty() || m_LibraryVersion == 0) break;
      int32_t handle = 0;
      if (!m_Library.DelcomOpenDevice(name, 0, handle) || handle <= 0) continue;
      for (int32_t led = 0; led < kLedCount; ++led) m_Library.DelcomLEDControl(handle, led, 0);
      m_Library.DelcomCloseDevice(handle);
    }
  }
  // Cleared even when no device could be opened.
  m_StopLightEnabled = false;
}

}  // namespace orv
