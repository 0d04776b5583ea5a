#include "foundation/clock.h"

#include <sys/time.h>

#include <chrono>
#include <ctime>

namespace orv {

DateTime cSystemClock::Now() const {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  std::tm local{};
  localtime_r(&tv.tv_sec, &local);
  cCivilTime t{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
               local.tm_hour,        local.tm_min,     local.tm_sec};
  return DateTimeFromCivil(t) + static_cast<double>(tv.tv_usec) / 1e6 / 86400.0;
}

double cSystemClock::SteadySeconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace orv
