#pragma once

#include <cstdint>
#include <string_view>

namespace orv {

// Where the raw traffic with the senders is traced for commissioning (the
// debug window). Callers test IsTracing() first, so that nothing is built
// while nobody watches.
class TrafficTrace {
 public:
  virtual ~TrafficTrace() = default;
  virtual bool IsTracing() const = 0;
  // direction: 1 received from a sender, 2 sent to a sender.
  virtual void AddDebugEntry(std::string_view text, int16_t direction) = 0;
};

inline constexpr int16_t kTraceFromSender = 1;
inline constexpr int16_t kTraceToSender = 2;

// Traces nothing; for set-ups without a debug window.
class cNullTrafficTrace final : public TrafficTrace {
 public:
  bool IsTracing() const override { return false; }
  void AddDebugEntry(std::string_view, int16_t) override {}
};

}  // namespace orv
