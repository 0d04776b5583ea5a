/*
 * Reaches a shared library's functions through dlopen and dlsym, so that its absence is an
 * ordinary result here. The public calls go through Symbol, which loads the library at the first
 * call and remembers the outcome. A missing library or function becomes a return of false.
 */
#include "shell/qt/orvane3_loader.h"

#include <dlfcn.h>

namespace orv {

namespace {
using GetRunningAppsFn = int32_t (*)(int32_t);
using SetRunningAppsFn = void (*)(int32_t, int32_t);
using SendPRNFn = int16_t (*)(const char*, uint16_t);
using GetShareViewNameFn = int32_t (*)(char*, uint16_t);
constexpr const char* kLibraryName = "liborvane3.so";

// The library loads also when it could not attach its shared memory (none
// could be created or opened); its name exports then answer 0. Such a
// library registers nothing, so it counts as missing.
bool Attached(void* handle) {
  auto fn = reinterpret_cast<GetShareViewNameFn>(dlsym(handle, "GetShareViewName"));
  char name[256];
  // A library without this export is treated like one that answers 0.
  return fn != nullptr && fn(name, sizeof name) != 0;
}
}  // namespace

cOrvane3Library::cOrvane3Library(std::string programFolder)
    : m_ProgramFolder(std::move(programFolder)) {}

cOrvane3Library::~cOrvane3Library() {
  if (m_Handle != nullptr) dlclose(m_Handle);
}

void* cOrvane3Library::Symbol(const char* name) {
  if (!m_Tried) {
    // Set before the attempt, so a failure is final for this object: later calls return null
    // without another search.
    m_Tried = true;
    // Joined without a separator, so the folder must end in one: "/opt/orv/" gives
    // "/opt/orv/liborvane3.so".
    const std::string local = m_ProgramFolder + kLibraryName;
    m_Handle = dlopen(local.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_Handle != nullptr) {
      m_Description = local;
    } else {
      // Without a slash in the name, dlopen searches the system's library paths.
      m_Handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
      const char* error = dlerror();
      m_Description = m_Handle != nullptr ? kLibraryName : (error != nullptr ? error : "");
    }
    if (m_Handle != nullptr && !Attached(m_Handle)) {
      dlclose(m_Handle);
      m_Handle = nullptr;
      m_Description = std::string(kLibraryName) + ": no shared memory could be attached";
    }
  }
  if (m_Handle == nullptr) return nullptr;
  return dlsym(m_Handle, name);
}

bool cOrvane3Library::GetRunningApps(int32_t mask, int32_t& result) {
  auto fn = reinterpret_cast<GetRunningAppsFn>(Symbol("GetRunningApps"));
  // On failure result keeps the caller's value.
  if (fn == nullptr) return false;
  result = fn(mask);
  return true;
}

bool cOrvane3Library::SetRunningApps(int32_t mask, int32_t on) {
  auto fn = reinterpret_cast<SetRunningAppsFn>(Symbol("SetRunningApps"));
  if (fn == nullptr) return false;
  fn(mask, on);
  return true;
}

bool cOrvane3Library::SendPRN(const std::string& text, int16_t portIndex) {
  auto fn = reinterpret_cast<SendPRNFn>(Symbol("SendPRN"));
  if (fn == nullptr) return false;
  // False means that the function could not be found or that it answered 0.
  return fn(text.c_str(), static_cast<uint16_t>(portIndex)) != 0;
}

}  // namespace orv
