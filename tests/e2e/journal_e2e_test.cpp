// The journal read back by orvlog after real traffic: alarms over TCP,
// acknowledged as their popups close at shutdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/files.h"
#include "foundation/text.h"
#include "harness.h"

namespace orv::e2e {
namespace {

// A final separator adds no empty part: "a\r\nb\r\n" gives "a" and "b", as does "a\r\nb". Empty
// parts between two separators are kept. The separator must not be empty, or the scan would never
// advance.
std::vector<std::string> Split(const std::string& text, const std::string& end) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(end, start)) != std::string::npos; start = at + end.size()) {
    parts.push_back(text.substr(start, at - start));
  }
  if (start < text.size()) parts.push_back(text.substr(start));
  return parts;
}

// The CSV record orvlog should give for one line of a day file.
std::string Record(const std::string& dayFile, const std::string& line) {
  // The date comes from the file name and the time from the line: "12:34:56 Started" in
  // 20240506.Log becomes "2024-05-06,12:34:56,Started". The line must have at least nine
  // characters, or substr throws.
  const std::string date =
      dayFile.substr(0, 4) + "-" + dayFile.substr(4, 2) + "-" + dayFile.substr(6, 2);
  std::string text = ToUtf8(line.substr(9));
  // Only a text with a comma or a quote is put in quotes, with the quotes inside doubled: Pump 3,
  // "north" becomes "Pump 3, ""north""".
  if (text.find_first_of(",\"") != std::string::npos) {
    std::string quoted = "\"";
    for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    text = quoted + "\"";
  }
  return date + "," + line.substr(0, 8) + "," + text;
}

// Rebuilds the expected CSV from the day files with Record and compares it with the output of
// orvlog, then checks the statistics for the same four alarms.
TEST(JournalReadBack, OrvlogListsAndCountsWhatTheReceiverJournalled) {
  const int port = FreePort();
  ProgramFolder folder(
      ServerSettings(port, "ViewPopupForm=1\r\nAckEventWhenPopupFormIsClosed=1\r\n"));
  {
    // The block ends the receiver's life before the journal is examined, so nothing is added to it
    // while orvlog reads.
    ReceiverProcess receiver(folder);
    ASSERT_TRUE(receiver.WaitStarted()) << receiver.Stderr();
    Sender sender(port);
    ASSERT_TRUE(sender.Connected());
    // The comma and the quotes force CSV quoting; the byte C5 in the next body tests the
    // conversion to UTF-8.
    const std::string pump = "2024-05-06|12:34:56|Pump 3, \"north\"|Hall|Fire|x|Smoke|y";
    const std::string door = "2024-05-06|12:35:00|Door \xC5|Gate|Intruder|x|Guard|y";
    // Three alarms from the pump and one from the door: this mix gives the totals 4, 3 and 1
    // expected from the statistics, and three is just enough for a chattering alarm.
    for (const std::string& body : {pump, pump, door, pump}) {
      ASSERT_TRUE(sender.Send(AlarmLine("AS1", 1, body) + "\r\n"));
      ASSERT_EQ(sender.Reply(), kPositive);
    }
    // Closing the receiver closes the popups, which acknowledges their alarms.
    receiver.Terminate();
    // The acknowledgements are written during the closing steps, so the log may be read only after
    // the exit.
    ASSERT_EQ(receiver.WaitExit(), 0) << receiver.Stderr();
  }
  const std::string received = "AS1 " + folder.Text(TextId::kAlarmReceived) + " ";
  const std::string acknowledged = folder.Text(TextId::kAcknowledged) + " ";
  const auto log = folder.LogTexts();
  const auto count = [&](const std::string& part) {
    return std::count_if(log.begin(), log.end(),
                         [&](const std::string& l) { return l.find(part) != std::string::npos; });
  };
  // Without all eight lines in the journal, the comparisons below would say nothing about orvlog,
  // so the test stops here.
  ASSERT_EQ(count(received), 4);
  ASSERT_EQ(count(acknowledged), 4);

  // Every journal line as one CSV record, in journal order.
  int status = -1;
  const std::string csv =
      RunCommand({ORV_E2E_ORVLOG, "--csv", "--folder", folder.Path() + "LogFiles"}, &status);
  EXPECT_EQ(status, 0);
  std::vector<std::string> expected = {"date,time,text"};
  std::vector<std::string> names = ListFiles(folder.Path() + "LogFiles", "????????.Log");
  // ListFiles is not relied on for order; sorted date names give the order in which the journal
  // was written.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadLines(folder.Path() + "LogFiles/" + name, lines));
    for (const std::string& line : lines) expected.push_back(Record(name, line));
  }
  EXPECT_EQ(Split(csv, "\r\n"), expected);
  // Spelled out by hand, so that a mistake Record shares with orvlog still shows.
  EXPECT_NE(csv.find(",\"AS1 " + folder.Text(TextId::kAlarmReceived) +
                     " Active - Pump 3, \"\"north\"\" "
                     "(Hall/Fire/x/Smoke)\"\r\n"),
            std::string::npos)
      << csv;
  // The single byte C5 that was sent must come out as the two UTF-8 bytes C3 85.
  EXPECT_NE(csv.find("Door \xC3\x85"), std::string::npos);

  // The figures, from the program folder found through the environment.
  setenv("ORV_PROGRAM_FOLDER", folder.Path().c_str(), 1);
  const std::string stats = RunCommand({ORV_E2E_ORVLOG, "--stats"}, &status);
  // Taken back at once, so that programs started later do not inherit a folder that is deleted at
  // the end of this test.
  unsetenv("ORV_PROGRAM_FOLDER");
  EXPECT_EQ(status, 0);
  // The chattering line is checked only up to "first at ", because the time after it differs from
  // run to run.
  for (const char* part :
       {"Alarms received: 4\n", "       3  AS1  Pump 3, \"north\"\n",
        "       1  AS1  Door \xC3\x85\n", "Chattering alarms (3 or more within 60 s): 1\n",
        "  AS1  Pump 3, \"north\": 3 within 60 s, first at ",
        "Alarms active for more than 24 h: 0\n",
        "Acknowledged: 4, not acknowledged: 0, acknowledged but received "
        "before the range: 0\n"}) {
    EXPECT_NE(stats.find(part), std::string::npos) << part << "\n" << stats;
  }
}

