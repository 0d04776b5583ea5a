// The store's objects first: one of their headers names a parameter after a
// Qt keyword.
#include "shell/qt/alarm_list_widget.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/daily_log.h"
#include "foundation/datetime.h"
#include "foundation/files.h"
#include "foundation/inifile.h"
#include "foundation/numbers.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "qt_environment.h"
#include "shell/qt/twips.h"
#include "store/acknowledgement.h"
#include "store/alarm_filter.h"
#include "store/alarm_list.h"
#include "store/alarm_store.h"
#include "store/category_setting.h"
#include "support/fake_clock.h"
#include "support/store_fakes.h"
#include "support/store_wiring.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

// The list, store and acknowledgement as the receiver wires them, shown by
// the real widget.
class AlarmListWidgetTest : public ::testing::Test {
 protected:
  // Members are built in order of declaration, so folder exists before ini takes its path. The log
  // is made last, in the body, once the texts it refers to are loaded and its folder exists.
  AlarmListWidgetTest() : ini(folder.File("OrvReceiver.INI")) {
    test::LoadWindowTexts(folder, texts);
    folder.MakeFolder("Alarms");
    folder.MakeFolder("LogFiles");
    log = std::make_unique<cDailyLog>(folder.Path(), clock, texts);
  }
  // The list lets go of the widget before the widget is destroyed, so it cannot call a view that
  // is gone. Events still queued are then handled while the list and store exist, since members
  // are destroyed after this body.
  ~AlarmListWidgetTest() override {
    list.SetView(nullptr);
    widget.reset();
    test::ProcessEvents();
  }

  // Writes the settings file, builds the widget on the list and then wires the store. The file
  // must be written before the settings are read from it. One test calls this twice, and has to
  // detach and empty the list in between.
  void Start(const std::string& general, const std::string& more = "") {
    folder.Write("OrvReceiver.INI", "[General]\r\n" + general + more);
    settings = ReadReceiverSettings(ini);
    widget = std::make_unique<cAlarmListWidget>(list);
    widget->resize(800, 400);
    widget->show();
    // Stays true until a test clears it, so whatever depends on start-up being over, such as
    // storing column widths, is off by default here.
    startupFlag = true;
    wiring.Start(list, categories, settings, ini, folder.Path(), clock, *log, texts, noSignals,
                 startupFlag);
    // Must follow wiring.Start, because events is a reference to the wiring's own pointer and is
    // read at this moment.
    widget->SetEvents(events.get());
  }

  // What the dispatcher does for the list with a new alarm.
  AlarmPtr Receive(int16_t status, const std::string& category, const std::string& text0) {
    auto alarm = std::make_shared<cOrvaneRecieverAlarm>(clock.Now());
    alarm->m_Alarm.m_Status = status;
    alarm->m_Alarm.SetCondition(0, text0);
    alarm->m_Alarm.SetCondition(2, category);
    alarm->m_Sender = "AS1";
    // The alarm gets its row before the store takes it in. InsertAlarm then pushes out the oldest
    // alarms beyond MaxEvents, and only after that is the new row asked to come into view.
    list.AddAlarmToList(alarm);
    store->SaveAlarmFile(*alarm);
    store->InsertAlarm(alarm, store->MaxEvents());
    list.BringIntoView(*alarm);
    // Gives each alarm its own second, so creation order and time stamps are definite: the first
    // is received at 12:00:00, the second at 12:00:01.
    clock.AdvanceSeconds(1);
    return alarm;
  }

  // The play-timer tick's refresh.
  void Tick() {
    // Populate comes first so that the list's changes are complete when the widget applies them.
    // Applying them here spares the tests a wait for the widget's own delayed refresh.
    list.Populate();
    widget->ApplyPendingChanges();
  }

  // Asks the model as a view would, so the tests see what would be painted and not what the store
  // holds.
  QVariant Data(int row, int column, int role = Qt::DisplayRole) const {
    return widget->Model()->data(widget->Model()->index(row, column), role);
  }
  QString Text(int row, int column) const { return Data(row, column).toString(); }

