// orvlog: the receiver's daily journal read back, as text, as CSV or as
// alarm-rate figures. Output is UTF-8; the journal itself is Windows-1252.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "foundation/catalogue.h"
#include "foundation/clock.h"
#include "foundation/inifile.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "journal/alarm_rates.h"
#include "journal/journal_csv.h"
#include "journal/journal_reader.h"
#include "shell/program_folder.h"
#include "stats_text.h"

namespace {

// Also the status for a journal folder that cannot be read; 1 is kept for failed output.
constexpr int kBadArguments = 2;

const char* const kHelp =
    "Usage: orvlog [--folder DIR] [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--grep TEXT] [--csv]\n"
    "       orvlog [--folder DIR] [--from YYYY-MM-DD] [--to YYYY-MM-DD] --stats\n"
    "\n"
    "Reads the alarm receiver's daily journal (LogFiles/YYYYMMDD.Log) back.\n"
    "\n"
    "  --folder DIR   the journal folder; by default LogFiles in the program folder\n"
    "                 (ORV_PROGRAM_FOLDER when set, otherwise the folder of orvlog)\n"
    "  --from DATE    first day, included (default: the oldest day file)\n"
    "  --to DATE      last day, included (default: the newest day file)\n"
    "  --grep TEXT    only lines whose text contains TEXT, without regard to case\n"
    "  --csv          CSV (RFC 4180): a header line date,time,text, then one record\n"
    "                 per line; a text with a comma, quote or line break is quoted,\n"
    "                 its quotes doubled; records end with CR LF\n"
    "  --stats        the alarm-rate figures of the range: alarms per 10 minutes\n"
    "                 (latest, peak, average), the share of 10-minute periods in\n"
    "                 flood, the most frequent alarms (sender and text), chattering\n"
    "                 alarms, alarms active too long, and the median and 90th\n"
    "                 percentile time from reception to acknowledgement. The\n"
    "                 thresholds are read from [AlarmRates] of OrvReceiver.INI\n"
    "                 beside the journal folder: FloodAlarms=10, ChatterAlarms=3,\n"
    "                 ChatterSeconds=60, StaleHours=24, TopAlarms=10\n"
    "  --help         this text\n"
    "\n"
    "Without --csv or --stats every line is printed as \"YYYY-MM-DD HH:NN:SS text\"\n"
    "(a line that has no time stamp as \"YYYY-MM-DD text\"), oldest first, in UTF-8.\n"
    "Days without a file are skipped. Exit status: 0 on success (also when nothing\n"
    "matched), 2 for bad arguments or a journal folder that cannot be read, 1 when\n"
    "the output cannot be written.\n";

// The default dates span the widest range, so a missing --from or --to needs no special case when
// reading. hasFrom and hasTo matter only to the figures, which name the journal's own first or
// last day instead of these limits.
struct Options {
  std::string folder;
  bool hasFrom = false;
  bool hasTo = false;
  orv::cJournalDate from{1900, 1, 1};
  orv::cJournalDate to{9999, 12, 31};
  bool hasGrep = false;
  std::string grep;  // UTF-8 as given
  bool csv = false;
  bool stats = false;
  bool help = false;
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "orvlog: %s (see orvlog --help)\n", message.c_str());
  return kBadArguments;
}

// Parses argv; the empty text on success, otherwise the complaint.
std::string ParseArguments(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Takes the next argument as the option's value and moves i past it, so the loop does not read
    // it as an option. False when argv has ended. A value is taken as it stands: "--grep --csv"
    // searches for "--csv".
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string text;
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--csv") {
      o.csv = true;
    } else if (arg == "--stats") {
      o.stats = true;
    } else if (arg == "--folder") {
      // An empty folder is refused because main takes an empty text to mean that no --folder was
      // given.
      if (!value(o.folder) || o.folder.empty()) return "--folder needs a folder";
    } else if (arg == "--grep") {
      if (!value(o.grep)) return "--grep needs a text";
      o.hasGrep = true;
    } else if (arg == "--from" || arg == "--to") {
      if (!value(text)) return std::string(arg) + " needs a date YYYY-MM-DD";
      orv::cJournalDate& date = arg == "--from" ? o.from : o.to;
      if (!orv::ParseJournalDate(text, date)) {
        return std::string(arg) + ": \"" + text + "\" is not a date YYYY-MM-DD";
      }
      (arg == "--from" ? o.hasFrom : o.hasTo) = true;
    } else {
      return "unknown argument \"" + std::string(arg) + "\"";
    }
  }
  // Combinations are checked after the loop, so the order of the options does not matter. Equal
  // dates pass and select a single day.
  if (o.stats && (o.csv || o.hasGrep)) return "--stats takes neither --csv nor --grep";
  if (o.from.Serial() > o.to.Serial()) return "--from is after --to";
  return {};
}

// The link names the running program even when the shell found it through PATH and argv0 carries
// no folder. Only when it cannot be read is argv0 resolved against the current folder.
std::string ExecutableFolder(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self = std::filesystem::absolute(argv0, error);
  return self.parent_path().string();
}

