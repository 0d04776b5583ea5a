#include "reception/sender_supervision.h"

#include <gtest/gtest.h>

#include "alarm/received_alarm.h"
#include "foundation/catalogue.h"
#include "foundation/daily_log.h"
#include "foundation/inifile.h"
#include "support/fake_clock.h"
#include "support/signal_log.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

// count lines "S<n>xx…=1", each name padded with x to nameLength.
std::string SenderLines(int count, int nameLength) {
  std::string section;
  for (int i = 0; i < count; ++i) {
    std::string name = "S" + std::to_string(i);
    name.resize(static_cast<std::size_t>(nameLength), 'x');
    section += name + "=1\r\n";
  }
  return section;
}

class SenderSupervisionTest : public ::testing::Test {
 protected:
  SenderSupervisionTest() {
    folder.MakeFolder("LogFiles");
    cSupervisionSettings settings;
    settings.SystemErrorCategory = "SysCat";
    settings.DateFormat = "YYYY-MM-DD";
    settings.TimeFormat = "HH:NN:SS";
    supervision.SetSettings(settings);
  }

  void Load(const std::string& senders) {
    folder.Write("OrvReceiver.INI", "[General]\r\nLanguage=046\r\n[Senders]\r\n" + senders);
    supervision.LoadSenders(folder.File("OrvReceiver.INI"),
                            [this](const std::string& text) { warnings.push_back(text); });
  }
  void SetAutoReset(bool on) {
    cSupervisionSettings settings;
    settings.SystemErrorCategory = "SysCat";
    settings.DateFormat = "YYYY-MM-DD";
    settings.TimeFormat = "HH:NN:SS";
    settings.AutoResetKeepAliveTimer = on;
    supervision.SetSettings(settings);
  }
  // Runs the keep-alive timer for the given simulated seconds, a tick every
  // 10 s; returns the seconds since the start at which alarms were raised.
  std::vector<double> RunFor(double seconds) {
    std::vector<double> at;
    const std::size_t before = alarms.size();
    for (double t = 10; t <= seconds; t += 10) {
      clock.AdvanceSeconds(10);
      elapsed += 10;
      supervision.KeepAliveTick();
      while (alarms.size() > before + at.size()) at.push_back(elapsed);
    }
    return at;
  }

  test::TempFolder folder;
  test::FakeClock clock{DateTimeFromCivil({2024, 5, 6, 12, 0, 0})};
  cTextCatalogue texts;
  cDailyLog log{folder.Path(), clock, texts};
  std::vector<AlarmPtr> alarms;
  std::vector<std::string> events;  // "alarm" and "ageing", in order
  std::vector<std::string> warnings;
  double elapsed = 0;
  cSenderSupervision supervision{clock, log, texts,
                                 [this](AlarmPtr a) {
                                   alarms.push_back(std::move(a));
                                   events.push_back("alarm");
                                 },
                                 [this] { events.push_back("ageing"); }};
};

TEST_F(SenderSupervisionTest, LoadsSendersAndLogsTheirPeriods) {
  Load("AS1=5\r\n;AS2=5\r\nAS3=0\r\n\r\nnoequals\r\n  ; AS5=3\r\nAS4=\r\nAS6=2.5=9\r\n");
  ASSERT_EQ(supervision.SenderCount(), 4);
  const auto& s = supervision.Senders();
  EXPECT_EQ(s[0].Name, "AS1");
  EXPECT_EQ(s[0].TimeoutMinutes, 5);
  EXPECT_TRUE(s[0].NeverHeard);
  EXPECT_FALSE(s[0].LostReported);
  EXPECT_EQ(s[0].LastHeard, clock.Now());
  EXPECT_EQ(s[1].Name, "AS3");
  EXPECT_EQ(s[2].Name, "AS4");
  EXPECT_EQ(s[2].TimeoutMinutes, 0);
  EXPECT_EQ(s[3].TimeoutMinutes, 2);  // 2.5 rounds to the even 2
  EXPECT_TRUE(warnings.empty());
  EXPECT_TRUE(supervision.IsListed("as4"));
  EXPECT_FALSE(supervision.IsListed("AS2"));

  supervision.LogSenders();
  const std::string supervised = " - " + texts.GetText(TextId::kSupervisedBefore) + " ";
  EXPECT_EQ(test::LogTexts(folder),
            (std::vector<std::string>{
                "AS1" + supervised + "5 " + texts.GetText(TextId::kSupervisedAfter),
                "AS3 - " + texts.GetText(TextId::kNotSupervised),
                "AS4 - " + texts.GetText(TextId::kNotSupervised),
                "AS6" + supervised + "2 " + texts.GetText(TextId::kSupervisedAfter)}));
}

