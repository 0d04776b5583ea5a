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
};

// The machine's local clock.
class SystemClock final : public Clock {
 public:
  DateTime Now() const override;
};

}  // namespace orv
