// The journal window over small journal folders: the list and its order,
// the search, the export and the figures.
#include "shell/qt/journal_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "foundation/catalogue.h"
#include "qt_environment.h"
#include "shell/qt/hour_chart.h"
#include "shell/qt/journal_model.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

// Counts whole days as 86400 seconds each and adds the time of day, so times on different days can
// be subtracted: from 5 May 06:00 to 7 May 12:00 is 2 * 86400 + 21600 = 194400 seconds, or 54
// hours.
JournalSeconds At(int year, int month, int day, int hour, int minute, int second) {
  return cJournalDate{year, month, day}.Serial() * 86400 + hour * 3600 + minute * 60 + second;
}

// Builds one received-alarm line as the log holds it, with its line end. The part in parentheses
// is the same for each call, so two alarms differ here just by sender, text and status.
std::string Rx(const std::string& time, const std::string& sender, const std::string& text,
               const std::string& status = "Active") {
  return time + " " + sender + " alarm received: " + status + " - " + text +
         " (Hall/Fire/x/Smoke)\r\n";
}

// Holds a journal of two days, three lines on 6 May and six on 7 May. The tests count on these
// numbers and times, so a line added here changes row counts, export lines and figures further
// down.
class JournalWindowTest : public ::testing::Test {
 protected:
  JournalWindowTest() {
    texts.LoadFile(ORV_GUI_DIST "/Orvane_Texts.044");
    // The Swedish letters are single Windows-1252 bytes, as in \xE4, while the tests expect them
    // back as Unicode. The last line has no time on purpose.
    folder.Write("LogFiles/20240506.Log",
                 "07:00:00 Started\r\n"
                 "07:00:01 Larm i k\xE4llaren, d\xF6rr \xD6ppen\r\n"
                 "damaged line without a time\r\n");
    // Pump 3 comes three times within 40 seconds and is acknowledged two minutes after the first.
    // The final F1 line has no line end, so the reader must also take an unfinished last line.
    folder.Write("LogFiles/20240507.Log",
                 Rx("08:00:00", "AS1", "Pump 3") + Rx("08:00:20", "AS1", "Pump 3") +
                     Rx("08:00:40", "AS1", "Pump 3") +
                     "08:02:00 Acknowledged: Active - Pump 3 (Hall/Fire/x/Smoke)\r\n" +
                     Rx("09:30:00", "AS2", "Door, \"back\"", "Inactive") + "09:31:00 F1");
  }
  ~JournalWindowTest() override {
    // The window goes before the fixture's members do, because its listedAlarms callback reads
    // `listed` through `this`. If the window is already gone the pointer is null, and deleting
    // null does nothing.
    delete window.data();
    test::ProcessEvents();
  }

  // Opens the window with a clock fixed at noon on 7 May 2024, so "today" and the figures that
  // depend on the present do not change with the day of the run. Returns after the first read, so
  // a test can look at the rows at once.
  void Open(std::size_t cap = cJournalWindow::kListCap) {
    cJournalSources sources;
    sources.logFolder = folder.File("LogFiles");
    sources.markers.AddCatalogue(texts);
    sources.now = [] { return At(2024, 5, 7, 12, 0, 0); };
    sources.listedAlarms = [this] { return listed; };
    window = new cJournalWindow(texts, std::move(sources), cap);
    window->show();
    WaitForRead();
  }

  // Until the window has read what it was last asked for.
  void WaitForRead() {
    // qWait runs the event loop between looks, so the window can go on working while the test
    // waits. The limit of 60 seconds turns a read that never ends into a failure instead of a
    // hang.
    QElapsedTimer waited;
    waited.start();
    while (window->Reading() && waited.elapsed() < 60000) QTest::qWait(20);
    // A fatal assertion leaves just this function; the calling test records the failure and goes
    // on.
    ASSERT_FALSE(window->Reading());
  }

  // Waits after both dates are set, so the rows belong to the final range and not to the one in
  // between.
  void SetRange(QDate from, QDate to) {
    window->FromEdit()->setDate(from);
    window->ToEdit()->setDate(to);
    WaitForRead();
  }

