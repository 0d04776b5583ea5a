// The receiver on fake ports and a clock that stands still, in a program
// folder laid out like a delivery: how its start-up ends, the close
// question, the closing steps and the window's state changes.
#include "shell/receiver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "alarm/received_alarm.h"
#include "foundation/files.h"
#include "foundation/inifile.h"
#include "foundation/settings.h"
#include "reception/reception_fakes.h"
#include "shell/null_ports.h"
#include "shell/window_placement.h"
#include "support/fake_clock.h"
#include "support/shell_fakes.h"
#include "support/signal_fakes.h"
#include "support/store_fakes.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// The fixture's members are public because the arrange functions of the start-up table reach them
// through a ReceiverTest reference, which protected members would not allow even from a derived
// class.
class ReceiverTest : public ::testing::Test {
 public:
  ReceiverTest() {
    // The delivered catalogues and settings template.
    std::error_code ec;
    // ORV_TEST_DIST has to be a string literal, since it is joined to the folder name by the
    // preprocessor's rule for neighbouring literals.
    fs::copy(ORV_TEST_DIST "/Templates", folder.File("Templates"), fs::copy_options::recursive, ec);
    for (const char* name : {"Orvane_Texts.044", "Orvane_Texts.046"}) {
      fs::copy_file(fs::path(ORV_TEST_DIST) / name, folder.File(name), ec);
    }
    // Comes after the copying, because the program folder is all it is given and the templates
    // must already lie there.
    CopySettingsTemplates(folder.Path());
  }

  // Sets a key of [General] in the settings file before the receiver reads it.
  void SetGeneral(const std::string& key, const std::string& value) {
    cIniFile(SettingsFilePath(folder.Path())).WriteIniString("General", key, value);
  }

  // Builds the receiver but does not start it, so that a test calls Load itself and sees how it
  // ends. Files and settings must be arranged before Load. The ports are filled in by position, so
  // their order has to follow the fields of cReceiverPorts.
  cReceiver& Make(const std::string& commandLine = "") {
    receiver = std::make_unique<cReceiver>(
        folder.Path(), commandLine,
        cReceiverPorts{clock, window, messages, windowControl, orvane3, printer, instance, client0,
                       client1, data, listener, statusBar, sound, popups, tray, light, trace});
    return *receiver;
  }

  // Today's log lines, without their time.
  std::vector<std::string> LogLines() const {
    std::vector<std::string> raw;
    // The file name carries the day of the fake clock; a test that moved the clock to another day
    // would find no lines here.
    ReadLines(folder.File("LogFiles/20240506.Log"), raw);
    std::vector<std::string> lines;
    // Cuts the time and the blank after it, nine characters together. A line of nine characters or
    // fewer is kept whole, which also keeps substr within its range.
    for (const std::string& line : raw) lines.push_back(line.size() > 9 ? line.substr(9) : line);
    return lines;
  }
  // Compares whole lines, so a text that is only part of a longer line does not count.
  bool Logged(const std::string& text) const {
    for (const std::string& line : LogLines()) {
      if (line == text) return true;
    }
    return false;
  }
  // Works only after Make, since the texts belong to the receiver and the pointer is empty before.
  // Taking expected texts from the catalogue keeps the tests free of its wording.
  std::string Text(TextId id) const { return receiver->Texts().GetText(id); }

  test::TempFolder folder;
  test::FakeClock clock;
  test::FakeMainWindowPort window;
  test::FakeMessagePort messages;
  test::FakeMainWindowControl windowControl;
  test::FakeOrvane3Access orvane3;
  test::RecordingPrinter printer;
  test::FakeSingleInstance instance;
  test::FakeTcpConnection client0;
  test::FakeTcpConnection client1;
  test::FakeTcpConnection data;
  test::FakeTcpListener listener;
  test::FakeStatusBar statusBar;
  test::FakeSoundPlayer sound;
  cNullPopupWindowFactory popups;
  test::FakeTrayIcon tray;
  test::FakeLightLibrary light;
  test::FakeTrafficTrace trace;
  // Declared last and so destroyed first, while the folder and the ports it was given still exist.
  std::unique_ptr<cReceiver> receiver;
};

using Result = cReceiver::LoadResult;

