#include "foundation/clock.h"

#include <sys/time.h>

#include <chrono>
#include <ctime>

namespace orv {

DateTime cLocalTimeCache::At(std::time_t seconds, long microseconds) {
  // Offsets from UTC change only on whole seconds, so a second converted
  // once keeps its local time.
  if (!m_Valid || seconds != m_Second) {
    std::tm local{};
    localtime_r(&seconds, &local);
    const cCivilTime t{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour,        local.tm_min,     local.tm_sec};
    m_AtSecond = DateTimeFromCivil(t);
    m_Second = seconds;
    m_Valid = true;
  }
  return m_AtSecond + static_cast<double>(microseconds) / 1e6 / 86400.0;
}

DateTime cSystemClock::Now() const {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  return m_Local.At(tv.tv_sec, tv.tv_usec);
}

double cSystemClock::SteadySeconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace orv
