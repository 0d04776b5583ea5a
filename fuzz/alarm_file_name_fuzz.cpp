// Any name in the alarm folder: a name the alarm file pattern takes has an
// id only when it is an alarm file name of this receiver in some letter
// case, and every id's name gives back that id.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/files.h"
#include "foundation/text.h"
#include "store/alarm_store.h"

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  const int32_t id = cAlarmStore::FileIdOfName(name);
  if (id < 0 || id > 9999999) std::abort();
  if (WildcardMatch("A???????.Alm", name) && id > 0 &&
      !EqualsNoCase(cAlarmStore::FileName(id), name))
    std::abort();
  if (size >= 3) {
    const int32_t drawn = 1 + (data[0] | (data[1] << 8) | (data[2] << 16)) % 9999999;
    const std::string own = cAlarmStore::FileName(drawn);
    if (own.size() != 12 || cAlarmStore::FileIdOfName(own) != drawn ||
        !WildcardMatch("A???????.Alm", own))
      std::abort();
  }
  return 0;
}
