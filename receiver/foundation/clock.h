#pragma once

#include <ctime>

#include "foundation/datetime.h"

namespace orv {

// Source of the present moment. Core code never reads the system clock
// directly, so that tests can run hours of supervision in microseconds.
class Clock {
 public:
  virtual ~Clock() = default;
  // The present local date and time.
  virtual DateTime Now() const = 0;
  // Seconds from an arbitrary start that only ever move forward at the pace
  // of time: setting the system clock or a daylight-saving change leaves
  // them alone. For measuring how long something lasted.
  virtual double SteadySeconds() const = 0;
};

// Local date and time of moments given as seconds and microseconds since
// 1970 (UTC). A flood of alarms asks many times a second: the time-zone
// conversion runs once per second, its result serves the rest of it.
class cLocalTimeCache {
 public:
  DateTime At(std::time_t seconds, long microseconds);

 private:
  std::time_t m_Second = 0;
  DateTime m_AtSecond = 0;
  bool m_Valid = false;
};

// The machine's local clock.
class cSystemClock final : public Clock {
 public:
  DateTime Now() const override;
  double SteadySeconds() const override;

 private:
  mutable cLocalTimeCache m_Local;
};

}  // namespace orv
