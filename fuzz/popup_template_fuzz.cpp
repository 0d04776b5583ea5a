// Any template with any alarm texts, as a popup shows them and the printer
// prints them: formatting never fails, and the text it gives is bounded by
// the template's placeholders (a width is held at 32,767 characters), so no
// template from the settings or a sender's message can make it allocate
// without limit. One input in 64 (by its length) is formatted with that
// width; the others with the widest value held at 255, which takes every
// path of padding, cutting and holding a width at its limit at a tiny part
// of the cost (a template of 1,024 bytes can pad 100 values to 32,767);
// the full width is still checked on some 150 inputs a second.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/catalogue.h"
#include "fuzz_split.h"
#include "signal/popup_text.h"
#include "signal/printing.h"

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte: the alarm's status (0..3 and some that are not).
  const int16_t status = static_cast<int16_t>(static_cast<int8_t>(data[0]) % 6);
  const std::vector<std::string> parts = SplitInput(data + 1, size - 1, 5);
  const std::string& templateText = parts[0];
  const std::string& extraText = parts[1];

  static const cTextCatalogue* texts = [] {
    auto* catalogue = new cTextCatalogue;
    catalogue->LoadContent("837=Inactive\r\n838=Active\r\n839=Acked\r\n");
    return catalogue;
  }();
  cPopupTextEnvironment env;
  env.DateFormat = parts[4].substr(0, 16);
  env.TimeFormat = "HH:NN:SS";
  env.Texts = texts;
  if (size % 64 != 0) env.WidestValue = 255;

  cOrvaneRecieverAlarm alarm;
  alarm.m_Alarm.m_Status = status;
  alarm.m_Sender = parts[2].substr(0, 64);
  alarm.m_Alarm.SetCondition(0, parts[3]);
  alarm.m_Alarm.SetCondition(1, parts[2]);
  alarm.m_Alarm.SetCondition(5, parts[4]);
  alarm.m_Alarm.m_TimeStampFromSCADA = 45000.25;

  const std::string text = FormatPopupText(alarm, templateText, extraText, env);

  // Each placeholder takes at least two characters of the template and puts
  // in at most one value: the longest text there is, or a padded width (at
  // most 32,767 characters, or the 255 the input was given).
  std::size_t longest = env.WidestValue + 64;
  for (const std::string& p : parts) longest = std::max(longest, p.size() + 64);
  const std::size_t source = status == 3 ? parts[3].size() : templateText.size();
  if (text.size() > source + (source / 2 + 1) * longest) std::abort();

  // The printer's copy has the same length, whatever its letters. Each byte
  // is converted on its own (fuzz_printer_charset checks every one), so the
  // start of a text padded to thousands of characters shows as much.
  const std::size_t start = std::min<std::size_t>(text.size(), 1024);
  if (ConvertToPrinterCharset(text.substr(0, start)).size() != start) std::abort();
  return 0;
}
