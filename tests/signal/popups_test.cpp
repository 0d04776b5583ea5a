/*
 * Tests the popup code at two levels: free helpers for placement, category rank and label
 * geometry, then the popup manager driven through fakes. In the manager tests an alarm goes to
 * ShowPopup, which loads its window through the fake factory, leaves the load to a later turn, or
 * makes the popup wait when the bound is reached. A close comes back through the window's
 * RequestClose, and can log, acknowledge, silence the sound and let the next popup in. The fake
 * clock supplies the times that decide the order, so tests move it between popups.
 */
#include "signal/popups.h"

#include <gtest/gtest.h>

#include <cmath>

#include "alarm/received_alarm.h"
#include "foundation/catalogue.h"
#include "foundation/daily_log.h"
#include "foundation/inifile.h"
#include "foundation/settings.h"
#include "signal/sound_signal.h"
#include "support/fake_clock.h"
#include "support/signal_fakes.h"
#include "support/signal_log.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

using test::FakePopupWindow;
using test::FakePopupWindowFactory;

// --- Placement ---------------------------------------------------------------

cPopupFormSettings Form(const std::string& mode, double stop = 50, double step = 50) {
  // The start keeps the struct's default, which the expected sequences show to be 50. With the
  // stop at 50 as well, the first step already passes it.
  cPopupFormSettings form;
  form.WindowPosition = mode;
  form.X_Stop = form.Y_Stop = stop;
  form.X_Step = form.Y_Step = step;
  return form;
}

TEST(PopupPlacement, Sequences) {
  struct Case {
    const char* name;
    std::vector<cPopupFormSettings> forms;  // one per popup
    std::vector<int32_t> xs;
  };
  // Steps of 50 up to a stop of 400: 400 itself is still used, but 450 lies past the stop, so the
  // sequence returns to 50.
  const auto moving400 = Form("moving", 400);
  // In the fractional case the rounded value is what carries over: 50 + 12.5 = 62.5 gives 62, 62 +
  // 12.5 = 74.5 gives 74, and 86.5 gives 86. Keeping the fraction would give 75 and 88 instead.
  const std::vector<Case> cases = {
      {"static stays at the start", {Form("STATIC"), Form("Static"), Form("static")}, {50, 50, 50}},
      {"moving with the defaults always starts over",
       {Form("MOVING"), Form("MOVING"), Form("MOVING")},
       {50, 50, 50}},
      {"moving up to the stop, then over again",
       std::vector<cPopupFormSettings>(10, moving400),
       {50, 100, 150, 200, 250, 300, 350, 400, 50, 100}},
      {"a fractional step is added, then rounded half to even",
       std::vector<cPopupFormSettings>(4, Form("MOVING", 1000, 12.5)),
       {50, 62, 74, 86}},
      {"any other mode leaves it to the window system", {Form("Default"), Form("")}, {-1, -1}},
      {"moving goes on from a static popup's start plus one step",
       {moving400, moving400, moving400, Form("STATIC"), moving400},
       {50, 100, 150, 50, 100}},
      {"after the window system's placement moving goes on from -1",
       {moving400, Form("Default"), moving400},
       {50, -1, 49}},
  };
  for (const Case& c : cases) {
    // One placement per case, because each moving position is computed from the last one,
    // whichever mode set it: -1 + 50 = 49.
    cPopupPlacement placement;
    std::vector<int32_t> xs;
    for (const auto& form : c.forms) {
      placement.Place(form);
      xs.push_back(placement.X());
      // Start, stop and step are the same for both axes here, so one expected list serves X and Y.
      EXPECT_EQ(placement.X(), placement.Y()) << c.name;
    }
    EXPECT_EQ(xs, c.xs) << c.name;
  }
}

TEST(PopupPlacement, FormCounterWrapsToZeroAfterTenMillion) {
  cPopupPlacement placement;
  EXPECT_EQ(placement.NextFormId(), 1);
  EXPECT_EQ(placement.NextFormId(), 2);
  int32_t last = 0;
  // Starts at 3 because two numbers were drawn above, so the last draw lands exactly on the limit.
  // The limit is still handed out; a fresh counter begins at 1, a wrapped one at 0.
  for (int i = 3; i <= cPopupPlacement::kFormCounterLimit; ++i) last = placement.NextFormId();
  EXPECT_EQ(last, 10000000);
  EXPECT_EQ(placement.NextFormId(), 0);
  EXPECT_EQ(placement.NextFormId(), 1);
}

