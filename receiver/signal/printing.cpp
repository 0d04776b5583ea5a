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
  if (bytes.empty()) return true;
  // Line breaks inside the text do not restart the count: every piece of 80
  // bytes is one line. The whole text goes to the writer in one hand-over,
  // so that a long text costs one wait at most, not one per line.
  std::string lines;
  lines.reserve(bytes.size() + (bytes.size() / kPrintLineLength + 1) * 2);
  for (size_t start = 0; start < bytes.size(); start += kPrintLineLength) {
    lines.append(bytes, start, kPrintLineLength);
    lines += "\r\n";
  }
  return printer.SendPRN(lines, static_cast<int16_t>(settings.Port - 1));
}

}  // namespace orv
