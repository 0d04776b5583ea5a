/*
 * Drives the dispatcher that lists and stores a new alarm and then starts its signals: popup,
 * sound, window, printer and light. The fixture joins the real store, list and category settings
 * over a temporary folder and fakes the platform behind them. Alarm makes an input and Dispatch
 * sends it through. The parts share one folder, clock and settings object, so a test with several
 * cases must reset what the case before left behind. Later tests hold signals back and release
 * them together, or read the store and settings through the tray source and the light functions.
 */
#include "signal/dispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "alarm/received_alarm.h"
#include "foundation/catalogue.h"
#include "foundation/daily_log.h"
#include "foundation/inifile.h"
#include "foundation/settings.h"
#include "signal/light_signal.h"
#include "signal/popup_text.h"
#include "signal/popups.h"
#include "signal/printing.h"
#include "signal/sound_signal.h"
#include "signal/store_links.h"
#include "store/acknowledgement.h"
#include "store/alarm_list.h"
#include "store/alarm_store.h"
#include "store/category_setting.h"
#include "support/fake_clock.h"
#include "support/signal_fakes.h"
#include "support/signal_log.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

// Keeps, in order, the rows that the list asks to have scrolled into view; the other notices are
// ignored because no test here looks at them.
class ScrollRecorder final : public AlarmListView {
 public:
  void ColumnsChanged() override {}
  void BeginResetRows() override {}
  void EndResetRows() override {}
  void BeginInsertRows(int, int) override {}
  void EndInsertRows() override {}
  void BeginRemoveRows(int, int) override {}
  void EndRemoveRows() override {}
  void RowsChanged(int, int) override {}
  void SelectionChanged() override {}
  void ScrollToRow(int row) override { scrolledTo.push_back(row); }
  void SetListVisible(bool) override {}
  void SetClipboardText(const std::string&) override {}
  std::vector<int> scrolledTo;
};

// The section names mix upper and lower case on purpose, as the alarms spell their categories
// differently. Only FIRE names light devices, so no other category may touch the light. The
// general EventSignal=0 makes unlisted categories silent.
const char* const kIni =
    "[General]\r\nEventSignal=0\r\n"
    "[CategorySpecificSetting_FIRE]\r\nEventSignal=3\r\nEventSoundFile=fire.wav\r\n"
    "USBLED_DeviceName_Active=devA\r\nUSBLED_DeviceName_Inactive=devB\r\n"
    "[CategorySpecificSetting_Smoke]\r\nEventSignal=2\r\nEventSoundFile=smoke.wav\r\n"
    "[CategorySpecificSetting_Beep]\r\nEventSignal=1\r\n";

// The dispatcher over the real store, list and category settings, with the
// platform faked.
class DispatcherTest : public ::testing::Test {
 protected:
  DispatcherTest() {
    folder.MakeFolder("LogFiles");
    folder.MakeFolder("Alarms");
    // The ini member was built before this file existed, so its values have to come from the file
    // when they are asked for. Build must therefore follow the writing.
    folder.Write("OrvReceiver.INI", kIni);
    categories.Build(ini, folder.Path());
    list.SetView(&view);
    // Wide enough that ordinary tests lose no alarm. A test that wants one pushed out changes the
    // settings, as with MaxEvents = 1.
    store.SetLimits(1000, 30);
    light.Probe();
    // Probing calls the library too; clearing leaves only the calls that alarms cause.
    lightLibrary.calls.clear();
  }

  // Condition 0 is the text that [T0] prints, and condition 2 is the category by which settings
  // are looked up. The statuses used are 0 for inactive, 1 for active, 2 for acknowledged and 3
  // for a message.
  AlarmPtr Alarm(int16_t status, const std::string& category, const std::string& name = "Pump") {
    auto alarm = std::make_shared<cOrvaneRecieverAlarm>(clock.Now());
    alarm->m_Sender = "AS1";
    alarm->m_Alarm.m_Status = status;
    alarm->m_Alarm.SetCondition(0, name);
    alarm->m_Alarm.SetCondition(2, category);
    return alarm;
  }
  void Dispatch(const AlarmPtr& alarm) {
    // Made anew for each alarm, so nothing inside a dispatcher carries over. What lasts between
    // calls is in the list, the store, the popups and the sound.
    cNewAlarmDispatcher dispatcher(
        {list, store, popups, sound, window, printer, light, log, texts, env, settings});
    dispatcher.ProcessNewAlarm(alarm);
  }