TEST_F(SenderSupervisionTest, TableLimitAndBufferWarnings) {
  struct Case {
    int lines;
    int nameLength;
    int entries;
    std::size_t warnings;
  };
  const Case cases[] = {
      {99, 3, 99, 0},    {100, 3, 100, 1},  // exactly 100 lines warn too
      {120, 3, 100, 1},                     // the rest is ignored, one warning
      {90, 60, 65, 1},    // the section does not fit 4,096 characters: 65 × 63 fit
      {90, 50, 77, 1},    // 77 × 53 = 4,081 fit; the cut section warns all the same
      {150, 28, 100, 1},  // cut after 132 × 31 = 4,092 and full at 100: one warning
  };
  for (const Case& c : cases) {
    const std::string section = SenderLines(c.lines, c.nameLength);
    warnings.clear();
    Load(section);
    EXPECT_EQ(supervision.SenderCount(), c.entries) << c.lines << " lines";
    EXPECT_EQ(warnings.size(), c.warnings) << c.lines << " lines";
    for (const auto& w : warnings) EXPECT_EQ(w, texts.GetText(TextId::kTooManySenders));
  }
}

// The section buffer's size is a parameter of the load from memory: any
// size cuts the section by the same rules as the program's 4,096 bytes.
TEST_F(SenderSupervisionTest, SmallerSectionBuffersCutByTheSameRules) {
  struct Case {
    int32_t buffer;
    int lines;
    int nameLength;
    int entries;
    std::size_t warnings;
  };
  const Case cases[] = {
      {64, 10, 3, 10, 0},     // 10 × 6 = 60 fit with room to spare
      {64, 11, 3, 10, 1},     // the 11th would reach the buffer's end: cut, warned
      {62, 10, 3, 10, 1},     // all fit, but fill the buffer to its last two bytes
      {512, 100, 2, 100, 1},  // 100 × 5 = 500 fit, and the table is full
      {512, 120, 2, 100, 2},  // cut after 102 × 5 = 510 and full at 100: both told
  };
  for (const Case& c : cases) {
    const std::string section = SenderLines(c.lines, c.nameLength);
    warnings.clear();
    supervision.LoadSenders(
        cIniFile::InMemory("[General]\r\nLanguage=046\r\n[Senders]\r\n" + section),
        [this](const std::string& text) { warnings.push_back(text); }, c.buffer);
    EXPECT_EQ(supervision.SenderCount(), c.entries)
        << c.buffer << " bytes, " << c.lines << " lines";
    EXPECT_EQ(warnings.size(), c.warnings) << c.buffer << " bytes, " << c.lines << " lines";
  }
}

// A header spelt with blanks, a tab or without its "]" still holds the list.
TEST_F(SenderSupervisionTest, HeaderSpellingsOfOtherSectionsHoldTheList) {
  for (const char* header : {" [Senders]", "[ Senders ]", "\t[Senders]", "[Senders", "[SENDERS]"}) {
    const cIniFile ini = cIniFile::InMemory(std::string("[General]\r\nLanguage=046\r\n") + header +
                                            "\r\nAS1=5\r\nAS2=0\r\n[TCPIP]\r\nPort=1\r\n");
    supervision.LoadSenders(ini, nullptr);
    EXPECT_EQ(supervision.SenderCount(), 2) << header;
    EXPECT_TRUE(supervision.IsListed("AS2")) << header;
  }
}

TEST_F(SenderSupervisionTest, RefusingWithNoSenderListedIsWarnedOf) {
  struct Case {
    const char* senders;
    bool refuse;
    bool warned;
  };
  const Case cases[] = {
      {"", true, true},   {";AS1=5\r\n", true, true},  {"AS1=5\r\n", true, false},
      {"", false, false}, {"AS1=5\r\n", false, false},
  };
  for (const Case& c : cases) {
    folder.Write("LogFiles/20240506.Log", "");
    Load(c.senders);
    EXPECT_EQ(supervision.WarnWhenRefusingWithoutSenders(c.refuse), c.warned) << c.senders;
    EXPECT_EQ(test::LogTexts(folder).size(), c.warned ? 1u : 0u) << c.senders;
  }
}

TEST_F(SenderSupervisionTest, MissingSectionGivesAnEmptyTable) {
  supervision.LoadSenders(folder.File("nothing.ini"), nullptr);
  EXPECT_EQ(supervision.SenderCount(), 0);
  RunFor(3600);
  EXPECT_TRUE(alarms.empty());
}

