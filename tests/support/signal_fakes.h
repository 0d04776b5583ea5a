#pragma once

// Fakes of the signalling ports: each records what was asked of it, in
// order, as short texts that tests compare.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "alarm/received_alarm.h"
#include "foundation/datetime.h"
#include "signal/light_library.h"
#include "signal/main_window_port.h"
#include "signal/popup_window.h"
#include "signal/popups.h"
#include "signal/printing.h"
#include "signal/sound_player.h"
#include "signal/tray_icon.h"

namespace orv::test {

// A wave player whose plays end only when the test says so.
class FakeSoundPlayer final : public SoundPlayer {
 public:
  void SetDeviceType(const std::string& type) override { calls.push_back("DeviceType " + type); }
  void SetFileName(const std::string& path) override {
    fileName = path;
    calls.push_back("FileName " + path);
  }
  std::string FileName() const override { return fileName; }
  void SetNotify(bool on) override { notify = on; }
  void SetWait(bool on) override { wait = on; }
  void SetShareable(bool on) override { shareable = on; }
  int32_t Mode() const override { return playing ? kSoundModePlaying : 525; }
  bool Command(SoundCommand command) override {
    switch (command) {
      case SoundCommand::kOpen:
        calls.push_back("Open");
        break;
      case SoundCommand::kClose:
        calls.push_back("Close");
        playing = false;
        break;
      case SoundCommand::kPrev:
        calls.push_back("Prev");
        break;
      case SoundCommand::kPlay:
        calls.push_back("Play");
        ++plays;
        playing = playWorks;
        break;
      case SoundCommand::kStop:
        calls.push_back("Stop");
        playing = false;
        break;
    }
    return true;
  }
  void Beep() override {
    calls.push_back("Beep");
    ++beeps;
  }
  void SetListener(SoundPlayerListener* l) override { listener = l; }

  // The running play ends and its notification arrives.
  void FinishPlay() {
    playing = false;
    if (listener) listener->OnEndNotification();
  }
  // The play ends without a notification.
  void EndSilently() { playing = false; }
  void ClearCalls() { calls.clear(); }

  std::vector<std::string> calls;
  std::string fileName;
  bool notify = false, wait = false, shareable = true;
  bool playing = false;
  bool playWorks = true;  // false: "Play" starts nothing
  int plays = 0, beeps = 0;
  SoundPlayerListener* listener = nullptr;
};

class FakeMainWindowControl final : public MainWindowControl {
 public:
  bool IsIconified() const override { return iconified; }
  void SetNormalState() override {
    iconified = false;
    calls.push_back("Normal");
  }
  bool SetFocus() override {
    calls.push_back("Focus");
    return !hidden;
  }
  void Show() override {
    hidden = false;
    calls.push_back("Show");
  }
  bool iconified = false, hidden = false;
  std::vector<std::string> calls;
};

class FakeTrayIcon final : public TrayIcon {
 public:
  void SetShown(bool on) override { shown = on; }
  void SetPicture(TrayPicture p) override {
    picture = p;
    pictures.push_back(p);
  }
  void SetTipText(const std::string& tip) override {
    this->tip = tip;
    ++tipSets;
  }
  std::string TipText() const override { return tip; }
  void SetListener(TrayIconListener* l) override { listener = l; }

  bool shown = false;
  TrayPicture picture = TrayPicture::kWindowIcon;
  std::vector<TrayPicture> pictures;  // every change, in order
  std::string tip;
  int tipSets = 0;
  TrayIconListener* listener = nullptr;
};

// Popup windows on a pretend screen of 1280 × 800 pixels; the stacking order
// is one list shared by every window of a factory, top first.
class FakePopupWindowFactory;

class FakePopupWindow final : public PopupWindow {
 public:
  FakePopupWindow(FakePopupWindowFactory& factory, int32_t formId, PopupWindowListener& listener);
  ~FakePopupWindow() override;

