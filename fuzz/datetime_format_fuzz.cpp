// Any moment with any date or time pattern: formatting never fails and
// stays bounded by the pattern; a moment within the years 100 to 9999
// formatted with every code reads back as the same civil time.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/datetime.h"

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < sizeof(double)) return 0;
  double value;
  std::memcpy(&value, data, sizeof value);
  const std::string pattern(reinterpret_cast<const char*>(data + sizeof value),
                            size - sizeof value);
  cNamedFormats named;
  named.shortDate = "DD.MM.YYYY";
  named.longTime = "HH:NN";
  const std::string text = FormatDateTime(value, pattern, named);
  // "Short Date" (10 characters) gives 10; any other character at most the
  // digits of a year.
  if (text.size() > 16 * pattern.size() + 16) std::abort();

  // -657434 is 0100-01-01, 2958465 is 9999-12-31.
  if (std::isfinite(value) && value >= -657434.0 && value < 2958466.0) {
    const cCivilTime c = CivilFromDateTime(value);
    int y, mo, d, h, mi, s;
    const std::string all = FormatDateTime(value, "YYYY-MM-DD HH:NN:SS");
    if (std::sscanf(all.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6) std::abort();
    if (y != c.year || mo != c.month || d != c.day || h != c.hour || mi != c.minute ||
        s != c.second)
      std::abort();
    if (!IsValidDate(c.year, c.month, c.day) || !IsValidTime(c.hour, c.minute, c.second))
      std::abort();
  }
  return 0;
}