// A lower index is more important, and 9999 means not listed. List entries are trimmed and
// compared without regard to case, but the category asked for is not trimmed, so "smoke " does not
// match SMOKE. An entry behind an empty one is not found, as "FIRE,,SMOKE" shows.
TEST(PopupPriority, IndexAmongTheListedCategories) {
  struct Case {
    const char* list;
    const char* category;
    int16_t index;
  };
  const Case cases[] = {
      {"FIRE,SMOKE", "fire", 0},    {"FIRE,SMOKE", "Smoke", 1},
      {"FIRE, SMOKE ", "smoke", 1}, {"FIRE,SMOKE", "water", 9999},
      {"", "fire", 9999},           {"FIRE,,SMOKE", "smoke", 9999},
      {"FIRE,SMOKE", "", 9999},     {"FIRE,SMOKE", "smoke ", 9999},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PopupPriorityIndex(c.list, c.category), c.index) << c.list << " / " << c.category;
  }
}

// Width and height are what the left and top offsets leave of the given size: 6648 - 674 = 5974
// and 900 - 100 = 800.
TEST(PopupLabel, SitsBesideThePicturesUpToTheCorner) {
  const cPopupLabelRect rect = PopupLabelRect(6648, 900);
  EXPECT_EQ(rect.Left, 674);
  EXPECT_EQ(rect.Top, 100);
  EXPECT_EQ(rect.Width, 6648 - 674);
  EXPECT_EQ(rect.Height, 800);
}

// --- Popup windows -----------------------------------------------------------

class PopupManagerTest : public ::testing::Test {
 protected:
  PopupManagerTest() { folder.MakeFolder("LogFiles"); }

  AlarmPtr Alarm(const std::string& name, const std::string& category, int16_t status = 1) {
    // The alarm is built with the clock's time at this moment, so the clock must be moved before
    // the call, as Open does.
    auto alarm = std::make_shared<cOrvaneRecieverAlarm>(clock.Now());
    alarm->m_Alarm.m_Status = status;
    // Condition 0 holds the name that LoadedNames reads back; condition 2 holds the category that
    // is looked up in the priority list.
    alarm->m_Alarm.SetCondition(0, name);
    alarm->m_Alarm.SetCondition(2, category);
    return alarm;
  }
  // Opens a popup a few seconds after the previous one.
  int32_t Open(const std::string& name, const std::string& category, double afterSeconds = 3) {
    // Three seconds by default, because time stamps are cut to whole seconds and popups that come
    // closer together can count as equally old.
    clock.AdvanceSeconds(afterSeconds);
    return popups.ShowPopup(Alarm(name, category));
  }
  FakePopupWindow& Window(int32_t formId) {
    FakePopupWindow* w = factory.ByForm(formId);
    EXPECT_NE(w, nullptr);
    return *w;
  }
  void Settings(bool onePopup, const std::string& topMost, bool ack = false,
                bool untilNoMore = false, int32_t maxOpen = 200) {
    // The values are passed by position, so their order must follow the struct's fields. An empty
    // topMost list ranks no category above another.
    popups.SetGeneralSettings({onePopup, topMost, ack, untilNoMore, maxOpen});
  }
  // The first condition of each loaded popup's alarm, in load order.
  std::vector<std::string> LoadedNames() const {
    // Popups() holds only popups whose window has loaded. Those on their way are missing here
    // although OpenPopupCount() includes them.
    std::vector<std::string> names;
    for (const auto& p : popups.Popups()) names.push_back(p.alarm->m_Alarm.GetCondition(0));
    return names;
  }

  // Members are built in this order and destroyed in reverse. The manager stands last because it
  // is built from the others, so it also goes first.
  test::TempFolder folder;
  // This date gives the day's log its name, 20240506.Log, which some tests use to empty it.
  test::FakeClock clock{DateTimeFromCivil({2024, 5, 6, 12, 0, 0})};
  cTextCatalogue texts;
  cDailyLog log{folder.Path(), clock, texts};
  cIniFile ini{folder.File("OrvReceiver.INI")};
  test::FakeSoundPlayer player;
  cSoundSignal sound{player, log, texts};
  FakePopupWindowFactory factory;
  test::FakePopupAlarmServices services;
  cPopupManager popups{factory, services, sound, ini, clock, log, texts};
};