  // The order of the members matters: many are built from ones above them, such as the store from
  // the log and list, or the popups from the factory and services.
  test::TempFolder folder;
  test::FakeClock clock;
  cTextCatalogue texts;
  cDailyLog log{folder.Path(), clock, texts};
  cIniFile ini{folder.File("OrvReceiver.INI")};
  cReceiverSettings settings;
  cPopupTextEnvironment env{"YYYY-MM-DD", "HH:NN:SS", cNamedFormats{}, &texts, &ini};
  cCategorySettings categories;
  cAlarmList list{categories, texts};
  ScrollRecorder view;
  cAlarmStore store{folder.Path() + "Alarms/", clock, log, texts, list};
  test::FakeSoundPlayer player;
  cSoundSignal sound{player, log, texts};
  test::FakePopupWindowFactory factory;
  cStorePopupAlarmServices services{store, env};
  cPopupManager popups{factory, services, sound, ini, clock, log, texts};
  test::FakeMainWindowControl window;
  test::RecordingPrinter printer;
  test::FakeLightLibrary lightLibrary;
  cLightSignal light{lightLibrary, log, texts};
};

TEST_F(DispatcherTest, ListsFilesAndStoresEveryAlarm) {
  const AlarmPtr alarm = Alarm(1, "fire");
  Dispatch(alarm);
  ASSERT_EQ(store.Count(), 1u);
  // The same address, so the store keeps the alarm object itself and not a copy. Tests can
  // therefore watch a stored alarm through their own pointer.
  EXPECT_EQ(&store.At(0), alarm.get());
  EXPECT_EQ(list.RowCount(), 1);
  // The id is given while the alarm is stored, and the name of its file is made from it.
  EXPECT_NE(alarm->m_FileId, 0);
  EXPECT_TRUE(folder.Exists("Alarms/" + cAlarmStore::FileName(alarm->m_FileId)));
  // The alarm says fire and the section says FIRE; case does not matter, and the alarm points to
  // the category's own settings object.
  EXPECT_EQ(alarm->m_CategorySpecificSetting, categories.List()[0].get());
  EXPECT_TRUE(list.ListChanged());
}