TEST_F(ReceiverTest, LoadRunsAndSetsTheRegistryBit) {
  ASSERT_EQ(Make().Load(), Result::kRunning);
  EXPECT_TRUE(receiver->Running());
  EXPECT_FALSE(receiver->StartUpFlag());
  // The fake notes each registry change as text. Start-up makes exactly this one, and ClosingSteps
  // later adds 8=0.
  EXPECT_EQ(orvane3.changes, std::vector<std::string>{"8=-1"});
  EXPECT_EQ(listener.port, 12411);
  EXPECT_TRUE(messages.shown.empty());
  // Found at position 0, so the caption starts with the title; the version follows somewhere after
  // it.
  EXPECT_EQ(window.caption.find(Text(TextId::kAppTitle)), 0U);
  EXPECT_NE(window.caption.find(" - Version 3.00.05"), std::string::npos);
  EXPECT_EQ(window.menu.StopSound, Text(TextId::kMenuStopSound));
  EXPECT_TRUE(Logged(Text(TextId::kStarted)));
  EXPECT_TRUE(Logged(Text(TextId::kStartupComplete)));
}

// Each end of start-up but kRunning: what the operator is shown, and that
// the registry is left alone.
struct LoadEnd {
  const char* name;
  Result result;
  // A plain function pointer, so that the table of cases can name a static function. It is called
  // with the running test as its argument.
  void (*arrange)(ReceiverTest&);
};

// GoogleTest finds this by argument type and prints the case's name in place of its raw bytes. It
// has to stay in the namespace of LoadEnd.
void PrintTo(const LoadEnd& c, std::ostream* os) { *os << c.name; }

class ReceiverLoadEndTest : public ReceiverTest, public ::testing::WithParamInterface<LoadEnd> {
 public:
  // Removes both catalogues that the fixture's constructor has just copied in.
  static void NoCatalogue(ReceiverTest& t) {
    fs::remove(t.folder.File("Orvane_Texts.044"));
    fs::remove(t.folder.File("Orvane_Texts.046"));
  }
  static void SecondInstance(ReceiverTest& t) { t.instance.another = true; }
  static void NoOrvane3(ReceiverTest& t) { t.orvane3.loaded = false; }
  static void ListenFails(ReceiverTest& t) { t.listener.listenResult = false; }
};

TEST_P(ReceiverLoadEndTest, EndsWithoutTheRegistryBit) {
  // Runs before the receiver is built, so that its constructor and Load both meet the arranged
  // state.
  GetParam().arrange(*this);
  EXPECT_EQ(Make().Load(), GetParam().result);
  EXPECT_FALSE(receiver->Running());
  EXPECT_TRUE(orvane3.changes.empty());
  EXPECT_FALSE(Logged(Text(TextId::kStartupComplete)));
  // Each end has its own sign for the operator: a language dialog when there are no texts to show,
  // otherwise exactly one message with its icon.
  switch (GetParam().result) {
    case Result::kNoCatalogue:
      EXPECT_EQ(messages.languageDialogs, 1);
      EXPECT_TRUE(messages.shown.empty());
      break;
    case Result::kSecondInstance:
      ASSERT_EQ(messages.shown.size(), 1U);
      EXPECT_EQ(messages.shown[0].icon, MessageIcon::kWarning);
      EXPECT_EQ(messages.shown[0].text, Text(TextId::kAlreadyRunning));
      break;
    case Result::kNoOrvane3:
      ASSERT_EQ(messages.shown.size(), 1U);
      EXPECT_EQ(messages.shown[0].icon, MessageIcon::kError);
      EXPECT_EQ(messages.shown[0].text, Text(TextId::kSharedLibraryMissing));
      break;
    case Result::kListenFailed:
      ASSERT_EQ(messages.shown.size(), 1U);
      EXPECT_EQ(messages.shown[0].icon, MessageIcon::kWarning);
      EXPECT_EQ(messages.shown[0].text, receiver->Connections().ListenFailedText());
      // The port number shows that listening was tried, and that the message is about that
      // attempt.
      EXPECT_EQ(listener.port, 12411);
      break;
    case Result::kRunning:
      // No case of the table expects kRunning, so reaching this means that the table is wrong.
      FAIL();
  }
}

