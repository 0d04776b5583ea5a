#pragma once

#include <string_view>

#include "reception/traffic_trace.h"
#include "shell/debug_trace.h"

namespace orv {

// The traffic with the senders goes to the debug window's trace.
class cDebugTrafficTrace final : public TrafficTrace {
 public:
  explicit cDebugTrafficTrace(cDebugTrace& trace) : m_Trace(trace) {}
  bool IsTracing() const override { return m_Trace.IsTracing(); }
  void AddDebugEntry(std::string_view text, int16_t direction) override {
    m_Trace.AddDebugEntry(text, direction);
  }

 private:
  cDebugTrace& m_Trace;
};

}  // namespace orv
