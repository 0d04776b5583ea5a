/*
 * Reads the switches by searching the upper-cased command line for each one's text.
 */
#include "shell/command_line.h"

#include "foundation/text.h"

namespace orv {

cCommandLine cCommandLine::Parse(const std::string& commandLine) {
  const std::string upper = UpperCase(commandLine);
  // Only the line is upper-cased, so sw must be in capitals; "/debugging" sets Debug too.
  const auto has = [&upper](const char* sw) { return upper.find(sw) != std::string::npos; };
  cCommandLine result;
  result.AllowMultipleInstances = has("/ALLOWMULTIPLEINSTANCES");
  result.TopMost = has("/TOPMOST");
  result.Debug = has("/DEBUG");
  result.Maximize = has("/MAXIMIZE");
  result.Minimize = has("/MINIMIZE");
  result.Simulate = has("/SIMULATE");
  return result;
}

}  // namespace orv