// The folder above the journal folder: where the receiver keeps its
// catalogues and settings.
std::string ParentFolder(const std::string& folder) {
  std::filesystem::path path(folder);
  // A trailing slash leaves an empty last part, which has to go first or the parent would be the
  // journal folder itself: "/data/LogFiles/" becomes "/data/LogFiles", then "/data", and "/data/"
  // is returned. A bare "LogFiles" has no parent and gives "./".
  if (!path.has_filename()) path = path.parent_path();
  std::string parent = path.parent_path().string();
  if (parent.empty()) parent = ".";
  return parent + "/";
}

orv::JournalSeconds Now() { return orv::JournalSecondsOf(orv::cSystemClock().Now()); }

// Remembers the first failed write and skips the later ones, so callers write without checking and
// ask once at the end. Finish has to be called: stdout is buffered, and an error such as a full
// disk may appear only at the flush.
class Output {
 public:
  void Write(std::string_view text) {
    if (!m_Failed && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
      m_Failed = true;
    }
  }
  bool Finish() {
    if (std::fflush(stdout) != 0) m_Failed = true;
    return !m_Failed;
  }

 private:
  bool m_Failed = false;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  const std::string complaint = ParseArguments(argc, argv, options);
  // Tested before the complaint, so help wins over a bad combination such as "--csv --stats
  // --help". Parsing stops at the first bad argument, though: "--help --bad" prints the help,
  // while "--bad --help" fails with status 2.
  if (options.help) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (!complaint.empty()) return Fail(complaint);

  std::string logFolder = options.folder;
  std::string programFolder;
  // Worked out even when --folder is given, because the figures may fall back on the catalogues
  // there.
  const std::string defaultProgramFolder =
      orv::MakeProgramFolder(ExecutableFolder(argv[0]), std::getenv(orv::kProgramFolderVariable));
  if (logFolder.empty()) {
    programFolder = defaultProgramFolder;
    logFolder = programFolder + "LogFiles/";
  } else {
    programFolder = ParentFolder(logFolder);
  }

  std::vector<std::pair<orv::cJournalDate, std::string>> days;
  // Done before anything is written, so an unreadable folder leaves stdout empty. A readable
  // folder without day files in the range is no error and goes on with days empty.
  if (!orv::ListJournalDays(logFolder, options.from, options.to, days)) {
    std::error_code error;
    const bool exists = std::filesystem::exists(logFolder, error);
    std::fprintf(stderr, "orvlog: cannot read the journal folder %s (%s)\n", logFolder.c_str(),
                 exists ? "not a folder, or no rights" : "no such folder");
    return kBadArguments;
  }

  // The search text is converted to the journal's Windows-1252, the encoding of the lines it is
  // compared with.
  orv::cJournalQuery query{options.from, options.to, orv::FromUtf8(options.grep)};
  Output out;

  if (options.stats) {
    // The markers come from the first source that yields some: the folder beside the journal, then
    // the program's own folder, then the delivered wordings. A journal copied elsewhere without
    // its catalogues can thus still be counted. The thresholds have no such chain and are read
    // beside the journal only.
    orv::cJournalMarkers markers;
    markers.AddFolderCatalogues(programFolder);
    if (markers.Empty()) markers.AddFolderCatalogues(defaultProgramFolder);
    if (markers.Empty()) markers.AddDeliveredWordings();
    const orv::cAlarmRateSettings settings =
        orv::ReadAlarmRateSettings(orv::cIniFile(orv::SettingsFilePath(programFolder)));
    orv::cAlarmRateCounter counter(markers, settings);
    // The counter has to see the whole range before Figures is asked for.
    orv::ReadJournal(logFolder, query, [&](const orv::cJournalLine& line) { counter.Add(line); });
    // The days named, or the days the journal has.
    auto label = [&](bool given, const orv::cJournalDate& date, bool first) {
      // A day given by the user is shown as given, even when the journal has no file for it.
      if (given) return orv::FormatJournalDate(date);
      // Has to come before front() and back(), which must not be called on an empty vector.
      if (days.empty()) return std::string("-");
      return orv::FormatJournalDate(first ? days.front().first : days.back().first);
    };
    // An alarm still active is measured up to the end of the last day asked
    // for, or of the last day the journal has (and never beyond now).
    const orv::cJournalDate end = options.hasTo || days.empty() ? options.to : days.back().first;
    out.Write(orv::FormatAlarmRateFigures(counter.Figures(Now(), end), settings,
                                          label(options.hasFrom, options.from, true),
                                          label(options.hasTo, options.to, false)));
  } else {
    // Written before any line is read, so a CSV without matches still has its header.
    if (options.csv) out.Write(orv::kJournalCsvHeader);
    std::string record;
    orv::ReadJournal(logFolder, query, [&](const orv::cJournalLine& line) {
      if (options.csv) {
        record = orv::JournalCsvRecord(line);
      } else {
        // A line without a time stamp also drops the blank after the time, leaving one blank
        // between date and text.
        record = orv::FormatJournalDate(line.m_Date) + " " +
                 (line.m_HasTime ? line.TimeText() + " " : std::string()) +
                 orv::ToUtf8(line.m_Text) + "\n";
      }
      out.Write(record);
    });
  }
  // Both modes end here, so a write that failed inside a callback is reported once, with status 1.
  if (!out.Finish()) {
    std::fprintf(stderr, "orvlog: cannot write the output\n");
    return 1;
  }
  return 0;
}
