// Any command line: each switch is on exactly when its text occurs in the
// line in some letter case, whatever surrounds it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/text.h"
#include "shell/command_line.h"

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  const cCommandLine c = cCommandLine::Parse(line);
  const std::string upper = UpperCase(line);
  auto has = [&upper](const char* sw) { return upper.find(sw) != std::string::npos; };
  if (c.AllowMultipleInstances != has("/ALLOWMULTIPLEINSTANCES") || c.TopMost != has("/TOPMOST") ||
      c.Debug != has("/DEBUG") || c.Maximize != has("/MAXIMIZE") ||
      c.Minimize != has("/MINIMIZE") || c.Simulate != has("/SIMULATE"))
    std::abort();
  // A switch added in lower case anywhere turns it on and no other.
  const cCommandLine more = cCommandLine::Parse(line + " /debug");
  if (!more.Debug || more.TopMost != c.TopMost || more.Simulate != c.Simulate) std::abort();
  return 0;
}
