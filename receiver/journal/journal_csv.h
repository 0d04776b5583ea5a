#pragma once

#include <string>

#include "journal/journal_reader.h"

// The journal as CSV (RFC 4180): a header line, then one record per line,
// UTF-8, every record ended by CR LF. The one writer of this format, for the
// command-line tool and the receiver's export alike.
namespace orv {

// "date,time,text" and its CR LF.
inline constexpr const char* kJournalCsvHeader = "date,time,text\r\n";

// A field as RFC 4180 writes it: a text with a comma, quote, CR or LF is
// quoted and its quotes doubled; any other text stands as it is.
std::string CsvField(const std::string& text);

// "YYYY-MM-DD,HH:NN:SS,<text>" and CR LF; the text converted from
// Windows-1252 to UTF-8, the time empty for a line without a time stamp.
std::string JournalCsvRecord(const cJournalLine& line);

}  // namespace orv