// More popups than may be open at once: closing the program closes those
// still without a window as it closes the others, so every alarm is
// journalled as closed and acknowledged.
TEST(JournalReadBack, EveryPopupIsClosedAtShutdownWithOrWithoutAWindow) {
  const int port = FreePort();
  ProgramFolder folder(ServerSettings(
      port, "ViewPopupForm=1\r\nAckEventWhenPopupFormIsClosed=1\r\nMaxOpenPopupForms=2\r\n"));
  // With at most 2 popups open at once, 7 alarms leave at least 5 without a window when the
  // program is told to end.
  constexpr int kAlarms = 7;
  {
    ReceiverProcess receiver(folder);
    ASSERT_TRUE(receiver.WaitStarted()) << receiver.Stderr();
    Sender sender(port);
    ASSERT_TRUE(sender.Connected());
    for (int i = 0; i < kAlarms; ++i) {
      const std::string body =
          "2024-05-06|12:34:56|Alarm " + std::to_string(i) + "|Hall|Fire|x|Smoke|y";
      ASSERT_TRUE(sender.Send(AlarmLine("AS1", 1, body) + "\r\n"));
    }
    // The replies are read only after every line has been sent. Having all seven means each alarm
    // was answered before the receiver is asked to end.
    for (int i = 0; i < kAlarms; ++i) ASSERT_EQ(sender.Reply(), kPositive);
    receiver.Terminate();
    ASSERT_EQ(receiver.WaitExit(), 0) << receiver.Stderr();
  }
  const auto log = folder.LogTexts();
  for (int i = 0; i < kAlarms; ++i) {
    // The " (" closes the number, so "Alarm 1" would not also match "Alarm 10" if kAlarms were
    // raised.
    const std::string alarm = "Active - Alarm " + std::to_string(i) + " (";
    for (const TextId id : {TextId::kPopupClosed, TextId::kAcknowledged}) {
      const std::string start = folder.Text(id) + " " + alarm;
      // Looks for the text at the start of a line and wants exactly one, so an alarm closed or
      // acknowledged twice fails as well as one left out.
      EXPECT_EQ(std::count_if(log.begin(), log.end(),
                              [&](const std::string& l) { return l.rfind(start, 0) == 0; }),
                1)
          << start;
    }
  }
}

}  // namespace
}  // namespace orv::e2e