TEST_F(PopupManagerTest, ShowPopupFillsPlacesAndLogsTheWindow) {
  // The manager already exists when this file is written, so the values below can only appear if
  // they are read when the popup is shown.
  folder.Write("OrvReceiver.INI",
               "[General]\r\nObject=Plant 7\r\n[PopupForm]\r\nWindowPosition=static\r\n"
               "X_Start=120\r\nY_Start=80\r\nX_Size=300\r\nY_Size=90\r\nFontName= Verdana \r\n"
               "FontSize=10\r\nFontBold=1\r\n");
  const AlarmPtr alarm = Alarm("Pump 3", "FIRE", 2);
  const int32_t form = popups.ShowPopup(alarm);
  EXPECT_EQ(form, 1);
  FakePopupWindow& w = Window(form);
  EXPECT_EQ(w.caption, texts.GetText(TextId::kAppTitle) + " (Plant 7)");
  EXPECT_EQ(w.text, "text of Pump 3");
  EXPECT_EQ(w.foreColour, 255);
  EXPECT_EQ(w.backColour, 65280);
  EXPECT_EQ(w.fontName, "Verdana");
  EXPECT_EQ(w.fontSize, 10);
  EXPECT_TRUE(w.fontBold);
  EXPECT_FALSE(w.fontItalic);
  EXPECT_EQ(w.picture, 2);
  EXPECT_EQ(w.left, 120);
  EXPECT_EQ(w.top, 80);
  EXPECT_EQ(w.width, 300);
  EXPECT_EQ(w.height, 90);
  EXPECT_TRUE(w.visible);
  // No general settings were applied, so this is how a manager behaves from the start.
  EXPECT_TRUE(w.topMost);
  EXPECT_EQ(popups.OpenPopupCount(), 1);
  EXPECT_EQ(popups.Popups()[0].m_TimeStamp, DateTimeFromCivil({2024, 5, 6, 12, 0, 0}));
  EXPECT_EQ(test::LogTexts(folder), (std::vector<std::string>{texts.GetText(TextId::kPopupShown) +
                                                              " " + alarm->SysLogText()}));
}

TEST_F(PopupManagerTest, MissingPopupFormKeysKeepDesignSizeAndSystemPlacement) {
  // No INI file is written, so the position and size the window was created with must survive, and
  // the caption needs a substitute for the missing object name.
  const int32_t form = Open("a", "x");
  FakePopupWindow& w = Window(form);
  EXPECT_EQ(w.left, 20);
  EXPECT_EQ(w.top, 30);
  EXPECT_EQ(w.width, 451);
  EXPECT_EQ(w.caption, texts.GetText(TextId::kAppTitle) + " (none)");
  EXPECT_EQ(w.fontName, "MS Sans Serif");
}

TEST_F(PopupManagerTest, TimeStampIsCutToTheWholeSecond) {
  // 12:00:00.9 must become 12:00:00; rounding would give 12:00:01.
  clock.AdvanceMilliseconds(900);
  popups.ShowPopup(Alarm("a", "x"));
  EXPECT_EQ(popups.Popups()[0].m_TimeStamp, DateTimeFromCivil({2024, 5, 6, 12, 0, 0}));
}

TEST_F(PopupManagerTest, TimeStampKeepsASecondThatIsExactlyNow) {
  // Whole seconds whose day fraction is not exact in binary must not come
  // out one second early: two popups of the same second would then look
  // a second apart.
  for (int second : {0, 7, 15, 23, 31}) {
    const DateTime now = DateTimeFromCivil({2024, 5, 6, 12, 0, second});
    clock.Set(now);
    const int32_t form = popups.ShowPopup(Alarm("a", "x"));
    EXPECT_EQ(FormatDateTime(popups.Popups().back().m_TimeStamp, "HH:NN:SS"),
              FormatDateTime(now, "HH:NN:SS"));
    // The difference is in days, so 86400 turns it into seconds. A millisecond of slack allows for
    // binary rounding but still catches a lost second.
    EXPECT_LE(std::abs(popups.Popups().back().m_TimeStamp - now) * 86400.0, 1e-3) << second;
    // Closes the popup so that each round starts with none open.
    Window(form).RequestClose(kPopupClosedByProgram);
  }
}

