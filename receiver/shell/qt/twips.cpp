#include "shell/qt/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace orv {
namespace {

constexpr double kTwipsPerInch = 1440.0;

double Dpi(const QWidget* widget, bool horizontal) {
  const QScreen* screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
  if (!screen) return 96.0;
  const double dpi = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
  return dpi > 0 ? dpi : 96.0;
}

}  // namespace

int TwipsToPixelsX(double twips, const QWidget* widget) {
  return static_cast<int>(std::lround(twips * Dpi(widget, true) / kTwipsPerInch));
}

int TwipsToPixelsY(double twips, const QWidget* widget) {
  return static_cast<int>(std::lround(twips * Dpi(widget, false) / kTwipsPerInch));
}

double PixelsToTwipsX(int pixels, const QWidget* widget) {
  return pixels * kTwipsPerInch / Dpi(widget, true);
}

double PixelsToTwipsY(int pixels, const QWidget* widget) {
  return pixels * kTwipsPerInch / Dpi(widget, false);
}

double TwipsPerPixelX(const QWidget* widget) { return kTwipsPerInch / Dpi(widget, true); }

double TwipsPerPixelY(const QWidget* widget) { return kTwipsPerInch / Dpi(widget, false); }

}  // namespace orv
