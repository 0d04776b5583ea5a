// The light library loaded with dlopen: the one platform file of the light
// signal.
#include <dlfcn.h>

#include <array>
#include <cstring>

#include "signal/light_library.h"

namespace orv {

// Loads the USB light driver with dlopen and offers its C functions behind the LightLibrary
// interface. LoadLightLibrary tries to open the library and hands the handle, null on failure, to
// a cDlLightLibrary, which looks up each function by name once, in its constructor. Each method
// then tests its own pointer: null gives false with the result untouched, otherwise the call is
// made and true returned. True therefore tells that the function was called, not that the device
// obeyed. The object owns the handle, and the pointers are valid only until its destructor closes
// it.
const char* const kLightLibraryName = "libDelcomDLL.so";

namespace {

// The library's calls, C linkage, 32-bit integers unless a byte.
using GetDLLVersionFn = double (*)();
using GetDeviceCountFn = int32_t (*)(int32_t);
using GetNthDeviceFn = int32_t (*)(int32_t, int32_t, char*);
using OpenDeviceFn = int32_t (*)(const char*, int32_t);
using LoadPreScalarFn = int32_t (*)(int32_t, unsigned char);
using LoadLedFreqDutyFn = int32_t (*)(int32_t, unsigned char, unsigned char, unsigned char);
using LoadInitialPhaseDelayFn = int32_t (*)(int32_t, unsigned char, unsigned char);
using LEDPowerFn = int32_t (*)(int32_t, int32_t, int32_t);
using LEDControlFn = int32_t (*)(int32_t, int32_t, int32_t);
using SyncLedsFn = int32_t (*)(int32_t);
using CloseDeviceFn = int32_t (*)(int32_t);

// Both the size told to callers and the limit of the length search, so the two must change
// together.
constexpr std::size_t kDeviceNameBuffer = 512;

class cDlLightLibrary final : public LightLibrary {
 public:
  explicit cDlLightLibrary(void* handle) : m_Handle(handle) {
    // Without this return dlsym would get a null handle, which on common platforms means a search
    // of the whole program. Leaving early keeps every pointer null, so every call returns false.
    if (!m_Handle) return;
    Bind(m_GetDLLVersion, "DelcomGetDLLVersion");
    Bind(m_GetDeviceCount, "DelcomGetDeviceCount");
    Bind(m_GetNthDevice, "DelcomGetNthDevice");
    Bind(m_OpenDevice, "DelcomOpenDevice");
    Bind(m_LoadPreScalar, "DelcomLoadPreScalar");
    Bind(m_LoadLedFreqDuty, "DelcomLoadLedFreqDuty");
    Bind(m_LoadInitialPhaseDelay, "DelcomLoadInitialPhaseDelay");
    Bind(m_LEDPower, "DelcomLEDPower");
    Bind(m_LEDControl, "DelcomLEDControl");
    Bind(m_SyncLeds, "DelcomSyncLeds");
    Bind(m_CloseDevice, "DelcomCloseDevice");
  }
  ~cDlLightLibrary() override {
    // Unloads the code the function pointers lead to; dlclose must not be given a null handle.
    if (m_Handle) dlclose(m_Handle);
  }
  // A copy would hold the same handle and close it a second time.
  cDlLightLibrary(const cDlLightLibrary&) = delete;
  cDlLightLibrary& operator=(const cDlLightLibrary&) = delete;

  bool IsLoaded() const override { return m_Handle != nullptr; }

