#pragma once

#include <cstdint>
#include <string>

namespace orv {

class cTextCatalogue;

// The receiver's version as it appears in the about window and in saved
// debug traffic.
inline constexpr const char* kReceiverVersion = "3.00.05";

// The about window's label: program name, version and copyright, lines
// separated by CR LF.
std::string AboutText(const cTextCatalogue& texts);

// The about window closes itself: a 500 ms timer adds its interval at every
// tick and the window closes once more than 10,000 ms have been counted, on
// the 21st tick.
class cAboutCloseCounter {
 public:
  static constexpr int32_t kIntervalMs = 500;
  static constexpr int32_t kCloseAfterMs = 10000;

  // One timer tick; true when the window is to close now.
  bool Tick();

 private:
  int32_t m_CountMs = 0;
};

}  // namespace orv
