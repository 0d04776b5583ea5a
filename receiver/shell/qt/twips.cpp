/*
 * Converts between twips and pixels separately for each axis, as a screen's horizontal and
 * vertical resolution may differ. Dpi picks the resolution, and every conversion goes through it.
 */
#include "shell/qt/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <cmath>

namespace orv {
namespace {

constexpr double kTwipsPerInch = 1440.0;

// Without a widget the primary screen counts; with no screen, or a resolution of zero or less, 96
// is used, so callers can divide by the result.
double Dpi(const QWidget* widget, bool horizontal) {
  const QScreen* screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
  if (!screen) return 96.0;
  const double dpi = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
  return dpi > 0 ? dpi : 96.0;
}

// The nearest whole pixel; a value no int holds gives the nearest int.
int ToPixels(double twips, double dpi) {
  // 100 twips at 96 dots per inch are 6.67 pixels, so 7.
  const double pixels = std::round(twips * dpi / kTwipsPerInch);
  // The clamp would let NaN through, and converting that to int is undefined.
  if (std::isnan(pixels)) return 0;
  return static_cast<int>(
      std::clamp(pixels, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

}  // namespace

int TwipsToPixelsX(double twips, const QWidget* widget) {
  return ToPixels(twips, Dpi(widget, true));
}

int TwipsToPixelsY(double twips, const QWidget* widget) {
  return ToPixels(twips, Dpi(widget, false));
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