  bool DelcomGetDLLVersion(double& version) override {
    if (!m_GetDLLVersion) return false;
    version = m_GetDLLVersion();
    return true;
  }
  bool DelcomGetDeviceCount(int32_t type, int32_t& count) override {
    if (!m_GetDeviceCount) return false;
    count = m_GetDeviceCount(type);
    return true;
  }
  bool DelcomGetNthDevice(int32_t type, int32_t index, std::string& name) override {
    if (!m_GetNthDevice) return false;
    // One byte more than the library is told about, always NUL, so that a
    // name that fills the whole buffer still ends.
    std::array<char, kDeviceNameBuffer + 1> buffer{};
    // The return value is dropped. The buffer starts zeroed, so a call that writes nothing yields
    // an empty name, which callers take as the end of the list.
    m_GetNthDevice(type, index, buffer.data());
    name.assign(buffer.data(), strnlen(buffer.data(), kDeviceNameBuffer));
    return true;
  }
  bool DelcomOpenDevice(const std::string& name, int32_t mode, int32_t& handle) override {
    if (!m_OpenDevice) return false;
    // The driver's answer is passed on unjudged: a refused open still returns true here, so the
    // caller must also test that handle is above 0.
    handle = m_OpenDevice(name.c_str(), mode);
    return true;
  }
  bool DelcomLoadPreScalar(int32_t handle, uint8_t prescaler) override {
    if (!m_LoadPreScalar) return false;
    m_LoadPreScalar(handle, prescaler);
    return true;
  }
  bool DelcomLoadLedFreqDuty(int32_t handle, uint8_t led, uint8_t first, uint8_t second) override {
    if (!m_LoadLedFreqDuty) return false;
    m_LoadLedFreqDuty(handle, led, first, second);
    return true;
  }
  bool DelcomLoadInitialPhaseDelay(int32_t handle, uint8_t led, uint8_t delay) override {
    if (!m_LoadInitialPhaseDelay) return false;
    m_LoadInitialPhaseDelay(handle, led, delay);
    return true;
  }
  bool DelcomLEDPower(int32_t handle, int32_t led, int32_t power) override {
    if (!m_LEDPower) return false;
    m_LEDPower(handle, led, power);
    return true;
  }
  bool DelcomLEDControl(int32_t handle, int32_t led, int32_t mode) override {
    if (!m_LEDControl) return false;
    m_LEDControl(handle, led, mode);
    return true;
  }
  bool DelcomSyncLeds(int32_t handle) override {
    if (!m_SyncLeds) return false;
    m_SyncLeds(handle);
    return true;
  }
  bool DelcomCloseDevice(int32_t handle) override {
    if (!m_CloseDevice) return false;
    m_CloseDevice(handle);
    return true;
  }

 private:
  // Fn is deduced from the member passed in, so the cast always matches that pointer's declared
  // type; the type itself must agree with the driver's real signature, as nothing checks it. For a
  // name the library lacks, dlsym gives null and only that one method returns false.
  template <typename Fn>
  void Bind(Fn& fn, const char* name) {
    fn = reinterpret_cast<Fn>(dlsym(m_Handle, name));
  }

  void* m_Handle;
  // The null defaults matter: the constructor binds nothing when there is no library.
  GetDLLVersionFn m_GetDLLVersion = nullptr;
  GetDeviceCountFn m_GetDeviceCount = nullptr;
  GetNthDeviceFn m_GetNthDevice = nullptr;
  OpenDeviceFn m_OpenDevice = nullptr;
  LoadPreScalarFn m_LoadPreScalar = nullptr;
  LoadLedFreqDutyFn m_LoadLedFreqDuty = nullptr;
  LoadInitialPhaseDelayFn m_LoadInitialPhaseDelay = nullptr;
  LEDPowerFn m_LEDPower = nullptr;
  LEDControlFn m_LEDControl = nullptr;
  SyncLedsFn m_SyncLeds = nullptr;
  CloseDeviceFn m_CloseDevice = nullptr;
};

}  // namespace

// The folder and file name are joined as they are, so programFolder must end with a slash:
// "/opt/orv/" gives "/opt/orv/libDelcomDLL.so".
std::unique_ptr<LightLibrary> LoadLightLibrary(const std::string& programFolder) {
  void* handle = nullptr;
  if (!programFolder.empty()) {
    handle = dlopen((programFolder + kLightLibraryName).c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  // A name without a slash makes dlopen use the platform's search path.
  if (!handle) handle = dlopen(kLightLibraryName, RTLD_NOW | RTLD_LOCAL);
  // An object is made even for a null handle, so callers need no null check.
  return std::make_unique<cDlLightLibrary>(handle);
}

}  // namespace orv
