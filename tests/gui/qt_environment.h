#pragma once

#include <string>

#include "foundation/catalogue.h"
#include "support/temp_folder.h"

namespace orv::test {

// Processes posted events, deferred deletes included.
void ProcessEvents();

// A catalogue with the texts the windows use, loaded from folder.
void LoadWindowTexts(const TempFolder& folder, cTextCatalogue& texts);

}  // namespace orv::test
