#pragma once

// Fakes of the ports the receiver reaches beside the signalling and
// connection ones: the main window, the operator's message boxes, the
// shared-state registry and the single-instance check.

#include <cstdint>
#include <string>
#include <vector>

#include "shell/shell_ports.h"

namespace orv::test {

// A main window on a screen of 15,360 × 11,520 twips that records the
// calls the receiver makes, as short texts.
class FakeMainWindowPort final : public MainWindowPort {
 public:
  void SetCaption(const std::string& text) override { caption = text; }
  void SetMenuCaptions(const cMenuCaptions& captions) override { menu = captions; }
  void SetSimulateMenuVisible(bool visible) override { simulateMenu = visible; }
  void SetTopMost() override { calls.push_back("TopMost"); }
  WindowShowState WindowState() const override { return state; }
  void SetWindowState(WindowShowState s) override {
    state = s;
    calls.push_back(s == WindowShowState::kMinimized   ? "Minimize"
                    : s == WindowShowState::kMaximized ? "Maximize"
                                                       : "Normal");
  }
  void HideWindow() override { calls.push_back("Hide"); }
  cWindowPlacement Placement() const override { return placement; }
  void SetPlacement(const cWindowPlacement& p) override { placement = p; }
  double ScreenWidth() const override { return 15360; }
  double ScreenHeight() const override { return 11520; }
  void ShowDebugWindow() override { calls.push_back("DebugWindow"); }
  void ShowAboutSplash() override { calls.push_back("AboutSplash"); }
  void CloseAboutSplash() override { calls.push_back("CloseAboutSplash"); }

  WindowShowState state = WindowShowState::kNormal;
  cWindowPlacement placement;
  std::string caption;
  cMenuCaptions menu;
  bool simulateMenu = false;
  std::vector<std::string> calls;
};

// Message boxes answered by the test: every text shown or asked is kept.
class FakeMessagePort final : public MessagePort {
 public:
  void ShowMessage(MessageIcon icon, const std::string& text) override {
    shown.push_back({icon, text});
  }
  bool AskYesNo(const std::string& text) override {
    asked.push_back(text);
    return answer;
  }
  bool ShowLanguageDialog() override {
    ++languageDialogs;
    return false;
  }

  struct ShownMessage {
    MessageIcon icon;
    std::string text;
  };
  bool answer = true;
  std::vector<ShownMessage> shown;
  std::vector<std::string> asked;
  int languageDialogs = 0;
};

// The running-program registry: loaded unless a test says otherwise; every
// change is kept as "mask=on".
class FakeOrvane3Access final : public Orvane3Access {
 public:
  bool GetRunningApps(int32_t mask, int32_t& result) override {
    result = registry & mask;
    return loaded;
  }
  bool SetRunningApps(int32_t mask, int32_t on) override {
    if (!loaded) return false;
    registry = on != 0 ? (registry | mask) : (registry & ~mask);
    changes.push_back(std::to_string(mask) + "=" + std::to_string(on));
    return true;
  }
  bool loaded = true;
  int32_t registry = 0;
  std::vector<std::string> changes;
};

// Records how the receiver took the single-instance mark.
class FakeSingleInstance final : public SingleInstance {
 public:
  bool AnotherInstanceRunning() override {
    ++checks;
    return another;
  }
  void RunBesideOthers() override { ++besideOthers; }
  bool another = false;
  int checks = 0;
  int besideOthers = 0;
};

}  // namespace orv::test