// Both popups fall in 12:00:07 after the cut, so the tie lets b replace a. If a were cut to
// 12:00:06 it would count as older and stay visible.
TEST_F(PopupManagerTest, OnePopupModeShowsTheLaterOfTwoStartingOnAnExactSecond) {
  Settings(true, "");
  clock.Set(cCivilTime{2024, 5, 6, 12, 0, 7});
  Open("a", "x", 0);
  const int32_t b = Open("b", "y", 0.5);
  EXPECT_EQ(factory.VisibleForms(), (std::vector<int32_t>{b}));
}

// A new popup goes directly beneath the oldest popup of the most important listed category now
// open. A popup of the first category gets no such reference, and neither does one that finds no
// listed popup open.
TEST_F(PopupManagerTest, NormalModeStacksBeneathTheMostImportantListedPopup) {
  Settings(false, "FIRE,SMOKE");
  const int32_t smoke1 = Open("s1", "smoke");
  EXPECT_EQ(Window(smoke1).stackedBeneath, nullptr);  // nothing listed open yet
  const int32_t smoke2 = Open("s2", "Smoke");
  EXPECT_EQ(Window(smoke2).stackedBeneath, &Window(smoke1));  // the oldest SMOKE
  const int32_t fire1 = Open("f1", "FIRE");
  EXPECT_EQ(Window(fire1).stackedBeneath, nullptr);  // FIRE stays above all
  const int32_t fire2 = Open("f2", "fire");
  EXPECT_EQ(Window(fire2).stackedBeneath, nullptr);
  const int32_t smoke3 = Open("s3", "SMOKE");
  EXPECT_EQ(Window(smoke3).stackedBeneath, &Window(fire1));  // the oldest FIRE
  const int32_t other = Open("o", "water");
  EXPECT_EQ(Window(other).stackedBeneath, &Window(fire1));
  // From top to bottom. Water goes straight under fire1 and so pushes down smoke3, which opened
  // earlier, although water is not listed.
  EXPECT_EQ(factory.StackingOrder(),
            (std::vector<int32_t>{fire2, fire1, other, smoke3, smoke1, smoke2}));
  for (FakePopupWindow* w : factory.windows) {
    EXPECT_TRUE(w->visible);
    EXPECT_TRUE(w->topMost);
  }
}

// An open popup of an unlisted category is no reference to stay beneath, so the newer window goes
// on top.
TEST_F(PopupManagerTest, NormalModeWithoutListedPopupsPutsTheNewOneAbove) {
  Settings(false, "FIRE,SMOKE");
  const int32_t a = Open("a", "water");
  const int32_t b = Open("b", "gas");
  EXPECT_EQ(Window(b).stackedBeneath, nullptr);
  EXPECT_EQ(factory.StackingOrder(), (std::vector<int32_t>{b, a}));
}

// f2 comes 0.2 s after f1 and is cut to the same second. The usual rule picks the oldest, but in a
// tie the one loaded last wins, so s goes beneath f2.
TEST_F(PopupManagerTest, EqualTimeStampsGoToTheLastLoadedReference) {
  Settings(false, "FIRE,SMOKE");
  Open("f1", "fire");
  const int32_t f2 = Open("f2", "fire", 0.2);  // the same second
  const int32_t s = Open("s", "smoke", 5);
  EXPECT_EQ(Window(s).stackedBeneath, &Window(f2));
}

// With an empty list every category ranks alike and age alone decides. Hidden popups still count
// as open, and closing the visible one must bring up the next oldest.
TEST_F(PopupManagerTest, OnePopupModeQueuesByAgeAndShowsTheNextOnClose) {
  Settings(true, "");
  const int32_t a = Open("a", "x");
  const int32_t b = Open("b", "y");
  const int32_t c = Open("c", "z");
  EXPECT_EQ(factory.VisibleForms(), (std::vector<int32_t>{a}));
  EXPECT_EQ(popups.OpenPopupCount(), 3);
  Window(a).RequestClose(kPopupClosedByUser);
  EXPECT_EQ(factory.VisibleForms(), (std::vector<int32_t>{b}));
  Window(b).RequestClose(kPopupClosedByUser);
  EXPECT_EQ(factory.VisibleForms(), (std::vector<int32_t>{c}));
  EXPECT_EQ(popups.OpenPopupCount(), 1);
  EXPECT_TRUE(Window(c).topMost);  // an empty list makes every popup topmost
}

