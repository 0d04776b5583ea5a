#pragma once

#include <cstdint>
#include <string>

namespace orv {

// The printer writer of the shared-state library. The shell implements it
// with SendPRN of Orvane3; tests record the lines.
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // Hands text (Windows-1252 bytes, sent up to the first NUL) to the writer
  // for parallel port portIndex (0 = LPT1). Blocks until the text is written
  // or the library's waiting limit (about 2 s) has passed. True when the
  // text was written and the port closed without error; false when the
  // writer was busy, the library is missing or the write failed.
  virtual bool SendPRN(const std::string& text, int16_t portIndex) = 0;
};

// [Printer] of the settings file.
struct cPrinterSettings {
  int16_t Port = 1;        // LPTn; 0: no printing
  int16_t ISOLatConv = 1;  // non-zero: map the national letters
};

inline constexpr std::size_t kPrintLineLength = 80;

// The text with the six Swedish letters Ä Å Ö ä å ö replaced by their codes
// in the printer's PC code page (142 143 153 132 134 148); every other byte
// unchanged.
std::string ConvertToPrinterCharset(std::string text);

// Sends text as lines of 80 characters, each followed by CR LF, to port
// Port - 1, all lines in one hand-over to the writer. True when they were
// written or nothing was to be sent (Port 0, empty text); false when the
// hand-over failed.
bool PrintAlarmText(const std::string& text, const cPrinterSettings& settings,
                    PrinterPort& printer);

}  // namespace orv
