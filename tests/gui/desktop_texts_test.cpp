// Texts as an operator's desktop shows them: Qt's own texts in the
// catalogue's language, cut cells and captions.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTranslator>
#include <string>

#include "foundation/inifile.h"
#include "qt_environment.h"
#include "shell/qt/cell_tooltip.h"
#include "shell/qt/language_dialog.h"
#include "shell/qt/qt_translations.h"

namespace orv {
namespace {

struct LanguageRow {
  const char* name;
  QLocale::Language language;
};

TEST(QtTranslations, TheCataloguesOwnNameGivesItsLanguage) {
  // The rows cover a language's own name and its English name, other letter case and surrounding
  // spaces. QLocale::C stands for no match, which is also the answer to an empty name.
  const LanguageRow rows[] = {
      {"Svenska", QLocale::Swedish},  {"SVENSKA", QLocale::Swedish},
      {"English", QLocale::English},  {" Deutsch ", QLocale::German},
      {"Swedish", QLocale::Swedish},  {"Norsk bokm\u00e5l", QLocale::NorwegianBokmal},
      {"No such tongue", QLocale::C}, {"", QLocale::C},
  };
  for (const LanguageRow& row : rows)
    EXPECT_EQ(LocaleOfLanguageName(QString::fromUtf8(row.name)).language(), row.language)
        << row.name;
}

TEST(QtTranslations, TheSwedishCatalogueMakesQtsOwnButtonsSwedish) {
  // Stops the test here on failure, since the button texts below depend on the installed
  // translations.
  ASSERT_TRUE(InstallQtTranslations(QStringLiteral("Svenska")))
      << "Qt's translations (qt6-translations-l10n) are missing";
  {
    // The inner scope destroys this box before the translator is deleted further down.
    QMessageBox box(QMessageBox::Question, "t", "q", QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Ja"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("&Nej"));
  }
  // Once per run: a second language does not replace the first.
  EXPECT_TRUE(InstallQtTranslations(QStringLiteral("English")));
  // Back to English for the tests that follow.
  delete qApp->findChild<QTranslator*>();
  // Deleting a QTranslator also removes it from the application, so a box built now gets Qt's
  // untranslated texts.
  QMessageBox box(QMessageBox::Question, "t", "q", QMessageBox::Yes);
  EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Yes"));
}

TEST(QtTranslations, AnUnknownLanguageLeavesQtEnglish) {
  EXPECT_FALSE(InstallQtTranslations(QStringLiteral("No such tongue")));
  // This holds only if earlier tests in the same process have removed their translator, as the
  // Swedish test does.
  EXPECT_EQ(qApp->findChild<QTranslator*>(), nullptr);
}

TEST(CutCellToolTip, ACutCellShowsItsWholeTextOthersNone) {
  QStandardItemModel model(1, 3);
  const QString whole = QStringLiteral("Smoke detector 12 in the kitchen on floor 2");
  model.setItem(0, 0, new QStandardItem(whole));
  model.setItem(0, 1, new QStandardItem(QStringLiteral("Fire")));
  // The same long text as in column 0, so the cell's own tooltip is the one thing that can make
  // the results differ.
  auto* own = new QStandardItem(whole);
  own->setToolTip(QStringLiteral("own tip"));
  model.setItem(0, 2, own);
  QTableView view;
  view.setModel(&model);
  // With wrapping off, a text that is too long is cut with an ellipsis instead of running on to a
  // second line.
  view.setWordWrap(false);
  auto* tip = new cCutCellToolTip(&view);
  for (int column = 0; column < 3; ++column) view.setColumnWidth(column, 80);
  view.resize(400, 200);
  view.show();
  // Lets the view finish its layout, so that visualRect gives the real cell positions.
  test::ProcessEvents();
  const auto at = [&](int column) { return view.visualRect(model.index(0, column)).center(); };
  EXPECT_EQ(tip->TipAt(at(0)), whole);
  EXPECT_EQ(tip->TipAt(at(1)), QString()) << "shows whole";
  EXPECT_EQ(tip->TipAt(at(2)), QString()) << "the cell's own tooltip wins";
  // Three columns of 80 pixels end at 240, so x 390 lies to the right of the last cell.
  EXPECT_EQ(tip->TipAt(QPoint(390, 190)), QString()) << "no cell";
  // The cell that was cut now has room, so its tip must go away: the answer follows the current
  // width.
  view.setColumnWidth(0, 600);
  EXPECT_EQ(tip->TipAt(at(0)), QString());
}

TEST(LanguageDialogCaption, TheWindowIsWideEnoughForItsCaption) {
  test::TempFolder folder;
  cLanguageDialog dialog(folder.Path(), folder.File("OrvReceiver.INI"), cLocaleNames{});
  EXPECT_GE(dialog.width(), TitleFitWidth(dialog.windowTitle()));
  // A longer title must ask for more width, which a fixed number would not do.
  EXPECT_GT(TitleFitWidth(QStringLiteral("A much longer caption than the dialog has")),
            TitleFitWidth(dialog.windowTitle()));
}

struct WidthRow {
  const char* column;
  const char* widest;  // the widest text the column shows in a day's work
};

// The delivered settings give the list's columns room for their texts in
// the delivered list font.
TEST(ShippedTemplate, ColumnWidthsFitTheirTextsInTheListFont) {
  cIniFile ini(std::string(ORV_GUI_DIST) + "/Templates/OrvReceiver.oni");
  QFont font(QString::fromStdString(ini.ReadIniString("General", "EventFontName", "")));
  // The size is stored as text and may have a fraction; 8 points apply when the key is absent.
  font.setPointSizeF(std::stod(ini.ReadIniString("General", "EventFontSize", "8")));
  const QFontMetrics metrics(font);
  // Never shown; it is here to give the style that the margins are taken from.
  QTableView view;
  // The item delegate's text margins on both sides, and the grid line.
  const int margins = 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 1;
  const WidthRow rows[] = {
      {"AlarmDateTime", "2026-12-28 23:58:58"},
      {"DateTime", "2026-12-28 23:58:58"},
      {"StateText", "Acknowledged"},
      {"StateText", "Kvitterad"},
  };
  for (const WidthRow& row : rows) {
    // A column without a setting counts as 0 wide and so fails the check below, instead of making
    // stoi throw on an empty text.
    const int width = std::stoi(ini.ReadIniString("ColumnWidth", row.column, "0"));
    // With a focus frame margin of 2, for example, the margins come to 2 * 3 + 1 = 7 pixels, so a
    // text 110 wide needs a column of at least 117.
    EXPECT_GE(width, metrics.horizontalAdvance(QString::fromUtf8(row.widest)) + margins)
        << row.column << " cuts \"" << row.widest << "\"";
  }
}

}  // namespace
}  // namespace orv