// b comes at 12:00:00.5 and is cut to a's second, so the tie goes to the one loaded last.
TEST_F(PopupManagerTest, OnePopupModeShowsTheLaterOfTwoInTheSameSecond) {
  Settings(true, "");
  Open("a", "x", 0);
  const int32_t b = Open("b", "y", 0.5);
  EXPECT_EQ(factory.VisibleForms(), (std::vector<int32_t>{b}));
}

// The visible popup gives way only to a better rank: smoke (1) replaces water (9999) and fire (0)
// replaces smoke, but the second fire ranks the same and is younger. The closes then walk back
// through the hidden popups by rank.
TEST_F(PopupManagerTest, OnePopupModeShowsTheMostImportantCategory) {
  Settings(true, "FIRE,SMOKE");
  const int32_t other = Open("o", "water");
  // Once the list has entries, a category outside it does not make its popup topmost in this mode.
  EXPECT_FALSE(Window(other).topMost);
  const int32_t smoke = Open("s", "smoke");
  EXPECT_EQ(factory.VisibleForms(), (std::vector<int32_t>{smoke}));
  EXPECT_TRUE(Window(smoke).topMost);
  const int32_t fire = Open("f", "Fire");
  EXPECT_EQ(factory.VisibleForms(), (std::vector<int32_t>{fire}));
  const int32_t fire2 = Open("f2", "FIRE");
  EXPECT_EQ(factory.VisibleForms(), (std::vector<int32_t>{fire}));  // the older FIRE stays
  Window(fire).RequestClose(kPopupClosedByProgram);
  EXPECT_EQ(factory.VisibleForms(), (std::vector<int32_t>{fire2}));
  Window(fire2).RequestClose(kPopupClosedByProgram);
  EXPECT_EQ(factory.VisibleForms(), (std::vector<int32_t>{smoke}));
  Window(smoke).RequestClose(kPopupClosedByProgram);
  EXPECT_EQ(factory.VisibleForms(), (std::vector<int32_t>{other}));
}

// b is stamped 11:00:06, before a's 12:00:03, although it came later. The test leaves open which
// of them is shown; it requires that exactly one is visible and that b appears once a is gone.
TEST_F(PopupManagerTest, OnePopupModeStillShowsAPopupAfterTheClockWentBack) {
  Settings(true, "");
  const int32_t a = Open("a", "x");
  clock.AdvanceMinutes(-60);  // summer time ends
  EXPECT_EQ(factory.VisibleForms(), (std::vector<int32_t>{a}));
  const int32_t b = Open("b", "y");
  EXPECT_EQ(factory.VisibleForms().size(), 1u);
  Window(a).RequestClose(kPopupClosedByUser);
  EXPECT_EQ(factory.VisibleForms(), (std::vector<int32_t>{b}));
}

TEST_F(PopupManagerTest, ClosingModesLogAndAcknowledge) {
  struct Case {
    int16_t mode;
    bool ackSetting;
    TextId logText;
    bool acknowledged;
  };
  // A number without a meaning, such as 7, is treated like a close by the system: the popup goes
  // and the sound stops, but another text is logged and nothing is acknowledged even with the
  // setting on.
  const Case cases[] = {
      {kPopupClosedByUser, false, TextId::kPopupClosed, false},
      {kPopupClosedByUser, true, TextId::kPopupClosed, true},
      {kPopupClosedByProgram, true, TextId::kPopupClosed, true},
      {kPopupClosedBySystem, true, TextId::kNotHandled, false},
      {7, true, TextId::kNotHandled, false},
  };
  for (const Case& c : cases) {
    // Empties the log and the acknowledgements, so each round is judged by its own entries.
    folder.Write("LogFiles/20240506.Log", "");
    services.acknowledged.clear();
    Settings(false, "", c.ackSetting);
    const AlarmPtr alarm = Alarm("a", "x");
    const int32_t form = popups.ShowPopup(alarm);
    // Starts the repeating sound, so that an idle state afterwards shows the close has silenced
    // it.
    sound.RequestEventSignal(3);
    Window(form).RequestClose(c.mode);
    EXPECT_EQ(popups.OpenPopupCount(), 0);
    EXPECT_EQ(sound.State(), kSoundIdle);
    EXPECT_EQ(test::LogTexts(folder).back(), texts.GetText(c.logText) + " " + alarm->SysLogText())
        << "mode " << c.mode;
    EXPECT_EQ(services.acknowledged.size(), c.acknowledged ? 1u : 0u) << "mode " << c.mode;
  }
}

TEST_F(PopupManagerTest, SoundGoesOnUntilTheLastPopupWhenConfigured) {
  Settings(false, "", false, true);
  const int32_t a = Open("a", "x");
  const int32_t b = Open("b", "x");
  sound.RequestEventSignal(3);
  Window(a).RequestClose(kPopupClosedByUser);
  // No tick runs in this test, so the repeat is still waiting for its first play; the point is
  // that it has not become idle.
  EXPECT_EQ(sound.State(), kSoundRepeatWaiting);
  Window(b).RequestClose(kPopupClosedByUser);
  EXPECT_EQ(sound.State(), kSoundIdle);
}

// One-popup mode hides b and c, yet closing all reaches them too, in load order. It counts as a
// close by the program, so each is acknowledged.
TEST_F(PopupManagerTest, CloseAllClosesEveryPopupByTheProgram) {
  Settings(true, "", true);
  const int32_t a = Open("a", "x");
  const int32_t b = Open("b", "x");
  const int32_t c = Open("c", "x");
  popups.CloseAllPopups();
  EXPECT_EQ(popups.OpenPopupCount(), 0);
  EXPECT_EQ(factory.closed, (std::vector<int32_t>{a, b, c}));
  EXPECT_EQ(services.AcknowledgedTexts(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(PopupManagerTest, PopupsBeyondTheBoundWaitAndOpenByPriorityAsOthersClose) {
  Settings(false, "FIRE,SMOKE", false, false, 2);
  const int32_t a = Open("a", "x");
  const int32_t b = Open("b", "x");
  // a and b take both places. ShowPopup returns 0 for a popup that has to wait, as it has no form
  // number yet.
  EXPECT_EQ(Open("c", "x"), 0);
  EXPECT_EQ(Open("d", "smoke"), 0);
  EXPECT_EQ(Open("e", "fire"), 0);
  EXPECT_EQ(Open("f", "smoke"), 0);
  EXPECT_EQ(popups.OpenPopupCount(), 2);
  EXPECT_EQ(popups.WaitingPopupCount(), 4u);
  // Open and closed windows added together give the number of windows ever loaded.
  EXPECT_EQ(factory.windows.size() + factory.closed.size(), 2u);

  // Each close opens the most important waiting popup, the oldest among
  // equals; it keeps the time it came.
  const std::vector<std::string> expected[] = {{"b", "e"}, {"e", "d"}, {"d", "f"},
                                               {"f", "c"}, {"c"},      {}};
  int32_t next = a;
  // Each round closes the front popup: a lets in e (fire), b lets in d, the older smoke, e lets in
  // f, and d lets in c, which waited longest but is not listed.
  for (const auto& names : expected) {
    Window(next).RequestClose(kPopupClosedByUser);
    EXPECT_EQ(LoadedNames(), names);
    // The list is in load order, so the front is the window that loaded first; after the last
    // round there is none to pick.
    if (!popups.Popups().empty()) next = popups.Popups().front().m_FormId;
  }
  EXPECT_EQ(popups.WaitingPopupCount(), 0u);
  EXPECT_EQ(factory.windows.size() + factory.closed.size(), 6u) << "no popup lost";
  (void)b;
}

TEST_F(PopupManagerTest, WaitingPopupsKeepTheSoundAndAreClosedByCloseAllUnloaded) {
  // With a bound of 1, closing a loads b while c goes on waiting. The two windows counted below
  // are those of a and b; c is acknowledged without ever having had one.
  Settings(false, "", true, true, 1);
  const int32_t a = Open("a", "x");
  Open("b", "x");
  Open("c", "x");
  sound.RequestEventSignal(3);
  Window(a).RequestClose(kPopupClosedByUser);
  EXPECT_EQ(sound.State(), kSoundRepeatWaiting) << "more popups are to come";
  EXPECT_EQ(LoadedNames(), std::vector<std::string>{"b"});
  popups.CloseAllPopups();
  EXPECT_EQ(popups.OpenPopupCount(), 0);
  EXPECT_EQ(popups.WaitingPopupCount(), 0u);
  EXPECT_EQ(sound.State(), kSoundIdle);
  EXPECT_EQ(factory.windows.size() + factory.closed.size(), 2u)
      << "a waiting popup is not opened only to be closed";
  EXPECT_EQ(services.AcknowledgedTexts(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(PopupManagerTest, ClosingAnUnknownFormChangesNothing) {
  Open("a", "x");
  // The single open popup has form number 1, so 42 belongs to none.
  popups.OnPopupCloseRequest(42, kPopupClosedByUser);
  EXPECT_EQ(popups.OpenPopupCount(), 1);
}

// --- Loading one window per turn ------------------------------------------

TEST_F(PopupManagerTest, WindowsLoadOnePerTurnInTheOrderTheirPopupsCame) {
  // The factory now holds back window loads. RunTurn carries out one of them and returns false
  // when none is left.
  factory.deferTurns = true;
  Settings(false, "FIRE");
  EXPECT_EQ(Open("a", "x"), 0);
  // Read after Open, which moves the clock first, so this is the time at which a came.
  const DateTime aCame = clock.Now();
  EXPECT_EQ(Open("b", "fire"), 0);
  EXPECT_EQ(Open("c", "x"), 0);
  EXPECT_EQ(popups.OpenPopupCount(), 3) << "a popup on its way counts as open";
  EXPECT_TRUE(factory.windows.empty());
  EXPECT_EQ(test::LogTexts(folder).size(), 0u) << "logged when its window loads";

  // Moves the clock before any window loads, so a stamp taken at loading would differ from aCame.
  clock.AdvanceSeconds(10);
  const std::vector<std::vector<std::string>> expected = {{"a"}, {"a", "b"}, {"a", "b", "c"}};
  for (const auto& names : expected) {
    ASSERT_TRUE(factory.RunTurn());
    EXPECT_EQ(LoadedNames(), names);
  }
  EXPECT_FALSE(factory.RunTurn());
  EXPECT_EQ(popups.OpenPopupCount(), 3);
  // Each keeps the time it came, and stacks as if it had loaded at once.
  EXPECT_EQ(popups.Popups()[0].m_TimeStamp, aCame);
  // b is the listed fire popup, so c has to go beneath it.
  const int32_t b = popups.Popups()[1].m_FormId;
  const int32_t c = popups.Popups()[2].m_FormId;
  EXPECT_EQ(Window(c).stackedBeneath, &Window(b));
  EXPECT_EQ(test::LogTexts(folder).size(), 3u);
}

TEST_F(PopupManagerTest, PopupsOnTheirWayTakeTheirPlacesFromTheBound) {
  factory.deferTurns = true;
  Settings(false, "", false, false, 2);
  Open("a", "x");
  Open("b", "x");
  Open("c", "x");
  // a and b hold both places before their windows exist. Counting only loaded windows would let c
  // in and exceed the bound.
  EXPECT_EQ(popups.OpenPopupCount(), 2);
  EXPECT_EQ(popups.WaitingPopupCount(), 1u);
  while (factory.RunTurn()) {
  }
  ASSERT_EQ(LoadedNames(), (std::vector<std::string>{"a", "b"}));
  // A close gives the waiting popup the place; its window loads at the
  // next turn.
  Window(popups.Popups()[0].m_FormId).RequestClose(kPopupClosedByUser);
  // c has left the waiting list and taken a's place: b loaded and c on its way make 2.
  EXPECT_EQ(popups.WaitingPopupCount(), 0u);
  EXPECT_EQ(popups.OpenPopupCount(), 2);
  EXPECT_EQ(LoadedNames(), std::vector<std::string>{"b"});
  EXPECT_TRUE(factory.RunTurn());
  EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"b", "c"}));
}

TEST_F(PopupManagerTest, PopupsOnTheirWayKeepTheSound) {
  factory.deferTurns = true;
  Settings(false, "", true, true);
  Open("a", "x");
  factory.RunTurn();
  // No turn runs after this, so b is open but has no window when a closes.
  Open("b", "x");
  sound.RequestEventSignal(3);
  Window(popups.Popups()[0].m_FormId).RequestClose(kPopupClosedByUser);
  EXPECT_EQ(sound.State(), kSoundRepeatWaiting) << "more popups are to come";
}

// Closing all closes the popups that have no window yet with the same steps
// as the loaded ones, after them, in the order their windows would have
// loaded: on their way first, then waiting for a place by priority and age.
TEST_F(PopupManagerTest, CloseAllClosesPopupsWithoutAWindowAfterTheLoadedOnes) {
  struct Case {
    bool ack;
    bool untilNoMore;
  };
  // One manager serves all rounds, so CloseAllPopups must leave it empty for the next.
  for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
    services.acknowledged.clear();
    factory.deferTurns = true;
    Settings(false, "FIRE", c.ack, c.untilNoMore, 4);
    std::vector<AlarmPtr> alarms;
    for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
      clock.AdvanceSeconds(3);
      alarms.push_back(Alarm(name, std::string(name) == "f" ? "fire" : "x"));
      popups.ShowPopup(alarms.back());
      // Only a and b get their turn. c and d take the other two of the four places without a
      // window, and e and f have to wait.
      if (alarms.size() <= 2) factory.RunTurn();
    }
    ASSERT_EQ(LoadedNames(), (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(popups.OpenPopupCount(), 4);
    ASSERT_EQ(popups.WaitingPopupCount(), 2u);
    const std::size_t windowsBefore = factory.windows.size() + factory.closed.size();
    sound.RequestEventSignal(3);
    // Drops the lines written when a and b loaded, so the log holds only the closings.
    folder.Write("LogFiles/20240506.Log", "");

    popups.CloseAllPopups();
    EXPECT_EQ(popups.OpenPopupCount(), 0);
    EXPECT_EQ(popups.WaitingPopupCount(), 0u);
    EXPECT_EQ(sound.State(), kSoundIdle);
    // Runs out any turns still queued, which must load nothing, and keeps them from reaching the
    // next round.
    while (factory.RunTurn()) {
    }
    EXPECT_EQ(factory.windows.size() + factory.closed.size(), windowsBefore)
        << "no window is loaded only to be closed";
    std::vector<std::string> expectedLog;
    // a and b were loaded, c and d were on their way, and f goes before the older e because fire
    // is listed.
    for (const char* name : {"a", "b", "c", "d", "f", "e"}) {
      // Turns the letter into its position in alarms: 'f' - 'a' = 5.
      const AlarmPtr& alarm = alarms[static_cast<size_t>(name[0] - 'a')];
      expectedLog.push_back(texts.GetText(TextId::kPopupClosed) + " " + alarm->SysLogText());
    }
    EXPECT_EQ(test::LogTexts(folder), expectedLog);
    EXPECT_EQ(services.AcknowledgedTexts(),
              c.ack ? (std::vector<std::string>{"a", "b", "c", "d", "f", "e"})
                    : std::vector<std::string>{});
  }
}

// With the sound kept until the last popup, closing all stops it at the
// last one, whether that one had a window or not.
TEST_F(PopupManagerTest, CloseAllKeepsTheSoundUntilTheLastPopupWithoutAWindow) {
  factory.deferTurns = true;
  Settings(false, "", true, true, 2);
  Open("a", "x");
  factory.RunTurn();
  Open("b", "x");
  Open("c", "x");
  sound.RequestEventSignal(3);
  // a is loaded, b on its way and c waiting. The state is noted at each acknowledgement, so the
  // final true also shows that the sound stops before the last popup is acknowledged.
  std::vector<bool> idle;
  services.onAcknowledge = [&] { idle.push_back(sound.State() == kSoundIdle); };
  popups.CloseAllPopups();
  EXPECT_EQ(idle, (std::vector<bool>{false, false, true}));
}

TEST_F(PopupManagerTest, ATurnDueAfterTheManagerWentLoadsNothing) {
  factory.deferTurns = true;
  {
    // A second manager on the same fakes is destroyed while its window load is still queued. The
    // turn run afterwards must not reach it.
    cPopupManager gone{factory, services, sound, ini, clock, log, texts};
    gone.ShowPopup(Alarm("a", "x"));
  }
  factory.RunTurn();
  EXPECT_TRUE(factory.windows.empty());
  EXPECT_TRUE(factory.closed.empty());
}

}  // namespace
}  // namespace orv
