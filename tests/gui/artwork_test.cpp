/*
 * Checks the receiver's drawn pictures by their pixels and paints them into files for the eye. The
 * first test compares rendered images with each other, so it pins which pictures must differ and
 * which must be equal without a stored reference. The second is skipped unless ORV_TEST_BUILD_DIR
 * is set; it collects the pictures on one sheet, then grabs two windows into the same folder,
 * which must exist before the first save.
 */
#include "shell/qt/artwork.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <cstdlib>

#include "qt_environment.h"
#include "shell/qt/about_window.h"
#include "shell/qt/language_dialog.h"

namespace orv {
namespace {

// Counts pixels with any opacity at all, so faint edges count too. A null pixmap becomes an image
// of height 0 and gives 0, the same as a fully transparent one.
int OpaquePixels(const QPixmap& pixmap) {
  const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
  return count;
}

TEST(Artwork, EveryNumberedPictureIsDrawnAndDistinct) {
  EXPECT_EQ(OpaquePixels(art::ListPicture(0)), 0);  // empty
  for (int number = 1; number < art::kListPictureCount; ++number) {
    const QPixmap picture = art::ListPicture(number);
    EXPECT_EQ(picture.size(), QSize(16, 16)) << number;
    EXPECT_GT(OpaquePixels(picture), 30) << number;
    // The observed variant differs from its symbol.
    if (number % 2 == 0 && number <= 25) {
      // Reached for even numbers up to 24, each compared with the odd number before it, such as 2
      // with 1.
      EXPECT_NE(picture.toImage(), art::ListPicture(number - 1).toImage()) << number;
    }
  }
  EXPECT_EQ(OpaquePixels(art::ListPicture(99)), 0);  // unknown numbers draw nothing
  EXPECT_NE(art::PopupStatusPicture(0).toImage(), art::PopupStatusPicture(1).toImage());
  // Among 0 to 3 the even numbers share one picture and the odd numbers another.
  EXPECT_EQ(art::PopupStatusPicture(0).toImage(), art::PopupStatusPicture(2).toImage());
  EXPECT_EQ(art::PopupStatusPicture(1).toImage(), art::PopupStatusPicture(3).toImage());
  EXPECT_NE(art::TrayPicture(1).pixmap(22).toImage(), art::TrayPicture(2).pixmap(22).toImage());
  EXPECT_FALSE(art::ProgramIcon().isNull());
  EXPECT_NE(art::DirectionPicture(1).toImage(), art::DirectionPicture(2).toImage());
}

// Not a check: a sheet of every picture for people to look at, written to
// the build folder next to the screenshots.
TEST(Artwork, WritesAPictureSheet) {
  const char* build = std::getenv("ORV_TEST_BUILD_DIR");
  if (!build) GTEST_SKIP() << "ORV_TEST_BUILD_DIR is not set";
  const int cell = 40;
  QImage sheet(cell * 14, cell * 4, QImage::Format_ARGB32);
  sheet.fill(Qt::white);
  QPainter p(&sheet);
  // Pictures of 32 pixels sit in cells of 40, 14 to a row: number 15 goes to column 1 of row 1, at
  // x 44 and y 44. Row 2 starts with the status pictures, so the list pictures have room up to
  // number 27.
  for (int n = 0; n < art::kListPictureCount; ++n)
    p.drawPixmap((n % 14) * cell + 4, (n / 14) * cell + 4, art::ListPicture(n, 32));
  for (int s = 0; s < 4; ++s)
    p.drawPixmap(s * cell + 4, 2 * cell + 4, art::PopupStatusPicture(s, 32));
  p.drawPixmap(5 * cell + 4, 2 * cell + 4, art::TrayPicture(1).pixmap(32));
  p.drawPixmap(6 * cell + 4, 2 * cell + 4, art::TrayPicture(2).pixmap(32));
  p.drawPixmap(7 * cell + 4, 2 * cell + 4, art::ProgramIcon().pixmap(32));
  p.drawPixmap(9 * cell + 4, 2 * cell + 4, art::DirectionPicture(1, 32));
  p.drawPixmap(10 * cell + 4, 2 * cell + 4, art::DirectionPicture(2, 32));
  for (int n = 1; n <= 8; ++n)
    p.drawPixmap((n - 1) * 20 + 4, 3 * cell + 4, art::ListPicture(n, 16));
  // Painting must end before the image is saved.
  p.end();
  const QString folder = QString::fromLocal8Bit(build) + "/screenshots";
  QDir().mkpath(folder);
  EXPECT_TRUE(sheet.save(folder + "/pictures.png"));

  // The windows that the running receiver shows only briefly.
  test::TempFolder program;
  cTextCatalogue texts;
  test::LoadWindowTexts(program, texts);
  program.Write("Orvane_Texts.046", "0=Svenska\r\n");
  cAboutWindow about(texts);
  about.show();
  EXPECT_TRUE(about.grab().save(folder + "/about-window.png"));
  cLocaleNames locale;
  locale.englishLanguage = "SWEDISH";
  locale.nativeLanguage = "SVENSKA";
  cLanguageDialog dialog(program.Path(), program.File("OrvReceiver.INI"), locale);
  dialog.show();
  EXPECT_TRUE(dialog.grab().save(folder + "/language-dialog.png"));
}

}  // namespace
}  // namespace orv
