#include "signal/printing.h"

namespace orv {

std::string ConvertToPrinterCharset(std::string text) {
  for (char& c : text) {
    switch (static_cast<unsigned char>(c)) {
      case 0xC4:
        c = '\x8E';
        break;  // Ä
      case 0xC5:
        c = '\x8F';
        break;  // Å
      case 0xD6:
        c = '\x99';
        break;  // Ö
      case 0xE4:
        c = '\x84';
        break;  // ä
      case 0xE5:
        c = '\x86';
        break;  // å
      case 0xF6:
        c = '\x94';
        break;  // ö
      default:
        break;
    }
  }
  return text;
}

bool PrintAlarmText(const std::string& text, const cPrinterSettings& settings,
                    PrinterPort& printer) {
  if (settings.Port <= 0) return true;  // negative ports are never printed either
  const std::string bytes = settings.ISOLatConv != 0 ? ConvertToPrinterCharset(text) : text;
  bool result = true;
  // Line breaks inside the text do not restart the count: every piece of 80
  // bytes is one hand-over.
  for (size_t start = 0; start < bytes.size(); start += kPrintLineLength) {
    result = printer.SendPRN(bytes.substr(start, kPrintLineLength) + "\r\n",
                             static_cast<int16_t>(settings.Port - 1));
  }
  return result;
}

}  // namespace orv
