#pragma once

#include <string>

namespace orv {

// The switches of the command line. The line is not cut into words: a
// switch counts when its text occurs anywhere in it, in any letter case.
struct cCommandLine {
  bool AllowMultipleInstances = false;
  bool TopMost = false;
  bool Debug = false;
  bool Maximize = false;
  bool Minimize = false;
  bool Simulate = false;

  static cCommandLine Parse(const std::string& commandLine);
};

}  // namespace orv
