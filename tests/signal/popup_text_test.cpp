#include "signal/popup_text.h"

#include <gtest/gtest.h>

#include "foundation/catalogue.h"
#include "foundation/inifile.h"
#include "support/temp_folder.h"

namespace orv::test {
namespace {

class PopupTextTest : public ::testing::Test {
 protected:
  PopupTextTest() : ini(folder.File("OrvReceiver.INI")) {
    folder.Write("Orvane_Texts.001", "837=Inaktiv\r\n838=Aktiv\r\n839=Kvitterad\r\n");
    texts.LoadFile(folder.File("Orvane_Texts.001"));
    folder.Write("OrvReceiver.INI", "[General]\r\nObject=Plant 7\r\n");
    env.DateFormat = "YYYY-MM-DD";
    env.TimeFormat = "HH:NN:SS";
    env.Texts = &texts;
    env.Ini = &ini;
    alarm.m_Alarm.m_Status = kStatusActive;
    alarm.m_Alarm.SetCondition(0, "Pump 3 fault");
    alarm.m_Alarm.SetCondition(1, "B12-North");
    alarm.m_Alarm.SetCondition(2, "FIRE");
    alarm.m_Alarm.SetCondition(5, "five");
    alarm.m_Alarm.m_TimeStampFromSCADA = DateTimeFromCivil({2024, 1, 2, 3, 4, 5});
    alarm.m_Alarm.m_TimeStampFromPC = DateTimeFromCivil({2024, 6, 7, 8, 9, 10});
    alarm.m_Alarm.m_EventId = 255;
    alarm.m_Sender = "AS1";
  }

  std::string Format(const std::string& tmpl, const std::string& extra = "") {
    return FormatPopupText(alarm, tmpl, extra, env);
  }

