#pragma once

class QWidget;

// Window sizes and positions of the receiver are kept in twips (1/1440
// inch). These convert at the screen's logical resolution (15 twips to a
// pixel at 96 dots per inch). Twips go to the nearest whole pixel, clamped
// into the range of int.
namespace orv {

int TwipsToPixelsX(double twips, const QWidget* widget = nullptr);
int TwipsToPixelsY(double twips, const QWidget* widget = nullptr);
double PixelsToTwipsX(int pixels, const QWidget* widget = nullptr);
double PixelsToTwipsY(int pixels, const QWidget* widget = nullptr);
// Twips to one pixel (15 at 96 dots per inch).
double TwipsPerPixelX(const QWidget* widget = nullptr);
double TwipsPerPixelY(const QWidget* widget = nullptr);

}  // namespace orv
