/*
 * Opens three small windows and checks what they show and store: the debug window with its traced
 * rows, the about window and the language dialog. A row travels from AddDebugEntry on the trace to
 * the open window's list, and the save command writes the rows to a file in the log folder. The
 * debug and about windows delete themselves on closing, so the tests hold them in a QPointer and
 * run the event loop before they look whether it has turned null. The dialog takes its language
 * names from files and writes the choice to an ini file.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

#include "foundation/inifile.h"
#include "qt_environment.h"
#include "shell/qt/about_window.h"
#include "shell/qt/debug_window.h"
#include "shell/qt/language_dialog.h"
#include "shell/qt/twips.h"
#include "support/fake_clock.h"

namespace orv {
namespace {

// Members are initialised in the order of declaration, so the clock exists before the trace that
// uses it. The window is built last, in the constructor's body, and deleted in the destructor's,
// while the trace, the texts and the folder still exist.
class DebugWindowTest : public ::testing::Test {
 protected:
  DebugWindowTest() : clock(DateTimeFromCivil({2024, 5, 6, 14, 2, 11})), trace(clock) {
    test::LoadWindowTexts(folder, texts);
    // The save command writes LogFiles/Debug.txt under this folder.
    folder.MakeFolder("LogFiles");
    folder.Write("user.ini", "[Parameters]\r\n1DebugViewColWidth=50\r\n2DebugViewColWidth=900\r\n");
    window = new cDebugWindow(trace, texts, folder.Path(), folder.File("user.ini"));
  }
  ~DebugWindowTest() override {
    // After ClosingEndsTracingForTheRun the pointer is already null here, and deleting null does
    // nothing.
    delete window.data();
    test::ProcessEvents();
  }
  // The row must exist, since topLevelItem gives null beyond the last one. The tests therefore
  // assert the row count before they read cells.
  QString Cell(int row, int column) const {
    return window->List()->topLevelItem(row)->text(column);
  }

  test::TempFolder folder;
  cTextCatalogue texts;
  test::FakeClock clock;
  cDebugTrace trace;
  QPointer<cDebugWindow> window;
};

TEST_F(DebugWindowTest, ShowsTracedRowsWithCaptionsAndStoredWidths) {
  EXPECT_TRUE(trace.IsTracing());
  EXPECT_EQ(window->windowTitle(), "Debug");
  EXPECT_EQ(window->menuBar()->actions().value(0)->text(), "File");
  EXPECT_EQ(window->SaveAction()->text(), "&Save to DEBUG.TXT");
  QTreeWidgetItem* header = window->List()->headerItem();
  EXPECT_EQ(header->text(0), "Time");
  EXPECT_EQ(header->text(1), "Dir");
  EXPECT_EQ(header->text(2), "Text");
  // A stored width below 100 twips is raised to 100.
  EXPECT_EQ(window->List()->columnWidth(0), TwipsToPixelsX(100));
  EXPECT_EQ(window->List()->columnWidth(1), TwipsToPixelsX(900));

  // A long message is split into rows of 181 characters: 400 letters give 181 + 181 + 38, and with
  // the ACK that makes four rows.
  trace.AddDebugEntry(std::string(400, 'a') + "\r\n", kDebugFromSender);
  trace.AddDebugEntry("ACK", kDebugToSender);
  ASSERT_EQ(window->List()->topLevelItemCount(), 4);
  EXPECT_EQ(Cell(0, 0), "14:02:11");
  EXPECT_EQ(Cell(0, 1), "O<-S");
  EXPECT_EQ(Cell(0, 2).size(), 181);
  // The line end is shown as character codes, so the last piece holds its 38 letters and eight
  // more characters.
  EXPECT_EQ(Cell(2, 2), QString(38, 'a') + "<13><10>");
  EXPECT_EQ(Cell(3, 1), "O->S");
  EXPECT_FALSE(window->List()->topLevelItem(3)->icon(0).isNull());
}

TEST_F(DebugWindowTest, TheTrafficColumnTakesTheRestOfTheWidth) {
  window->show();
  window->resize(700, 300);
  test::ProcessEvents();
  QTreeWidget* list = window->List();
  // Besides the two fixed columns, 300 twips are kept free. At 96 dots per inch 15 twips make a
  // pixel, so that is 20 pixels.
  EXPECT_EQ(list->columnWidth(2), list->viewport()->width() - list->columnWidth(0) -
                                      list->columnWidth(1) - TwipsToPixelsX(300));
}

TEST_F(DebugWindowTest, KeepsTheNewest400Rows) {
  for (int i = 0; i < 410; ++i) trace.AddDebugEntry("row " + std::to_string(i), kDebugFromSender);
  ASSERT_EQ(window->List()->topLevelItemCount(), 400);
  // Ten rows more than the limit came in, so rows 0 to 9 are gone and the oldest one kept is row
  // 10.
  EXPECT_EQ(Cell(0, 2), "row 10");
  EXPECT_EQ(Cell(399, 2), "row 409");
}

TEST_F(DebugWindowTest, FollowsNewRowsOnlyWhileTheLastRowIsInView) {
  window->resize(600, 250);
  window->show();
  QTreeWidget* list = window->List();
  QScrollBar* bar = list->verticalScrollBar();
  // Runs the events after each row, as with live traffic, so the window can react row by row. The
  // text is numbered by the trace's row count at that moment.
  const auto add = [&](int count) {
    for (int i = 0; i < count; ++i) {
      trace.AddDebugEntry("row " + std::to_string(trace.Rows().size()), kDebugFromSender);
      test::ProcessEvents();
    }
  };
  // Gives the traffic text of the item in the top left corner of the view, or an empty string when
  // no item is there.
  const auto topRow = [&] { return list->itemAt(0, 0) ? list->itemAt(0, 0)->text(2) : QString(); };
  add(60);
  // Without a scroll range the middle and the end would be the same place, and the checks below
  // would tell nothing.
  ASSERT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum()) << "follows while at the end";

  bar->setValue(bar->maximum() / 2);
  const QString looked = topRow();
  add(5);
  EXPECT_EQ(topRow(), looked) << "stays where the operator scrolled";

  bar->setValue(bar->maximum());
  add(5);
  EXPECT_EQ(bar->value(), bar->maximum()) << "follows again from the end";

  // While the oldest rows go, the rows in view stay in view.
  add(400 - static_cast<int>(list->topLevelItemCount()));
  bar->setValue(bar->maximum() / 2);
  const QString kept = topRow();
  // Ten rows leave at the top and ten arrive at the end. For the same row to stay uppermost, the
  // scroll position has to follow the rows as they move up.
  add(10);
  EXPECT_EQ(list->topLevelItemCount(), 400);
  EXPECT_EQ(topRow(), kept);
}

TEST_F(DebugWindowTest, SaveCommandAppendsTheRows) {
  trace.AddDebugEntry("first", kDebugFromSender);
  trace.AddDebugEntry("second", kDebugToSender);
  window->SaveAction()->trigger();
  window->SaveAction()->trigger();
  const std::string saved = folder.Read("LogFiles/Debug.txt");
  // Rows are numbered from 000 in each saved block, so the second save writes exactly the same two
  // lines again.
  const std::string rows = "000 14:02:11 O<-S first\r\n001 14:02:11 O->S second\r\n";
  ASSERT_NE(saved.find(rows), std::string::npos);
  // Searching from one past the first hit finds the second copy, which shows that saving again
  // appends instead of overwriting.
  EXPECT_NE(saved.find(rows, saved.find(rows) + 1), std::string::npos);
  int blocks = 0;
  for (size_t at = saved.find("DEBUG INFO\r\n"); at != std::string::npos;
       at = saved.find("DEBUG INFO\r\n", at + 1))
    ++blocks;
  EXPECT_EQ(blocks, 2);
}

TEST_F(DebugWindowTest, ClosingEndsTracingForTheRun) {
  trace.AddDebugEntry("seen", kDebugFromSender);
  window->close();
  test::ProcessEvents();
  EXPECT_TRUE(window.isNull());  // deleted on close
  EXPECT_FALSE(trace.IsTracing());
  trace.AddDebugEntry("after", kDebugFromSender);
  // Empty, and not just without the new row: closing has also dropped "seen".
  EXPECT_TRUE(trace.Rows().empty());
  // A trace that has been ended refuses to start again.
  EXPECT_FALSE(trace.StartTracing(nullptr));
}

TEST(AboutWindow, ShowsNameVersionAndClosesItselfOnThe21stTick) {
  test::TempFolder folder;
  cTextCatalogue texts;
  test::LoadWindowTexts(folder, texts);
  QPointer<cAboutWindow> about = new cAboutWindow(texts);
  about->show();
  EXPECT_EQ(about->windowTitle(), "Orvane - Larmmottagare");
  EXPECT_EQ(about->objectName(), "Orvane_Receiver_About");
  const QStringList lines = about->Label()->text().split('\n');
  ASSERT_EQ(lines.size(), 6);
  EXPECT_EQ(lines[0], "Orvane Receiver");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "Version 3.00.05");
  EXPECT_TRUE(lines[4].startsWith("Copyright (c) 2026"));
  // At 500 ms a tick the 21st comes after 10.5 seconds. The loop below calls the slot itself
  // instead of waiting for them.
  EXPECT_EQ(about->UnloadTimer()->interval(), 500);
  EXPECT_TRUE(about->UnloadTimer()->isActive());

  for (int tick = 1; tick <= 20; ++tick) about->OnUnloadTimer();
  // Gives a deletion that came too early the chance to take effect before the window is checked.
  test::ProcessEvents();
  ASSERT_FALSE(about.isNull());
  EXPECT_TRUE(about->isVisible());
  about->OnUnloadTimer();
  test::ProcessEvents();
  EXPECT_TRUE(about.isNull());
}

TEST(AboutWindow, ClosesAtOnceWhenItsOwnerClosesIt) {
  test::TempFolder folder;
  cTextCatalogue texts;
  test::LoadWindowTexts(folder, texts);
  QPointer<cAboutWindow> about = new cAboutWindow(texts);
  about->show();
  about->close();
  test::ProcessEvents();
  EXPECT_TRUE(about.isNull());
}

class LanguageDialogTest : public ::testing::Test {
 protected:
  LanguageDialogTest() {
    // Three of these five count as languages. The extension must be a number, which rules out
    // .abc, and key 0 must give a name, which rules out .012. In .007 the empty first value is
    // passed over for the next one.
    folder.Write("Orvane_Texts.046", "0=Svenska\r\n1=x\r\n");
    folder.Write("Orvane_Texts.044", "0=English\r\n");
    folder.Write("Orvane_Texts.007", "0=\r\n0=Deutsch\r\n");
    folder.Write("Orvane_Texts.abc", "0=Not a language\r\n");
    folder.Write("Orvane_Texts.012", "no name here\r\n");
    folder.Write("OrvReceiver.INI", "[General]\r\nObject=Plant\r\n");
    // In capitals, while the file says Svenska: the preselection ignores case.
    locale.englishLanguage = "SWEDISH";
    locale.nativeLanguage = "SVENSKA";
    locale.englishCountry = "Sweden";
  }
  std::string Ini(const std::string& key) const {
    return ReadIniString("General", key, "<none>", folder.File("OrvReceiver.INI"));
  }
  test::TempFolder folder;
  cLocaleNames locale;
};

TEST_F(LanguageDialogTest, ListsSortedNamesWithTheLocaleSelectedAndWritesTheChoice) {
  cLanguageDialog dialog(folder.Path(), folder.File("OrvReceiver.INI"), locale);
  EXPECT_EQ(dialog.windowTitle(), "Orvane - Select Language");
  QComboBox* combo = dialog.Combo();
  ASSERT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->itemText(0), "Deutsch");
  EXPECT_EQ(combo->itemText(1), "English");
  EXPECT_EQ(combo->itemText(2), "Svenska");
  EXPECT_EQ(combo->currentText(), "Svenska");
  EXPECT_FALSE(combo->isEditable());

  combo->setCurrentIndex(0);
  dialog.OkButton()->click();
  // The stored value is the file's extension with its leading zeros. The country filter comes from
  // the locale, not from the chosen language, and the unrelated Object key has to survive the
  // write.
  EXPECT_EQ(Ini("Language"), "007");
  EXPECT_EQ(Ini("CountryFilter"), "Sweden");
  EXPECT_EQ(Ini("Object"), "Plant");
}

TEST_F(LanguageDialogTest, ClosingWithoutAChoiceWritesNothing) {
  locale.englishLanguage = "FINNISH";
  locale.nativeLanguage = "SUOMI";
  {
    cLanguageDialog dialog(folder.Path(), folder.File("OrvReceiver.INI"), locale);
    // No file is named for Finnish, so nothing is selected. Falling back to the first entry would
    // make a plain Ok store Deutsch.
    EXPECT_EQ(dialog.Combo()->currentIndex(), -1);
    dialog.OkButton()->click();  // Ok without a selection
  }
  {
    cLanguageDialog dialog(folder.Path(), folder.File("OrvReceiver.INI"), locale);
    dialog.show();
    dialog.close();  // the close box
  }
  EXPECT_EQ(Ini("Language"), "<none>");
  EXPECT_EQ(Ini("CountryFilter"), "<none>");
}

}  // namespace
}  // namespace orv
