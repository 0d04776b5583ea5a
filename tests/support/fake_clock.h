#pragma once

#include "foundation/clock.h"
#include "foundation/datetime.h"

namespace orv::test {

// A clock that stands still until a test moves it. Advance moves the time
// on; Set sets the date and time as an operator or a daylight-saving change
// sets the system clock, without time passing.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(DateTime start = DateTimeFromCivil({2024, 5, 6, 12, 0, 0})) : m_Now(start) {}
  DateTime Now() const override { return m_Now; }
  double SteadySeconds() const override { return m_Steady; }
  void Set(DateTime value) { m_Now = value; }
  void Set(const cCivilTime& t) { m_Now = DateTimeFromCivil(t); }
  void AdvanceMilliseconds(double ms) {
    m_Now += ms / 86400000.0;
    m_Steady += ms / 1000.0;
  }
  void AdvanceSeconds(double s) {
    m_Now += s / 86400.0;
    m_Steady += s;
  }
  void AdvanceMinutes(double m) {
    m_Now += m / 1440.0;
    m_Steady += m * 60.0;
  }
  void AdvanceDays(double d) {
    m_Now += d;
    m_Steady += d * 86400.0;
  }

 private:
  DateTime m_Now;
  double m_Steady = 1000.0;
};

}  // namespace orv::test
