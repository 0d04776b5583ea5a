#pragma once

#include <string>

namespace orv {

// The environment variable that points the program folder elsewhere, so that
// tests, demonstrations and several receivers can run side by side.
inline constexpr const char* kProgramFolderVariable = "ORV_PROGRAM_FOLDER";

// The program folder, ending in "/": override when it is set and not empty,
// otherwise the executable's folder.
std::string MakeProgramFolder(const std::string& executableFolder, const char* override);

}  // namespace orv