// The last argument names each test after its case, as in
// Ends/ReceiverLoadEndTest.EndsWithoutTheRegistryBit/NoCatalogue. The names must therefore be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Ends, ReceiverLoadEndTest,
    ::testing::Values(
        LoadEnd{"NoCatalogue", Result::kNoCatalogue, &ReceiverLoadEndTest::NoCatalogue},
        LoadEnd{"SecondInstance", Result::kSecondInstance, &ReceiverLoadEndTest::SecondInstance},
        LoadEnd{"NoOrvane3", Result::kNoOrvane3, &ReceiverLoadEndTest::NoOrvane3},
        LoadEnd{"ListenFailed", Result::kListenFailed, &ReceiverLoadEndTest::ListenFails}),
    [](const ::testing::TestParamInfo<LoadEnd>& info) { return std::string(info.param.name); });

TEST_F(ReceiverTest, AnotherInstanceIsAllowedBySwitch) {
  instance.another = true;
  EXPECT_EQ(Make("/AllowMultipleInstances").Load(), Result::kRunning);
  EXPECT_TRUE(messages.shown.empty());
  // The copy still takes the mark, so that a copy without the switch sees it.
  EXPECT_EQ(instance.besideOthers, 1);
  // With the switch the ordinary check is not made at all; its answer here would have ended
  // start-up.
  EXPECT_EQ(instance.checks, 0);
}

// The close question: when it is asked, what it logs and whether the close
// goes ahead.
struct CloseCase {
  const char* name;
  bool systemShutdown;
  bool disableShutdown;
  // What the fake operator would answer. It has no influence where asked is false, and the
  // Disabled case sets it to true to show that the close is refused without looking at it.
  bool answer;
  bool asked;
  bool closes;
  std::optional<TextId> logged;  // the text logged, if any
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class ReceiverCloseTest : public ReceiverTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ReceiverCloseTest, AsksAndLogs) {
  const CloseCase& c = GetParam();
  // Written before Make, so that the receiver finds it when it reads its settings.
  if (c.disableShutdown) SetGeneral("DisableShutdown", "1");
  messages.answer = c.answer;
  ASSERT_EQ(Make().Load(), Result::kRunning);
  // Counted after Load, because start-up writes log lines of its own.
  const size_t linesBefore = LogLines().size();

  EXPECT_EQ(receiver->CloseQuestion(c.systemShutdown), c.closes);

  if (c.asked) {
    EXPECT_EQ(messages.asked, std::vector<std::string>{Text(TextId::kCloseQuestion)});
  } else {
    EXPECT_TRUE(messages.asked.empty());
  }
  const std::vector<std::string> lines = LogLines();
  if (c.logged) {
    // Exactly one line may be added, so a close is logged once and a refused one not at all.
    ASSERT_EQ(lines.size(), linesBefore + 1);
    EXPECT_EQ(lines.back(), Text(*c.logged));
  } else {
    EXPECT_EQ(lines.size(), linesBefore);
  }
  // The question alone changes nothing else.
  EXPECT_TRUE(receiver->Running());
  // Still only the change from start-up; the bit is cleared in ClosingSteps, not by the question.
  EXPECT_EQ(orvane3.changes, std::vector<std::string>{"8=-1"});
}

