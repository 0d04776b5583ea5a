#pragma once

#include <string>

#include "shell/shell_ports.h"

namespace orv {

class cIniFile;
class MainWindowPort;

inline constexpr const char* kMainWindowName = "Orvane_Receiver_Main";

// Writes the window's left, top, height and width (twips) to name + ".Left",
// ".Top", ".Height" and ".Width" of [General], whatever its state.
void SaveWindowPlacement(MainWindowPort& window, const std::string& name, cIniFile& ini);

// The stored placement (defaults: 100, 100, height 5000, width 8000) pulled
// back onto a screen of the given size: a window larger than the screen
// keeps its size and goes to the top-left corner.
cWindowPlacement ReadWindowPlacement(const std::string& name, const cIniFile& ini);
cWindowPlacement FitOnScreen(cWindowPlacement placement, double screenWidth, double screenHeight);

// Applies the stored placement, pulled onto the screen. A stored value that
// no window could take (not a number, a negative size, beyond any screen)
// leaves the window's present value.
void RestoreWindowPlacement(MainWindowPort& window, const std::string& name, const cIniFile& ini);

}  // namespace orv
