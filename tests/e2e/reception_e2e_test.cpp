// The running receiver in server mode: replies, alarm files and log lines
// over real TCP.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"

namespace orv::e2e {
namespace {

// Pipe-separated alarm text used by most of the tests. The first test looks in the alarm file for
// Pump 3, Hall, Fire and Smoke, and the log checks look for Pump 3, so a change to these words
// must be carried over there.
const std::string kBody = "2024-05-06|12:34:56|Pump 3|Hall|Fire|x|Smoke|y";

// Compares whole texts, so a log line with anything before or after the wanted text does not
// count.
bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

using ServerMode = ServerReceiverTest;

TEST_F(ServerMode, AcceptedAlarmIsAnsweredFiledAndLogged) {
  Start();
  Sender sender(port);
  ASSERT_TRUE(sender.Connected());
  ASSERT_TRUE(sender.Send(AlarmLine("AS1", 1, kBody) + "\r\n"));
  EXPECT_EQ(sender.Reply(), kPositive);

  // The folder is read as soon as the reply is in, with no waiting. The test therefore requires
  // the alarm to be filed and logged before the positive reply leaves.
  ASSERT_EQ(folder->AlarmFiles().size(), 1u);
  const std::string file = folder->Dir().Read("Alarms/" + folder->AlarmFiles()[0]);
  for (const char* part : {"AS1", "Pump 3", "Hall", "Fire", "Smoke"})
    EXPECT_NE(file.find(part), std::string::npos) << part;
  const auto log = folder->LogTexts();
  // The space at the end requires the log line to go on after the fixed text.
  EXPECT_EQ(CountContaining(log, "AS1 " + folder->Text(TextId::kAlarmReceived) + " "), 1);
  EXPECT_EQ(CountContaining(log, "Pump 3"), 1);
}

TEST_F(ServerMode, FaultyLinesGetTheNegativeReplyAndCreateNothing) {
  Start();
  const std::string good = AlarmLine("AS1", 1, kBody);
  std::string wrong = good;
  // A framed line ends in two check digits and ETX, so size() - 2 is the second digit. A '0'
  // becomes '1' and anything else becomes '0', so the digit differs whatever it was.
  wrong[wrong.size() - 2] = wrong[wrong.size() - 2] == '0' ? '1' : '0';
  // A line whose check digits hold a letter, written in lower case.
  std::string lower;
  // Counts up the last field until the check digits contain a letter, since digits such as "47"
  // look the same in lower case. In a line of 20 characters they stand at 17 and 18, so at is 17.
  // The loop ends once lower is filled.
  for (int i = 0; lower.empty(); ++i) {
    const std::string line = AlarmLine("AS1", 1, "|||" + std::to_string(i));
    const std::size_t at = line.size() - 3;
    if (line.substr(at, 2).find_first_of("ABCDEF") == std::string::npos) continue;
    lower = line;
    for (std::size_t k = at; k < at + 2; ++k)
      lower[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[k])));
  }
  struct Case {
    const char* name;
    std::string line;
  };
  // Apart from "garbage" and "status S9", each case is a well-formed alarm line with one thing
  // spoilt, so the negative reply can be put down to that one fault.
  std::vector<Case> cases = {
      {"wrong check digits", wrong},
      {"no STX", good.substr(1)},
      {"no ETX", good.substr(0, good.size() - 1)},
      {"status S9", Framed("AS1", "S9" + kBody)},
      {"garbage", "hello"},
      {"lower-case check digits", lower},
  };
  // All cases share one connection, so a faulty line must be answered without the connection being
  // closed. Reading each reply before the next send ties it to its case.
  Sender sender(port);
  for (const Case& c : cases) {
    ASSERT_TRUE(sender.Send(c.line + "\n"));
    EXPECT_EQ(sender.Reply(), kNegative) << c.name;
  }
  EXPECT_TRUE(folder->AlarmFiles().empty());
  EXPECT_EQ(CountContaining(folder->LogTexts(), folder->Text(TextId::kAlarmReceived)), 0);
}

TEST_F(ServerMode, EmptyLinesAndRepliesGetNoReply) {
  Start();
  // The literals below are split after \x04 and \x05 because a hex escape takes in every hex digit
  // that follows. Joined up, "\x0404" would be read as a single escape.
  Sender sender(port);
  // Lines without a reply, then one that has one: the first reply is that
  // line's, so none came for the others.
  ASSERT_TRUE(
      sender.Send("\n\r\n"
                  "\x04"
                  "04\n\r"
                  "\x05"
                  "05\n\r"
                  "\n" +
                  AlarmLine("AS1", 1, kBody) + "\n"));
  EXPECT_EQ(sender.Reply(), kPositive);
  // The connection still answers normally after the ignored lines, and this refused line adds no
  // file to the one already there.
  ASSERT_TRUE(sender.Send(Framed("AS1", "S9") + "\n"));
  EXPECT_EQ(sender.Reply(), kNegative);
  EXPECT_EQ(folder->AlarmFiles().size(), 1u);
}

