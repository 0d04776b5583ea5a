#include "shell/window_placement.h"

#include <cmath>

#include "foundation/inifile.h"
#include "foundation/numbers.h"

namespace orv {

namespace {

// Beyond this many twips (about 1.7 km) a value cannot be a place on any
// screen; such a value is not applied, as a window refuses it.
constexpr double kLargestTwips = 1e8;

bool UsablePosition(double twips) {
  return std::isfinite(twips) && std::fabs(twips) <= kLargestTwips;
}
bool UsableSize(double twips) {
  return std::isfinite(twips) && twips >= 0 && twips <= kLargestTwips;
}

std::string Number(double value) {
  // Whole twips are written without a fraction, as the window reports them.
  const double rounded = RoundHalfEven(value);
  if (rounded == value) return std::to_string(static_cast<long long>(rounded));
  return std::to_string(value);
}
}  // namespace

void SaveWindowPlacement(MainWindowPort& window, const std::string& name, cIniFile& ini) {
  const cWindowPlacement p = window.Placement();
  ini.WriteIniString("General", name + ".Left", Number(p.Left));
  ini.WriteIniString("General", name + ".Top", Number(p.Top));
  ini.WriteIniString("General", name + ".Height", Number(p.Height));
  ini.WriteIniString("General", name + ".Width", Number(p.Width));
}

cWindowPlacement ReadWindowPlacement(const std::string& name, const cIniFile& ini) {
  cWindowPlacement p;
  p.Top = LeadingNumber(ini.ReadIniString("General", name + ".Top", "100"));
  p.Left = LeadingNumber(ini.ReadIniString("General", name + ".Left", "100"));
  p.Height = LeadingNumber(ini.ReadIniString("General", name + ".Height", "5000"));
  p.Width = LeadingNumber(ini.ReadIniString("General", name + ".Width", "8000"));
  return p;
}

cWindowPlacement FitOnScreen(cWindowPlacement p, double screenWidth, double screenHeight) {
  if (p.Top + p.Height > screenHeight) p.Top = screenHeight - p.Height;
  if (p.Left + p.Width > screenWidth) p.Left = screenWidth - p.Width;
  if (p.Top < 0) p.Top = 0;
  if (p.Left < 0) p.Left = 0;
  return p;
}

void RestoreWindowPlacement(MainWindowPort& window, const std::string& name, const cIniFile& ini) {
  // Each value is applied on its own; one the window cannot take leaves the
  // window's own, and the pull onto the screen sees what was applied.
  const cWindowPlacement stored = ReadWindowPlacement(name, ini);
  cWindowPlacement p = window.Placement();
  if (UsablePosition(stored.Top)) p.Top = stored.Top;
  if (UsablePosition(stored.Left)) p.Left = stored.Left;
  if (UsableSize(stored.Height)) p.Height = stored.Height;
  if (UsableSize(stored.Width)) p.Width = stored.Width;
  window.SetPlacement(FitOnScreen(p, window.ScreenWidth(), window.ScreenHeight()));
}

}  // namespace orv