  // "date time text" of every row, top to bottom.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    const auto* model = window->List()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      std::string text;
      for (int column = 0; column < model->columnCount(); ++column) {
        // An empty cell leaves two bars side by side, as in "2024-05-06||damaged line without a
        // time".
        if (column > 0) text += "|";
        text += model->index(row, column).data().toString().toStdString();
      }
      rows.push_back(text);
    }
    return rows;
  }

  // The value of a figure, and the "name=value" of its children.
  QTreeWidgetItem* Figure(const QString& name) const {
    // Searches the tree at any depth for the exact name, which must occur once. Without a match
    // value(0) gives null, which Children() turns into an empty list.
    const auto found = window->Figures()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    EXPECT_EQ(found.size(), 1) << name.toStdString();
    return found.value(0);
  }
  std::vector<std::string> Children(QTreeWidgetItem* item) const {
    std::vector<std::string> children;
    for (int i = 0; item != nullptr && i < item->childCount(); ++i) {
      children.push_back((item->child(i)->text(0) + "=" + item->child(i)->text(1)).toStdString());
    }
    return children;
  }

  test::TempFolder folder;
  cTextCatalogue texts;
  std::vector<cListedAlarm> listed;
  // Does not own the window, but becomes null by itself when the window is destroyed.
  QPointer<cJournalWindow> window;
};

TEST_F(JournalWindowTest, ListsTodayNewestFirstAndOldestFirstAtTheOperatorsChoice) {
  Open();
  EXPECT_EQ(window->windowTitle(), "Journal");
  EXPECT_EQ(window->FromEdit()->date(), QDate(2024, 5, 7));
  EXPECT_EQ(window->ToEdit()->date(), QDate(2024, 5, 7));
  EXPECT_TRUE(window->NewestFirstBox()->isChecked());
  const auto* model = window->List()->model();
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Date");
  EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "Text");
  const std::vector<std::string> today = Rows();
  // Fatal, because front() and back() below need a list that is not empty.
  ASSERT_EQ(today.size(), 6u);
  EXPECT_EQ(today.front(), "2024-05-07|09:31:00|F1");
  EXPECT_EQ(today.back(),
            "2024-05-07|08:00:00|AS1 alarm received: Active - Pump 3 (Hall/Fire/x/Smoke)");
  EXPECT_EQ(window->StatusLabel()->text(), "6 lines");

  SetRange(QDate(2024, 5, 1), QDate(2024, 5, 7));
  std::vector<std::string> rows = Rows();
  // Six lines of 7 May and three of 6 May; the days from 1 to 5 May have no file and add nothing.
  // The damaged line is last in its file, so newest first puts it ahead of 07:00:01 although it
  // has no time to sort by.
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[0], "2024-05-07|09:31:00|F1");
  // A line that cannot be read keeps its text, without a time.
  EXPECT_EQ(rows[6], "2024-05-06||damaged line without a time");
  EXPECT_EQ(rows[7], "2024-05-06|07:00:01|Larm i k\u00e4llaren, d\u00f6rr \u00d6ppen");
  EXPECT_EQ(rows[8], "2024-05-06|07:00:00|Started");

  window->NewestFirstBox()->setChecked(false);
  // Taken without waiting, so the new order must be in place as soon as the box has changed.
  const std::vector<std::string> oldestFirst = Rows();
  EXPECT_EQ(oldestFirst, std::vector<std::string>(rows.rbegin(), rows.rend()));
  // A new read keeps the operator's order.
  window->Refresh();
  WaitForRead();
  EXPECT_EQ(Rows(), oldestFirst);
}

TEST_F(JournalWindowTest, SearchIgnoresLetterCaseAlsoOfWindows1252Letters) {
  Open();
  SetRange(QDate(2024, 5, 6), QDate(2024, 5, 7));
  struct Case {
    QString search;
    std::vector<std::string> rows;
  };
  // The first search has capital letters where the log has small ones and the reverse, also for
  // the Swedish letters. The empty search comes last and must bring back the full list after a
  // search without hits.
  const Case cases[] = {
      {QString::fromUtf8("K\u00c4LLAREN, D\u00d6RR \u00f6"),
       {"2024-05-06|07:00:01|Larm i k\u00e4llaren, d\u00f6rr \u00d6ppen"}},
      {"f1", {"2024-05-07|09:31:00|F1"}},
      {"DOOR",
       {"2024-05-07|09:30:00|AS2 alarm received: Inactive - Door, \"back\" (Hall/Fire/x/Smoke)"}},
      {"nothing like this", {}},
      {"", {}},  // every line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search.toStdString());
    window->SearchEdit()->setText(c.search);
    WaitForRead();
    // The empty search is checked by its count of rows, so the empty list in its case is not an
    // expectation, unlike the one for "nothing like this".
    if (c.search.isEmpty()) {
      EXPECT_EQ(Rows().size(), 9u);
    } else {
      EXPECT_EQ(Rows(), c.rows);
    }
  }
}