TEST_F(ServerMode, MessagesAreLoggedOnly) {
  Start();
  Sender sender(port);
  // The third field is what gets logged, with its outer spaces trimmed. The positive reply says
  // the line was taken, yet no alarm file may come of it.
  ASSERT_TRUE(sender.Send(Framed("AS1", "S3x|y|  The text of the message  |z") + "\n"));
  EXPECT_EQ(sender.Reply(), kPositive);
  EXPECT_TRUE(WaitForLog(
      *folder, "AS1 " + folder->Text(TextId::kMessageReceived) + " -> The text of the message"));
  EXPECT_TRUE(folder->AlarmFiles().empty());
}

TEST_F(ServerMode, KeepAliveLines) {
  Start();
  Sender sender(port);
  ASSERT_TRUE(sender.Send(Framed("AS1", "S1") + "\n"));
  EXPECT_EQ(sender.Reply(), kPositive);
  EXPECT_TRUE(folder->AlarmFiles().empty());
}

TEST_F(ServerMode, LinesInPiecesAndSeveralLinesInOneSend) {
  Start();
  Sender sender(port);
  const std::string line = AlarmLine("AS1", 1, kBody) + "\r\n";
  // One line in three sends, the LF in the last.
  ASSERT_TRUE(sender.Send(line.substr(0, 5)));
  // The cuts cover characters 0 to 4, 5 to 24 and 25 to the end, so the pieces join into the line
  // with no gap or overlap.
  ASSERT_TRUE(sender.Send(line.substr(5, 20)));
  ASSERT_TRUE(sender.Send(line.substr(25)));
  EXPECT_EQ(sender.Reply(), kPositive);
  // Three lines in one send: three replies, in order.
  ASSERT_TRUE(sender.Send(line + Framed("AS1", "S9") + "\n" + line));
  EXPECT_EQ(sender.Reply(), kPositive);
  EXPECT_EQ(sender.Reply(), kNegative);
  EXPECT_EQ(sender.Reply(), kPositive);
  // One file from the line in pieces and two from the joint send; the S9 line adds none.
  EXPECT_EQ(folder->AlarmFiles().size(), 3u);
}

// A sender that says it has finished (half-closes) right after its lines
// still gets every reply.
TEST_F(ServerMode, RepliesLeaveBeforeTheSendersEndIsTaken) {
  Start();
  // Each round has a sender of its own and the folder is not emptied in between, so 3 rounds of 2
  // lines give 6 files. Identical alarms are each filed.
  for (int round = 0; round < 3; ++round) {
    Sender sender(port);
    const std::string line = AlarmLine("AS1", 1, kBody) + "\r\n";
    ASSERT_TRUE(sender.Send(line + line));
    sender.FinishSending();
    EXPECT_EQ(sender.Reply(), kPositive) << round;
    EXPECT_EQ(sender.Reply(), kPositive) << round;
  }
  EXPECT_EQ(folder->AlarmFiles().size(), 6u);
}

// A sender that sends many lines at once and ends its sending straight
// after still gets every reply, however many slices the lines take.
TEST_F(ServerMode, ALongArrivalEndedAtOnceGetsEveryReply) {
  Start();
  constexpr int kLines = 700;
  Sender sender(port);
  std::string lines;
  for (int i = 0; i < kLines; ++i) lines += AlarmLine("AS1", 1, kBody) + "\r\n";
  ASSERT_TRUE(sender.Send(lines));
  sender.FinishSending();
  int positive = 0;
  for (int i = 0; i < kLines; ++i) {
    // Stops at the first missing or wrong reply, so that a failure does not wait again for each of
    // the remaining lines.
    if (sender.Reply() != kPositive) break;
    ++positive;
  }
  EXPECT_EQ(positive, kLines);
  EXPECT_TRUE(sender.WaitClosed());
}

// An alarm in the same send as an endless line is stored and answered
// before the connection is cut.
TEST_F(ServerMode, AnAlarmBeforeAnEndlessLineKeepsItsReply) {
  Start();
  Sender sender(port);
  // The run of 'x' is 262145 characters with no LF, one more than 256 KiB.
  ASSERT_TRUE(sender.Send(AlarmLine("AS1", 1, kBody) + "\r\n" + std::string(256 * 1024 + 1, 'x')));
  EXPECT_EQ(sender.Reply(), kPositive);
  EXPECT_TRUE(sender.WaitClosed());
  EXPECT_EQ(folder->AlarmFiles().size(), 1u);
}

