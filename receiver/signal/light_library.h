#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace orv {

// The USB signal-light driver library, loaded by name at run time. Each call
// returns false when the library or that function of it is missing, in which
// case nothing was sent and any result is left untouched. Byte arguments are
// passed as given; the caller checks their range. Calls block only as long
// as the library does.
class LightLibrary {
 public:
  virtual ~LightLibrary() = default;

  // Whether a library was found at all.
  virtual bool IsLoaded() const = 0;

  virtual bool DelcomGetDLLVersion(double& version) = 0;
  virtual bool DelcomGetDeviceCount(int32_t type, int32_t& count) = 0;
  // Fills name with the text up to the first NUL of a 512-byte buffer that
  // the library filled; an empty name ends the enumeration.
  virtual bool DelcomGetNthDevice(int32_t type, int32_t index, std::string& name) = 0;
  // handle above 0: the device is open.
  virtual bool DelcomOpenDevice(const std::string& name, int32_t mode, int32_t& handle) = 0;
  virtual bool DelcomLoadPreScalar(int32_t handle, uint8_t prescaler) = 0;
  virtual bool DelcomLoadLedFreqDuty(int32_t handle, uint8_t led, uint8_t first,
                                     uint8_t second) = 0;
  virtual bool DelcomLoadInitialPhaseDelay(int32_t handle, uint8_t led, uint8_t delay) = 0;
  virtual bool DelcomLEDPower(int32_t handle, int32_t led, int32_t power) = 0;
  // Mode 0 switches the LED off.
  virtual bool DelcomLEDControl(int32_t handle, int32_t led, int32_t mode) = 0;
  virtual bool DelcomSyncLeds(int32_t handle) = 0;
  virtual bool DelcomCloseDevice(int32_t handle) = 0;
};

// The library's file name on this platform.
extern const char* const kLightLibraryName;

// Loads the light library: programFolder + kLightLibraryName first, then the
// platform's library search. Never fails: when no library can be loaded the
// result's IsLoaded() is false and every call returns false.
std::unique_ptr<LightLibrary> LoadLightLibrary(const std::string& programFolder);

}  // namespace orv
