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

// The keys a category section is read for: twelve per status, then four
// of the category as a whole.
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

constexpr std::array<std::string_view, kPerStatusKeyCount> kStems = {
    "Icon_",           "BackColor_",        "ForeColor_",
    "FontBold_",       "FontItalic_",       "USBLED_DeviceName_",
    "USBLED_Control_", "USBLED_FreqDuty_",  "USBLED_InitialPhaseDelay_",
    "USBLED_Power_",   "USBLED_PreScalar_", "USBLED_SyncLeds_"};

// The keys of the five light texts, in the order of LedText, and their
// fixed defaults.
constexpr std::array<PerStatusKey, 5> kLedKeys = {kLedDeviceName, kLedControl, kLedFreqDuty,
                                                  kLedInitialPhaseDelay, kLedPower};
constexpr std::array<std::string_view, 5> kLedDefaults = {"", "", "50,50/50,50/50,50/50,50", "",
                                                          "100/100/100/100"};

enum CategoryKey {
  kEventPopupFormat,
  kEventSignal,
  kEventSoundFile,
  kExtraText,
  kCategoryKeyCount
};

constexpr std::array<std::string_view, kCategoryKeyCount> kCategoryKeys = {
    "EventPopupFormat", "EventSignal", "EventSoundFile", "ExtraText"};

constexpr int kStatusCount = cCategorySpecificSetting::kStatusCount;
// StatusName of each status, as views.
const std::array<std::string_view, kStatusCount> kStatusNames = {StatusName(0), StatusName(1),
                                                                 StatusName(2), StatusName(3)};
constexpr std::size_t kKeyCount = kStatusCount * kPerStatusKeyCount + kCategoryKeyCount;

constexpr std::size_t PerStatusSlot(int status, PerStatusKey key) {
  return static_cast<std::size_t>(status) * kPerStatusKeyCount + key;
}
constexpr std::size_t CategorySlot(CategoryKey key) {
  return kStatusCount * kPerStatusKeyCount + key;
}

// The per-status key of a stem (with its "_", any letter case), or
// kPerStatusKeyCount: told by the length and at most one letter, then one
// comparison, as every key line of every category section is looked up.
PerStatusKey StemOf(std::string_view stem) {
  PerStatusKey k = kPerStatusKeyCount;
  switch (stem.size()) {
    case 5:
      k = kIcon;
      break;
    case 9:
      k = kFontBold;
      break;
    case 10:
      k = UpperChar(stem[0]) == 'B' ? kBackColor : kForeColor;
      break;
    case 11:
      k = kFontItalic;
      break;
    case 13:
      k = kLedPower;
      break;
    case 15:
      k = kLedControl;
      break;
    case 16:
      k = UpperChar(stem[7]) == 'F' ? kLedFreqDuty : kLedSyncLeds;
      break;
    case 17:
      k = kLedPreScalar;
      break;
    case 18:
      k = kLedDeviceName;
      break;
    case 25:
      k = kLedInitialPhaseDelay;
      break;
    default:
      return kPerStatusKeyCount;
  }
  return EqualsNoCase(stem, kStems[k]) ? k : kPerStatusKeyCount;
}

// The status a status name (any letter case) stands for, or kStatusCount:
// the four names differ in length.
int StatusOf(std::string_view name) {
  int s = kStatusCount;
  switch (name.size()) {
    case 8:
      s = 0;
      break;  // Inactive
    case 6:
      s = 1;
      break;  // Active
    case 5:
      s = 2;
      break;  // Acked
    case 7:
      s = 3;
      break;  // Message
    default:
      return kStatusCount;
  }
  return EqualsNoCase(name, kStatusNames[static_cast<std::size_t>(s)]) ? s : kStatusCount;
}

