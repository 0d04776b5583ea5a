#pragma once

#include "foundation/clock.h"
#include "foundation/datetime.h"

namespace orv::test {

// A clock that stands still until a test moves it.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(DateTime start = DateTimeFromCivil({2024, 5, 6, 12, 0, 0}))
      : m_Now(start) {}
  DateTime Now() const override { return m_Now; }
  void Set(DateTime value) { m_Now = value; }
  void Set(const CivilTime& t) { m_Now = DateTimeFromCivil(t); }
  void AdvanceMilliseconds(double ms) { m_Now += ms / 86400000.0; }
  void AdvanceSeconds(double s) { m_Now += s / 86400.0; }
  void AdvanceMinutes(double m) { m_Now += m / 1440.0; }
  void AdvanceDays(double d) { m_Now += d; }

 private:
  DateTime m_Now;
};

}  // namespace orv::test