  // Adds a row to the selection; makes a row current without selecting it.
  void SelectRow(int row) {
    widget->selectionModel()->select(widget->Model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  void SetCurrentRow(int row) {
    widget->selectionModel()->setCurrentIndex(widget->Model()->index(row, 0),
                                              QItemSelectionModel::NoUpdate);
  }

  // The order of these members matters. Later ones refer to earlier ones, such as list to
  // categories and texts, and destruction runs backwards, so the widget goes before the list and
  // the folder goes last.
  test::TempFolder folder;
  test::FakeClock clock{DateTimeFromCivil({2024, 5, 6, 12, 0, 0})};
  cTextCatalogue texts;
  std::unique_ptr<cDailyLog> log;
  cIniFile ini;
  cReceiverSettings settings;
  cCategorySettings categories;
  cAlarmList list{categories, texts};
  test::FakeAcknowledgeSignals noSignals;
  bool startupFlag = false;
  test::StoreWiring wiring;
  // Shorthands for the wiring's pointers. They must be declared after wiring, and they follow
  // whatever it puts there.
  std::unique_ptr<cAlarmStore>& store = wiring.store;
  std::unique_ptr<cAlarmListEvents>& events = wiring.events;
  std::unique_ptr<cAlarmListWidget> widget;
};

// Sets up FIRE alone, so an alarm of another category shows the general look. The translation
// changes the text shown for the category, not the category itself, and ColumnText renames the
// heading of t0.
const char* const kCategories =
    "[CategorySpecificSetting_FIRE]\r\nBackColor_Active=255,0,0\r\nForeColor_Active=255,255,255\r\n"
    "FontBold_Active=1\r\nIcon_Active=11,12\r\nBackColor_Acked=0,0,255\r\nFontItalic_Acked=1\r\n"
    "[CategoryTranslations]\r\nFIRE=Brand\r\n[ColumnText]\r\nt0=Alarm text\r\n";

TEST_F(AlarmListWidgetTest, ShowsCellTextsColoursPicturesAndFonts) {
  Start(
      "Columns=StateIcon,StateText,t0,t2,Observed\r\nIcon_Inactive=3,4\r\n"
      "BackColor_Inactive=0,128,0\r\n",
      kCategories);
  EXPECT_EQ(widget->Model()->columnCount(), 5);  // the time stamp column stays hidden
  EXPECT_EQ(widget->Model()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
            "Alarm text");
  EXPECT_EQ(widget->Model()->headerData(3, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
            int(Qt::AlignCenter));
  // The text is in the Windows code page, where E4 is "ä" and 80 is the euro sign; the cell must
  // show the same characters in Unicode.
  const AlarmPtr fire = Receive(1, "FIRE", "Pump \xE4 \x80");
  Receive(0, "smoke", "Door");
  Tick();
  startupFlag = false;

  ASSERT_EQ(widget->Model()->rowCount(), 2);
  EXPECT_EQ(Text(0, 1), "Active");
  EXPECT_EQ(Text(0, 2), QString::fromUtf8("Pump \xC3\xA4 \xE2\x82\xAC"));
  EXPECT_EQ(Text(0, 3), "Brand");
  EXPECT_EQ(Text(1, 1), "Inactive");
  EXPECT_EQ(Text(1, 3), "smoke");
  // Category colours from the second column on; the first keeps the list's.
  EXPECT_EQ(Data(0, 1, Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 0, 0));
  EXPECT_EQ(Data(0, 2, Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 255, 255));
  EXPECT_FALSE(Data(0, 0, Qt::BackgroundRole).isValid());
  // "smoke" has no section of its own, so its inactive row takes BackColor_Inactive from
  // [General].
  EXPECT_EQ(Data(1, 2, Qt::BackgroundRole).value<QBrush>().color(), QColor(0, 128, 0));
  EXPECT_TRUE(Data(0, 2, Qt::FontRole).value<QFont>().bold());
  EXPECT_FALSE(Data(1, 2, Qt::FontRole).value<QFont>().bold());
  EXPECT_FALSE(Data(0, 0, Qt::DecorationRole).value<QPixmap>().isNull());
  // The Observed column shows a picture while the alarm is not acknowledged; a plain text column
  // such as t0 has none.
  EXPECT_FALSE(Data(0, 4, Qt::DecorationRole).value<QPixmap>().isNull());
  EXPECT_FALSE(Data(0, 2, Qt::DecorationRole).isValid());

  // A double click acknowledges the row's alarm.
  emit widget->doubleClicked(widget->Model()->index(0, 2));
  EXPECT_NE(fire->m_Observed, 0);
  EXPECT_EQ(Text(0, 1), "Active");  // the status itself stays
  EXPECT_EQ(widget->Model()->rowCount(), 2);
}

TEST_F(AlarmListWidgetTest, RowHeightFollowsTheListFont) {
  Start("Columns=t0\r\nEventFontSize=12\r\n");
  // The expected height is worked out from the font size and the screen's twips per pixel, so the
  // test holds at any resolution.
  EXPECT_EQ(widget->verticalHeader()->defaultSectionSize(),
            RowHeightPixels(12, TwipsPerPixelY(widget.get())));
}

TEST_F(AlarmListWidgetTest, NewRowsArriveAsOneInsertionNeverAReset) {
  Start("Columns=t0\r\n");
  // The spies are created after Start, so signals from setting up the model are not counted.
  QSignalSpy resets(widget->Model(), &QAbstractItemModel::modelReset);
  QSignalSpy insertions(widget->Model(), &QAbstractItemModel::rowsInserted);
  for (int i = 0; i < 50; ++i) Receive(1, "FIRE", "A" + std::to_string(i));
  EXPECT_EQ(insertions.count(), 0);  // gathered until the next refresh
  // There is no Tick here: the macro runs the event loop for up to ten seconds, and the widget has
  // to refresh itself within that time.
  QTRY_COMPARE_WITH_TIMEOUT(widget->Model()->rowCount(), 50, 10000);
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(insertions.count(), 1);
  EXPECT_EQ(Text(49, 0), "A49");
}

TEST_F(AlarmListWidgetTest, RowsPushedOutBeforeTheRefreshKeepTheirContent) {
  Start("Columns=t0\r\nMaxEvents=3\r\n");
  for (int i = 0; i < 3; ++i) Receive(1, "FIRE", "A" + std::to_string(i));
  Tick();
  ASSERT_EQ(widget->Model()->rowCount(), 3);
  // The store pushes the oldest two out; the view keeps showing them, whole,
  // until it takes them away.
  Receive(1, "FIRE", "A3");
  Receive(1, "FIRE", "A4");
  ASSERT_EQ(widget->Model()->rowCount(), 3);
  EXPECT_EQ(Text(0, 0), "A0");
  EXPECT_EQ(Text(1, 0), "A1");
  EXPECT_EQ(Text(2, 0), "A2");
  // Paints the widget while two of its rows belong to alarms the store has already dropped, so
  // painting must not depend on the store.
  widget->grab();
  Tick();
  ASSERT_EQ(widget->Model()->rowCount(), 3);
  // Five alarms were received and three are kept, so A2, A3 and A4 remain.
  EXPECT_EQ(Text(0, 0), "A2");
  EXPECT_EQ(Text(2, 0), "A4");
}

TEST_F(AlarmListWidgetTest, ABurstLargerThanMaxEventsNeverShowsAnEmptyRow) {
  for (const char* order : {"SortDescending=0\r\n", "SortDescending=1\r\n"}) {
    Start(std::string("Columns=t0,t1\r\nMaxEvents=5\r\n") + order, kCategories);
    QSignalSpy resets(widget->Model(), &QAbstractItemModel::modelReset);
    for (int i = 0; i < 5; ++i) Receive(1, "FIRE", "A" + std::to_string(i));
    Tick();
    // An ASSERT that fails in here leaves the lambda and not the test. A row counts as whole when
    // it has its text and the background colour that FIRE gives it.
    auto everyRowWhole = [&](const std::string& when) {
      for (int row = 0; row < widget->Model()->rowCount(); ++row) {
        ASSERT_FALSE(Text(row, 0).isEmpty()) << order << when << " row " << row;
        ASSERT_TRUE(Data(row, 1, Qt::BackgroundRole).isValid()) << order << when << " row " << row;
      }
    };
    // Twelve more alarms against a limit of five: more rows are replaced than the view can show,
    // and even alarms of this burst are pushed out again before any refresh.
    for (int i = 5; i < 17; ++i) {
      Receive(1, "FIRE", "A" + std::to_string(i));
      everyRowWhole(" during the burst");
    }
    widget->grab();
    Tick();
    everyRowWhole(" after the refresh");
    ASSERT_EQ(widget->Model()->rowCount(), 5);
    const bool newestFirst = std::string(order) == "SortDescending=1\r\n";
    // The last alarm is A16 and five are kept, so A12 to A16 remain; the newest is in row 0 when
    // descending and in row 4 when ascending.
    EXPECT_EQ(Text(newestFirst ? 0 : 4, 0), "A16") << order;
    EXPECT_EQ(Text(newestFirst ? 4 : 0, 0), "A12") << order;
    EXPECT_EQ(resets.count(), 0) << order;
    // Detaches the view before destroying it and then empties the list, so the second turn starts
    // without the first turn's rows.
    list.SetView(nullptr);
    widget.reset();
    list.RemoveAllRecords();
  }
}

TEST_F(AlarmListWidgetTest, AFloodBetweenTwoRefreshesKeepsOnlyTheAlarmsItMust) {
  // At most one refresh every half second: a flood pushes thousands of
  // alarms through the list in between. Those gone before they were shown
  // must not stay alive until the refresh.
  Start("Columns=t0\r\nMaxEvents=5\r\n");
  for (int i = 0; i < 5; ++i) Receive(1, "FIRE", "A" + std::to_string(i));
  Tick();
  // Weak pointers watch the alarms without keeping them alive. The shared pointer Receive returns
  // is gone at the end of each statement, so an alarm still alive is held by the list, the store
  // or the view.
  std::vector<std::weak_ptr<cOrvaneRecieverAlarm>> received;
  for (int i = 5; i < 2005; ++i) received.push_back(Receive(1, "FIRE", "A" + std::to_string(i)));
  const auto alive = [&] {
    return std::count_if(received.begin(), received.end(),
                         [](const auto& alarm) { return !alarm.expired(); });
  };
  // The five in the list, and a bounded few cancelled ones not yet dropped;
  // the five shown before the flood are not among these.
  EXPECT_LE(alive(), 100);
  // The model still has the rows from before the flood, although none of those five alarms is left
  // in the store.
  EXPECT_EQ(widget->Model()->rowCount(), 5);
  EXPECT_EQ(Text(0, 0), "A0");
  Tick();
  // After the refresh nothing but the last five alarms, A2000 to A2004, may be held.
  EXPECT_EQ(alive(), 5);
  ASSERT_EQ(widget->Model()->rowCount(), 5);
  for (int row = 0; row < 5; ++row) EXPECT_EQ(Text(row, 0), "A" + QString::number(2000 + row));
}

TEST_F(AlarmListWidgetTest, AViewReplacedBeforeItsRefreshShowsEveryRowOnce) {
  Start("Columns=t0\r\nMaxEvents=4\r\n");
  for (int i = 0; i < 3; ++i) Receive(1, "FIRE", "A" + std::to_string(i));
  // Gone before it showed them; a new view takes the list as it is.
  list.SetView(nullptr);
  // The assignment builds the new widget before it destroys the old one, so for a moment both
  // exist on the same list.
  widget = std::make_unique<cAlarmListWidget>(list);
  widget->show();
  // The new view has its three rows at once, without a Tick. Rows that were still waiting for the
  // old view must not be inserted a second time.
  ASSERT_EQ(widget->Model()->rowCount(), 3);
  for (int i = 3; i < 6; ++i) Receive(1, "FIRE", "A" + std::to_string(i));
  Tick();
  ASSERT_EQ(widget->Model()->rowCount(), 4);
  // Six alarms against a limit of four leave A2 to A5, so row 0 shows A2.
  for (int row = 0; row < 4; ++row) EXPECT_EQ(Text(row, 0), "A" + QString::number(row + 2));
}

TEST_F(AlarmListWidgetTest, InsertingAndPushingOutRowsKeepsSelectionAndCurrentRow) {
  Start("Columns=t0\r\nMaxEvents=6\r\n");
  std::vector<AlarmPtr> alarms;
  for (int i = 0; i < 6; ++i) alarms.push_back(Receive(1, "FIRE", "A" + std::to_string(i)));
  Tick();
  // Rows 3 and 4 are A3 and A4. Once A0 and A1 are pushed out, the same alarms are in rows 1 and
  // 2.
  SelectRow(3);
  SelectRow(4);
  SetCurrentRow(4);
  // Rows come and go without the new-alarm step (which clears the selection):
  // two new alarms push the two oldest out.
  for (int i = 6; i < 8; ++i) {
    auto alarm = std::make_shared<cOrvaneRecieverAlarm>(clock.Now());
    alarm->m_Alarm.m_Status = 1;
    alarm->m_Alarm.SetCondition(0, "A" + std::to_string(i));
    list.AddAlarmToList(alarm);
    store->SaveAlarmFile(*alarm);
    store->InsertAlarm(alarm, store->MaxEvents());
    clock.AdvanceSeconds(1);
  }
  Tick();
  ASSERT_EQ(widget->Model()->rowCount(), 6);
  ASSERT_EQ(Text(0, 0), "A2");
  const QModelIndexList selected = widget->selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 2);
  std::vector<QString> texts;
  for (const QModelIndex& index : selected) texts.push_back(Text(index.row(), 0));
  // Sorted because selectedRows promises no order. The vector hides the fixture's texts within
  // this test.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<QString>{"A3", "A4"}));
  // The list keeps its own selection marks beside the widget's selection model, and both must name
  // the same rows after the shift.
  EXPECT_EQ(list.SelectedRows(), (std::vector<int>{1, 2}));
  EXPECT_EQ(Text(widget->currentIndex().row(), 0), "A4");
  // The new-alarm step clears the selection; the current row stays.
  Receive(1, "FIRE", "A8");
  Tick();
  EXPECT_TRUE(widget->selectionModel()->selectedRows().empty());
  EXPECT_TRUE(list.SelectedRows().empty());
  EXPECT_EQ(Text(widget->currentIndex().row(), 0), "A4");
}

TEST_F(AlarmListWidgetTest, AnAcknowledgedRowMovesWhenItsSortedValueChanges) {
  Start("Columns=t0,Observed\r\n");
  Receive(1, "FIRE", "a");
  const AlarmPtr b = Receive(1, "FIRE", "b");
  Receive(1, "FIRE", "c");
  Tick();
  emit widget->horizontalHeader()->sectionClicked(1);  // observed first
  // Nothing is observed yet, so all three rows tie and keep their creation order; that makes row 1
  // below "b".
  ASSERT_EQ(Text(0, 0), "a");
  QSignalSpy resets(widget->Model(), &QAbstractItemModel::modelReset);
  emit widget->doubleClicked(widget->Model()->index(1, 0));  // acknowledges "b"
  ASSERT_NE(b->m_Observed, 0);
  Tick();
  // The acknowledged alarm now has a value in the sorted column and goes ahead of those without
  // one. The move must arrive as row changes, not as a reset.
  EXPECT_EQ(Text(0, 0), "b");
  EXPECT_EQ(Text(1, 0), "a");
  EXPECT_EQ(resets.count(), 0);
  // A new alarm goes to its sorted place: not observed, after the others.
  Receive(1, "FIRE", "d");
  Tick();
  EXPECT_EQ(Text(0, 0), "b");
  EXPECT_EQ(Text(3, 0), "d");
}

TEST_F(AlarmListWidgetTest, RowsScatteredOverASortedListComeAndGoInPlace) {
  Start("Columns=t0\r\nMaxEvents=20\r\n");
  // Gives 32 different texts whose sorted order is not the order of creation. For i = 5, 35 % 32
  // is 3 and the text is "A3-5"; for i = 2, k is 14 and the text is "B4-2".
  auto text = [](int i) {
    const int k = (i * 7) % 32;
    return std::string(1, static_cast<char>('A' + k / 10)) + std::to_string(k % 10) + "-" +
           std::to_string(i);
  };
  for (int i = 0; i < 20; ++i) Receive(1, "FIRE", text(i));
  Tick();
  emit widget->horizontalHeader()->sectionClicked(0);
  // The current row on an alarm that stays.
  int current = -1;
  for (int row = 0; row < 20; ++row)
    if (Text(row, 0) == QString::fromStdString(text(15))) current = row;
  // Guards the search above. Alarm 15, "A9-15", is used because alarms 12 to 31 survive the twelve
  // pushed out.
  ASSERT_GE(current, 0);
  SetCurrentRow(current);
  QSignalSpy resets(widget->Model(), &QAbstractItemModel::modelReset);
  // Twelve new alarms push the twelve oldest out, all over the sorted rows.
  for (int i = 20; i < 32; ++i) Receive(1, "FIRE", text(i));
  Tick();
  std::vector<QString> expected;
  // Of 32 alarms received the last 20 are kept. Sorting their texts gives the order the clicked
  // column must show.
  for (int i = 12; i < 32; ++i) expected.push_back(QString::fromStdString(text(i)));
  std::sort(expected.begin(), expected.end());
  std::vector<QString> shown;
  for (int row = 0; row < widget->Model()->rowCount(); ++row) shown.push_back(Text(row, 0));
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(Text(widget->currentIndex().row(), 0), QString::fromStdString(text(15)));
  EXPECT_EQ(resets.count(), 0);
}

TEST_F(AlarmListWidgetTest, SortDescendingPutsTheNewestOnTop) {
  Start("Columns=t0\r\nSortDescending=1\r\n");
  Receive(1, "FIRE", "old");
  Receive(1, "FIRE", "new");
  Tick();
  EXPECT_EQ(Text(0, 0), "new");
  EXPECT_EQ(Text(1, 0), "old");
}

TEST_F(AlarmListWidgetTest, CtrlCCopiesTheSelectedRowsAsUnicode) {
  Start("Columns=t0,t2\r\nTimeFormat=HH:NN:SS\r\nDateFormat=YYYY-MM-DD\r\n");
  Receive(1, "FIRE", "Pump \xE4");
  Receive(1, "WATER", "Leak");
  Receive(1, "FIRE", "unselected");
  Tick();
  widget->setFocus();
  widget->selectionModel()->select(widget->Model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  widget->selectionModel()->select(widget->Model()->index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QTest::keyClick(widget.get(), Qt::Key_C, Qt::ControlModifier);
  // Each cell is followed by a tab and each row by a line break. The time stamp is copied as the
  // last cell although its column is hidden, in the date and time formats set above.
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            QString::fromUtf8("Pump \xC3\xA4\tFIRE\t2024-05-06 12:00:00\t\r\n"
                              "Leak\tWATER\t2024-05-06 12:00:01\t\r\n"));
}

TEST_F(AlarmListWidgetTest, CtrlASelectsAllAndEscDeselects) {
  Start("Columns=t0\r\n");
  for (int i = 0; i < 4; ++i) Receive(1, "FIRE", "A" + std::to_string(i));
  Tick();
  widget->setFocus();
  QTest::keyClick(widget.get(), Qt::Key_A, Qt::ControlModifier);
  // Checks both the list's marks and the widget's selection, since a key press has to change the
  // two together.
  EXPECT_EQ(list.SelectedRows().size(), 4u);
  EXPECT_EQ(widget->selectionModel()->selectedRows().size(), 4);
  QTest::keyClick(widget.get(), Qt::Key_Escape);
  EXPECT_TRUE(list.SelectedRows().empty());
  EXPECT_TRUE(widget->selectionModel()->selectedRows().empty());
  // F9 acknowledges every alarm.
  QTest::keyClick(widget.get(), Qt::Key_F9);
  // Escape has just cleared the selection, so F9 must reach alarms that are not selected.
  EXPECT_EQ(store->CountUnobserved(), 0);
}

TEST_F(AlarmListWidgetTest, AResizedColumnIsStoredOnlyAfterStartUp) {
  Start("Columns=t0,t1\r\n");
  widget->horizontalHeader()->resizeSection(1, 150);
  EXPECT_EQ(ini.ReadIniString("ColumnWidth", "t1", "none"), "none");
  // The code that stores widths must look at this very flag when a column is resized; a copy taken
  // at start-up would still be true.
  startupFlag = false;
  widget->horizontalHeader()->resizeSection(1, 160);
  EXPECT_EQ(ini.ReadIniString("ColumnWidth", "t1", "none"), "160");
  // Only the column that was resized is written; t0 still gives the fallback "none".
  EXPECT_EQ(ini.ReadIniString("ColumnWidth", "t0", "none"), "none");
}

TEST_F(AlarmListWidgetTest, HeaderClickSortsOnlySortableColumns) {
  Start("Columns=t0\r\n");
  Receive(1, "FIRE", "b");
  Receive(1, "FIRE", "c");
  Receive(1, "FIRE", "a");
  Tick();
  emit widget->horizontalHeader()->sectionClicked(0);
  EXPECT_EQ(Text(0, 0), "a");
  EXPECT_EQ(Text(2, 0), "c");
  emit widget->horizontalHeader()->sectionClicked(0);
  // A second click on the same heading turns the order round.
  EXPECT_EQ(Text(0, 0), "c");
  // A new alarm is sorted in at the next reset.
  Receive(1, "FIRE", "d");
  Tick();
  // The order is descending by now, so "d" belongs on top, although a new alarm would be last by
  // creation.
  EXPECT_EQ(Text(0, 0), "d");
}

TEST_F(AlarmListWidgetTest, ColumnSortableOffKeepsTheCreationOrder) {
  Start("Columns=t0\r\nColumnSortable=2\r\nColumnResizable=0\r\n");
  Receive(1, "FIRE", "b");
  Receive(1, "FIRE", "a");
  Tick();
  emit widget->horizontalHeader()->sectionClicked(0);
  // ColumnSortable=2 counts as off, because a switch is on for exactly 1, so the click leaves the
  // rows as they were.
  EXPECT_EQ(Text(0, 0), "b");
  EXPECT_EQ(widget->horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
}

// The new alarm's row is in view once the list is refreshed, also when the
// list grows past the window at the bottom.
TEST_F(AlarmListWidgetTest, TheNewAlarmsRowIsScrolledIntoView) {
  Start("Columns=t0\r\nSortDescending=0\r\n");
  // Too low for thirty rows, so the last ones are visible only if the view has scrolled.
  widget->resize(300, 160);
  for (int i = 0; i < 30; ++i) Receive(1, "FIRE", "A" + std::to_string(i));
  Tick();
  const auto inView = [this](int row) {
    // visualRect answers in viewport coordinates, so it can be compared with the viewport's own
    // rectangle. The whole cell must fit; a row cut off at the edge does not count.
    const QRect cell = widget->visualRect(widget->Model()->index(row, 0));
    return cell.isValid() && widget->viewport()->rect().contains(cell);
  };
  EXPECT_TRUE(inView(29));
  Receive(1, "FIRE", "first new");
  // Two alarms arrive before one refresh, and the later one decides where the view scrolls to.
  Receive(1, "FIRE", "second new");
  Tick();
  ASSERT_EQ(Text(31, 0), "second new");
  EXPECT_TRUE(inView(31));
  test::ProcessEvents();
  EXPECT_TRUE(inView(31)) << "still in view once the view has laid itself out";
}

// After the operator sorts by a column, acknowledging all and copying go
// by the rows as shown.
TEST_F(AlarmListWidgetTest, AcknowledgeAllAndCopyFollowTheShownOrder) {
  Start("Columns=t0\r\n");
  Receive(1, "FIRE", "b");
  Receive(1, "FIRE", "c");
  Receive(1, "FIRE", "a");
  Tick();
  emit widget->horizontalHeader()->sectionClicked(0);
  ASSERT_EQ(Text(0, 0), "a");
  widget->setFocus();
  widget->selectionModel()->select(widget->Model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  widget->selectionModel()->select(widget->Model()->index(2, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QTest::keyClick(widget.get(), Qt::Key_C, Qt::ControlModifier);
  const QStringList copied = QGuiApplication::clipboard()->text().split("\r\n");
  // The text ends in a line break, so splitting it gives an empty last piece after the two rows.
  // The check guards the two index accesses below.
  ASSERT_GE(copied.size(), 2);
  EXPECT_TRUE(copied[0].startsWith("a\t")) << copied[0].toStdString();
  EXPECT_TRUE(copied[1].startsWith("c\t")) << copied[1].toStdString();

  QTest::keyClick(widget.get(), Qt::Key_F9);
  std::vector<std::string> acknowledged;
  std::vector<std::string> lines;
  // The day's log is named after the clock's date. Acknowledging writes a line for each alarm, so
  // the order of the lines shows the order in which F9 went through the rows.
  ReadLines(log->LogFolder() + FormatDateTime(clock.Now(), "YYYYMMDD") + ".Log", lines);
  for (const std::string& line : lines) {
    // The alarm's text follows the first " - ". The texts here are one letter long, so a single
    // character is enough to tell the alarms apart.
    const std::size_t dash = line.find(" - ");
    if (line.find(texts.GetText(TextId::kAcknowledged)) != std::string::npos &&
        dash != std::string::npos)
      acknowledged.push_back(line.substr(dash + 3, 1));
  }
  // The alarms were created as b, c, a, so this order can only come from the sorted rows.
  EXPECT_EQ(acknowledged, (std::vector<std::string>{"a", "b", "c"}));
}

// Leaves the other conditions at their defaults. The tests pass "fire" for alarms of category
// "FIRE", so matching must ignore letter case.
cAlarmFilter CategoryFilter(const std::string& category) {
  cAlarmFilter filter;
  filter.m_Category = category;
  return filter;
}

std::vector<QString> SelectedTexts(QTableView& view) {
  std::vector<QString> texts;
  for (const QModelIndex& index : view.selectionModel()->selectedRows())
    texts.push_back(view.model()->index(index.row(), 0).data().toString());
  // Sorted so that a comparison does not depend on the order in which the selection model lists
  // its rows.
  std::sort(texts.begin(), texts.end());
  return texts;
}

TEST_F(AlarmListWidgetTest, FilteredRowsComeAndGoByRowSignalsKeepingSelectionAndCurrentRow) {
  Start("Columns=t0,t2\r\nMaxEvents=6\r\n");
  for (int i = 0; i < 6; ++i) Receive(1, i % 2 ? "WATER" : "FIRE", "A" + std::to_string(i));
  Tick();
  // A selected row the filter is about to hide loses its mark: a later
  // Ctrl+C or acknowledgement of the selection must not reach it.
  list.SetRowSelected(1, true);
  // Even alarms are FIRE and odd ones WATER, so the marked row 1, A1, is hidden and A0, A2 and A4
  // stay.
  widget->SetFilter(CategoryFilter("fire"));
  EXPECT_TRUE(list.SelectedRows().empty());
  ASSERT_EQ(widget->Model()->rowCount(), 3);
  EXPECT_EQ(Text(0, 0), "A0");
  EXPECT_EQ(Text(2, 0), "A4");
  // Row numbers now count the filtered rows: 1 is A2 and 2 is A4.
  SelectRow(1);
  SelectRow(2);
  SetCurrentRow(2);
  QSignalSpy resets(widget->Model(), &QAbstractItemModel::modelReset);
  // Rows come and go without the new-alarm step (which clears the
  // selection): four new alarms, one of them a fire, push A0..A3 out.
  for (int i = 6; i < 10; ++i) {
    auto alarm = std::make_shared<cOrvaneRecieverAlarm>(clock.Now());
    alarm->m_Alarm.m_Status = 1;
    alarm->m_Alarm.SetCondition(0, "A" + std::to_string(i));
    alarm->m_Alarm.SetCondition(2, i == 8 ? "FIRE" : "WATER");
    list.AddAlarmToList(alarm);
    store->SaveAlarmFile(*alarm);
    store->InsertAlarm(alarm, store->MaxEvents());
    clock.AdvanceSeconds(1);
  }
  Tick();
  EXPECT_EQ(resets.count(), 0);
  // The store holds A4 to A9, of which A4 and A8 are fires. TotalCount gives all six, whatever the
  // filter hides.
  ASSERT_EQ(widget->Model()->rowCount(), 2);
  EXPECT_EQ(widget->Model()->TotalCount(), 6);
  EXPECT_EQ(Text(0, 0), "A4");
  EXPECT_EQ(Text(1, 0), "A8");
  // A2 was selected too but has been pushed out, so its selection goes with it, while A4 keeps its
  // own on moving from row 2 to row 0.
  EXPECT_EQ(SelectedTexts(*widget), (std::vector<QString>{"A4"}));
  EXPECT_EQ(list.SelectedRows(), (std::vector<int>{0}));
  EXPECT_EQ(Text(widget->currentIndex().row(), 0), "A4");

  // A wider filter brings the hidden rows back and keeps the current row.
  widget->SetFilter(cAlarmFilter{});
  ASSERT_EQ(widget->Model()->rowCount(), 6);
  EXPECT_EQ(Text(widget->currentIndex().row(), 0), "A4");
  EXPECT_EQ(SelectedTexts(*widget), (std::vector<QString>{"A4"}));
  // Another category, neither narrower nor wider, hides the selected fire.
  widget->SetFilter(CategoryFilter("fire"));
  widget->SetFilter(CategoryFilter("water"));
  // A5, A6, A7 and A9 are WATER. No row is common to the two filters, so neither the selection nor
  // the marks may carry over.
  EXPECT_EQ(widget->Model()->rowCount(), 4);
  EXPECT_TRUE(list.SelectedRows().empty());
  EXPECT_TRUE(SelectedTexts(*widget).empty());
}

TEST_F(AlarmListWidgetTest, FilterFollowsChangedRowsAndTypingInTheOperatorsSortOrder) {
  Start("Columns=t0\r\nMaxEvents=40\r\n");
  // Texts out of creation order; every third alarm inactive.
  auto text = [](int i) {
    // 7 and 20 share no factor, so the twenty values of k all differ. For i = 3, 21 % 20 is 1 and
    // the text is "A1-3".
    const int k = (i * 7) % 20;
    return std::string(1, static_cast<char>('A' + k / 10)) + std::to_string(k % 10) + "-" +
           std::to_string(i);
  };
  std::vector<AlarmPtr> alarms;
  for (int i = 0; i < 20; ++i) alarms.push_back(Receive(i % 3 ? 1 : 0, "FIRE", text(i)));
  Tick();
  emit widget->horizontalHeader()->sectionClicked(0);  // by text, ascending
  // Works out the wanted rows from the alarms themselves, with their current states, independently
  // of the model. Sorting by text matches the heading clicked above.
  auto expected = [&](const std::string& part, bool activeOnly) {
    std::vector<QString> rows;
    for (const AlarmPtr& alarm : alarms) {
      const std::string t = alarm->m_Alarm.GetCondition(0);
      if (t.find(part) != std::string::npos && (!activeOnly || alarm->m_Alarm.m_Status == 1))
        rows.push_back(QString::fromStdString(t));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
  };
  auto shown = [&] {
    std::vector<QString> rows;
    for (int row = 0; row < widget->Model()->rowCount(); ++row) rows.push_back(Text(row, 0));
    return rows;
  };
  // Typing on narrows, erasing widens, a toggle on and off: each step shows
  // what a fresh filter would, in the sorted order.
  struct Step {
    std::string text;
    bool activeOnly;
  };
  // "A1-" matches alarm 3 alone, and that one is inactive, so the third step must show no rows at
  // all before the fourth widens the filter again.
  const std::vector<Step> steps = {{"A", false}, {"A1", false}, {"A1-", true}, {"A", true},
                                   {"", true},   {"B", true},   {"B", false},  {"", false}};
  for (const Step& step : steps) {
    cAlarmFilter filter;
    filter.SetText(step.text);
    filter.m_ActiveOnly = step.activeOnly;
    widget->SetFilter(filter);
    EXPECT_EQ(shown(), expected(step.text, step.activeOnly))
        << "'" << step.text << "' active only " << step.activeOnly;
  }

  cAlarmFilter activeOnly;
  activeOnly.m_ActiveOnly = true;
  widget->SetFilter(activeOnly);
  // Alarm 1, "A7-1", is active and not among those changed below, so its row stays. The reference
  // points into the vector and must not be used after the push_back further down.
  const AlarmPtr& stays = alarms[1];
  const int current = widget->Model()->RowOfRecord(stays->m_Record);
  ASSERT_GE(current, 0);
  SetCurrentRow(current);
  QSignalSpy resets(widget->Model(), &QAbstractItemModel::modelReset);
  // Two inactive alarms come back, two active ones go, as their states change.
  for (int i : {0, 3, 4, 5}) {
    // Turns each state round: alarms 0 and 3 become active, 4 and 5 inactive. The list learns of
    // it through ShowAlarmInList, and the filter is applied again at the Tick.
    alarms[static_cast<size_t>(i)]->m_Alarm.m_Status = i % 3 ? 0 : 1;
    list.ShowAlarmInList(*alarms[static_cast<size_t>(i)]);
  }
  Tick();
  EXPECT_EQ(shown(), expected("", true));
  EXPECT_EQ(resets.count(), 0);
  // Compared by record because the row number changes: "A0-0" and "A1-3" come in above "A7-1" and
  // move it down by two.
  EXPECT_EQ(widget->Model()->RecordAtRow(widget->currentIndex().row()), stays->m_Record);

  // After rows came and went, a narrower then a wider filter still shows
  // the list as it is now.
  alarms.push_back(Receive(1, "FIRE", "A0-new"));
  Tick();
  cAlarmFilter typed = activeOnly;
  typed.SetText("A0");
  widget->SetFilter(typed);
  // Two rows match: "A0-0", which became active above, and the new alarm. A result remembered from
  // before these changes would lack them.
  EXPECT_EQ(shown(), expected("A0", true));
  widget->SetFilter(activeOnly);
  EXPECT_EQ(shown(), expected("", true));
  widget->SetFilter(cAlarmFilter{});
  EXPECT_EQ(shown(), expected("", false));
}

}  // namespace
}  // namespace orv
