#pragma once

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

// The machine's local clock.
class cSystemClock final : public Clock {
 public:
  DateTime Now() const override;
  double SteadySeconds() const override;
};

}  // namespace orv
