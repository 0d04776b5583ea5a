/*
 * Implements the sound, popup and tray interfaces without reaching a device. What the interfaces
 * let a caller read back (file name, tip text, popup position and visibility) is kept in plain
 * members, so a read agrees with the write before it; other settings are dropped. Listeners are
 * not stored, so these objects never call back.
 */
#pragma once

#include <memory>
#include <string>

#include "signal/popup_window.h"
#include "signal/sound_player.h"
#include "signal/tray_icon.h"

// Stand-ins for signalling devices a set-up does not have (no sound card,
// no notification area, no screen for popups): they accept every call and
// show or play nothing.
namespace orv {

class cNullSoundPlayer final : public SoundPlayer {
 public:
  void SetDeviceType(const std::string&) override {}
  void SetFileName(const std::string& path) override { m_FileName = path; }
  std::string FileName() const override { return m_FileName; }
  void SetNotify(bool) override {}
  void SetWait(bool) override {}
  void SetShareable(bool) override {}
  // The mode stays the same whatever commands went before, so playback cannot be followed through
  // it.
  int32_t Mode() const override { return 0; }
  // True for any command, even when no file name has been set.
  bool Command(SoundCommand) override { return true; }
  void Beep() override {}
  void SetListener(SoundPlayerListener*) override {}

 private:
  std::string m_FileName;
};

class cNullPopupWindow final : public PopupWindow {
 public:
  void SetCaption(const std::string&) override {}
  void SetText(const std::string&) override {}
  void SetColours(int32_t, int32_t) override {}
  void SetFont(const std::string&, double, bool, bool) override {}
  void ShowStatusPicture(int16_t) override {}
  int32_t Left() const override { return m_Left; }
  int32_t Top() const override { return m_Top; }
  void Move(int32_t left, int32_t top) override {
    m_Left = left;
    m_Top = top;
  }
  void Resize(int32_t, int32_t) override {}
  // Leaves m_Left and m_Top alone: Left() and Top() still give the last Move().
  void MoveOutOfSight() override {}
  void Show() override { m_Visible = true; }
  void Hide() override { m_Visible = false; }
  bool IsVisible() const override { return m_Visible; }
  void SetTopMost(bool) override {}
  void StackBeneath(PopupWindow&) override {}

 private:
  int32_t m_Left = 0;
  int32_t m_Top = 0;
  bool m_Visible = false;
};

class cNullPopupWindowFactory final : public PopupWindowFactory {
 public:
  // The caller owns the new popup. The listener is not passed on, so the popup holds no reference
  // to it.
  std::unique_ptr<PopupWindow> CreatePopup(int32_t, PopupWindowListener&) override {
    return std::make_unique<cNullPopupWindow>();
  }
};

class cNullTrayIcon final : public TrayIcon {
 public:
  void SetShown(bool) override {}
  void SetPicture(TrayPicture) override {}
  void SetTipText(const std::string& tip) override { m_Tip = tip; }
  std::string TipText() const override { return m_Tip; }
  void SetListener(TrayIconListener*) override {}

 private:
  std::string m_Tip;
};

}  // namespace orv