TEST_F(SenderSupervisionTest, SilentSenderRaisesItsFirstAlarmWithinTenSecondsOfTheLimit) {
  Load("AS1=5\r\nAS3=0\r\n");
  const auto at = RunFor(310);
  ASSERT_EQ(at.size(), 1u);
  EXPECT_GT(at[0], 300);
  EXPECT_LE(at[0], 310);
  const cOrvaneRecieverAlarm& alarm = *alarms[0];
  EXPECT_EQ(alarm.m_Sender, "AS1");
  EXPECT_EQ(alarm.m_Alarm.m_Status, kStatusActive);
  EXPECT_EQ(alarm.m_Alarm.GetCondition(0), "OrvaneAlarmReceiver");
  EXPECT_EQ(alarm.m_Alarm.GetCondition(1), "");
  EXPECT_EQ(alarm.m_Alarm.GetCondition(2), "SysCat");
  EXPECT_EQ(alarm.m_Alarm.GetCondition(4), "AS1 - " + texts.GetText(TextId::kNeverHeard));
  EXPECT_EQ(alarm.m_Alarm.m_TimeStampFromSCADA, clock.Now());
  EXPECT_EQ(alarm.m_CreatedTime, clock.Now());
  EXPECT_EQ(alarm.m_Alarm.m_System, 0);
  EXPECT_TRUE(supervision.Senders()[0].LostReported);
}

TEST_F(SenderSupervisionTest, AutoResetRepeatsEveryPeriodFromTheLastDetection) {
  Load("AS1=5\r\n");
  clock.AdvanceSeconds(60);
  elapsed += 60;
  supervision.SenderHeard("AS1");  // heard at 12:01:00
  const auto at = RunFor(3 * 3600);
  ASSERT_EQ(at.size(), 34u);  // a period of 5 minutes and one tick
  EXPECT_GT(at[0], 360);
  EXPECT_LE(at[0], 370);
  for (std::size_t i = 1; i < at.size(); ++i) {
    EXPECT_GT(at[i] - at[i - 1], 300);
    EXPECT_LE(at[i] - at[i - 1], 310);
  }
  EXPECT_EQ(alarms[0]->m_Alarm.GetCondition(4),
            "AS1 - " + texts.GetText(TextId::kLastHeard) + " 2024-05-06 12:01:00");
  // From the second one on, the time is that of the previous detection.
  const std::string second = alarms[1]->m_Alarm.GetCondition(4);
  EXPECT_EQ(second, "AS1 - " + texts.GetText(TextId::kLastHeard) + " 2024-05-06 12:06:10");
}

TEST_F(SenderSupervisionTest, SettingTheClockNeitherHidesNorInventsASilence) {
  // Summer time ends: the clock goes back an hour. The silent sender is
  // still reported after its five minutes, not an hour later.
  Load("AS1=5\r\n");
  clock.Set({2024, 10, 27, 2, 0, 0});
  RunFor(120);
  clock.Set({2024, 10, 27, 1, 2, 0});
  const auto at = RunFor(240);
  ASSERT_EQ(at.size(), 1u);
  EXPECT_GT(at[0], 300);
  EXPECT_LE(at[0], 310);

  // Summer time begins: the clock jumps an hour ahead. A sender heard a
  // minute ago is not lost.
  EXPECT_TRUE(supervision.SenderHeard("AS1"));  // back
  const std::size_t before = alarms.size();
  RunFor(60);
  clock.Set({2024, 3, 31, 3, 0, 0});
  RunFor(120);
  EXPECT_EQ(alarms.size(), before);
}

TEST_F(SenderSupervisionTest, WithoutAutoResetOnlyOneAlarmUntilHeardAgain) {
  SetAutoReset(false);
  Load("AS1=5\r\n");
  EXPECT_EQ(RunFor(5 * 3600).size(), 1u);
  EXPECT_TRUE(supervision.SenderHeard("as1"));  // the "back" alarm
  EXPECT_EQ(RunFor(5 * 3600).size(), 1u);
}