// One row per combination of flags: what a new alarm starts.
TEST_F(DispatcherTest, FlagCombinations) {
  struct Case {
    const char* name;
    // Changes the default settings for this case only.
    std::function<void(cReceiverSettings&)> set;
    int16_t status;
    const char* category;
    bool popup;
    int16_t soundState;
    int beeps;
    // The file loaded afterwards; "." for the program folder itself, which
    // is what an empty EventSoundFile becomes.
    const char* soundFile;
    bool restored;
    const char* light;  // the device opened, or ""
  };
  auto none = [](cReceiverSettings&) {};
  auto popupsOn = [](cReceiverSettings& s) { s.ViewPopupForm = true; };
  const std::vector<Case> cases = {
      {"defaults: no popup, sound, window, light", none, 1, "fire", false, kSoundRepeatWaiting, 0,
       "fire.wav", true, "devA"},
      {"status picks the light devices", none, 0, "FIRE", false, kSoundRepeatWaiting, 0, "fire.wav",
       true, "devB"},
      {"popup when asked", popupsOn, 1, "fire", true, kSoundRepeatWaiting, 0, "fire.wav", true,
       "devA"},
      {"popup only for active: an inactive alarm still sounds and restores",
       [](cReceiverSettings& s) {
         // Only the popup is held back by this pair. An inactive alarm still sounds, restores the
         // window and lights devB, the device for inactive alarms.
         s.ViewPopupForm = true;
         s.PopupFormOnlyForActive = true;
       },
       0, "fire", false, kSoundRepeatWaiting, 0, "fire.wav", true, "devB"},
      {"popup category filter lets Smoke through",
       [](cReceiverSettings& s) {
         // The list begins and ends with a comma, so each entry stands between two. Smoke matches
         // SMOKE because case is ignored.
         s.ViewPopupForm = true;
         s.ViewOnlyPopupFormForCategory = ",FIRE,SMOKE,";
       },
       1, "Smoke", true, kSoundOnceRequested, 0, "smoke.wav", true, ""},
      {"popup category filter: a trailing blank does not match",
       [](cReceiverSettings& s) {
         // The blank is part of the category, so it misses the filter and also the Smoke section.
         // The alarm falls back to the general settings, which are silent.
         s.ViewPopupForm = true;
         s.ViewOnlyPopupFormForCategory = ",FIRE,SMOKE,";
       },
       1, "smoke ", false, kSoundIdle, 0, ".", true, ""},
      {"popup category filter: the empty category does not match",
       [](cReceiverSettings& s) {
         // An empty category would need two commas side by side, and the list has none.
         s.ViewPopupForm = true;
         s.ViewOnlyPopupFormForCategory = ",FIRE,SMOKE,";
       },
       1, "", false, kSoundIdle, 0, ".", true, ""},
      {"popup category filter entries are not trimmed",
       [](cReceiverSettings& s) {
         // The second entry is SMOKE with a blank before it, which no category without that blank
         // equals. The filter concerns the popup alone, so smoke.wav is still played.
         s.ViewPopupForm = true;
         s.ViewOnlyPopupFormForCategory = ",FIRE, SMOKE,";
       },
       1, "smoke", false, kSoundOnceRequested, 0, "smoke.wav", true, ""},
      {"signal only for active: acked neither plays nor loads its file",
       [](cReceiverSettings& s) { s.EventSignalOnlyForActive = true; }, 2, "fire", false,
       kSoundIdle, 0, "", true, ""},
      {"signal only for active: a beep category stays quiet",
       [](cReceiverSettings& s) { s.EventSignalOnlyForActive = true; }, 0, "beep", false,
       kSoundIdle, 0, "", true, ""},
      {"signal 1 beeps", none, 1, "beep", false, kSoundIdle, 1, ".", true, ""},
      {"restore off", [](cReceiverSettings& s) { s.EventRestore = false; }, 1, "fire", false,
       kSoundRepeatWaiting, 0, "fire.wav", false, "devA"},
      {"restore only for active, inactive alarm",
       [](cReceiverSettings& s) { s.EventRestoreOnlyForActive = true; }, 0, "smoke", false,
       kSoundOnceRequested, 0, "smoke.wav", false, ""},
      {"restore only for active, active alarm",
       [](cReceiverSettings& s) { s.EventRestoreOnlyForActive = true; }, 1, "smoke", false,
       kSoundOnceRequested, 0, "smoke.wav", true, ""},
      {"an unlisted category takes the default: silent, no light", none, 1, "water", false,
       kSoundIdle, 0, ".", true, ""},
  };
  for (const Case& c : cases) {
    cReceiverSettings fresh;
    // Port 0 turns printing off, which has a test of its own.
    fresh.PrinterPort = 0;
    settings = fresh;
    c.set(settings);
    // A repeat left over from the case before would hide the result, since a single play does not
    // end it. Open popups would be counted again in the same way.
    sound.StopSound();
    popups.CloseAllPopups();
    // Emptied so that an empty name afterwards means that no file was loaded, as the cases with
    // EventSignalOnlyForActive expect.
    player.fileName.clear();
    player.beeps = 0;
    window.calls.clear();
    lightLibrary.calls.clear();

    Dispatch(Alarm(c.status, c.category));

    EXPECT_EQ(popups.OpenPopupCount(), c.popup ? 1 : 0) << c.name;
    EXPECT_EQ(sound.State(), c.soundState) << c.name;
    EXPECT_EQ(player.beeps, c.beeps) << c.name;
    const std::string soundFile = c.soundFile;
    const std::string file = soundFile.empty()  ? ""
                             : soundFile == "." ? folder.Path()
                                                : folder.Path() + soundFile;
    EXPECT_EQ(player.fileName, file) << c.name;
    const std::vector<std::string> restoreCalls =
        c.restored ? std::vector<std::string>{"Focus", "Show"} : std::vector<std::string>{};
    EXPECT_EQ(window.calls, restoreCalls) << c.name;
    const bool lit = *c.light != '\0';
    EXPECT_EQ(lightLibrary.calls.empty(), !lit) << c.name;
    if (lit) {
      // Only the first call is compared: it must open the device chosen by the alarm's status.
      // Later calls to the library are left open.
      EXPECT_EQ(lightLibrary.calls.front(), std::string("Open ") + c.light) << c.name;
    }
  }
}