// The files of alarms pushed out by MaxEvents go when the line falls quiet,
// or at the latest when the receiver closes; either way the newest stay.
TEST_F(ServerMode, CountLimitLeavesTheNewestFilesOnDisk) {
  // Lists which of the alarms 35 to 39 are on disk. An older file left behind adds nothing here,
  // so the separate check for 5 files is needed too. The result is sorted so that the order of the
  // file names does not matter.
  const auto newestTexts = [&] {
    std::vector<std::string> texts;
    for (const std::string& name : folder->AlarmFiles()) {
      const std::string bytes = folder->Dir().Read("Alarms/" + name);
      for (int i = 35; i < 40; ++i) {
        if (bytes.find("Pump " + std::to_string(i)) != std::string::npos)
          texts.push_back(std::to_string(i));
      }
    }
    std::sort(texts.begin(), texts.end());
    return texts;
  };
  const std::vector<std::string> expected = {"35", "36", "37", "38", "39"};
  // Both ways send alarms 0 to 39 under a limit of 5, so 0 to 34 are pushed out and 35 to 39 must
  // remain.
  for (const bool closeAtOnce : {false, true}) {
    SCOPED_TRACE(closeAtOnce ? "closed at once" : "quiet line");
    Start("MaxEvents=5\r\n");
    Sender sender(port);
    std::string lines;
    for (int i = 0; i < 40; ++i) {
      lines += AlarmLine("AS1", 1,
                         "2024-05-06|12:34:56|Pump " + std::to_string(i) + "|Hall|Fire|x|Smoke|y") +
               "\r\n";
    }
    ASSERT_TRUE(sender.Send(lines));
    // Every reply is read before the receiver is closed or waited on, so all 40 alarms have been
    // taken by then.
    for (int i = 0; i < 40; ++i) ASSERT_EQ(sender.Reply(), kPositive) << i;
    if (closeAtOnce) {
      receiver->Terminate();
      ASSERT_EQ(receiver->WaitExit(), 0) << receiver->Stderr();
      // Emptying receiver makes the shutdown at the end of the loop skip this round.
      receiver.reset();
    } else {
      const auto deadline = std::chrono::steady_clock::now() + kDeadline;
      // Running into the deadline is no failure in itself; the count check after the loop reports
      // it.
      while (folder->AlarmFiles().size() > 5u && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
    EXPECT_EQ(folder->AlarmFiles().size(), 5u);
    EXPECT_EQ(newestTexts(), expected);
    if (receiver) {
      receiver->Terminate();
      ASSERT_EQ(receiver->WaitExit(), 0) << receiver->Stderr();
      receiver.reset();
    }
  }
}

TEST_F(ServerMode, SecondSenderReplacesTheFirst) {
  Start();
  Sender first(port);
  ASSERT_TRUE(first.Send(AlarmLine("AS1", 1, kBody) + "\n"));
  EXPECT_EQ(first.Reply(), kPositive);
  ASSERT_TRUE(first.Send(AlarmLine("AS1", 1, "|||unfinished")));  // no LF yet

  Sender second(port);
  ASSERT_TRUE(second.Connected());
  EXPECT_TRUE(first.WaitClosed()) << "the first sender's connection is closed";
  // The leading LF would complete the first sender's unfinished line if its text had been carried
  // over. As an empty line it gets no reply, so the reply read next belongs to AS2.
  ASSERT_TRUE(second.Send("\n" + AlarmLine("AS2", 1, kBody) + "\n"));
  EXPECT_EQ(second.Reply(), kPositive);
  EXPECT_EQ(folder->AlarmFiles().size(), 2u) << "the unfinished line was dropped";
  EXPECT_EQ(CountContaining(folder->LogTexts(), "unfinished"), 0);
}

TEST_F(ServerMode, UnlistedSenderIsTakenAndMarked) {
  Start("[Senders]\r\nAS1=5\r\n");
  Sender sender(port);
  ASSERT_TRUE(sender.Send(AlarmLine("as1", 1, kBody) + "\n"));
  EXPECT_EQ(sender.Reply(), kPositive) << "names match in any letter case";
  ASSERT_TRUE(sender.Send(AlarmLine("AS9", 1, kBody) + "\n"));
  EXPECT_EQ(sender.Reply(), kPositive) << "a sender not supervised is still answered";
  // An empty text is a keep-alive. Unlike the alarm before it, it is refused when the sender is
  // not listed.
  ASSERT_TRUE(sender.Send(Framed("AS9", "") + "\n"));
  EXPECT_EQ(sender.Reply(), kNegative);
  ASSERT_TRUE(sender.Send(Framed("AS1", "") + "\n"));
  EXPECT_EQ(sender.Reply(), kPositive);
  EXPECT_EQ(folder->AlarmFiles().size(), 2u);
  const auto log = folder->LogTexts();
  // One mark for the AS9 alarm and one for its keep-alive.
  EXPECT_EQ(std::count(log.begin(), log.end(), "AS9" + folder->Text(TextId::kSenderNotListed)), 2);
  EXPECT_EQ(CountContaining(log, "AS9 " + folder->Text(TextId::kAlarmReceived)), 1);
  EXPECT_TRUE(HasLine(log, "AS1 " + folder->Text(TextId::kKeepAlive)));
}

TEST_F(ServerMode, UnlistedSenderIsRefusedWhenTheSiteAsks) {
  // The switch stands before the [Senders] header, because a line after it would belong to that
  // section.
  Start("RefuseUnlistedSenders=1\r\n[Senders]\r\nAS1=5\r\n");
  Sender sender(port);
  ASSERT_TRUE(sender.Send(AlarmLine("as1", 1, kBody) + "\n"));
  EXPECT_EQ(sender.Reply(), kPositive);
  ASSERT_TRUE(sender.Send(AlarmLine("AS9", 1, kBody) + "\n"));
  EXPECT_EQ(sender.Reply(), kNegative);
  ASSERT_TRUE(sender.Send(Framed("AS9", "") + "\n"));
  EXPECT_EQ(sender.Reply(), kNegative);
  // Only the as1 alarm is filed. With the switch off, as in the test above, the AS9 alarm would
  // make it two.
  EXPECT_EQ(folder->AlarmFiles().size(), 1u);
  const auto log = folder->LogTexts();
  EXPECT_EQ(std::count(log.begin(), log.end(), "AS9" + folder->Text(TextId::kSenderNotListed)), 2);
}

TEST_F(ServerMode, LongestAlarmLineIsTaken) {
  Start();
  Sender sender(port);
  std::string body = "2024-05-06|12:34:56";
  // Date and time take 19 characters and each of the six fields 1 + 32767, which makes 196627
  // before framing.
  for (int i = 0; i < 6; ++i) body += "|" + std::string(32767, static_cast<char>('a' + i));
  const std::string line = AlarmLine("AS1", 1, body);
  ASSERT_GT(line.size(), 196000u);
  ASSERT_TRUE(sender.Send(line + "\r\n"));
  EXPECT_EQ(sender.Reply(), kPositive);
  ASSERT_EQ(folder->AlarmFiles().size(), 1u);
  const std::string file = folder->Dir().Read("Alarms/" + folder->AlarmFiles()[0]);
  // The last field is all 'f', so finding the full run shows that the end of the line was not cut.
  EXPECT_NE(file.find(std::string(32767, 'f')), std::string::npos) << "condition 5 whole";
  EXPECT_EQ(CountContaining(folder->LogTexts(), folder->Text(TextId::kLineTooLong)), 0);
}

TEST_F(ServerMode, EndlessLineClosesTheConnection) {
  Start();
  Sender sender(port);
  ASSERT_TRUE(sender.Send(AlarmLine("AS1", 1, kBody) + "\n"));
  EXPECT_EQ(sender.Reply(), kPositive);
  // The result is not checked, since the receiver may close the connection before all 307200
  // characters are written.
  sender.Send(std::string(300 * 1024, 'x'));
  EXPECT_TRUE(sender.WaitClosed());
  EXPECT_TRUE(WaitForLog(*folder, folder->Text(TextId::kLineTooLong)));
  // The receiver goes on receiving.
  Sender next(port);
  ASSERT_TRUE(next.Send(AlarmLine("AS1", 1, kBody) + "\n"));
  EXPECT_EQ(next.Reply(), kPositive);
}

TEST_F(ServerMode, OrvsendSpeaksTheLineFormat) {
  Start();
  const std::string port_ = std::to_string(port);
  int status = -1;
  std::string out = RunCommand(
      {ToolPath("orvsend"), "--port", port_, "alarm", "AS1", "Pump 3", "Hall", "Fire"}, &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("reply positive"), std::string::npos) << out;
  // Any reply will do here, but the file count at the end requires that this line stores nothing.
  out = RunCommand({ToolPath("orvsend"), "--port", port_, "alarm", "AS1", "--check", "lower", "x"},
                   &status);
  EXPECT_NE(out.find("reply "), std::string::npos) << out;
  out =
      RunCommand({ToolPath("orvsend"), "--port", port_, "flood", "AS1", "--count", "200"}, &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("positive=200"), std::string::npos) << out;
  // One file from the first alarm and 200 from the flood.
  EXPECT_EQ(folder->AlarmFiles().size(), 201u);
}

}  // namespace
}  // namespace orv::e2e