TEST_F(SenderSupervisionTest, BackAlarmWhenALostSenderIsHeard) {
  Load("AS1=5\r\n");
  EXPECT_FALSE(supervision.SenderHeard("AS1"));  // not lost: no alarm
  EXPECT_TRUE(alarms.empty());
  RunFor(310);
  ASSERT_EQ(alarms.size(), 1u);
  clock.AdvanceSeconds(5);
  EXPECT_TRUE(supervision.SenderHeard("As1"));
  ASSERT_EQ(alarms.size(), 2u);
  const cOrvaneRecieverAlarm& back = *alarms[1];
  EXPECT_EQ(back.m_Alarm.m_Status, kStatusInactive);
  EXPECT_EQ(back.m_Sender, "AS1");
  EXPECT_EQ(back.m_Alarm.m_TimeStampFromSCADA, clock.Now());
  // Heard before the silence: the text carries the moment of this line.
  EXPECT_EQ(back.m_Alarm.GetCondition(4),
            "AS1 - " + texts.GetText(TextId::kLastHeard) + " 2024-05-06 12:05:15");
  EXPECT_FALSE(supervision.Senders()[0].LostReported);
  EXPECT_FALSE(supervision.SenderHeard("AS1"));
  EXPECT_FALSE(supervision.SenderHeard("AS9"));  // not listed
}

TEST_F(SenderSupervisionTest, NeverHeardSenderIsDescribedWithoutTimeInBothAlarms) {
  Load("AS1=5\r\n");
  RunFor(310);
  supervision.SenderHeard("AS1");
  ASSERT_EQ(alarms.size(), 2u);
  EXPECT_EQ(alarms[0]->m_Alarm.GetCondition(4), "AS1 - " + texts.GetText(TextId::kNeverHeard));
  EXPECT_EQ(alarms[1]->m_Alarm.GetCondition(4), "AS1 - " + texts.GetText(TextId::kNeverHeard));
  // The next silence carries the time of that line.
  const std::string heard = "2024-05-06 12:05:10";
  RunFor(310);
  ASSERT_EQ(alarms.size(), 3u);
  EXPECT_EQ(alarms[2]->m_Alarm.GetCondition(4),
            "AS1 - " + texts.GetText(TextId::kLastHeard) + " " + heard);
}

TEST_F(SenderSupervisionTest, ANameListedTwiceKeepsItsSecondEntrySilent) {
  Load("AS1=5\r\nas1=5\r\n");
  RunFor(200);
  supervision.SenderHeard("AS1");
  const auto at = RunFor(200);
  ASSERT_EQ(at.size(), 1u);  // only the second entry, never updated
  EXPECT_EQ(supervision.Senders()[1].Name, "as1");
  EXPECT_TRUE(supervision.Senders()[1].LostReported);
  EXPECT_FALSE(supervision.Senders()[0].LostReported);
}

TEST_F(SenderSupervisionTest, DailyAgeingRunsAfterTheSenderChecks) {
  Load("A=1\r\nB=1\r\n");
  RunFor(70);
  std::vector<std::string> lastTick(events.end() - 3, events.end());
  EXPECT_EQ(lastTick, (std::vector<std::string>{"alarm", "alarm", "ageing"}));
  EXPECT_EQ(std::count(events.begin(), events.end(), "ageing"), 7);
}

TEST_F(SenderSupervisionTest, StateFollowsTheSilenceOfASupervisedSender) {
  Load("AS1=10\r\nAS2=0\r\n");
  struct Step {
    double minutes;  // from the start
    SenderState state;
  };
  const Step steps[] = {
      {0, SenderState::kAlive},   {5, SenderState::kAlive},  // exactly half is not late
      {5.5, SenderState::kLate},  {10, SenderState::kLate},
      {10.5, SenderState::kLost}, {30, SenderState::kLost},  // stays lost after the alarm
  };
  double at = 0;
  for (const Step& step : steps) {
    clock.AdvanceMinutes(step.minutes - at);
    at = step.minutes;
    supervision.KeepAliveTick();
    const std::vector<cSenderStatus> rows = supervision.SenderStatus();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].State, step.state) << step.minutes << " min";
    EXPECT_EQ(rows[0].TimeoutMinutes, 10);
    EXPECT_EQ(rows[1].State, SenderState::kNotSupervised) << step.minutes << " min";
  }
  EXPECT_FALSE(alarms.empty());
  supervision.SenderHeard("as1");
  supervision.CountLine("as1", SenderLine::kKeepAlive, false);
  const cSenderStatus back = supervision.SenderStatus()[0];
  EXPECT_EQ(back.State, SenderState::kAlive);
  EXPECT_TRUE(back.Heard);
  EXPECT_EQ(back.LastHeard, clock.Now());
  EXPECT_EQ(back.Counters.KeepAlives, 1);
}

TEST_F(SenderSupervisionTest, StatusShowsTheFirstOfRepeatedNamesOnce) {
  Load("AS1=5\r\nas1=9\r\n");
  const std::vector<cSenderStatus> rows = supervision.SenderStatus();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].TimeoutMinutes, 5);
}

}  // namespace
}  // namespace orv