TEST_F(JournalWindowTest, ExportWritesTheRangeAndSearchAsCsvOldestFirst) {
  Open();
  SetRange(QDate(2024, 5, 6), QDate(2024, 5, 7));
  const std::string path = folder.File("export.csv");
  ASSERT_TRUE(window->ExportCsvTo(QString::fromStdString(path)));
  const std::string all = folder.Read("export.csv");
  // Compares the header and the lines of 6 May, up to the first date of 7 May. The file is UTF-8,
  // so the log's byte E4 becomes C3 A4, and a text with a comma is put in quotes. The order is
  // oldest first even though the window lists newest first.
  EXPECT_EQ(all.substr(0, all.find("2024-05-07")),
            "date,time,text\r\n"
            "2024-05-06,07:00:00,Started\r\n"
            "2024-05-06,07:00:01,\"Larm i k\xC3\xA4llaren, d\xC3\xB6rr \xC3\x96ppen\"\r\n"
            "2024-05-06,,damaged line without a time\r\n");
  // One header and nine lines, each with a line end, also F1, which has none in the log.
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 10);

  window->SearchEdit()->setText("door");
  WaitForRead();
  ASSERT_TRUE(window->ExportCsvTo(QString::fromStdString(path)));
  // Writing to the same path again must replace the longer first export completely. Quotes inside
  // a text are doubled.
  EXPECT_EQ(folder.Read("export.csv"),
            "date,time,text\r\n"
            "2024-05-07,09:30:00,\"AS2 alarm received: Inactive - Door, \"\"back\"\" "
            "(Hall/Fire/x/Smoke)\"\r\n");
  // A file that cannot be made is reported, not half written.
  EXPECT_FALSE(window->ExportCsvTo(QString::fromStdString(folder.File("no/such/folder/x.csv"))));
}

TEST_F(JournalWindowTest, FiguresOfTheRangeAndOfTheListNow) {
  // At noon on 7 May the freezer has been active for 54 hours and is not acknowledged; Pump 3 has
  // been active for 4 hours and is acknowledged.
  listed = {{"AS9", "Freezer", cListedAlarm::State::kActive, false, At(2024, 5, 5, 6, 0, 0)},
            {"AS1", "Pump 3", cListedAlarm::State::kActive, true, At(2024, 5, 7, 8, 0, 0)}};
  Open();
  EXPECT_EQ(window->Tabs()->tabText(1), "Figures");
  // The search narrows the list, never the figures.
  window->SearchEdit()->setText("F1");
  WaitForRead();
  // Three of Pump 3 and one of the door, whose status is Inactive; the acknowledgement line is not
  // a received alarm.
  EXPECT_EQ(Figure("Alarms received")->text(1), "4");
  EXPECT_EQ(Figure("Most alarms in 10 minutes")->text(1), "3 (2024-05-07 08:00)");
  EXPECT_EQ(Figure("Alarms in the latest 10 minutes")->text(1), "0 (2024-05-07 12:00)");
  // Noon comes 72 ten-minute periods after midnight, and the period that begins at noon makes 73.
  EXPECT_EQ(Figure("10-minute periods in flood (more than 10 alarms)")->text(1), "0 / 73 (0.0 %)");
  EXPECT_EQ(Children(Figure("Most frequent alarms")),
            (std::vector<std::string>{"AS1  Pump 3=3", "AS2  Door, \"back\"=1"}));
  QTreeWidgetItem* chattering = Figure("Chattering alarms (3 or more within 60 s)");
  EXPECT_EQ(chattering->text(1), "1");
  // The time shown is that of the third alarm, the one that reaches 3 within 60 seconds.
  EXPECT_EQ(Children(chattering),
            (std::vector<std::string>{"AS1  Pump 3=3 (2024-05-07 08:00:40)"}));
  // Measured from the first Pump 3 at 08:00:00 to 08:02:00; from the last repeat it would be
  // 00:01:20.
  EXPECT_EQ(Figure("Time to acknowledge, median")->text(1), "00:02:00");
  EXPECT_EQ(Figure("Acknowledged")->text(1), "1");
  // The chart starts at the hour of the first alarm, not at midnight: three alarms from 08:00 and
  // one from 09:00.
  EXPECT_EQ(window->Chart()->FirstHour(), At(2024, 5, 7, 8, 0, 0));
  EXPECT_EQ(window->Chart()->Hours(), (std::vector<int64_t>{3, 1}));

  // From the alarm list: the freezer active since the day before yesterday.
  QTreeWidgetItem* list = Figure("In the alarm list now");
  EXPECT_EQ(list->text(1), "2");
  EXPECT_EQ(Children(list),
            (std::vector<std::string>{"Not acknowledged=1", "Alarms active for more than 24 h=1"}));
  EXPECT_EQ(Children(list->child(1)),
            (std::vector<std::string>{"AS9  Freezer=2024-05-05 06:00:00, 54:00:00, still active"}));

  // Another range, other figures.
  SetRange(QDate(2024, 5, 6), QDate(2024, 5, 6));
  // 6 May has lines but no received alarm, so the count is 0, the median has no value to show and
  // the chart has no hours.
  EXPECT_EQ(Figure("Alarms received")->text(1), "0");
  EXPECT_EQ(Figure("Time to acknowledge, median")->text(1), "-");
  EXPECT_TRUE(window->Chart()->Hours().empty());
  window->Tabs()->setCurrentIndex(1);
  test::ProcessEvents();
  // The chart must also be able to draw itself with no hours to show.
  EXPECT_FALSE(window->Chart()->grab().isNull());
}