// The slot of a key name (in any letter case), or kKeyCount for a key no
// category reads. A per-status key is its stem and a status name, which
// holds no "_".
std::size_t SlotOf(std::string_view key) {
  const std::size_t cut = key.rfind('_');
  if (cut == std::string_view::npos) {
    CategoryKey k = kCategoryKeyCount;
    switch (key.size()) {
      case 16:
        k = kEventPopupFormat;
        break;
      case 11:
        k = kEventSignal;
        break;
      case 14:
        k = kEventSoundFile;
        break;
      case 9:
        k = kExtraText;
        break;
      default:
        return kKeyCount;
    }
    return EqualsNoCase(key, kCategoryKeys[k]) ? CategorySlot(k) : kKeyCount;
  }
  const int s = StatusOf(key.substr(cut + 1));
  if (s == kStatusCount) return kKeyCount;
  const PerStatusKey k = StemOf(key.substr(0, cut + 1));
  if (k == kPerStatusKeyCount) return kKeyCount;
  return PerStatusSlot(s, k);
}

// The value of each key a category reads, as a read of the key gives it,
// taken in one walk through the section: most of the 52 keys are missing
// from most sections, and a lookup each cost more than the walk.
class CategoryValues {
 public:
  explicit CategoryValues(const cIniSection& section) {
    section.ForEachValue([this](std::string_view key, std::string_view value) {
      const std::size_t slot = SlotOf(key);
      // The first line of a key counts, as for a read.
      if (slot < kKeyCount && m_Found[slot] == 0) {
        m_Values[m_Count] = Value{value.data(), value.size()};
        m_Found[slot] = ++m_Count;
      }
    });
  }
  // The value, or nothing when the section lacks the key.
  std::optional<std::string_view> Find(std::size_t slot) const {
    if (m_Found[slot] == 0) return std::nullopt;
    return m_Values[m_Found[slot] - 1u];
  }
  // The value, or fallback (cut as a read cuts a default).
  std::string_view Get(std::size_t slot, std::string_view fallback) const {
    if (m_Found[slot] != 0) return m_Values[m_Found[slot] - 1u];
    return fallback.size() > kMaxSettingLength ? fallback.substr(0, kMaxSettingLength) : fallback;
  }

 private:
  static constexpr std::size_t kMaxSettingLength = 2047;
  // The values in the order found, and for each slot its place there plus
  // one (0: missing): only the slots are cleared for each section.
  struct Value {  // left unset until found
    const char* data;
    std::size_t size;
    operator std::string_view() const { return std::string_view(data, size); }
  };
  std::array<Value, kKeyCount> m_Values;
  std::array<uint8_t, kKeyCount> m_Found{};
  uint8_t m_Count = 0;
};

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

