#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "alarm/alarm.h"
#include "foundation/inifile.h"

namespace orv {

// Colours are red + 256 * green + 65536 * blue, each component 0..255.
using Colour = int32_t;
inline constexpr Colour kWhite = 16777215;

// The colour of a text of three numbers separated by ","; a missing field
// counts as 0 and a component above 255 as 255. A negative component or one
// beyond the 16-bit range gives white.
Colour ColorFromText(const std::string& text);

// Presentation and signalling of the alarms of one category, per status
// (0 Inactive, 1 Active, 2 Acked, 3 Message). A new object holds zeros,
// false and empty texts.
//
// The per-status getters answer nothing (std::nullopt) for a status outside
// 0..3; callers then skip the step that needed the value.
class cCategorySpecificSetting {
 public:
  static constexpr int kStatusCount = kAlarmStatusCount;

  std::string m_Category;  // empty in the default category setting
  int16_t m_EventSignal = 0;
  std::string m_EventSoundFile;  // absolute once read
  std::string m_ExtraText;
  std::string m_EventPopupFormat;
  bool USBLED_Enabled = false;  // some status names a light device

  // Fills the object from section sectionName of the settings file. The
  // defaults come from defaultSetting, or from a new object when it is null.
  // A relative sound file is taken relative to programFolder (which ends in
  // "/"). Every value is read on its own: one that cannot be read keeps its
  // default and the others are still read.
  void GetSettings(std::string_view sectionName, const cCategorySpecificSetting* defaultSetting,
                   const cIniFile& ini, const std::string& programFolder);

  std::optional<int16_t> GetIcon(int16_t status, bool isObserved) const;
  std::optional<Colour> GetBackColor(int16_t status) const;
  std::optional<Colour> GetForeColor(int16_t status) const;
  std::optional<int16_t> GetFontBold(int16_t status) const;
  std::optional<int16_t> GetFontItalic(int16_t status) const;

  std::optional<std::string> Get_USBLED_DeviceName(int16_t status) const;
  std::optional<std::string> Get_USBLED_Control(int16_t status) const;
  std::optional<std::string> Get_USBLED_FreqDuty(int16_t status) const;
  std::optional<std::string> Get_USBLED_InitialPhaseDelay(int16_t status) const;
  std::optional<std::string> Get_USBLED_Power(int16_t status) const;
  std::optional<int16_t> Get_USBLED_PreScalar(int16_t status) const;
  std::optional<bool> Get_USBLED_SyncLeds(int16_t status) const;

  static bool IsStatus(int16_t status) { return status >= 0 && status < kStatusCount; }

 private:
  // The texts of the light keys of one status.
  enum LedText { kDeviceNameText, kControlText, kFreqDutyText, kInitialPhaseDelayText, kPowerText };
  static constexpr int kLedTextCount = 5;
  // A text: a part of m_LedTexts, or (at kFixedDefault) the key's fixed
  // default. Most sections set few of the 20 texts and keep the defaults,
  // which then take no copy each.
  struct TextPart {
    static constexpr uint32_t kFixedDefault = 0xFFFFFFFF;
    uint32_t offset = 0;
    uint32_t size = 0;
  };
  struct PerStatus {
    int16_t iconNotObserved = 0;
    int16_t iconObserved = 0;
    Colour backColor = 0;
    Colour foreColor = 0;
    int16_t fontBold = 0;
    int16_t fontItalic = 0;
    std::array<TextPart, kLedTextCount> ledTexts{};
    int16_t ledPreScalar = 0;
    bool ledSyncLeds = false;
  };
  std::optional<std::string> GetLedText(int16_t status, LedText which) const;
  std::array<PerStatus, kStatusCount> m_PerStatus;
  std::string m_LedTexts;  // the light texts that differ from their defaults
};

// The default category setting (from [General]) and the category setting
// list (one per "CategorySpecificSetting_" section, in file order). Both live
// for the whole run; alarms refer to their setting by address, which never
// changes once built.
class cCategorySettings {
 public:
  cCategorySettings();

  // Reads the default setting and every category section of the settings
  // file. Section names beyond the first 8,192 characters of the listing are
  // not seen.
  void Build(const cIniFile& ini, const std::string& programFolder);

  // The first listed setting whose category equals the given category
  // without regard to case, else the default setting.
  const cCategorySpecificSetting& Match(const std::string& category) const;

  const cCategorySpecificSetting& Default() const { return *m_Default; }
  const std::vector<std::unique_ptr<cCategorySpecificSetting>>& List() const { return m_List; }

  // Whether any category section names a USB light device (the stop-light
  // menu entry is shown only then, and only when a device was found).
  bool AnyUsesUsbLight() const;

 private:
  std::unique_ptr<cCategorySpecificSetting> m_Default;
  std::vector<std::unique_ptr<cCategorySpecificSetting>> m_List;
  std::vector<std::string> m_UpperCategories;  // of m_List, for matching
};

}  // namespace orv
