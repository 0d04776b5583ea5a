// Any settings text as the category sections: building never fails, the
// list is bounded by the section-name listing, every listed category is
// matched to its own setting (or an earlier one of the same name), and the
// per-status values exist for the four statuses only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/inifile.h"
#include "foundation/text.h"
#include "store/category_setting.h"

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const cIniFile ini = cIniFile::InMemory(std::string(reinterpret_cast<const char*>(data), size));
  cCategorySettings settings;
  settings.Build(ini, "/program/");
  // Each name in the 8,192-character listing takes at least the prefix.
  if (settings.List().size() > 8192 / 25) std::abort();
  for (const auto& setting : settings.List()) {
    const cCategorySpecificSetting& found = settings.Match(setting->m_Category);
    if (!EqualsNoCase(found.m_Category, setting->m_Category)) std::abort();
    for (int16_t status = -1; status <= 4; ++status) {
      const bool valid = status >= 0 && status <= 3;
      if (setting->GetBackColor(status).has_value() != valid) std::abort();
      if (setting->Get_USBLED_PreScalar(status).has_value() != valid) std::abort();
      if (auto colour = setting->GetForeColor(status); colour && (*colour < 0 || *colour > kWhite))
        std::abort();
    }
  }
  settings.AnyUsesUsbLight();
  return 0;
}