void cCategorySpecificSetting::GetSettings(std::string_view sectionName,
                                           const cCategorySpecificSetting* defaultSetting,
                                           const cIniFile& ini, const std::string& programFolder) {
  static const cCategorySpecificSetting kFresh;
  const cCategorySpecificSetting& def = defaultSetting != nullptr ? *defaultSetting : kFresh;
  // Each value is looked at in place and used before the section is let
  // go; a missing number takes its default as it stands, an unreadable one
  // keeps the value the object had.
  // The values are views into the settings: a file is read once into
  // memory, which lives as long as its section here.
  const cIniFile settings = ini.Snapshot();
  const cIniSection section = settings.Section(sectionName);
  const CategoryValues values(section);
  const auto readNumber = [&values](std::size_t slot, int16_t fallback, int16_t& into) {
    if (const auto v = values.Find(slot)) {
      if (auto n = TryInt16(*v)) into = *n;
    } else {
      into = fallback;
    }
  };

  // Room for every light text the section sets, at once.
  m_LedTexts.clear();
  std::size_t room = 0;
  for (int s = 0; s < kStatusCount; ++s) {
    for (const PerStatusKey key : kLedKeys) {
      if (const auto v = values.Find(PerStatusSlot(s, key))) room += v->size();
    }
  }
  m_LedTexts.reserve(room);

  for (int s = 0; s < kStatusCount; ++s) {
    const auto slot = [s](PerStatusKey key) { return PerStatusSlot(s, key); };
    PerStatus& mine = m_PerStatus[static_cast<size_t>(s)];
    const PerStatus& theirs = def.m_PerStatus[static_cast<size_t>(s)];

    mine.iconNotObserved = theirs.iconNotObserved;
    mine.iconObserved = theirs.iconObserved;
    if (const std::string_view icon = values.Get(slot(kIcon), ""); !icon.empty()) {
      // The two icons are set one after the other: a second number that does
      // not fit keeps the observed icon's default.
      if (auto v = TryInt16(CommaField(icon, 0))) {
        mine.iconNotObserved = *v;
        if (auto w = TryInt16(CommaField(icon, 1))) mine.iconObserved = *w;
      }
    }

    mine.backColor = theirs.backColor;
    if (const std::string_view v = values.Get(slot(kBackColor), ""); !v.empty())
      mine.backColor = ColourOf(v);
    mine.foreColor = theirs.foreColor;
    if (const std::string_view v = values.Get(slot(kForeColor), ""); !v.empty())
      mine.foreColor = ColourOf(v);

    readNumber(slot(kFontBold), theirs.fontBold, mine.fontBold);
    readNumber(slot(kFontItalic), theirs.fontItalic, mine.fontItalic);

    // The light keys have fixed defaults, never those of the default
    // setting; a text is kept only where it differs from its default.
    // A missing key takes its default as it stands (no blanks to trim, no
    // device named): most sections set none of the 20 texts.
    for (int t = 0; t < kLedTextCount; ++t) {
      const auto i = static_cast<std::size_t>(t);
      TextPart& part = mine.ledTexts[i];
      const auto found = values.Find(slot(kLedKeys[i]));
      if (!found) {
        part = TextPart{TextPart::kFixedDefault, 0};
        continue;
      }
      const std::string_view text = TrimmedView(*found);
      if (t == kDeviceNameText && !text.empty()) USBLED_Enabled = true;
      if (text == kLedDefaults[i]) {
        part = TextPart{TextPart::kFixedDefault, 0};
      } else {
        part =
            TextPart{static_cast<uint32_t>(m_LedTexts.size()), static_cast<uint32_t>(text.size())};
        m_LedTexts += text;
      }
    }
    readNumber(slot(kLedPreScalar), 10, mine.ledPreScalar);
    int16_t sync = mine.ledSyncLeds ? 1 : 0;
    readNumber(slot(kLedSyncLeds), 0, sync);
    mine.ledSyncLeds = sync != 0;
  }

  m_EventPopupFormat = values.Get(CategorySlot(kEventPopupFormat), def.m_EventPopupFormat);
  readNumber(CategorySlot(kEventSignal), def.m_EventSignal, m_EventSignal);
  m_EventSoundFile = values.Get(CategorySlot(kEventSoundFile), def.m_EventSoundFile);
  // An empty value also becomes the program folder, as the sound player
  // expects a path; opening it then simply fails.
  // Settings files move here from installations that write "\" between
  // folders; in a path below the program folder it is a separator.
  if (!IsAbsolutePath(m_EventSoundFile)) {
    std::replace(m_EventSoundFile.begin(), m_EventSoundFile.end(), '\\', '/');
    m_EventSoundFile.insert(0, programFolder);
  }
  m_ExtraText = values.Get(CategorySlot(kExtraText), def.m_ExtraText);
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
ORV_PER_STATUS_GETTER(int16_t, Get_USBLED_PreScalar, ledPreScalar)
ORV_PER_STATUS_GETTER(bool, Get_USBLED_SyncLeds, ledSyncLeds)

#undef ORV_PER_STATUS_GETTER

std::optional<std::string> cCategorySpecificSetting::GetLedText(int16_t status,
                                                                LedText which) const {
  if (!IsStatus(status)) return std::nullopt;
  const TextPart part =
      m_PerStatus[static_cast<size_t>(status)].ledTexts[static_cast<std::size_t>(which)];
  if (part.offset == TextPart::kFixedDefault) return std::string(kLedDefaults[which]);
  return m_LedTexts.substr(part.offset, part.size);
}

std::optional<std::string> cCategorySpecificSetting::Get_USBLED_DeviceName(int16_t status) const {
  return GetLedText(status, kDeviceNameText);
}
std::optional<std::string> cCategorySpecificSetting::Get_USBLED_Control(int16_t status) const {
  return GetLedText(status, kControlText);
}
std::optional<std::string> cCategorySpecificSetting::Get_USBLED_FreqDuty(int16_t status) const {
  return GetLedText(status, kFreqDutyText);
}
std::optional<std::string> cCategorySpecificSetting::Get_USBLED_InitialPhaseDelay(
    int16_t status) const {
  return GetLedText(status, kInitialPhaseDelayText);
}
std::optional<std::string> cCategorySpecificSetting::Get_USBLED_Power(int16_t status) const {
  return GetLedText(status, kPowerText);
}

std::optional<int16_t> cCategorySpecificSetting::GetIcon(int16_t status, bool isObserved) const {
  if (!IsStatus(status)) return std::nullopt;
  const PerStatus& p = m_PerStatus[static_cast<size_t>(status)];
  return isObserved ? p.iconObserved : p.iconNotObserved;
}

cCategorySettings::cCategorySettings() : m_Default(std::make_unique<cCategorySpecificSetting>()) {}

void cCategorySettings::Build(const cIniFile& file, const std::string& programFolder) {
  // One reading of a settings file for every section.
  const cIniFile ini = file.Snapshot();
  // The default setting made in the constructor is filled afresh in place.
  if (m_Default == nullptr) m_Default = std::make_unique<cCategorySpecificSetting>();
  *m_Default = cCategorySpecificSetting();
  m_Default->GetSettings("General", nullptr, ini, programFolder);
  m_List.clear();
  m_UpperCategories.clear();

  std::string names;
  const int32_t stored = ini.ReadIniSection("", names, kSectionNamesCapacity);
  if (stored <= 0) return;
  names.resize(std::min(names.size(), static_cast<size_t>(stored)));
  // Each category's entry takes the prefix and a NUL at least.
  const std::size_t most = names.size() / (kCategoryPrefix.size() + 1);
  m_List.reserve(most);
  m_UpperCategories.reserve(most);

  size_t start = 0;
  while (start < names.size()) {
    size_t end = names.find('\0', start);
    if (end == std::string::npos) end = names.size();
    const std::string_view name = std::string_view(names).substr(start, end - start);
    if (name.empty()) break;  // the listing ends at the first empty name
    start = end + 1;
    if (name.size() < kCategoryPrefix.size() ||
        !EqualsNoCase(name.substr(0, kCategoryPrefix.size()), kCategoryPrefix)) {
      continue;
    }
    auto setting = std::make_unique<cCategorySpecificSetting>();
    setting->GetSettings(name, m_Default.get(), ini, programFolder);
    setting->m_Category = Trim(name.substr(kCategoryPrefix.size()));
    m_UpperCategories.push_back(UpperCase(setting->m_Category));
    m_List.push_back(std::move(setting));
  }
}

const cCategorySpecificSetting& cCategorySettings::Match(const std::string& category) const {
  // Compared a byte at a time in upper case: matched for every alarm that
  // arrives, so no upper-case copy of the category is made.
  const auto sameNoCase = [&category](const std::string& upper) {
    return upper.size() == category.size() &&
           std::equal(category.begin(), category.end(), upper.begin(),
                      [](char c, char u) { return UpperChar(c) == u; });
  };
  for (size_t i = 0; i < m_List.size(); ++i) {
    if (sameNoCase(m_UpperCategories[i])) return *m_List[i];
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
