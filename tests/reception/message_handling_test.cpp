/*
 * Feeds single lines to HandleMessage and checks what comes of them: the reply on the connection,
 * the alarm handed on, the log entries, and what the supervision remembers of the sender. A framed
 * line marks a listed sender as heard even when the line is refused. The fixtures build on each
 * other: no senders listed, then AS1 and AS2 listed, then unlisted senders refused. Time is moved
 * by the tests through env.clock.
 */
#include "reception/message_handling.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "alarm/received_alarm.h"
#include "reception/message_format.h"
#include "reception/repeated_lines.h"
#include "reception/sender_supervision.h"
#include "reception_fakes.h"

namespace orv {
namespace {

const std::string kBody = "2024-05-06|12:34:56|Pump 3|Hall|Fire|x|Smoke|y";
const std::string kPositive(kPositiveReply);
const std::string kNegative(kNegativeReply);

// Splits field1 into the two-character code and the text behind it: "S3||text" becomes "S3" and
// "||text". The size is tested because substr(2) on fewer than two characters would throw. "S1"
// alone gives an empty text, a keep-alive.
std::string Line(const std::string& sender, const std::string& field1) {
  return ComposeMessage(sender, field1.substr(0, std::min<std::size_t>(2, field1.size())),
                        field1.size() > 2 ? field1.substr(2) : "");
}

// supervision and context are built from env, so it is declared before them. Both get a function
// that appends to the same alarms list: silence alarms from the supervision and alarms from lines
// stand there in the order they were raised.
class MessageHandlingTest : public ::testing::Test {
 protected:
  explicit MessageHandlingTest(const std::string& senders = "")
      : env({TextId::kNotSupervised, TextId::kSupervisedBefore, TextId::kSupervisedAfter,
             TextId::kKeepAlive, TextId::kSenderNotListed, TextId::kAlarmReceived,
             TextId::kLastHeard, TextId::kNeverHeard, TextId::kMessageReceived, TextId::kRepeated,
             TextId::kRepeatedTimes}),
        supervision(
            env.clock, env.log, env.texts, [this](AlarmPtr a) { alarms.push_back(std::move(a)); },
            nullptr),
        context{env.clock,   env.texts, env.log,
                supervision, trace,     [this](AlarmPtr a) { alarms.push_back(std::move(a)); },
                &refusals} {
    // The file has to be written before LoadSenders reads it. Without senders the section stays
    // empty, and then every sender is taken.
    env.folder.Write("OrvReceiver.INI", "[Senders]\r\n" + senders);
    supervision.LoadSenders(env.folder.File("OrvReceiver.INI"), [](const std::string&) {});
  }

  // The replies sent for line (none, or one).
  std::vector<std::string> Handle(const std::string& line) {
    // Cleared first, so the result holds the answer to this line and none from before.
    connection.sent.clear();
    HandleMessage(context, connection, line);
    return connection.sent;
  }

