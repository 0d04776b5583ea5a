// orvlog as its users run it: arguments, outputs and exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace orv {
namespace {

// The status starts at -1, which an exit status of 0 to 255 cannot be, so a run that did not exit
// normally matches no expected status.
struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Wraps an argument in single quotes for the shell. Inside them nothing is special but the quote
// itself, which is written as '\'': close, escaped quote, reopen. So it's becomes 'it'\''s', and
// an empty argument still arrives as an argument.
std::string Quoted(const std::string& arg) {
  std::string q = "'";
  for (const char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs the tool through the shell with the given environment prefix.
ToolRun Orvlog(const test::TempFolder& dir, const std::vector<std::string>& args,
               const std::string& env = "env -u ORV_PROGRAM_FOLDER",
               const std::string& program = ORV_ORVLOG) {
  // The prefix goes in unquoted because the shell must read it as an assignment or as a command of
  // its own; whoever passes a value in it has to quote that value.
  std::string command = env + " " + Quoted(program);
  for (const std::string& a : args) command += " " + Quoted(a);
  // Both outputs go to fixed names in the test's folder, outside prog. A later run overwrites
  // them, so they are read back before this returns.
  command += " >" + Quoted(dir.File("out.txt")) + " 2>" + Quoted(dir.File("err.txt"));
  const int raw = std::system(command.c_str());
  ToolRun run;
  // std::system gives a wait status, from which WEXITSTATUS may be taken only after a normal exit.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = dir.Read("out.txt");
  run.err = dir.Read("err.txt");
  return run;
}

// Each test gets its own folder with three day files under prog. The expected outputs count on
// details of these lines: a Windows-1252 letter, quotes and a comma, a line without a time, one
// without a line end and an alarm acknowledged after midnight.
class OrvlogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("prog/LogFiles/20240131.Log",
              "23:59:00 AS1 alarm received: Active - \xC5ngpanna, \"hall\" (H/F/x/S)\r\n"
              "damaged line\r\n");
    dir.Write("prog/LogFiles/20240201.Log",
              "00:00:30 Acknowledged: Active - \xC5ngpanna, \"hall\" (H/F/x/S)\r\n"
              "08:00:00 Started, version 3\r\n"
              "08:00:01 no line end");
    dir.Write("prog/LogFiles/20240202.Log",
              "09:00:00 AS2 alarm received: Active - Door (a/b/c/d)\r\n");
  }
  std::string Folder() const { return dir.File("prog/LogFiles"); }
  test::TempFolder dir;
};

TEST_F(OrvlogTest, PrintsTheLinesOldestFirstInUtf8) {
  const ToolRun run = Orvlog(dir, {"--folder", Folder()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "2024-01-31 23:59:00 AS1 alarm received: Active - \xC3\x85ngpanna, \"hall\" (H/F/x/S)\n"
            "2024-01-31 damaged line\n"
            "2024-02-01 00:00:30 Acknowledged: Active - \xC3\x85ngpanna, \"hall\" (H/F/x/S)\n"
            "2024-02-01 08:00:00 Started, version 3\n"
            "2024-02-01 08:00:01 no line end\n"
            "2024-02-02 09:00:00 AS2 alarm received: Active - Door (a/b/c/d)\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(OrvlogTest, SelectsDaysAndText) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // A bound left out keeps that side open: --from 2024-02-02 alone reads to the last day file. The
  // day range and --grep narrow the result together, and finding nothing still ends with status 0.
  const Case cases[] = {
      {{"--from", "2024-02-01", "--to", "2024-02-01"},
       "2024-02-01 00:00:30 Acknowledged: Active - \xC3\x85ngpanna, \"hall\" (H/F/x/S)\n"
       "2024-02-01 08:00:00 Started, version 3\n2024-02-01 08:00:01 no line end\n"},
      {{"--from", "2024-02-02"},
       "2024-02-02 09:00:00 AS2 alarm received: Active - Door (a/b/c/d)\n"},
      {{"--to", "2024-01-31", "--grep", "DAMAGED"}, "2024-01-31 damaged line\n"},
      // The operator's UTF-8 text against the journal's Windows-1252 letters.
      {{"--grep", "\xC3\xA5NGPANNA"},
       "2024-01-31 23:59:00 AS1 alarm received: Active - \xC3\x85ngpanna, \"hall\" (H/F/x/S)\n"
       "2024-02-01 00:00:30 Acknowledged: Active - \xC3\x85ngpanna, \"hall\" (H/F/x/S)\n"},
      {{"--grep", "nothing like it"}, ""},
      {{"--from", "2025-01-01"}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--folder", Folder()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolRun run = Orvlog(dir, args);
    EXPECT_EQ(run.status, 0) << c.args[0] << run.err;
    EXPECT_EQ(run.out, c.out) << c.args[0];
  }
}

TEST_F(OrvlogTest, WritesCsvAsRfc4180) {
  const ToolRun run = Orvlog(dir, {"--csv", "--folder", Folder(), "--to", "2024-02-01"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "date,time,text\r\n"
            "2024-01-31,23:59:00,\"AS1 alarm received: Active - \xC3\x85ngpanna, \"\"hall\"\" "
            "(H/F/x/S)\"\r\n"
            "2024-01-31,,damaged line\r\n"
            "2024-02-01,00:00:30,\"Acknowledged: Active - \xC3\x85ngpanna, \"\"hall\"\" "
            "(H/F/x/S)\"\r\n"
            "2024-02-01,08:00:00,\"Started, version 3\"\r\n"
            "2024-02-01,08:00:01,no line end\r\n");
  // The header is written even when no line matches, so a reader of the CSV still finds its
  // columns.
  const ToolRun none = Orvlog(dir, {"--csv", "--folder", Folder(), "--grep", "nothing like it"});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, "date,time,text\r\n");
}

TEST_F(OrvlogTest, BadArgumentsAndUnreadableFoldersEndWithStatus2AndOneLine) {
  dir.Write("file.txt", "x");
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"--from"},
      {"--from", "2024-13-01"},
      {"--to", "2024-1-1"},
      {"--from", "2024-02-02", "--to", "2024-02-01"},
      {"--grep"},
      {"--folder"},
      {"--folder", ""},
      {"--stats", "--csv"},
      {"--stats", "--grep", "x"},
      {"--folder", dir.File("missing")},
      {"--folder", dir.File("file.txt")},
      {"--folder", dir.File("file.txt"), "--stats"},
      {"extra"},
  };
  for (const auto& args : cases) {
    const ToolRun run = Orvlog(dir, args);
    EXPECT_EQ(run.status, 2) << args[0];
    EXPECT_EQ(run.out, "") << args[0];
    EXPECT_TRUE(run.err.starts_with("orvlog: ")) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

TEST_F(OrvlogTest, HelpDescribesEveryOption) {
  const ToolRun run = Orvlog(dir, {"--help"});
  EXPECT_EQ(run.status, 0);
  // Just these words are looked for, which leaves the help's wording and order free.
  for (const char* part : {"--folder", "--from", "--to", "--grep", "--csv", "--stats",
                           "ORV_PROGRAM_FOLDER", "date,time,text", "Exit status", "[AlarmRates]"}) {
    EXPECT_NE(run.out.find(part), std::string::npos) << part;
  }
}

TEST_F(OrvlogTest, TheJournalFolderDefaultsToTheProgramFolders) {
  // ORV_PROGRAM_FOLDER, with or without its closing "/".
  for (const std::string& folder : {dir.File("prog"), dir.File("prog/")}) {
    const ToolRun run =
        Orvlog(dir, {"--from", "2024-02-02"}, "ORV_PROGRAM_FOLDER=" + Quoted(folder));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "2024-02-02 09:00:00 AS2 alarm received: Active - Door (a/b/c/d)\n");
  }
  // Otherwise the folder of the program itself.
  std::filesystem::copy_file(ORV_ORVLOG, dir.File("prog/orvlog"));
  // The copied program lies beside LogFiles in prog and the variable is removed from its
  // environment, so its own folder is what leads to the journal.
  const ToolRun beside =
      Orvlog(dir, {"--from", "2024-02-02"}, "env -u ORV_PROGRAM_FOLDER", dir.File("prog/orvlog"));
  EXPECT_EQ(beside.status, 0) << beside.err;
  EXPECT_EQ(beside.out, "2024-02-02 09:00:00 AS2 alarm received: Active - Door (a/b/c/d)\n");
  const ToolRun empty = Orvlog(dir, {}, "ORV_PROGRAM_FOLDER=" + Quoted(dir.File("nowhere")));
  EXPECT_EQ(empty.status, 2);
}

TEST_F(OrvlogTest, StatsUseTheCataloguesAndSettingsBesideTheJournal) {
  // The numbered texts are the phrases that mark received and acknowledged lines in the day files.
  // They lie in prog, one folder above the one given with --folder.
  dir.Write("prog/Orvane_Texts.044",
            "0=English\r\n10030=alarm received:\r\n10039=Acknowledged:\r\n");
  // A limit of 0 puts a period with a single alarm in flood, and TopAlarms=1 cuts the list to one
  // entry.
  dir.Write("prog/OrvReceiver.INI", "[AlarmRates]\r\nFloodAlarms=0\r\nTopAlarms=1\r\n");
  const ToolRun run = Orvlog(dir, {"--stats", "--folder", Folder(), "--to", "2024-02-01"});
  EXPECT_EQ(run.status, 0) << run.err;
  // Two days hold 2 * 144 = 288 periods, and 1 of 288 is 0.347 %, printed as 0.3. From 23:59:00 to
  // 00:00:30 is 90 seconds, the one sample behind both median and percentile. The acknowledgement
  // does not end the alarm: from 23:59:00 to the end of 2024-02-01 is 24:01:00, just over the
  // limit.
  EXPECT_EQ(
      run.out,
      "Alarm rates from 2024-01-31 to 2024-02-01\n"
      "Alarms received: 1\n"
      "Alarms per 10 minutes: latest 0 (2024-02-01 23:50), peak 1 (2024-01-31 23:50), "
      "average 0.00\n"
      "10-minute periods in flood (more than 0 alarms): 1 of 288 (0.3 %)\n"
      "Most frequent alarms (top 1):\n"
      "       1  AS1  \xC3\x85ngpanna, \"hall\"\n"
      "Chattering alarms (3 or more within 60 s): 0\n"
      "Alarms active for more than 24 h: 1\n"
      "  AS1  \xC3\x85ngpanna, \"hall\": active since 2024-01-31 23:59:00, still active "
      "after 24:01:00\n"
      "Time to acknowledge: median 00:01:30, 90th percentile 00:01:30\n"
      "Acknowledged: 1, not acknowledged: 0, acknowledged but received before the range: 0\n");
}

TEST_F(OrvlogTest, AnAlarmStillActiveIsMeasuredToTheEndOfTheJournal) {
  dir.Write("prog/Orvane_Texts.044",
            "0=English\r\n10030=alarm received:\r\n10039=Acknowledged:\r\n");
  // The journal ends with 2024-02-02: the alarm of 01-31 23:59 has been
  // active for 48 h and a minute then, however long ago that is.
  const ToolRun run = Orvlog(dir, {"--stats", "--folder", Folder()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Alarm rates from 2024-01-31 to 2024-02-02\n"), std::string::npos)
      << run.out;
  // The Door alarm of 2024-02-02 09:00 has lasted 15 hours at the end of that day, less than 24,
  // so the count stays 1.
  EXPECT_NE(run.out.find("Alarms active for more than 24 h: 1\n  AS1  \xC3\x85ngpanna, \"hall\": "
                         "active since 2024-01-31 23:59:00, still active after 48:01:00\n"),
            std::string::npos)
      << run.out;
}

}  // namespace
}  // namespace orv
