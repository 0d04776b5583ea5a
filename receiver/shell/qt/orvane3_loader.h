#pragma once

#include <cstdint>
#include <string>

#include "shell/shell_ports.h"
#include "signal/printing.h"

namespace orv {

// The shared-state library, loaded by name at the first call: the program
// folder's copy first, then the system's library search. The library stays
// loaded until the object goes.
class cOrvane3Library final : public Orvane3Access, public PrinterPort {
 public:
  explicit cOrvane3Library(std::string programFolder);
  ~cOrvane3Library() override;
  cOrvane3Library(const cOrvane3Library&) = delete;
  cOrvane3Library& operator=(const cOrvane3Library&) = delete;

  bool GetRunningApps(int32_t mask, int32_t& result) override;
  bool SetRunningApps(int32_t mask, int32_t on) override;

  bool SendPRN(const std::string& text, int16_t portIndex) override;

  // The file the library was loaded from, or the loader's error.
  const std::string& Description() const { return m_Description; }

 private:
  void* Symbol(const char* name);

  std::string m_ProgramFolder;
  void* m_Handle = nullptr;
  bool m_Tried = false;
  std::string m_Description;
};

}  // namespace orv