// A system shutdown closes without asking, and it goes ahead even when DisableShutdown is set.
// That setting stops only the operator's own close, and does so before any question is shown.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiverCloseTest,
    ::testing::Values(
        // name, shutdown, disabled, answer, asked, closes, logged
        CloseCase{"Yes", false, false, true, true, true, TextId::kClosedByOperator},
        CloseCase{"No", false, false, false, true, false, std::nullopt},
        CloseCase{"SystemShutdown", true, false, false, false, true, TextId::kClosedBySystem},
        CloseCase{"Disabled", false, true, true, false, false, std::nullopt},
        CloseCase{"SystemShutdownWhenDisabled", true, true, false, false, true,
                  TextId::kClosedBySystem}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// Alarms are still taken while their files cannot be written; the operator
// sees a lasting warning in the status bar and the tray tip until the files
// are written again.
TEST_F(ReceiverTest, AWarningStaysWhileAlarmFilesCannotBeWritten) {
  ASSERT_EQ(Make().Load(), Result::kRunning);
  // Hands a finished alarm straight to the receiver, so no connection or line format takes part.
  const auto receive = [&](const std::string& name) {
    auto alarm = std::make_shared<cOrvaneRecieverAlarm>(clock.Now());
    alarm->m_Alarm.m_Status = 1;
    alarm->m_Alarm.SetCondition(0, name);
    receiver->ProcessNewAlarm(alarm);
  };
  // A plain file takes the place of the folder, so no file can be made below it. Unlike withdrawn
  // permissions, this also holds for a test run with full rights.
  fs::remove_all(folder.File("Alarms"));
  folder.Write("Alarms", "in the way");
  receive("Pump 1");
  // The warning is looked for only after a tick, and it must then be in both places.
  receiver->KeepAliveTick();
  const std::string warning = Text(TextId::kAlarmFilesWarning);
  // An empty warning would be found in any tip, and the checks below would prove nothing.
  ASSERT_FALSE(warning.empty());
  EXPECT_EQ(statusBar.warning, warning);
  EXPECT_NE(tray.tip.find(warning), std::string::npos) << tray.tip;
  receive("Pump 2");
  receiver->KeepAliveTick();
  EXPECT_EQ(statusBar.warning, warning) << "it lasts";
  // Both alarms are in the store although neither could be written.
  EXPECT_EQ(receiver->Store().Count(), 2u);

  fs::remove(folder.File("Alarms"));
  folder.MakeFolder("Alarms");
  // One tick is enough to write what was waiting and to take the warning away.
  receiver->KeepAliveTick();
  EXPECT_EQ(statusBar.warning, "");
  EXPECT_EQ(tray.tip.find(warning), std::string::npos) << tray.tip;
  // Two files, so the alarms from the blocked time are written afterwards and not given up.
  EXPECT_EQ(ListFiles(folder.File("Alarms/"), "*").size(), 2u);
}

// The files of a slice's alarms are made on the store's writer thread while
// the lines are handled; each reply leaves only once the files and log lines
// of every alarm before it are written.
TEST_F(ReceiverTest, RepliesLeaveOnlyOnceTheirAlarmsAreOnDiskAndLogged) {
  ASSERT_EQ(Make().Load(), Result::kRunning);
  // The literal is split after \x02 and before 2E because a hex escape swallows each hex digit
  // that follows: \x02A would be one character.
  const std::string line =
      "\x02"
      "AS1\xFF"
      "S12024-05-06|12:34:56|Pump 3|Hall|Fire|x|Smoke|y\xFF"
      "2E\x03\r\n";
  const std::string received = Text(TextId::kAlarmReceived);
  ASSERT_FALSE(received.empty());
  int checks = 0;
  // Runs at the moment the replies are flushed, so it sees the disk and the log just as they are
  // when an answer leaves. What is compared is the running total of replies, not those of one
  // slice.
  data.onFlush = [&] {
    ++checks;
    const size_t replies = data.sent.size();
    cAlarmStore& store = receiver->Store();
    // ASSERT leaves only this function, not the test, and needs it to return nothing.
    ASSERT_EQ(store.Count(), replies);
    EXPECT_EQ(store.FilesBeingMade(), 0u);
    for (size_t i = 0; i < store.Count(); ++i) {
      const std::string path = folder.File("Alarms/" + cAlarmStore::FileName(store.At(i).m_FileId));
      ASSERT_TRUE(fs::exists(path)) << i;
      // A file that exists but is still empty would mean that the reply left too early.
      EXPECT_GT(fs::file_size(path), 0u) << i;
    }
    size_t logged = 0;
    // The comparison adds 1 for each line that holds the text and 0 for the others.
    for (const std::string& l : LogLines()) logged += l.find(received) != std::string::npos;
    EXPECT_EQ(logged, replies);
  };
  std::string lines;
  for (int i = 0; i < 450; ++i) lines += line;
  cConnections& connections = receiver->Connections();
  // All 450 lines arrive in one piece, but this call handles only the first slice. The rest waits
  // as a backlog that ContinueArrival works off slice by slice, until Backlog reports nothing
  // more.
  connections.OnDataArrival(cConnections::kDataBuffer, lines);
  while (connections.Backlog(cConnections::kDataBuffer))
    connections.ContinueArrival(cConnections::kDataBuffer);
  EXPECT_EQ(checks, 3);  // slices of 200, 200 and 50 lines
  EXPECT_EQ(data.sent.size(), 450u);
  // The lines are identical, yet each gives a file of its own; equal alarms are not merged.
  EXPECT_EQ(ListFiles(folder.File("Alarms/"), "*").size(), 450u);
}

TEST_F(ReceiverTest, ClosingStepsSavePlacementAndClearTheRegistryBit) {
  ASSERT_EQ(Make().Load(), Result::kRunning);
  // Set by hand, so that finding it false afterwards shows that the closing steps took the icon
  // away.
  tray.shown = true;
  // The values run Left, Top, Height, Width, so the window is 6000 high and 9000 wide.
  window.placement = cWindowPlacement{1500, 1200, 6000, 9000};

  // Remembered so that only closes made by the closing steps are counted, whatever happened
  // earlier.
  const int dataCloses = data.closes;
  receiver->ClosingSteps();

  EXPECT_FALSE(receiver->Running());
  EXPECT_EQ(data.closes, dataCloses + 1) << "nothing more is taken after the closing steps";
  // The second entry takes back what start-up set, which leaves the registry value at 0.
  EXPECT_EQ(orvane3.changes, (std::vector<std::string>{"8=-1", "8=0"}));
  EXPECT_EQ(orvane3.registry, 0);
  EXPECT_FALSE(tray.shown);
  // A new object reads the values from the file, so they must really have been saved.
  const cIniFile ini(SettingsFilePath(folder.Path()));
  EXPECT_EQ(ini.ReadIniString("General", std::string(kMainWindowName) + ".Left", ""), "1500");
  EXPECT_EQ(ini.ReadIniString("General", std::string(kMainWindowName) + ".Top", ""), "1200");
  EXPECT_EQ(ini.ReadIniString("General", std::string(kMainWindowName) + ".Height", ""), "6000");
  EXPECT_EQ(ini.ReadIniString("General", std::string(kMainWindowName) + ".Width", ""), "9000");
}

// The window's state changes: a minimise undone while minimising is
// prevented, the window hidden when it is minimised and not on the task bar.
struct StateCase {
  const char* name;
  bool preventMinimize;
  bool showInTaskBar;
  std::vector<WindowShowState> changes;  // the states the window goes through
  std::vector<std::string> calls;        // what the receiver did about them
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class ReceiverWindowStateTest : public ReceiverTest,
                                public ::testing::WithParamInterface<StateCase> {};

TEST_P(ReceiverWindowStateTest, Reacts) {
  const StateCase& c = GetParam();
  // Both keys are written for each case, so the values in the delivered template do not matter.
  SetGeneral("PreventMinimize", c.preventMinimize ? "1" : "0");
  SetGeneral("ShowInTaskBar", c.showInTaskBar ? "1" : "0");
  ASSERT_EQ(Make().Load(), Result::kRunning);
  // Drops what Load did to the window; only reactions to state changes are compared.
  window.calls.clear();
  for (WindowShowState state : c.changes) {
    // The state is set before the notice, because the notice carries no argument and the receiver
    // has to ask the window.
    window.state = state;
    receiver->OnWindowStateChanged();
  }
  EXPECT_EQ(window.calls, c.calls);
}

constexpr WindowShowState kMin = WindowShowState::kMinimized;
constexpr WindowShowState kMax = WindowShowState::kMaximized;
constexpr WindowShowState kNormal = WindowShowState::kNormal;

// A prevented minimise returns to the last state that was not minimised: maximised then minimised
// gives Maximize, while a normal state in between gives Normal. With no earlier change the window
// becomes normal. Prevention comes before hiding, as the last case is off the task bar and still
// has no Hide.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiverWindowStateTest,
    ::testing::Values(
        StateCase{"MinimizeAllowedOnTaskBar", false, true, {kMin}, {}},
        StateCase{"MinimizeAllowedOffTaskBarHides", false, false, {kMin}, {"Hide"}},
        StateCase{"MaximizeChangesNothing", false, false, {kMax}, {}},
        StateCase{"PreventedBackToNormal", true, true, {kMin}, {"Normal"}},
        StateCase{"PreventedBackToMaximized", true, true, {kMax, kMin}, {"Maximize"}},
        StateCase{
            "PreventedRemembersTheLastState", true, false, {kMax, kNormal, kMin}, {"Normal"}}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv
