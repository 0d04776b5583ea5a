/*
 * Runs the signalling's popup manager against real Qt popup windows, with a fake clock, fake alarm
 * services and a temporary folder that holds the INI file, the texts and the log. A fixture test
 * calls Start, hands alarms to ShowPopup and lets Settle turn the event loop, because windows are
 * built in later turns and not inside ShowPopup. Widget then reaches the real window behind a
 * popup, and Log reads back what was written. The last two tests need no manager: they check one
 * popup widget's size and the stacking helpers directly.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "alarm/received_alarm.h"
#include "foundation/daily_log.h"
#include "foundation/inifile.h"
#include "qt_environment.h"
#include "shell/qt/artwork.h"
#include "shell/qt/popup_window_qt.h"
#include "shell/qt/sound_player_qt.h"
#include "shell/qt/twips.h"
#include "shell/qt/window_helpers.h"
#include "signal/popups.h"
#include "signal/sound_signal.h"
#include "support/fake_clock.h"
#include "support/signal_fakes.h"

namespace orv {
namespace {

// Counts the times each window was shown on screen, from before it exists.
class ShowCounter final : public QObject {
 public:
  // A filter on the application object sees events before their receivers do, so windows created
  // after the counter are counted too.
  ShowCounter() { qApp->installEventFilter(this); }
  ~ShowCounter() override { qApp->removeEventFilter(this); }
  ShowCounter(const ShowCounter&) = delete;
  ShowCounter& operator=(const ShowCounter&) = delete;
  int Shown(const QWidget* widget) const {
    const auto it = m_Shown.find(widget);
    return it == m_Shown.end() ? 0 : it->second;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) ++m_Shown[watched];
    // False lets the event go on to its receiver; the counter only watches.
    return false;
  }

 private:
  // Keyed by address alone: the pointers are compared and not followed, so an entry may outlast
  // its widget.
  std::map<const QObject*, int> m_Shown;
};

// The signalling's popup manager driving the real popup windows.
class PopupWindowTest : public ::testing::Test {
 protected:
  PopupWindowTest()
      : ini(folder.File("OrvReceiver.INI")),
        log(folder.Path(), clock, texts),
        sound(player, log, texts) {
    // The texts are filled in here, after log and sound have already been given the catalogue.
    test::LoadWindowTexts(folder, texts);
    folder.MakeFolder("LogFiles");
    // Object ends up in brackets in the window title, as in "Orvane Receiver (Plant)".
    folder.Write("OrvReceiver.INI", "[General]\r\nObject=Plant\r\n");
    services.textPrefix = "Alarm ";
    services.textSuffix = "\r\nsecond line";
    // Colours are numbers of the form red + 256 * green + 65536 * blue. So 255 is pure red, and
    // 65536 * 255 + 255 * 256 has no red but full green and blue, which the first test expects as
    // QColor(0, 255, 255).
    services.fore = 255;                      // red
    services.back = 65536 * 255 + 255 * 256;  // cyan
  }
  // The manager goes first, and the deferred deletes then run while the factory, services and log
  // it was given still exist.
  ~PopupWindowTest() override {
    manager.reset();
    test::ProcessEvents();
  }
  // Must run before ShowPopup, Settle or Widget, since manager is null until then. A test that
  // needs other INI settings or service texts sets them before this call.
  void Start(const cPopupGeneralSettings& general = {}) {
    manager = std::make_unique<cPopupManager>(factory, services, sound, ini, clock, log, texts);
    manager->SetGeneralSettings(general);
  }
  // Condition 0 carries the name and condition 2 the category. The status picks the picture and
  // the word in the log, 1 being "Active". The time comes from the fake clock, so alarms made
  // without advancing it are equally old.
  AlarmPtr Alarm(const std::string& name, const std::string& category, int16_t status = 1) {
    auto alarm = std::make_shared<cOrvaneRecieverAlarm>(clock.Now());
    alarm->m_Alarm.m_Status = status;
    alarm->m_Alarm.SetCondition(0, name);
    alarm->m_Alarm.SetCondition(2, category);
    return alarm;
  }
  // Runs the event loop until every popup is loaded and on screen as asked:
  // windows load one per turn.
  void Settle() {
    // The limit turns a popup that never finishes into a test failure instead of a hang.
    for (int turn = 0; turn < 10000; ++turn) {
      test::ProcessEvents();
      bool pending = factory.TasksPending() > 0;
      // Popups() lists only popups whose window is loaded; those still waiting show up in
      // TasksPending. Both have to be checked, or Settle would return between loading and showing.
      for (size_t i = 0; i < manager->Popups().size(); ++i) pending |= Widget(i)->CommitPending();
      if (!pending) return;
    }
    ADD_FAILURE() << "the popups never settled";
  }
  cPopupWidget* Widget(size_t i) const {
    // The index is the place in the manager's current list, so after a close Widget(0) is the next
    // popup. A bad index or a window of another type throws.
    return dynamic_cast<cQtPopupWindow&>(*manager->Popups().at(i).window).Widget();
  }
  std::string Log() const { return folder.Read("LogFiles/20240506.Log"); }

  // The order matters: members are built from top to bottom, and ini, log and sound take earlier
  // ones in their constructors. The manager stands last because it uses nearly all the others.
  test::TempFolder folder;
  cIniFile ini;
  test::FakeClock clock;
  cTextCatalogue texts;
  cDailyLog log;
  cQtSoundPlayer player;
  cSoundSignal sound;
  test::FakePopupAlarmServices services;
  cQtPopupWindowFactory factory;
  std::unique_ptr<cPopupManager> manager;
};

TEST_F(PopupWindowTest, ShowsTextColoursPictureAndDesignSize) {
  Start();
  manager->ShowPopup(Alarm("Pump 3", "FIRE", 3));
  Settle();
  cPopupWidget* w = Widget(0);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->testAttribute(Qt::WA_ShowWithoutActivating)) << "a popup never takes the keyboard";
  EXPECT_TRUE(w->toolTip().isEmpty()) << "the whole text shows";
  EXPECT_EQ(w->objectName(), "Orvane_Receiver_Popup");
  EXPECT_EQ(w->windowTitle(), "Orvane Receiver (Plant)");
  EXPECT_EQ(w->Label()->text(), "Alarm Pump 3\nsecond line");
  EXPECT_EQ(w->palette().color(QPalette::Window), QColor(0, 255, 255));
  EXPECT_EQ(w->Label()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  // Status 3 was given, so only the fourth picture may show. isVisibleTo asks about the picture's
  // own state relative to the popup.
  for (int status = 0; status < 4; ++status)
    EXPECT_EQ(w->Picture(status)->isVisibleTo(w), status == 3) << status;
  // The design size is the outer size, frame included.
  EXPECT_EQ(w->frameGeometry().size(), QSize(TwipsToPixelsX(6768), TwipsToPixelsY(1260)));
  // The label sits right of the pictures, 200 twips away, down to the corner.
  const QLabel* picture = w->Picture(0);
  EXPECT_EQ(w->Label()->x(), picture->x() + picture->width() + TwipsToPixelsX(200));
  // QRect::right() is x + width - 1, so a label that reaches the edge ends at w->width() - 1.
  EXPECT_EQ(w->Label()->geometry().right(), w->width() - 1);
  EXPECT_TRUE(IsTopMost(w));
  // The program's icon, in the small sizes only: each size goes whole to
  // the window system with every popup.
  EXPECT_FALSE(w->windowIcon().isNull());
  for (const QSize& size : w->windowIcon().availableSizes()) EXPECT_LE(size.width(), 48);
  EXPECT_NE(Log().find("Popup opened "), std::string::npos);
  EXPECT_NE(Log().find("Pump 3"), std::string::npos);
}

TEST_F(PopupWindowTest, LandsAtTheMovingPlacementSequenceWithTheConfiguredSize) {
  folder.Write("OrvReceiver.INI",
               "[PopupForm]\r\nWindowPosition=moving\r\nX_Start=50\r\nY_Start=60\r\nX_Step=50\r\n"
               "Y_Step=40\r\nX_Stop=150\r\nY_Stop=150\r\nX_Size=300\r\nY_Size=90\r\n");
  Start();
  for (int i = 0; i < 4; ++i) manager->ShowPopup(Alarm("A" + std::to_string(i), "SMOKE"));
  Settle();
  // Each popup moves by the step (50, 40). The third, at (150, 140), still lies within the stop
  // values of 150; the next would be (200, 180), so the sequence begins again at (50, 60).
  const std::vector<QPoint> expected = {{50, 60}, {100, 100}, {150, 140}, {50, 60}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(Widget(i)->frameGeometry().topLeft(), expected[i]) << i;
    EXPECT_EQ(Widget(i)->frameGeometry().size(), QSize(300, 90)) << i;
  }
  // Resizing lays the label out again.
  Widget(0)->resize(500, 120);
  EXPECT_EQ(Widget(0)->Label()->geometry().right(), 499);
  EXPECT_EQ(Widget(0)->Label()->geometry().bottom(), 119);
}

TEST_F(PopupWindowTest, DefaultPlacementCascadesNewWindowsOnTheScreen) {
  Start();
  for (int i = 0; i < 3; ++i) manager->ShowPopup(Alarm("A" + std::to_string(i), "SMOKE"));
  Settle();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Starts off the screen so that the first popup passes the same "further right and further down"
  // check as the later ones.
  QPoint previous(-1, -1);
  for (size_t i = 0; i < 3; ++i) {
    const QPoint at = Widget(i)->frameGeometry().topLeft();
    EXPECT_NE(at, QPoint(0, 0)) << i;
    EXPECT_GT(at.x(), previous.x()) << i;
    EXPECT_GT(at.y(), previous.y()) << i;
    EXPECT_TRUE(screen.contains(Widget(i)->frameGeometry())) << i;
    previous = at;
  }
}

TEST_F(PopupWindowTest, OnePopupModeShowsTheOldestAndThenTheNext) {
  cPopupGeneralSettings general;
  general.ViewOnlyOnePopupForm = true;
  Start(general);
  // Installed before the first ShowPopup, so that even a brief early show of a queued popup would
  // be counted.
  ShowCounter shows;
  for (int i = 0; i < 3; ++i) {
    manager->ShowPopup(Alarm("A" + std::to_string(i), "SMOKE"));
    // Gives the alarms different times, so that "oldest" has one answer: A0, then A1, then A2.
    clock.AdvanceSeconds(5);
  }
  Settle();
  EXPECT_TRUE(Widget(0)->isVisible());
  EXPECT_FALSE(Widget(1)->isVisible());
  EXPECT_FALSE(Widget(2)->isVisible());
  EXPECT_EQ(manager->OpenPopupCount(), 3);

  // Becomes null when the widget is deleted, which tells a real removal from mere hiding. After
  // the close Widget(0) is A1 and Widget(1) is A2.
  QPointer<cPopupWidget> first = Widget(0);
  first->close();  // the close box
  Settle();
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(manager->OpenPopupCount(), 2);
  EXPECT_TRUE(Widget(0)->isVisible());
  EXPECT_FALSE(Widget(1)->isVisible());
  // The queued popups were never on screen before their turn, and the one
  // that came forward stands where it was placed, not out of sight.
  EXPECT_EQ(shows.Shown(Widget(0)), 1);
  EXPECT_EQ(shows.Shown(Widget(1)), 0);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(screen.contains(Widget(0)->frameGeometry())) << Widget(0)->frameGeometry().x();
  EXPECT_NE(Log().find("Popup closed Active - A0"), std::string::npos);
}

TEST_F(PopupWindowTest, TextThatDoesNotFitEndsInAnEllipsisAndShowsWholeAsToolTip) {
  std::string text;
  for (int i = 1; i <= 12; ++i) text += "Line " + std::to_string(i) + " of a long alarm text\r\n";
  text += "the end";
  // A text set here is shown as it is, without the prefix and suffix of the fixture.
  services.text = text;
  Start();
  manager->ShowPopup(Alarm("x", "FIRE"));
  Settle();
  cPopupWidget* w = Widget(0);
  const QString shown = w->Label()->text();
  // The label and the tool tip use plain line feeds where the alarm text has CR LF.
  const QString whole = QString::fromStdString(text).replace("\r\n", "\n");
  EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  EXPECT_TRUE(shown.startsWith("Line 1 of a long alarm text\n")) << shown.toStdString();
  // One more line than there are line breaks; that many lines must fit the label's height, the
  // ellipsis included.
  const int lines = static_cast<int>(shown.count('\n')) + 1;
  EXPECT_LE(lines * w->Label()->fontMetrics().lineSpacing(), w->Label()->height());
  EXPECT_GE(lines, 2);
  EXPECT_EQ(w->toolTip(), whole);
  EXPECT_EQ(w->Label()->toolTip(), whole);

  // A larger window shows more of it; a line too long for the width wraps.
  w->resize(w->width(), w->height() * 4);
  // No Settle is needed: a visible widget gets its resize event inside resize(), and the text is
  // fitted again there.
  EXPECT_GT(w->Label()->text().count('\n'), shown.count('\n'));
}

TEST_F(PopupWindowTest, CloseBoxPictureClickAndCloseAllAcknowledge) {
  cPopupGeneralSettings general;
  general.AckEventWhenPopupFormIsClosed = true;
  Start(general);
  const AlarmPtr byBox = Alarm("box", "FIRE");
  const AlarmPtr byPicture = Alarm("picture", "FIRE");
  const AlarmPtr byProgram = Alarm("program", "FIRE");
  manager->ShowPopup(byBox);
  manager->ShowPopup(byPicture);
  manager->ShowPopup(byProgram);
  Settle();

  Widget(0)->close();
  // The count drops within close() itself, before the event loop turns, so Widget(0) below is
  // already the "picture" popup.
  ASSERT_EQ(manager->OpenPopupCount(), 2);
  QPointer<cPopupWidget> clicked = Widget(0);
  // The alarms have the default status 1, so Picture(1) is the one on screen.
  QTest::mouseClick(clicked->Picture(1), Qt::LeftButton);
  Settle();
  EXPECT_TRUE(clicked.isNull());
  manager->CloseAllPopups();
  Settle();

  EXPECT_EQ(manager->OpenPopupCount(), 0);
  ASSERT_EQ(services.acknowledged.size(), 3u);
  EXPECT_EQ(services.acknowledged[0], byBox);
  EXPECT_EQ(services.acknowledged[1], byPicture);
  EXPECT_EQ(services.acknowledged[2], byProgram);
  // Closing from the program must not be logged as a close by the system, which has a text of its
  // own.
  EXPECT_EQ(Log().find("closed by the system"), std::string::npos);
}

TEST_F(PopupWindowTest, AClickBesideThePictureDoesNothing) {
  Start();
  manager->ShowPopup(Alarm("x", "FIRE"));
  Settle();
  QTest::mouseClick(Widget(0)->Label(), Qt::LeftButton);
  Settle();
  EXPECT_EQ(manager->OpenPopupCount(), 1);
}

TEST_F(PopupWindowTest, PopupStepsRunOnePerTurnAfterTheEventsThatWait) {
  Start();
  for (int i = 0; i < 3; ++i) manager->ShowPopup(Alarm("A" + std::to_string(i), "SMOKE"));
  EXPECT_TRUE(manager->Popups().empty()) << "no window loads before the event loop turns";
  EXPECT_EQ(manager->OpenPopupCount(), 3);
  // Each popup takes three steps: its window is loaded, made and shown. An
  // event posted meanwhile, as the connections post their next read, runs
  // between two steps: one step per turn, for all popups together.
  auto steps = [&] {
    // A popup adds one when loaded, one when its native window exists and one when visible, so
    // three finished popups give 9.
    size_t done = manager->Popups().size();
    for (size_t i = 0; i < manager->Popups().size(); ++i) {
      done += Widget(i)->testAttribute(Qt::WA_WState_Created) ? 1 : 0;
      done += Widget(i)->isVisible() ? 1 : 0;
    }
    return done;
  };
  std::vector<size_t> seen;
  for (int turn = 0; turn < 20; ++turn) {
    // Posted before the turn, the probe is the event that waits. It runs ahead of the first step,
    // hence the 0 at the front, and between later ones, so two neighbouring counts may differ by
    // one at most.
    QMetaObject::invokeMethod(
        qApp, [&] { seen.push_back(steps()); }, Qt::QueuedConnection);
    test::ProcessEvents();
  }
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), 0u);
  EXPECT_EQ(seen.back(), 9u);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i], seen[i - 1] + 1) << "turn " << i;
  Settle();
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(Widget(i)->isVisible()) << i;
    EXPECT_EQ(Widget(i)->Label()->text().toStdString(),
              "Alarm A" + std::to_string(i) + "\nsecond line");
  }
}

// A popup takes the frame the window manager gave an earlier popup as its
// own until it is framed itself, so that it is not resized once framed.
TEST(PopupWidget, SizedByTheFrameOfTheLastFramedPopupBeforeItShows) {
  struct NoListener final : PopupWindowListener {
    void OnPopupCloseRequest(int32_t, int16_t) override {}
  } listener;
  const auto knownFrame = std::make_shared<QSize>(8, 30);
  cPopupWidget popup(1, listener, knownFrame);
  popup.SetOuterSize(QSize(400, 100));
  // 400 - 8 = 392 wide and 100 - 30 = 70 high: the outer size less the known frame. With a frame
  // of (0, 0) the size stays 400 by 100.
  EXPECT_EQ(popup.size(), QSize(392, 70));
  *knownFrame = QSize(0, 0);  // no window manager has framed a popup yet
  cPopupWidget unframed(2, listener, knownFrame);
  unframed.SetOuterSize(QSize(400, 100));
  EXPECT_EQ(unframed.size(), QSize(400, 100));
}

TEST(WindowHelpers, TopMostChangesInPlaceAndStackingNeedsX11) {
  QWidget a;
  QWidget b;
  a.setGeometry(10, 20, 100, 50);
  a.show();
  SetTopMost(&a, true);
  EXPECT_TRUE(IsTopMost(&a));
  // Changing the flags of a shown QWidget through setWindowFlags hides it, so visibility and
  // geometry are checked after the switch.
  EXPECT_TRUE(a.isVisible());
  EXPECT_EQ(a.geometry(), QRect(10, 20, 100, 50));
  SetTopMost(&a, false);
  EXPECT_FALSE(IsTopMost(&a));
  EXPECT_TRUE(a.isVisible());
  b.show();
  // Offscreen there is no X11 connection: nothing happens.
  if (QGuiApplication::platformName() != "xcb") {
    EXPECT_FALSE(StackBeneath(&b, &a));
  }
  // A window cannot go beneath itself, whatever the platform.
  EXPECT_FALSE(StackBeneath(&a, &a));
}

}  // namespace
}  // namespace orv
