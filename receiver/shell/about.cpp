#include "shell/about.h"

#include "foundation/catalogue.h"

namespace orv {

std::string AboutText(const cTextCatalogue& texts) {
  const std::string crlf = "\r\n";
  std::string text = texts.GetText(10000) + crlf;
  text += crlf;
  text += texts.GetText(13) + " " + kReceiverVersion + crlf;
  text += crlf;
  text += texts.GetText(14) + " Orvane Alarm Systems" + crlf;
  text += "All rights reserved.";
  return text;
}

bool cAboutCloseCounter::Tick() {
  m_CountMs += kIntervalMs;
  if (m_CountMs > kCloseAfterMs) {
    m_CountMs = 0;
    return true;
  }
  return false;
}

}  // namespace orv