  void SetCaption(const std::string& c) override { caption = c; }
  void SetText(const std::string& t) override { text = t; }
  void SetColours(int32_t fore, int32_t back) override {
    foreColour = fore;
    backColour = back;
  }
  void SetFont(const std::string& name, double size, bool bold, bool italic) override {
    fontName = name;
    fontSize = size;
    fontBold = bold;
    fontItalic = italic;
  }
  void ShowStatusPicture(int16_t status) override { picture = status; }
  int32_t Left() const override { return left; }
  int32_t Top() const override { return top; }
  void Move(int32_t l, int32_t t) override {
    left = l;
    top = t;
  }
  void Resize(int32_t w, int32_t h) override {
    width = w;
    height = h;
  }
  void MoveOutOfSight() override {
    left = 1280;
    top = 800;
  }
  void Show() override;
  void Hide() override { visible = false; }
  bool IsVisible() const override { return visible; }
  void SetTopMost(bool on) override { topMost = on; }
  void StackBeneath(PopupWindow& other) override;

  // What the user or the system does to the window.
  void RequestClose(int16_t mode) { listener.OnPopupCloseRequest(formId, mode); }

  FakePopupWindowFactory& factory;
  int32_t formId;
  PopupWindowListener& listener;
  std::string caption, text, fontName;
  int32_t foreColour = -1, backColour = -1;
  double fontSize = 0;
  bool fontBold = false, fontItalic = false;
  int16_t picture = -1;
  int32_t left = 20, top = 30;  // where the window system puts a new window
  int32_t width = 451, height = 84;
  bool visible = false, topMost = false;
  FakePopupWindow* stackedBeneath = nullptr;
};

class FakePopupWindowFactory final : public PopupWindowFactory {
 public:
  std::unique_ptr<PopupWindow> CreatePopup(int32_t formId, PopupWindowListener& listener) override {
    auto window = std::make_unique<FakePopupWindow>(*this, formId, listener);
    windows.push_back(window.get());
    stacking.insert(stacking.begin(), window.get());
    return window;
  }
  FakePopupWindow* ByForm(int32_t formId) const {
    for (FakePopupWindow* w : windows) {
      if (w->formId == formId) return w;
    }
    return nullptr;
  }
  std::vector<int32_t> VisibleForms() const {
    std::vector<int32_t> forms;
    for (FakePopupWindow* w : windows) {
      if (w->visible) forms.push_back(w->formId);
    }
    return forms;
  }
  // Form numbers from the top of the stacking order down.
  std::vector<int32_t> StackingOrder() const {
    std::vector<int32_t> forms;
    for (FakePopupWindow* w : stacking) forms.push_back(w->formId);
    return forms;
  }
  // With deferTurns the tasks wait for RunTurn, as they wait for the event
  // loop; otherwise they run at once.
  void RunLater(std::function<void()> task) override {
    if (deferTurns)
      turns.push_back(std::move(task));
    else
      task();
  }
  // One turn of the event loop: runs the tasks given before it; false when
  // there were none.
  bool RunTurn() {
    if (turns.empty()) return false;
    std::deque<std::function<void()>> due;
    due.swap(turns);
    for (auto& task : due) task();
    return true;
  }