  test::LoggedFolder env;
  cRepeatedLines refusals{env.clock, env.log, env.texts};
  test::FakeTcpConnection connection;
  test::FakeTrafficTrace trace;
  std::vector<AlarmPtr> alarms;
  cSenderSupervision supervision;
  cMessageHandlingContext context;
};

class ListedSendersTest : public MessageHandlingTest {
 protected:
  // AS1 is supervised for silence; AS2 is listed but not supervised. Both count as listed when a
  // line is answered.
  ListedSendersTest() : MessageHandlingTest("AS1=1\r\nAS2=0\r\n") {}
};

TEST_F(MessageHandlingTest, AcceptedAlarmIsDispatchedLoggedAndAnswered) {
  EXPECT_EQ(Handle(Line("AS1", "S1" + kBody)), std::vector<std::string>{kPositive});
  ASSERT_EQ(alarms.size(), 1u);
  const cOrvaneRecieverAlarm& a = *alarms[0];
  EXPECT_EQ(a.m_Sender, "AS1");
  EXPECT_EQ(a.m_Alarm.m_Status, kStatusActive);
  EXPECT_EQ(a.m_Alarm.m_System, 63);
  EXPECT_EQ(a.m_Alarm.GetCondition(0), "Pump 3");
  EXPECT_EQ(a.m_Alarm.GetCondition(2), "Fire");
  EXPECT_EQ(a.m_Alarm.GetCondition(5), "y");
  EXPECT_EQ(a.m_Alarm.m_TimeStampFromSCADA, DateTimeFromCivil({2024, 5, 6, 12, 34, 56}));
  EXPECT_EQ(a.m_Observed, 0);
  EXPECT_EQ(a.m_FileId, 0);
  // With no [Senders] entries every sender is taken, and marked as unlisted.
  EXPECT_EQ(env.LogLines(), (std::vector<std::string>{
                                "AS1 " + test::Shown(TextId::kAlarmReceived) + " " + a.SysLogText(),
                                "AS1" + test::Shown(TextId::kSenderNotListed)}));
}

TEST_F(MessageHandlingTest, RefusedLinesGetTheNegativeReplyAndNoAlarm) {
  const std::string good = Line("AS1", "S1" + kBody);
  std::string wrong = good;
  // Changes the last check digit to one it surely was not: "0" becomes "1", anything else becomes
  // "0". A fixed digit could happen to be the right one.
  wrong[wrong.size() - 2] = wrong[wrong.size() - 2] == '0' ? '1' : '0';
  struct Case {
    const char* name;
    std::string line;
  };
  const Case cases[] = {
      {"wrong check digits", wrong},
      {"no STX", good.substr(1)},
      {"no ETX", good.substr(0, good.size() - 1)},
      {"status S9", Line("AS1", "S9" + kBody)},
      {"no status code", Line("AS1", "X1" + kBody)},
      {"plain text", "hello"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Handle(c.line), std::vector<std::string>{kNegative}) << c.name;
  }
  EXPECT_TRUE(alarms.empty());
}

TEST_F(MessageHandlingTest, EmptyLinesAndRepliesAreNotAnswered) {
  // No reply goes out to an empty line or to a reply. Two ends that answered each other's replies
  // would never stop.
  for (const std::string& line : {std::string(),
                                  std::string("\x04"
                                              "04"),
                                  std::string("\x05"
                                              "05")})
    EXPECT_TRUE(Handle(line).empty());
  EXPECT_TRUE(env.LogLines().empty());
}

TEST_F(MessageHandlingTest, MessageIsLoggedWithItsThirdFieldOnly) {
  // An S3 line is text for the log: its third body field, trimmed. It raises no alarm, yet the
  // reply is positive.
  EXPECT_EQ(Handle(Line("AS1", "S3a|b|  Shift change  |d")), std::vector<std::string>{kPositive});
  EXPECT_TRUE(alarms.empty());
  EXPECT_EQ(env.LogLines(), (std::vector<std::string>{
                                "AS1 " + test::Shown(TextId::kMessageReceived) + " -> Shift change",
                                "AS1" + test::Shown(TextId::kSenderNotListed)}));
}

TEST_F(MessageHandlingTest, LineBreakInABodyReachesTheCondition) {
  // The empty date and time fields in front make the text body field 2, which is condition 0.
  Handle(Line("AS1", "S1||" + std::string("two\x10lines")));
  ASSERT_EQ(alarms.size(), 1u);
  EXPECT_EQ(alarms[0]->m_Alarm.GetCondition(0), "two\nlines");
}

TEST_F(MessageHandlingTest, RepliesAreTracedOnlyWhileTracing) {
  // "S1" without text is a keep-alive. Its positive reply leaves no entry while tracing is off.
  Handle(Line("AS1", "S1"));
  EXPECT_TRUE(trace.entries.empty());
  trace.tracing = true;
  Handle(Line("AS1", "S9"));
  ASSERT_EQ(trace.entries.size(), 1u);
  EXPECT_EQ(trace.entries[0].first, kTraceToSender);
  EXPECT_EQ(trace.entries[0].second, kNegative);
}

TEST_F(MessageHandlingTest, ClosedConnectionLosesTheReplySilently) {
  connection.connected = false;
  EXPECT_TRUE(Handle(Line("AS1", "S1" + kBody)).empty());
  EXPECT_EQ(alarms.size(), 1u) << "the alarm is kept all the same";
}

TEST_F(ListedSendersTest, KeepAliveLinesOfListedSenders) {
  struct Case {
    const char* name;
    std::string line;
    std::string reply;
  };
  // None of these lines has text, so no alarm arises. The one with an empty field 1 gets its
  // positive reply because the name is listed; an unlisted sender gets the negative reply for the
  // same kind of line. Names match whatever their case, and the log shows them as sent.
  const Case cases[] = {
      {"status code, no body", Line("AS1", "S1"), kPositive},
      {"empty field 1, no check digits needed",
       "\x02"
       "AS2\xFF\xFF\x03",
       kPositive},
      {"lower-case name", Line("as1", "S2"), kPositive},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Handle(c.line), std::vector<std::string>{c.reply}) << c.name;
  }
  EXPECT_TRUE(alarms.empty());
  EXPECT_EQ(env.LogLines(), (std::vector<std::string>{"AS1 " + test::Shown(TextId::kKeepAlive),
                                                      "AS2 " + test::Shown(TextId::kKeepAlive),
                                                      "as1 " + test::Shown(TextId::kKeepAlive)}));
}

TEST_F(ListedSendersTest, WrongCheckDigitsStillCountAsHeard) {
  std::string line = Line("AS1", "S1" + kBody);
  line[line.size() - 2] = line[line.size() - 2] == '0' ? '1' : '0';
  // Moves the clock off its starting time, so that LastHeard equals Now only if this line set it.
  // Being heard depends on the frame and the name, not on the check digits.
  env.clock.AdvanceMinutes(5);
  EXPECT_EQ(Handle(line), std::vector<std::string>{kNegative});
  EXPECT_FALSE(supervision.Senders()[0].NeverHeard);
  EXPECT_EQ(supervision.Senders()[0].LastHeard, env.clock.Now());
}

TEST_F(ListedSendersTest, UnframedLineChangesNothing) {
  // Without the STX the line is not framed and gives no sender name, so AS1 stays unheard.
  EXPECT_EQ(Handle("AS1\xFFS1\xFF"
                   "00"),
            std::vector<std::string>{kNegative});
  EXPECT_TRUE(supervision.Senders()[0].NeverHeard);
}

// [Senders] names the senders to supervise: other senders are still taken,
// only marked in the log.
TEST_F(ListedSendersTest, UnlistedSenderIsTakenAndMarked) {
  struct Case {
    const char* name;
    std::string line;
    std::string reply;
    std::size_t alarms;
    std::vector<std::string> log;
  };
  // The mark [10029] follows what the line itself logs. A keep-alive with a status code carries
  // right check digits and is accepted; the one with an empty field 1 has none and its sender is
  // not listed, hence the negative reply. The alarm's entry is completed with SysLogText in the
  // loop, once the alarm exists.
  const std::vector<Case> cases = {
      {"alarm", Line("AS9", "S1" + kBody), kPositive, 1, {"AS9 [10030] ", "AS9[10029]"}},
      {"message", Line("AS9", "S3||text"), kPositive, 0, {"AS9 [10042] -> text", "AS9[10029]"}},
      {"keep-alive with a status code", Line("AS9", "S1"), kPositive, 0, {"AS9[10029]"}},
      {"keep-alive without field 1",
       "\x02"
       "AS9\xFF\xFF\x03",
       kNegative,
       0,
       {"AS9[10029]"}},
  };
  for (const Case& c : cases) {
    alarms.clear();
    // The log grows over all cases, so only the entries added by this line are compared.
    const std::size_t logBefore = env.LogLines().size();
    EXPECT_EQ(Handle(c.line), std::vector<std::string>{c.reply}) << c.name;
    ASSERT_EQ(alarms.size(), c.alarms) << c.name;
    const std::vector<std::string> all = env.LogLines();
    const std::vector<std::string> log(all.begin() + static_cast<std::ptrdiff_t>(logBefore),
                                       all.end());
    std::vector<std::string> expected = c.log;
    if (c.alarms > 0) {
      EXPECT_EQ(alarms[0]->m_Sender, "AS9") << c.name;
      expected[0] += alarms[0]->SysLogText();
    }
    EXPECT_EQ(log, expected) << c.name;
  }
  EXPECT_TRUE(supervision.Senders()[0].NeverHeard) << "no listed sender was heard";
}

class RefusingSendersTest : public ListedSendersTest {
 protected:
  RefusingSendersTest() { context.refuseUnlistedSenders = true; }
};

TEST_F(RefusingSendersTest, UnlistedSenderIsRefused) {
  EXPECT_EQ(Handle(Line("AS9", "S1" + kBody)), std::vector<std::string>{kNegative});
  EXPECT_EQ(Handle(Line("AS9", "S3||text")), std::vector<std::string>{kNegative});
  EXPECT_EQ(Handle(Line("AS9", "S1")), std::vector<std::string>{kNegative});
  EXPECT_EQ(Handle("\x02"
                   "AS9\xFF\xFF\x03"),
            std::vector<std::string>{kNegative});
  EXPECT_TRUE(alarms.empty());
  // The fourth refusal within the second is counted, not written.
  EXPECT_EQ(env.LogLines(),
            std::vector<std::string>(3, "AS9" + test::Shown(TextId::kSenderNotListed)));
  // Listed senders are answered as ever.
  EXPECT_EQ(Handle(Line("as1", "S1" + kBody)), std::vector<std::string>{kPositive});
  EXPECT_EQ(alarms.size(), 1u);
}

TEST_F(MessageHandlingTest, RefusalNeedsAListOfSenders) {
  // With an empty list everybody would be unlisted. The flag then has no effect, so a receiver
  // without [Senders] entries goes on taking alarms.
  context.refuseUnlistedSenders = true;
  EXPECT_EQ(Handle(Line("AS9", "S1" + kBody)), std::vector<std::string>{kPositive});
  EXPECT_EQ(alarms.size(), 1u);
}

// A connection that repeats a refused line cannot grow the log with it:
// after a few lines its repeats are counted, and the count is written.
TEST_F(RefusingSendersTest, RepeatedRefusalsOfOneConnectionAreCounted) {
  const std::string line = Line("AS9", "S1" + kBody);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(Handle(line), std::vector<std::string>{kNegative});
  EXPECT_EQ(env.LogLines(), std::vector<std::string>(cRepeatedLines::kFreeLines, "AS9[10029]"));
  env.clock.AdvanceSeconds(1);
  // Flush writes how many entries were held back: 1000 less the kFreeLines already written. With
  // three written, as the four refusals in the test of refused senders show, that is 997.
  refusals.Flush();
  ASSERT_EQ(env.LogLines().size(), static_cast<std::size_t>(cRepeatedLines::kFreeLines) + 1);
  EXPECT_EQ(
      env.LogLines().back(),
      "AS9[10029] \x85 [20501] " + std::to_string(1000 - cRepeatedLines::kFreeLines) + " [20502]");
  EXPECT_TRUE(alarms.empty());
}

TEST_F(ListedSendersTest, LostSenderIsReportedBackInsteadOfTheKeepAliveLine) {
  // Two minutes of silence make AS1 lost at the next tick. AS2 was silent just as long but is not
  // supervised, so there is one alarm, not two.
  env.clock.AdvanceMinutes(2);
  supervision.KeepAliveTick();
  ASSERT_EQ(alarms.size(), 1u) << "the silence alarm";
  EXPECT_EQ(alarms[0]->m_Alarm.m_Status, kStatusActive);
  const std::size_t logBefore = env.LogLines().size();

  // The next line of a lost sender raises an inactive alarm in place of the keep-alive entry and
  // clears LostReported.
  EXPECT_EQ(Handle("\x02"
                   "AS1\xFF\xFF\x03"),
            std::vector<std::string>{kPositive});
  ASSERT_EQ(alarms.size(), 2u);
  EXPECT_EQ(alarms[1]->m_Alarm.m_Status, kStatusInactive) << "the sender is back";
  EXPECT_EQ(alarms[1]->m_Sender, "AS1");
  EXPECT_FALSE(supervision.Senders()[0].LostReported);
  EXPECT_EQ(env.LogLines().size(), logBefore) << "no keep-alive log line";

  // Lost again, back with an alarm line whose check digits are wrong: the
  // back alarm is raised, the reply stays negative.
  env.clock.AdvanceMinutes(2);
  supervision.KeepAliveTick();
  std::string bad = Line("AS1", "S1" + kBody);
  bad[bad.size() - 2] = bad[bad.size() - 2] == '0' ? '1' : '0';
  EXPECT_EQ(Handle(bad), std::vector<std::string>{kNegative});
  EXPECT_EQ(alarms.back()->m_Alarm.m_Status, kStatusInactive);
}

// Counters of one sender as a tuple for comparison: alarms, keep-alives,
// messages, wrong check digits, negative replies.
std::vector<int64_t> CountsOf(const cSenderSupervision& supervision, const std::string& name) {
  // Rows are matched by the exact name, so lines sent as "as1" are looked up under the listed
  // "AS1". An unknown name gives an empty list, which equals none of the expected five counts.
  for (const cSenderStatus& row : supervision.SenderStatus()) {
    if (row.Name == name) {
      const cSenderCounters& c = row.Counters;
      return {c.Alarms, c.KeepAlives, c.Messages, c.WrongCheckDigits, c.NegativeReplies};
    }
  }
  return {};
}

TEST_F(ListedSendersTest, EveryLineCountsForItsSender) {
  context.refuseUnlistedSenders = true;  // so that a refusal is counted too
  std::string wrong = Line("AS1", "S1" + kBody);
  wrong[wrong.size() - 2] = wrong[wrong.size() - 2] == '0' ? '1' : '0';
  struct Case {
    const char* name;
    std::string line;
    std::string sender;
    std::vector<int64_t> counts;  // of sender after the line
  };
  // The counts add up over the cases, so their order matters. Wrong check digits raise both the
  // fourth and the fifth counter, an unknown status code only the fifth: {2, 2, 1, 1, 1} becomes
  // {2, 2, 1, 1, 2}. An alarm refused for its sender counts as a negative reply, not as an alarm.
  const std::vector<Case> cases = {
      {"alarm", Line("AS1", "S1" + kBody), "AS1", {1, 0, 0, 0, 0}},
      {"inactive alarm, other case", Line("as1", "S0" + kBody), "AS1", {2, 0, 0, 0, 0}},
      {"keep-alive", Line("AS1", "S1"), "AS1", {2, 1, 0, 0, 0}},
      {"empty keep-alive",
       "\x02"
       "AS1\xFF\xFF\x03",
       "AS1",
       {2, 2, 0, 0, 0}},
      {"message", Line("AS1", "S3||shift change"), "AS1", {2, 2, 1, 0, 0}},
      {"wrong check digits", wrong, "AS1", {2, 2, 1, 1, 1}},
      {"unknown status code",
       "\x02"
       "AS1\xFFX9\xFF"
       "00\x03",
       "AS1",
       {2, 2, 1, 1, 2}},
      {"unlisted sender refused", Line("AS9", "S1" + kBody), "AS9", {0, 0, 0, 0, 1}},
      {"unframed line counts for nobody",
       "AS2\xFFS1\xFF"
       "00",
       "AS2",
       {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Handle(c.line);
    EXPECT_EQ(CountsOf(supervision, c.sender), c.counts) << c.name;
  }
}

TEST_F(ListedSendersTest, StatusListsListedSendersThenUnlistedOnesHeard) {
  context.refuseUnlistedSenders = true;
  // AS9 is heard first and still comes last: listed senders take the front rows in the order of
  // the list, heard or not. The minute in between tells AS2's LastHeard from AS9's.
  Handle(Line("AS9", "S1"));
  env.clock.AdvanceMinutes(1);
  Handle(Line("as2", "S1"));
  const std::vector<cSenderStatus> rows = supervision.SenderStatus();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].Name, "AS1");
  EXPECT_TRUE(rows[0].Supervised);
  EXPECT_FALSE(rows[0].Heard);
  EXPECT_EQ(rows[1].Name, "AS2");
  EXPECT_FALSE(rows[1].Supervised);
  EXPECT_EQ(rows[1].State, SenderState::kNotSupervised);
  EXPECT_TRUE(rows[1].Heard);
  EXPECT_EQ(rows[1].LastHeard, env.clock.Now());
  EXPECT_EQ(rows[2].Name, "AS9");
  EXPECT_FALSE(rows[2].Supervised);
  EXPECT_EQ(rows[2].Counters.NegativeReplies, 1);
}

TEST_F(MessageHandlingTest, InventedNamesAreCountedOnlyUpToTheLimit) {
  const std::size_t limit = cSenderSupervision::kMaxCountedSenders;
  // The names run from N0 to N(limit + 4). The last five find the table full and get no row, so it
  // cannot grow with the number of names.
  for (std::size_t i = 0; i < limit + 5; ++i) Handle(Line("N" + std::to_string(i), "S1"));
  EXPECT_EQ(supervision.SenderStatus().size(), limit);
  // N0 has held its row since the first round and goes on counting after the limit is reached: its
  // second keep-alive makes 2.
  Handle(Line("N0", "S1"));
  EXPECT_EQ(CountsOf(supervision, "N0"), (std::vector<int64_t>{0, 2, 0, 0, 0}));
}

}  // namespace
}  // namespace orv
