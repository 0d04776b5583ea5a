/*
 * Picks one of two folders and adds the closing slash only where it is missing, so a file name can
 * follow directly.
 */
#include "shell/program_folder.h"

#include <string_view>

namespace orv {

std::string MakeProgramFolder(const std::string& executableFolder, const char* override) {
  const std::string_view chosen =
      (override != nullptr && *override != '\0') ? std::string_view(override) : executableFolder;
  // With both sources empty the current directory serves.
  if (chosen.empty()) return "./";
  std::string folder(chosen);
  if (!chosen.ends_with('/')) folder.append("/");
  return folder;
}

}  // namespace orv