  TempFolder folder;
  cIniFile ini;
  cTextCatalogue texts;
  cPopupTextEnvironment env;
  cOrvaneRecieverAlarm alarm;
};

struct Example {
  const char* tmpl;
  const char* result;
};

TEST_F(PopupTextTest, WorkedExamples) {
  const Example examples[] = {
      {"{ACTIVE?ALARM: }{INACTIVE?CLEARED: }[T0]", "ALARM: Pump 3 fault"},
      {"[T1:0-3]", "B12-"},
      {"[T1:4]", "N"},
      {"[T1:0-2:5]", "B12  "},
      {"[T1::10]", "B12-North "},
      {"[T1::3]", "B12"},
      {"[T1::0]x", "x"},
      {"[T1:4:3]", "N  "},
      {"[CUTUNTIL:-:0][T1]", "North"},
      {"[CU:-:-1][T1]", "-North"},
      {"[CUTFROM:-:0][T1]", "B12"},
      {"[CF:-:1][T1]", "B12-"},
      {"[REPLACE:-: ][T1]", "B12 North"},
      {"[R:-:][T1]", "B12North"},
      {"[CU:-:0][R:o:0][T1]", "N0rth"},
      {"[R: :_][T1::12]", "B12-North___"},
      {"[R: :<>][T1::12]", "B12-North<><><>"},
      {"[R:RTH :x][T1::12]", "B12-Nox  "},
      {"[[T0]]", "[Pump 3 fault]"},
      {"[ABC]", "[ABC]"},
      {"[T9]", "[T9]"},
      {"{X?y}", ""},
      {"{text}", "{text}"},
  };
  for (const Example& e : examples) EXPECT_EQ(Format(e.tmpl), e.result) << e.tmpl;
}

TEST_F(PopupTextTest, ConditionalBlocksByStatus) {
  const std::string tmpl = "{ACTIVE?ALARM: }{INACTIVE?CLEARED: }{acked?OK: }[T0]";
  const char* expected[] = {"CLEARED: Pump 3 fault", "ALARM: Pump 3 fault", "OK: Pump 3 fault"};
  for (int16_t s = 0; s < 3; ++s) {
    alarm.m_Alarm.m_Status = s;
    EXPECT_EQ(Format(tmpl), expected[s]) << s;
  }
}

TEST_F(PopupTextTest, MessageAlarmUsesItsOwnText) {
  alarm.m_Alarm.m_Status = kStatusMessage;
  alarm.m_Alarm.SetCondition(0, "Service due {ACTIVE?now}[13][10]");
  EXPECT_EQ(Format("ignored [T1]"), "Service due \r\n");
  alarm.m_Alarm.SetCondition(0, "{MESSAGE?Note: }[STATUS]");
  EXPECT_EQ(Format(""), "Note: 3");
}

TEST_F(PopupTextTest, FieldNames) {
  const Example examples[] = {
      {"[ALARMDATE]", "2024-01-02"},
      {"[alarmdate]", "2024-01-02"},
      {"[AlarmTime]", "03:04:05"},
      {"[DATE]", "2024-06-07"},
      {"[TIME]", "08:09:10"},
      {"[STATUS]", "1"},
      {"[STATUS$]", "Aktiv"},
      {"[OBJECT]", "Plant 7"},
      {"[SENDER]", "AS1"},
      {"[EXTRATEXT]", "extra"},
      {"[OBSERVED]", "0"},
      {"[T]", "Pump 3 fault"},
      {"[TEXT]", "Pump 3 fault"},
      {"[t5]", "five"},
      {"[T-1]", ""},
      {"[T2:0-1]", "FI"},
      {"[TIME:0-1]", "08"},
  };
  for (const Example& e : examples) EXPECT_EQ(Format(e.tmpl, "extra"), e.result) << e.tmpl;
  EXPECT_EQ(Format("[ALARMID]"), alarm.m_Alarm.ViewEventIdAsHex());
  alarm.m_Observed = -1;
  EXPECT_EQ(Format("[OBSERVED]"), "1");
  alarm.m_Alarm.m_Status = kStatusAcked;
  EXPECT_EQ(Format("[STATUS$]"), "Kvitterad");
  alarm.m_Alarm.m_Status = kStatusMessage;
  alarm.m_Alarm.SetCondition(0, "[STATUS$]|");
  EXPECT_EQ(Format(""), "|");  // no text for a message
}

TEST_F(PopupTextTest, ObjectIsReadAtEveryUse) {
  EXPECT_EQ(Format("[OBJECT]"), "Plant 7");
  folder.Write("OrvReceiver.INI", "[General]\r\nObject=Plant 8\r\n");
  EXPECT_EQ(Format("[OBJECT]"), "Plant 8");
  folder.Write("OrvReceiver.INI", "");
  EXPECT_EQ(Format("[OBJECT]"), "");
}

TEST_F(PopupTextTest, CharacterCodes) {
  const Example examples[] = {
      {"[65]", "A"},   {"[ 66 ]", "B"},      {"[+67]", "C"},
      {"[0]", "[0]"},  {"[256]", "[256]"},   {"[-5]", "[-5]"},
      {"[65.4]", "A"}, {"[13][10]", "\r\n"}, {"[196]", "\xC4"},
  };
  for (const Example& e : examples) EXPECT_EQ(Format(e.tmpl), e.result) << e.tmpl;
}

TEST_F(PopupTextTest, OperatorsSearchWithoutRegardToCase) {
  alarm.m_Alarm.SetCondition(0, "Banana Apple");
  EXPECT_EQ(Format("[R:a:A][T0]"), "BAnAnA Apple");
  alarm.m_Alarm.SetCondition(0, "ab ab");
  EXPECT_EQ(Format("[REPLACE:ab:xab][T0]"), "xab xab");  // inserted text is not matched again
  alarm.m_Alarm.SetCondition(0, "Alpha-BETA");
  EXPECT_EQ(Format("[CU:beta:0][T0]"), "");
  EXPECT_EQ(Format("[CF:BETA:0][T0]"), "Alpha-");
  EXPECT_EQ(Format("[CF:zz:0][T0]"), "Alpha-BETA");  // no mark: unchanged
  EXPECT_EQ(Format("[CU:zz:0][T0]"), "Alpha-BETA");
  EXPECT_EQ(Format("[CF:A:-5][T0]"), "");            // n below 1
  EXPECT_EQ(Format("[CU:A:-5][T0]"), "Alpha-BETA");  // n below 1: unchanged
  EXPECT_EQ(Format("[CU:-:x][T0]"), "BETA");         // an offset that is no number is 0
  EXPECT_EQ(Format("[CF::0][T0]"), "Alpha-BETA");    // empty mark
  EXPECT_EQ(Format("[R:a:a][T0]"), "Alpha-BETA");    // find equals replacement
}

// A mark is found in either case of its first letter, Windows-1252
// letters too, wherever the two forms lie.
TEST_F(PopupTextTest, OperatorsFindEitherCaseOfTheFirstLetter) {
  const struct {
    const char* value;
    const char* tmpl;
    const char* result;
  } rows[] = {
      {"aAxAa", "[R:A:1][T0]", "11x11"},
      {"aaxAX", "[R:ax:-][T0]", "a--"},
      {"AaAx", "[R:AX:-][T0]", "Aa-"},
      {"\xE4\xC4x", "[R:\xC4:e][T0]", "eex"},
      {"\xFF\x9F", "[R:\xFF:y][T0]", "yy"},  // 0xFF in a mark too
      {"a\xFF", "[R:A:\xFF\xFF][T0]", "\xFF\xFF\xFF"},
      {"\x8A\x9A", "[R:\x9A:s][T0]", "ss"},
      {"xxAB", "[CF:ab:0][T0]", "xx"},
      {"xab", "[CF:abc:0][T0]", "xab"},  // the first letter too near the end
      {"ab-Ab", "[CU:B:0][T0]", "-Ab"},  // the first of either case
      {"1-2", "[R:-:+][T0]", "1+2"},     // no case at all
  };
  for (const auto& row : rows) {
    alarm.m_Alarm.SetCondition(0, row.value);
    EXPECT_EQ(Format(row.tmpl), row.result) << row.value << " " << row.tmpl;
  }
}

// Where a test holds the widest value lower, a width stops there, padding
// and cutting alike.
TEST_F(PopupTextTest, WidthsStopAtTheWidestValueGiven) {
  env.WidestValue = 5;
  EXPECT_EQ(Format("[T1::9]|"), "B12-N|");
  EXPECT_EQ(Format("[T2::9]|"), "FIRE |");
  EXPECT_EQ(Format("[R:I:i][T2::9]|"), "FiRE |");
}

TEST_F(PopupTextTest, OperatorsActOnTheNextValueOnly) {
  EXPECT_EQ(Format("[R:-:+][T1] [T1]"), "B12+North B12-North");
  EXPECT_EQ(Format("[T1][R:-:+]"), "B12-North");  // nothing after: removed, no effect
  EXPECT_EQ(Format("[R:-:+]{INACTIVE?[T1]}[T1]"), "B12+North");  // a dropped block consumes none
  EXPECT_EQ(Format("[R:P:p][ABC][T0]"), "[ABC]pump 3 fault");
}

TEST_F(PopupTextTest, InsertedValuesAreNotScannedAgain) {
  alarm.m_Alarm.SetCondition(0, "[T1] {ACTIVE?x}");
  EXPECT_EQ(Format("[T0]"), "[T1] {ACTIVE?x}");
}

TEST_F(PopupTextTest, UnbalancedMarksStay) {
  const Example examples[] = {
      {"", ""},
      {"a}b]c", "a}b]c"},
      {"[T0", "[T0"},
      {"{ACTIVE?x", "{ACTIVE?x"},
      {"{A?x{ACTIVE?y}z}", "{A?xyz}"},  // blocks do not nest: only the inner one counts
      {"{ACTIVE?[T1]}", "B12-North"},
      {"x{}y", "x{}y"},
      {"[]", "[]"},
      {"[T1:]", "B12-North"},
  };
  for (const Example& e : examples) EXPECT_EQ(Format(e.tmpl), e.result) << e.tmpl;
}

TEST_F(PopupTextTest, CutAndWidthEdges) {
  const Example examples[] = {
      {"[T1:3-1]", "-"},                                 // to below from: to := from
      {"[T1:7-100]", "th"},                              // fewer when the value is shorter
      {"[T1:20]", ""},                                   // beyond the end
      {"[T1::0]", ""},          {"[T1:0-2:-1]", "B12"},  // a negative width changes nothing
      {"[T1::2.5]", "B1"},                               // halves to even
      {"[T1:99999999999]", ""},
  };
  for (const Example& e : examples) EXPECT_EQ(Format(e.tmpl), e.result) << e.tmpl;
}

// A replacement never makes a value longer than the longest condition, or
// than the value itself was where that is longer.
TEST_F(PopupTextTest, ReplacementsStopAtTheWidestValueOrTheValuesOwnLength) {
  env.WidestValue = 5;
  alarm.m_Alarm.SetCondition(3, "abcabcab");
  const struct {
    const char* tmpl;
    const char* text;
  } rows[] = {
      {"[R:a:xy][T1:0-2]", "B12"},            // nothing to replace
      {"[R:1:xy][T1:0-2]", "Bxy2"},           // shorter than the widest
      {"[R:1:xyz][T1:0-2]", "Bxyz2"},         // as long as the widest
      {"[R:1:xyzw][T1:0-2]", "Bxyzw"},        // cut to the widest
      {"[R:b:B][T3]", "aBcaBcaB"},            // a longer value keeps its length
      {"[R:b:][T3]", "acaca"},                // and may shrink
      {"[R:c:CC][T3]", "abCCabCC"},           // but not grow
      {"[R:a:AA][R:A:aaa][T3]", "aaaaaabc"},  // each replacement held in turn
  };
  for (const auto& row : rows) EXPECT_EQ(Format(row.tmpl), row.text) << row.tmpl;
}

// A width is held at the longest text a condition can hold, whether the
// template comes from the settings or from a sender's message text.
TEST_F(PopupTextTest, WidthsStopAtTheLongestCondition) {
  const struct {
    const char* tmpl;
    size_t length;
  } rows[] = {
      {"[T1::32767]", 32767}, {"[T1::32768]", 32767},   {"[T1::999999999]", 32767},
      {"[T1::1e300]", 32767}, {"x[T1::40000]y", 32769}, {"[SENDER::70000][T2::70000]", 65534},
      {"[T1::32766]", 32766},
  };
  for (const auto& row : rows) EXPECT_EQ(Format(row.tmpl).size(), row.length) << row.tmpl;
  // Every blank of a padded value replaced, each by two characters, and
  // the result held at the longest condition.
  const std::string padded = Format("[R: :__][T1::32767]");
  EXPECT_EQ(padded.size(), 32767u);
  EXPECT_EQ(padded.substr(0, 12), "B12-North___");
  EXPECT_EQ(padded.find(' '), std::string::npos);
  // Thirty replacements in a row each doubling the value would make it a
  // gigabyte.
  std::string doubling;
  for (int i = 0; i < 30; ++i) doubling += "[R:a:aa]";
  alarm.m_Alarm.SetCondition(3, "a");
  EXPECT_EQ(Format(doubling + "[T3]"), std::string(32767, 'a'));
  alarm.m_Alarm.m_Status = 3;
  alarm.m_Alarm.SetCondition(0, "[T1::999999999]");
  EXPECT_EQ(Format("ignored").size(), 32767u);
}

}  // namespace
}  // namespace orv::test
