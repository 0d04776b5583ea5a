// Any file name in the log folder: only day file names "YYYYMMDD.Log" (in
// any letter case) have an age, and the age of the name of a day is that
// day's distance from today in 30-day months and 365-day years.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/daily_log.h"

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  const cCivilTime today{2024, 7, 1, 9, 30, 15};
  const std::optional<int> age = LogFileAge(name, today);
  if (age) {
    for (size_t i = 0; i < 8; ++i) {
      if (name[i] < '0' || name[i] > '9') std::abort();
    }
    if (*age < 365 * (2024 - 9999) - 30 * 99 - 99 || *age > 365 * 2024 + 30 * 7 + 1) std::abort();
  }
  // A name made from a date reads back as that date's age.
  if (size >= 3) {
    const int year = 1 + (data[0] | (data[1] << 8)) % 9999;
    const int month = 1 + data[2] % 12;
    const int day = 1 + (size > 3 ? data[3] : 0) % 28;
    char built[32];
    std::snprintf(built, sizeof built, "%04d%02d%02d.Log", year, month, day);
    const std::optional<int> back = LogFileAge(built, today);
    if (!back || *back != 365 * (2024 - year) + 30 * (7 - month) + (1 - day)) std::abort();
  }
  return 0;
}