TEST_F(DispatcherTest, RepeatRequestFillsTheDelayCounter) {
  // Set before the alarm, because the request for a repeat copies the delay into the counter.
  sound.SetEventSoundFileDelay(4000);
  Dispatch(Alarm(1, "fire"));
  EXPECT_EQ(sound.RepeatDelayCounter(), 4000);
  Dispatch(Alarm(1, "smoke"));  // a single play never ends a repeat
  EXPECT_EQ(sound.State(), kSoundRepeatWaiting);
}

TEST_F(DispatcherTest, IconifiedWindowIsSetToNormalFirst) {
  window.iconified = true;
  Dispatch(Alarm(1, "water"));
  // Normal has to come first, so that the window is no longer an icon when it is given the focus
  // and shown.
  EXPECT_EQ(window.calls, (std::vector<std::string>{"Normal", "Focus", "Show"}));
}

TEST_F(DispatcherTest, Printing) {
  struct Case {
    const char* name;
    int16_t port;
    const char* format;
    int16_t status;
    bool printerWorks;
    std::vector<std::string> lines;
    bool failureLogged;
  };
  // An empty format sends nothing for an active alarm, while a message alarm goes out as its
  // condition 0 even so. The line sent ends in \r\n.
  const std::vector<Case> cases = {
      {"default port, empty format: nothing sent, nothing logged", 1, "", 1, true, {}, false},
      {"a message alarm prints its condition 0", 1, "", 3, true, {"Pump\r\n"}, false},
      {"port 0 prints nothing whatever the format", 0, "[T0]", 1, true, {}, false},
      {"port 2 goes to LPT2", 2, "[T0]", 1, true, {"Pump\r\n"}, false},
      {"a failing print is logged", 1, "[T0]", 1, false, {"Pump\r\n"}, true},
  };
  for (const Case& c : cases) {
    settings.PrinterPort = c.port;
    settings.PrinterFormat = c.format;
    printer.lines.clear();
    printer.ports.clear();
    printer.works = c.printerWorks;
    // Emptied for each case, so that the log holds only what this alarm causes.
    folder.Write("LogFiles/20240506.Log", "");
    const AlarmPtr alarm = Alarm(c.status, "water");
    Dispatch(alarm);
    // The fake notes the line even when it reports failure, so the failing case has both a line
    // and a log entry.
    EXPECT_EQ(printer.lines, c.lines) << c.name;
    if (!c.lines.empty()) {
      // Ports are handed over counted from 0: setting 1 arrives as 0, and setting 2, which is
      // LPT2, as 1.
      EXPECT_EQ(printer.ports.back(), c.port - 1) << c.name;
    }
    const auto logged = test::LogTexts(folder);
    if (c.failureLogged) {
      EXPECT_EQ(logged, (std::vector<std::string>{texts.GetText(TextId::kNotHandled) + " " +
                                                  alarm->SysLogText()}))
          << c.name;
    } else {
      EXPECT_TRUE(logged.empty()) << c.name;
    }
  }
}

TEST_F(DispatcherTest, EachNewAlarmIsBroughtIntoViewWithNoRowSelected) {
  settings.PrinterPort = 0;
  Dispatch(Alarm(1, "water", "first"));
  clock.AdvanceSeconds(1);
  // Without a selection beforehand, an empty one at the end would prove nothing.
  list.SelectAll();
  Dispatch(Alarm(1, "water", "second"));
  ASSERT_EQ(view.scrolledTo.size(), 2u);
  // The row is looked up through the alarm's record, so the test does not depend on how the list
  // is sorted.
  EXPECT_EQ(view.scrolledTo.back(), list.RowOf(store.At(1).m_Record));
  EXPECT_TRUE(list.SelectedRows().empty());
}

