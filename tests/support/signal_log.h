#pragma once

#include <string>
#include <vector>

#include "foundation/files.h"
#include "support/temp_folder.h"

namespace orv::test {

// The texts of every line in the day files of folder's LogFiles, without
// their "HH:NN:SS " prefix, in file then line order.
inline std::vector<std::string> LogTexts(const TempFolder& folder) {
  std::vector<std::string> texts;
  const std::string logFolder = folder.Path() + "LogFiles/";
  for (const std::string& name : ListFiles(logFolder, "*.Log")) {
    std::vector<std::string> lines;
    if (!ReadLines(logFolder + name, lines)) continue;
    for (const std::string& line : lines) {
      if (!line.empty()) texts.push_back(line.size() > 9 ? line.substr(9) : "");
    }
  }
  return texts;
}

}  // namespace orv::test