  bool deferTurns = false;
  std::deque<std::function<void()>> turns;
  std::vector<FakePopupWindow*> windows;   // open windows, in creation order
  std::vector<FakePopupWindow*> stacking;  // top first
  std::vector<int32_t> closed;             // form numbers, in order of destruction
};

inline FakePopupWindow::FakePopupWindow(FakePopupWindowFactory& f, int32_t id,
                                        PopupWindowListener& l)
    : factory(f), formId(id), listener(l) {}

inline FakePopupWindow::~FakePopupWindow() {
  auto& ws = factory.windows;
  ws.erase(std::remove(ws.begin(), ws.end(), this), ws.end());
  auto& st = factory.stacking;
  st.erase(std::remove(st.begin(), st.end(), this), st.end());
  factory.closed.push_back(formId);
}

inline void FakePopupWindow::Show() {
  visible = true;
  // Showing brings a window to the top of its layer.
  auto& st = factory.stacking;
  st.erase(std::remove(st.begin(), st.end(), this), st.end());
  st.insert(st.begin(), this);
}

inline void FakePopupWindow::StackBeneath(PopupWindow& other) {
  auto* reference = static_cast<FakePopupWindow*>(&other);
  stackedBeneath = reference;
  auto& st = factory.stacking;
  st.erase(std::remove(st.begin(), st.end(), this), st.end());
  st.insert(std::find(st.begin(), st.end(), reference) + 1, this);
}

// A light library with devices devA (handle 1) and devB (handle 2) of type
// 1 that records every call.
class FakeLightLibrary final : public LightLibrary {
 public:
  bool IsLoaded() const override { return true; }
  bool DelcomGetDLLVersion(double& v) override {
    v = version;
    return true;
  }
  bool DelcomGetDeviceCount(int32_t type, int32_t& count) override {
    count = type == 1 ? 2 : 0;
    return true;
  }
  bool DelcomGetNthDevice(int32_t type, int32_t index, std::string& name) override {
    name = (type == 1 && index < 2) ? (index == 0 ? "devA" : "devB") : "";
    return true;
  }
  bool DelcomOpenDevice(const std::string& name, int32_t, int32_t& handle) override {
    calls.push_back("Open " + name);
    handle = name == "devA" ? 1 : name == "devB" ? 2 : 0;
    return true;
  }
  bool DelcomLoadPreScalar(int32_t, uint8_t) override { return true; }
  bool DelcomLoadLedFreqDuty(int32_t, uint8_t, uint8_t, uint8_t) override { return true; }
  bool DelcomLoadInitialPhaseDelay(int32_t, uint8_t, uint8_t) override { return true; }
  bool DelcomLEDPower(int32_t, int32_t, int32_t) override { return true; }
  bool DelcomLEDControl(int32_t h, int32_t led, int32_t mode) override {
    calls.push_back("Control " + std::to_string(h) + " " + std::to_string(led) + " " +
                    std::to_string(mode));
    return true;
  }
  bool DelcomSyncLeds(int32_t) override { return true; }
  bool DelcomCloseDevice(int32_t h) override {
    calls.push_back("Close " + std::to_string(h));
    return true;
  }
  double version = 1.5;
  std::vector<std::string> calls;
};

// Records every line handed to the printer and its port; answers from a
// script first, then with works.
class RecordingPrinter final : public PrinterPort {
 public:
  bool SendPRN(const std::string& text, int16_t portIndex) override {
    lines.push_back(text);
    ports.push_back(portIndex);
    if (answers.empty()) return works;
    const bool ok = answers.front();
    answers.erase(answers.begin());
    return ok;
  }
  std::vector<std::string> lines;
  std::vector<int16_t> ports;
  std::vector<bool> answers;
  bool works = true;
};

// What a popup asks of the rest of the receiver: its text is textPrefix and
// condition 0 and textSuffix, its colours fore and back (none for a status
// past the known ones); acknowledgements are recorded.
class FakePopupAlarmServices final : public PopupAlarmServices {
 public:
  std::string PopupText(const cOrvaneRecieverAlarm& alarm) override {
    if (!text.empty()) return text;
    return textPrefix + alarm.m_Alarm.GetCondition(0) + textSuffix;
  }
  bool PopupColours(const cOrvaneRecieverAlarm& alarm, int32_t& foreColour,
                    int32_t& backColour) override {
    if (alarm.m_Alarm.m_Status > kStatusMessage) return false;
    foreColour = fore;
    backColour = back;
    return true;
  }
  void AcknowledgeAlarm(const AlarmPtr& alarm) override {
    acknowledged.push_back(alarm);
    if (onAcknowledge) onAcknowledge();
  }
  // Condition 0 of each acknowledged alarm, in order.
  std::vector<std::string> AcknowledgedTexts() const {
    std::vector<std::string> texts;
    for (const AlarmPtr& a : acknowledged) texts.push_back(a->m_Alarm.GetCondition(0));
    return texts;
  }
  std::string text;  // when not empty, every popup's whole text
  std::string textPrefix = "text of ";
  std::string textSuffix;
  int32_t fore = 255;
  int32_t back = 65280;
  std::vector<AlarmPtr> acknowledged;
  std::function<void()> onAcknowledge;  // runs after each acknowledgement
};

}  // namespace orv::test
