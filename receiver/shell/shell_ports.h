#pragma once

#include <cstdint>
#include <string>

namespace orv {

enum class MessageIcon { kWarning, kError, kQuestion, kInformation };
enum class WindowShowState { kNormal, kMinimized, kMaximized };

// A window's place on the screen in twips (1/1440 inch), as the settings
// file keeps it.
struct cWindowPlacement {
  double Left = 0;
  double Top = 0;
  double Height = 0;
  double Width = 0;
};

// Captions of the main window's menu entries.
struct cMenuCaptions {
  std::string File;
  std::string StopSound;
  std::string StopLight;
  std::string AckAll;
  std::string AckAllAndClosePopups;
  std::string Exit;
  std::string Simulate;
  std::string SimAlarm;
};

// The program's title, the caption of its main window and message boxes.
inline constexpr const char* kProgramTitle = "Orvane - Larmmottagare";

// The operator's answers at start-up and close. Every call returns once the
// operator has answered; the message boxes are modal and carry the
// program's title as their caption.
class MessagePort {
 public:
  virtual ~MessagePort() = default;
  virtual void ShowMessage(MessageIcon icon, const std::string& text) = 0;
  // A question with Yes and No; true for Yes.
  virtual bool AskYesNo(const std::string& text) = 0;
  // The modal language dialog; true when a choice was written.
  virtual bool ShowLanguageDialog() = 0;
};

// The main window as the start-up and closing steps use it. Every call
// returns once the window has done it.
class MainWindowPort {
 public:
  virtual ~MainWindowPort() = default;

  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetMenuCaptions(const cMenuCaptions& captions) = 0;
  virtual void SetSimulateMenuVisible(bool visible) = 0;
  virtual void SetTopMost() = 0;

  virtual WindowShowState WindowState() const = 0;
  virtual void SetWindowState(WindowShowState state) = 0;
  // Takes the window off the screen and the task bar (it lives on in the
  // notification area).
  virtual void HideWindow() = 0;
  virtual cWindowPlacement Placement() const = 0;
  virtual void SetPlacement(const cWindowPlacement& placement) = 0;
  // The screen's width and height in twips.
  virtual double ScreenWidth() const = 0;
  virtual double ScreenHeight() const = 0;

  // The debug window, opened once at start-up with the debug switch.
  virtual void ShowDebugWindow() = 0;
  // The about window as a splash, shown and painted at once.
  virtual void ShowAboutSplash() = 0;
  virtual void CloseAboutSplash() = 0;
};

// The running-program registry of the shared-state library, loaded by name
// at the first call. A false result means the library or its export could
// not be loaded; the registry is then untouched.
class Orvane3Access {
 public:
  virtual ~Orvane3Access() = default;
  virtual bool GetRunningApps(int32_t mask, int32_t& result) = 0;
  virtual bool SetRunningApps(int32_t mask, int32_t on) = 0;
};

// Whether the same program already runs for this user. Each running copy
// holds a mark until it ends, so that a later copy that must run alone sees
// it. Neither call blocks for longer than another copy's own check.
class SingleInstance {
 public:
  virtual ~SingleInstance() = default;
  // True when another copy holds the mark. Otherwise this copy takes it.
  virtual bool AnotherInstanceRunning() = 0;
  // Takes the mark without looking for other copies: a copy allowed to run
  // beside others still counts as running for a copy that is not.
  virtual void RunBesideOthers() = 0;
};

}  // namespace orv
