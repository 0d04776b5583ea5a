#include "store/category_setting.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "foundation/numbers.h"
#include "foundation/strings.h"
#include "foundation/text.h"

namespace orv {

namespace {

constexpr std::string_view kCategoryPrefix = "CategorySpecificSetting_";
constexpr int32_t kSectionNamesCapacity = 8192;

// A number as the settings hold it: the leading decimal number rounded half
// to even. Nothing when it does not fit 16 bits, so that the caller keeps the
// value it had.
std::optional<int16_t> TryInt16(std::string_view text) {
  const double v = RoundHalfEven(LeadingNumber(text));
  if (!std::isfinite(v) || v < -32768.0 || v > 32767.0) return std::nullopt;
  return static_cast<int16_t>(v);
}

bool IsAbsolutePath(const std::string& path) {
  // Drive paths ("C:..."), Windows roots and UNC names ("\...") and POSIX
  // roots ("/...") stay as they are.
  if (path.size() >= 2 && path[1] == ':') return true;
  return !path.empty() && (path[0] == '\\' || path[0] == '/');
}

// The names of the per-status keys, built once: a category section is read
// key by key, and every category reads them all.
enum PerStatusKey {
  kIcon,
  kBackColor,
  kForeColor,
  kFontBold,
  kFontItalic,
  kLedDeviceName,
  kLedControl,
  kLedFreqDuty,
  kLedInitialPhaseDelay,
  kLedPower,
  kLedPreScalar,
  kLedSyncLeds,
  kPerStatusKeyCount
};

using PerStatusKeyNames =
    std::array<std::array<std::string, kPerStatusKeyCount>, cCategorySpecificSetting::kStatusCount>;

const PerStatusKeyNames& KeyNames() {
  static const PerStatusKeyNames names = [] {
    static constexpr std::array<const char*, kPerStatusKeyCount> kStems = {
        "Icon_",           "BackColor_",        "ForeColor_",
        "FontBold_",       "FontItalic_",       "USBLED_DeviceName_",
        "USBLED_Control_", "USBLED_FreqDuty_",  "USBLED_InitialPhaseDelay_",
        "USBLED_Power_",   "USBLED_PreScalar_", "USBLED_SyncLeds_"};
    PerStatusKeyNames all;
    for (std::size_t s = 0; s < all.size(); ++s) {
      for (std::size_t k = 0; k < kStems.size(); ++k)
        all[s][k] = std::string(kStems[k]) + StatusName(static_cast<int16_t>(s));
    }
    return all;
  }();
  return names;
}

// The n-th field (from 0) of text split at ",", as GetField gives it.
std::string_view CommaField(std::string_view text, int n) {
  std::size_t start = 0;
  std::size_t pos = text.find(',');
  for (; n > 0 && pos != std::string_view::npos; --n) {
    start = pos + 1;
    pos = text.find(',', start);
  }
  if (n != 0) return std::string_view();
  return text.substr(start, pos == std::string_view::npos ? std::string_view::npos : pos - start);
}

Colour ColourOf(std::string_view text) {
  Colour colour = 0;
  for (int i = 0; i < 3; ++i) {
    const double v = RoundHalfEven(LeadingNumber(CommaField(text, i)));
    if (!std::isfinite(v) || v < 0.0 || v > 32767.0) return kWhite;
    const int32_t component = v > 255.0 ? 255 : static_cast<int32_t>(v);
    colour += component << (8 * i);
  }
  return colour;
}

}  // namespace

Colour ColorFromText(const std::string& text) { return ColourOf(text); }

void cCategorySpecificSetting::GetSettings(const std::string& sectionName,
                                           const cCategorySpecificSetting* defaultSetting,
                                           const cIniFile& ini, const std::string& programFolder) {
  const cCategorySpecificSetting fresh;
  const cCategorySpecificSetting& def = defaultSetting != nullptr ? *defaultSetting : fresh;
  const cIniSection section = ini.Section(sectionName);
  // Each value is looked at in place and used before the next read: a
  // section is read key by key, 53 keys per category, most of them
  // missing, so no copy of a value or of its default is made to look at it.
  std::string scratch;
  auto read = [&section, &scratch](std::string_view key, std::string_view fallback) {
    return section.ReadIniView(key, fallback, scratch);
  };

  for (int s = 0; s < kStatusCount; ++s) {
    const auto& key = KeyNames()[static_cast<size_t>(s)];
    PerStatus& mine = m_PerStatus[static_cast<size_t>(s)];
    const PerStatus& theirs = def.m_PerStatus[static_cast<size_t>(s)];

    mine.iconNotObserved = theirs.iconNotObserved;
    mine.iconObserved = theirs.iconObserved;
    if (const std::string_view icon = read(key[kIcon], ""); !icon.empty()) {
      // The two icons are set one after the other: a second number that does
      // not fit keeps the observed icon's default.
      if (auto v = TryInt16(CommaField(icon, 0))) {
        mine.iconNotObserved = *v;
        if (auto w = TryInt16(CommaField(icon, 1))) mine.iconObserved = *w;
      }
    }

    mine.backColor = theirs.backColor;
    if (const std::string_view v = read(key[kBackColor], ""); !v.empty())
      mine.backColor = ColourOf(v);
    mine.foreColor = theirs.foreColor;
    if (const std::string_view v = read(key[kForeColor], ""); !v.empty())
      mine.foreColor = ColourOf(v);

    if (auto v = TryInt16(read(key[kFontBold], std::to_string(theirs.fontBold)))) {
      mine.fontBold = *v;
    }
    if (auto v = TryInt16(read(key[kFontItalic], std::to_string(theirs.fontItalic)))) {
      mine.fontItalic = *v;
    }

    // The light keys have fixed defaults, never those of the default setting.
    mine.ledDeviceName = Trim(read(key[kLedDeviceName], ""));
    if (!mine.ledDeviceName.empty()) USBLED_Enabled = true;
    mine.ledControl = Trim(read(key[kLedControl], ""));
    mine.ledFreqDuty = Trim(read(key[kLedFreqDuty], "50,50/50,50/50,50/50,50"));
    mine.ledInitialPhaseDelay = Trim(read(key[kLedInitialPhaseDelay], ""));
    mine.ledPower = Trim(read(key[kLedPower], "100/100/100/100"));
    if (auto v = TryInt16(read(key[kLedPreScalar], "10"))) mine.ledPreScalar = *v;
    if (auto v = TryInt16(read(key[kLedSyncLeds], "0"))) mine.ledSyncLeds = *v != 0;
  }

  m_EventPopupFormat = read("EventPopupFormat", def.m_EventPopupFormat);
  if (auto v = TryInt16(read("EventSignal", std::to_string(def.m_EventSignal)))) {
    m_EventSignal = *v;
  }
  m_EventSoundFile = read("EventSoundFile", def.m_EventSoundFile);
  // An empty value also becomes the program folder, as the sound player
  // expects a path; opening it then simply fails.
  // Settings files move here from installations that write "\" between
  // folders; in a path below the program folder it is a separator.
  if (!IsAbsolutePath(m_EventSoundFile)) {
    std::replace(m_EventSoundFile.begin(), m_EventSoundFile.end(), '\\', '/');
    m_EventSoundFile = programFolder + m_EventSoundFile;
  }
  m_ExtraText = read("ExtraText", def.m_ExtraText);
}

#define ORV_PER_STATUS_GETTER(Type, Name, member)                            \
  std::optional<Type> cCategorySpecificSetting::Name(int16_t status) const { \
    if (!IsStatus(status)) return std::nullopt;                              \
    return m_PerStatus[static_cast<size_t>(status)].member;                  \
  }

ORV_PER_STATUS_GETTER(Colour, GetBackColor, backColor)
ORV_PER_STATUS_GETTER(Colour, GetForeColor, foreColor)
ORV_PER_STATUS_GETTER(int16_t, GetFontBold, fontBold)
ORV_PER_STATUS_GETTER(int16_t, GetFontItalic, fontItalic)
ORV_PER_STATUS_GETTER(std::string, Get_USBLED_DeviceName, ledDeviceName)
ORV_PER_STATUS_GETTER(std::string, Get_USBLED_Control, ledControl)
ORV_PER_STATUS_GETTER(std::string, Get_USBLED_FreqDuty, ledFreqDuty)
ORV_PER_STATUS_GETTER(std::string, Get_USBLED_InitialPhaseDelay, ledInitialPhaseDelay)
ORV_PER_STATUS_GETTER(std::string, Get_USBLED_Power, ledPower)
ORV_PER_STATUS_GETTER(int16_t, Get_USBLED_PreScalar, ledPreScalar)
ORV_PER_STATUS_GETTER(bool, Get_USBLED_SyncLeds, ledSyncLeds)

#undef ORV_PER_STATUS_GETTER

std::optional<int16_t> cCategorySpecificSetting::GetIcon(int16_t status, bool isObserved) const {
  if (!IsStatus(status)) return std::nullopt;
  const PerStatus& p = m_PerStatus[static_cast<size_t>(status)];
  return isObserved ? p.iconObserved : p.iconNotObserved;
}

cCategorySettings::cCategorySettings() : m_Default(std::make_unique<cCategorySpecificSetting>()) {}

void cCategorySettings::Build(const cIniFile& ini, const std::string& programFolder) {
  m_Default = std::make_unique<cCategorySpecificSetting>();
  m_Default->GetSettings("General", nullptr, ini, programFolder);
  m_List.clear();
  m_UpperCategories.clear();

  std::string names;
  const int32_t stored = ini.ReadIniSection("", names, kSectionNamesCapacity);
  if (stored <= 0) return;
  names.resize(std::min(names.size(), static_cast<size_t>(stored)));

  size_t start = 0;
  while (start < names.size()) {
    size_t end = names.find('\0', start);
    if (end == std::string::npos) end = names.size();
    const std::string name = names.substr(start, end - start);
    if (name.empty()) break;  // the listing ends at the first empty name
    start = end + 1;
    if (name.size() < kCategoryPrefix.size() ||
        !EqualsNoCase(std::string_view(name).substr(0, kCategoryPrefix.size()), kCategoryPrefix)) {
      continue;
    }
    auto setting = std::make_unique<cCategorySpecificSetting>();
    setting->GetSettings(name, m_Default.get(), ini, programFolder);
    setting->m_Category = Trim(std::string_view(name).substr(kCategoryPrefix.size()));
    m_UpperCategories.push_back(UpperCase(setting->m_Category));
    m_List.push_back(std::move(setting));
  }
}

const cCategorySpecificSetting& cCategorySettings::Match(const std::string& category) const {
  const std::string wanted = UpperCase(category);
  for (size_t i = 0; i < m_List.size(); ++i) {
    if (m_UpperCategories[i] == wanted) return *m_List[i];
  }
  return *m_Default;
}

bool cCategorySettings::AnyUsesUsbLight() const {
  for (const auto& setting : m_List) {
    if (setting->USBLED_Enabled) return true;
  }
  return false;
}

}  // namespace orv