TEST_F(DispatcherTest, PopupShowsTheCategoryTemplateAndColours) {
  folder.Write("OrvReceiver.INI",
               std::string(kIni) +
                   "[CategorySpecificSetting_Gas]\r\nEventPopupFormat=Gas: [T0]\r\n"
                   "ForeColor_Active=255,0,0\r\nBackColor_Active=0,0,255\r\n");
  // The categories were built from the old file, so the new section counts only after another
  // Build.
  categories.Build(ini, folder.Path());
  settings.ViewPopupForm = true;
  settings.PrinterPort = 0;
  Dispatch(Alarm(1, "gas", "Valve"));
  ASSERT_EQ(factory.windows.size(), 1u);
  EXPECT_EQ(factory.windows[0]->text, "Gas: Valve");
  // Red is in the lowest byte and blue in the third: 255,0,0 gives 255, and 0,0,255 gives 255 *
  // 65536 = 16711680.
  EXPECT_EQ(factory.windows[0]->foreColour, 255);
  EXPECT_EQ(factory.windows[0]->backColour, 255 * 65536);
}

// A popup whose alarm has left the store (count limit) closes safely and
// does not write the alarm's file again.
TEST_F(DispatcherTest, PopupOfAnAlarmPushedOutOfTheStoreClosesSafely) {
  cSoundPopupAcknowledgeSignals signals(sound, popups);
  cAcknowledgement ack(list, store, log, texts, signals);
  // Closes a circle: the acknowledgement needs the popups, the popups need the services, and the
  // services need the acknowledgement. It can be handed over only once all of them exist.
  services.SetAcknowledgement(&ack);
  popups.SetGeneralSettings({false, "", true, false});
  settings.ViewPopupForm = true;
  settings.PrinterPort = 0;
  settings.MaxEvents = 1;
  const AlarmPtr first = Alarm(1, "water", "first");
  Dispatch(first);
  const std::string firstFile = "Alarms/" + cAlarmStore::FileName(first->m_FileId);
  // Makes the first alarm the older one, and so the one that the limit removes.
  clock.AdvanceSeconds(1);
  Dispatch(Alarm(1, "water", "second"));
  ASSERT_EQ(store.Count(), 1u);
  EXPECT_FALSE(folder.Exists(firstFile));
  // The popup outlives its alarm's place in the store. Closing it must still acknowledge the
  // alarm, which the popup and this test hold on to.
  factory.windows[0]->RequestClose(kPopupClosedByUser);
  // Acknowledged and logged, but its file does not come back.
  EXPECT_FALSE(folder.Exists(firstFile));
  EXPECT_NE(first->m_Observed, 0);
  const auto logged = test::LogTexts(folder);
  EXPECT_NE(std::find(logged.begin(), logged.end(),
                      texts.GetText(TextId::kAcknowledged) + " " + first->SysLogText()),
            logged.end());
  // The alarm still stored is acknowledged by its popup.
  factory.windows[0]->RequestClose(kPopupClosedByUser);
  // The first window has left the factory's list by now, so windows[0] was the popup of the second
  // alarm.
  EXPECT_NE(store.At(0).m_Observed, 0);
  EXPECT_EQ(popups.OpenPopupCount(), 0);
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

TEST_F(DispatcherTest, TraySourceRecountsUnobservedAlarmsAndClearsTheFlag) {
  settings.PrinterPort = 0;
  // The function tells whether the client connection is down. It may be left out, and the answer
  // is then false, as the last line of the test shows.
  cStoreTrayNoticeSource source(list, store, [] { return true; });
  Dispatch(Alarm(1, "water", "a"));
  Dispatch(Alarm(1, "water", "b"));
  Dispatch(Alarm(0, "water", "c"));
  ASSERT_TRUE(source.ListChanged());
  // The inactive alarm counts as well; what matters is that nobody has acknowledged it.
  EXPECT_EQ(source.RefreshList(), 3);
  // Counting clears the flag, so a caller has to ask ListChanged before RefreshList.
  EXPECT_FALSE(source.ListChanged());
  cSoundPopupAcknowledgeSignals signals(sound, popups);
  cAcknowledgement ack(list, store, log, texts, signals);
  // Acknowledging one of three raises the flag again and brings the next count to 2.
  ack.AcknowledgeAlarm(nullptr, store.PtrAt(1).get());
  EXPECT_TRUE(source.ListChanged());
  EXPECT_EQ(source.RefreshList(), 2);
  EXPECT_TRUE(source.ClientConnectionDown());
  EXPECT_FALSE(cStoreTrayNoticeSource(list, store).ClientConnectionDown());
}

TEST_F(DispatcherTest, StopLightLeavesTheDefaultSettingsDevicesAlone) {
  folder.Write("OrvReceiver.INI",
               "[General]\r\nUSBLED_DeviceName_Active=devDefault\r\n"
               "[CategorySpecificSetting_FIRE]\r\nUSBLED_DeviceName_Active=devA\r\n"
               "USBLED_DeviceName_Message=devB, devA\r\n");
  categories.Build(ini, folder.Path());
  // The entries follow the alarm status from 0 to 3, so devA stands at 1 and the message devices
  // at 3, unchanged with their comma and blank. devDefault is missing because the default setting
  // is passed over.
  EXPECT_EQ(StopLightDeviceLists(categories),
            (std::vector<std::string>{"", "devA", "", "devB, devA"}));
  // The default setting still lights its device for a new active alarm; only the list for stopping
  // leaves it out. The other values are those used when the file gives none.
  const auto pattern = LightPatternOf(categories.Default(), 1);
  ASSERT_TRUE(pattern.has_value());
  EXPECT_EQ(pattern->DeviceName, "devDefault");
  EXPECT_EQ(pattern->FreqDuty, "50,50/50,50/50,50/50,50");
  EXPECT_EQ(pattern->Power, "100/100/100/100");
  EXPECT_EQ(pattern->PreScalar, 10);
  // Status 4 has no device setting, so there is no pattern at all.
  EXPECT_FALSE(LightPatternOf(categories.Default(), 4).has_value());
}

TEST_F(DispatcherTest, HeldSignalsStartInOrderOnlyWhenReleased) {
  settings.ViewPopupForm = true;
  settings.PrinterPort = 0;
  // Kept for the whole test, because the held signals live in the dispatcher and Dispatch would
  // make a new one for each alarm.
  cNewAlarmDispatcher dispatcher(
      {list, store, popups, sound, window, printer, light, log, texts, env, settings});
  dispatcher.HoldSignals();
  const AlarmPtr first = Alarm(1, "fire", "first");
  const AlarmPtr second = Alarm(1, "Smoke", "second");
  dispatcher.ProcessNewAlarm(first);
  dispatcher.ProcessNewAlarm(second);
  // Stored and listed at once; nothing of the window system yet.
  EXPECT_EQ(store.Count(), 2u);
  EXPECT_EQ(list.RowCount(), 2);
  EXPECT_TRUE(folder.Exists("Alarms/" + cAlarmStore::FileName(second->m_FileId)));
  EXPECT_EQ(popups.OpenPopupCount(), 0);
  EXPECT_TRUE(window.calls.empty());
  EXPECT_EQ(sound.State(), 0);
  EXPECT_TRUE(view.scrolledTo.empty());
  // Two alarms wait, although both are already stored, listed and on disk.
  EXPECT_EQ(dispatcher.HeldSignals(), 2u);

  dispatcher.ReleaseSignals();
  EXPECT_EQ(dispatcher.HeldSignals(), 0u);
  ASSERT_EQ(popups.OpenPopupCount(), 2);
  // The popups open in the order of arrival, not newest first.
  EXPECT_EQ(popups.Popups()[0].alarm, first);
  EXPECT_EQ(popups.Popups()[1].alarm, second);
  // The window and the scroll once for the release, to the newest alarm.
  EXPECT_EQ(window.calls, (std::vector<std::string>{"Focus", "Show"}));
  EXPECT_EQ(sound.State(), 3);  // fire repeats; the later single play does not end it
  EXPECT_EQ(view.scrolledTo, (std::vector<int>{1}));

  // Not holding: the signals start at once.
  dispatcher.ProcessNewAlarm(Alarm(1, "fire", "third"));
  EXPECT_EQ(popups.OpenPopupCount(), 3);
}

// A release restores the window and scrolls the list once, after every
// alarm's own steps: to the newest alarm still listed, with no row
// selected; the window only when an alarm of the release asks for it.
TEST_F(DispatcherTest, ReleaseRestoresTheWindowAndScrollsOnce) {
  struct Case {
    const char* name;
    std::vector<int16_t> statuses;  // of the alarms of one release, oldest first
    bool onlyActive;                // EventRestoreOnlyForActive
    bool newestTooOld;              // the newest alarm is dropped at once (MaxDays)
    std::vector<std::string> windowCalls;
    int scrolledToAlarm;  // index into the release's alarms, -1: no scroll
  };
  // Scrolling and restoring are decided apart. Inactive alarms may leave the window alone and
  // still be scrolled to, while an alarm dropped at once still restores the window but leaves no
  // row to scroll to.
  const std::vector<Case> cases = {
      {"three active alarms", {1, 1, 1}, false, false, {"Focus", "Show"}, 2},
      {"inactive ones when only active restore", {0, 0}, true, false, {}, 1},
      {"one active among inactive ones", {0, 1, 0}, true, false, {"Focus", "Show"}, 2},
      {"newest dropped at once: the one before", {1, 1}, false, true, {"Focus", "Show"}, 0},
      {"the only alarm dropped at once", {1}, false, true, {"Focus", "Show"}, -1},
  };
  for (const Case& c : cases) {
    // Each case gets its own list, store and window, so rows and calls start from nothing.
    cAlarmList caseList{categories, texts};
    ScrollRecorder caseView;
    caseList.SetView(&caseView);
    cAlarmStore caseStore{folder.Path() + "Alarms/", clock, log, texts, caseList};
    caseStore.SetLimits(1000, 30);
    test::FakeMainWindowControl caseWindow;
    settings.PrinterPort = 0;
    settings.EventRestoreOnlyForActive = c.onlyActive;
    cNewAlarmDispatcher dispatcher({caseList, caseStore, popups, sound, caseWindow, printer, light,
                                    log, texts, env, settings});
    // A selection made before the release is cleared by it.
    dispatcher.ProcessNewAlarm(Alarm(1, "water", "before"));
    caseList.SelectAll();
    // The alarm from before the release was not held, so it scrolled and restored the window
    // itself. That is cleared to leave only what the release does.
    caseView.scrolledTo.clear();
    caseWindow.calls.clear();
    dispatcher.HoldSignals();
    std::vector<AlarmPtr> alarms;
    for (size_t i = 0; i < c.statuses.size(); ++i) {
      // One second apart, so it is clear which alarm is the newest.
      clock.AdvanceSeconds(1);
      alarms.push_back(Alarm(c.statuses[i], "water", "n" + std::to_string(i)));
      // Only the last alarm is moved 40 days back, which puts it past the day limit, so it is
      // dropped as soon as it is stored.
      if (c.newestTooOld && i + 1 == c.statuses.size()) alarms.back()->m_CreatedTime -= 40;
      dispatcher.ProcessNewAlarm(alarms.back());
    }
    dispatcher.ReleaseSignals();
    EXPECT_EQ(caseWindow.calls, c.windowCalls) << c.name;
    if (c.scrolledToAlarm < 0) {
      EXPECT_TRUE(caseView.scrolledTo.empty()) << c.name;
    } else {
      // The case gives a place among the alarms of the release, not a row: the list also holds the
      // alarm from before, so the row has to come from the record.
      const AlarmPtr& newest = alarms[static_cast<size_t>(c.scrolledToAlarm)];
      // An alarm that is no longer listed has no record, and RowOf must not be asked about it.
      ASSERT_NE(newest->m_Record, nullptr) << c.name;
      EXPECT_EQ(caseView.scrolledTo, (std::vector<int>{caseList.RowOf(newest->m_Record)}))
          << c.name;
    }
    EXPECT_FALSE(caseList.AnySelected()) << c.name;
    EXPECT_TRUE(caseList.SelectedRows().empty()) << c.name;
  }
}

}  // namespace
}  // namespace orv