TEST_F(JournalWindowTest, ALongRangeKeepsTheNewestLinesUpToTheCap) {
  // With a cap of 4, the five oldest of the nine lines are left out. Two of the four received
  // alarms are among them, which is why the figures cannot be counted from the list.
  Open(4);
  SetRange(QDate(2024, 5, 6), QDate(2024, 5, 7));
  EXPECT_EQ(Rows(), (std::vector<std::string>{
                        "2024-05-07|09:31:00|F1",
                        "2024-05-07|09:30:00|AS2 alarm received: Inactive - Door, \"back\" "
                        "(Hall/Fire/x/Smoke)",
                        "2024-05-07|08:02:00|Acknowledged: Active - Pump 3 (Hall/Fire/x/Smoke)",
                        "2024-05-07|08:00:40|AS1 alarm received: Active - Pump 3 "
                        "(Hall/Fire/x/Smoke)"}));
  EXPECT_EQ(window->StatusLabel()->text(),
            "4 lines; only the newest 4 lines are listed: narrow the range or search");
  // The figures still count the whole range.
  EXPECT_EQ(Figure("Alarms received")->text(1), "4");
}

TEST(JournalModel, KeepsTheNewestLinesInEitherOrder) {
  struct Case {
    bool newestFirst;
    std::vector<std::vector<int>> batches;  // seconds of the lines appended, per batch
    std::vector<int> rows;                  // seconds shown, top to bottom
    int64_t dropped;
  };
  const Case cases[] = {
      {true, {{1, 2}, {3}}, {3, 2, 1}, 0},
      {false, {{1, 2}, {3}}, {1, 2, 3}, 0},
      {true, {{1, 2}, {3, 4}}, {4, 3, 2}, 1},
      {false, {{1, 2}, {3, 4}}, {2, 3, 4}, 1},
      {true, {{1, 2, 3, 4, 5}}, {5, 4, 3}, 2},
      {false, {{1}, {2, 3, 4, 5, 6}}, {4, 5, 6}, 3},
      {true, {{}, {1}}, {1}, 0},
  };
  for (const Case& c : cases) {
    cJournalModel model(3);
    model.SetNewestFirst(c.newestFirst);
    for (const auto& batch : c.batches) {
      std::vector<cJournalLine> lines;
      // The second is put after a fixed 0, so the numbers in the batches must stay below 10.
      for (int s : batch)
        lines.push_back(ParseJournalLine({2024, 5, 6}, "00:00:0" + std::to_string(s) + " x"));
      model.Append(std::move(lines));
    }
    std::vector<int> rows;
    // LineAt takes the row as shown, so the seconds come out in display order.
    for (int row = 0; row < model.rowCount(); ++row) rows.push_back(model.LineAt(row).m_Seconds);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(model.Dropped(), c.dropped);
    // Clearing also resets the count of dropped lines, so a new read starts from zero.
    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.Dropped(), 0);
  }
}

}  // namespace
}  // namespace orv
