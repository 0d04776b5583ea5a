#pragma once

#include <string>
#include <utility>
#include <vector>

#include "foundation/catalogue.h"
#include "support/temp_folder.h"

namespace orv::test {

// Processes posted events, deferred deletes included.
void ProcessEvents();

// A catalogue with the texts the windows use, loaded from folder.
void LoadWindowTexts(const TempFolder& folder, cTextCatalogue& texts);

// Lays out a program folder in folder: everything delivered, the Orvane3
// library of buildDir, and OrvReceiver.INI made from the delivered template
// with the given keys set (each key must stand in the template).
void LayOutProgramFolder(const TempFolder& folder, const std::string& buildDir,
                         const std::vector<std::pair<std::string, std::string>>& keys);

// Removes the shared-memory objects whose names start with prefix.
void RemoveSharedState(const std::string& prefix);

}  // namespace orv::test
