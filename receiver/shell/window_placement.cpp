#include "shell/window_placement.h"

#include "foundation/inifile.h"
#include "foundation/numbers.h"

namespace orv {

namespace {
std::string Number(double value) {
  // Whole twips are written without a fraction, as the window reports them.
  const double rounded = RoundHalfEven(value);
  if (rounded == value) return std::to_string(static_cast<long long>(rounded));
  return std::to_string(value);
}
}  // namespace

void SaveWindowPlacement(cMainWindowPort& window, const std::string& name, const cIniFile& ini) {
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

void RestoreWindowPlacement(cMainWindowPort& window, const std::string& name, const cIniFile& ini) {
  window.SetPlacement(
      FitOnScreen(ReadWindowPlacement(name, ini), window.ScreenWidth(), window.ScreenHeight()));
}

}  // namespace orv
