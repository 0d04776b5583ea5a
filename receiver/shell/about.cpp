/*
 * Puts together the about window's text and counts timer ticks until that window closes.
 */
#include "shell/about.h"

#include "foundation/catalogue.h"

namespace orv {

std::string AboutText(const cTextCatalogue& texts) {
  const std::string crlf = "\r\n";
  std::string text = texts.GetText(TextId::kAppTitle) + crlf;
  text += crlf;
  text += texts.GetText(TextId::kVersion) + " " + kReceiverVersion + crlf;
  text += crlf;
  text += texts.GetText(TextId::kCopyright) + " Orvane Alarm Systems" + crlf;
  text += "All rights reserved.";
  return text;
}

bool cAboutCloseCounter::Tick() {
  m_CountMs += kIntervalMs;
  if (m_CountMs > kCloseAfterMs) {
    // Tick 20 (10,000 ms) does not get here, tick 21 does; starting at 0 gives a reused counter
    // its full time.
    m_CountMs = 0;
    return true;
  }
  return false;
}

}  // namespace orv
