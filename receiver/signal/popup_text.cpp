#include "signal/popup_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <string_view>

#include "foundation/catalogue.h"
#include "foundation/inifile.h"
#include "foundation/numbers.h"
#include "foundation/strings.h"
#include "foundation/text.h"

namespace orv {

namespace {

// Names are compared as views: texts of another length differ at once.
using namespace std::string_view_literals;

// Ends each operator placeholder kept for the next value: a placeholder
// never holds its own closing bracket, while any other byte (0xFF is a
// letter, y diaeresis) may be part of a mark or its replacement.
constexpr char kOperatorEnd = ']';
// Positions, widths and offsets far beyond any text are held at this size,
// so that no arithmetic on them can overflow.
constexpr double kLargest = 1.0e9;
// The longest name of a field or an operator ("ALARMDATE").
constexpr size_t kLongestName = 9;

long long Whole(double v) {
  v = RoundHalfEven(v);
  if (!std::isfinite(v)) return 0;
  return static_cast<long long>(std::clamp(v, -kLargest, kLargest));
}

long long WholeOf(std::string_view text) { return Whole(LeadingNumber(text)); }

// The n-th field (from 0) of text split at delimiter, as GetField gives it,
// as a view: a placeholder is taken apart field by field, and a copy of
// each part only to look at it cost more than the rest of the work.
std::string_view FieldView(std::string_view text, int n, char delimiter) {
  std::size_t start = 0;
  std::size_t pos = text.find(delimiter);
  for (; n > 0 && pos != std::string_view::npos; --n) {
    start = pos + 1;
    pos = text.find(delimiter, start);
  }
  if (n != 0) return std::string_view();
  if (pos == std::string_view::npos) pos = text.size();
  return std::string_view(text.data() + start, pos - start);
}

// The bytes whose upper case is a given byte: at most two for every
// letter of the case table (its upper and its lower case); 0 in count where
// there are more, which the search below then takes byte by byte.
struct cCaseForms {
  unsigned char count = 0;
  char form[2] = {};
};
const std::array<cCaseForms, 256>& CaseFormsOf() {
  static const std::array<cCaseForms, 256> forms = [] {
    std::array<cCaseForms, 256> all{};
    std::array<int, 256> seen{};
    for (int c = 0; c < 256; ++c) {
      const unsigned char u = kUpperCaseOf[static_cast<size_t>(c)];
      if (seen[u] < 2) all[u].form[seen[u]] = static_cast<char>(c);
      ++seen[u];
    }
    for (size_t u = 0; u < all.size(); ++u)
      all[u].count = seen[u] <= 2 ? static_cast<unsigned char>(seen[u]) : 0;
    return all;
  }();
  return forms;
}

// The places of upperNeedle (given in upper case) in hay, letter case
// ignored, each searched for from a start no earlier than the last one's.
// The candidates are the places of the needle's first letter in either
// case, found by memchr: a value padded to thousands of blanks is passed
// over at once, not compared byte by byte. The next place of each case is
// kept from one search to the next: a value holding thousands of one case
// of the letter and none of the other is then walked once, rather than
// once for every place of the first.
class cNoCaseSearch {
 public:
  // What each search would test again is settled here, once: whether the
  // needle can be in hay at all, and the first place of each case.
  cNoCaseSearch(const std::string& hay, const std::string& upperNeedle)
      : m_Hay(hay),
        m_Needle(upperNeedle),
        m_None(upperNeedle.empty() || upperNeedle.size() > hay.size()),
        m_Last(m_None ? 0 : hay.size() - upperNeedle.size()) {
    if (m_None) return;
    const cCaseForms& first = CaseFormsOf()[static_cast<unsigned char>(upperNeedle[0])];
    m_ByteByByte = first.count == 0;
    if (m_ByteByByte) return;
    m_Form[0] = first.form[0];
    m_Next[0] = hay.find(m_Form[0]);
    if (first.count == 2) {
      m_Form[1] = first.form[1];
      m_Next[1] = hay.find(m_Form[1]);
    }
  }

  // 0-based position of the needle in hay from start on, or npos.
  size_t Find(size_t start) {
    if (m_None) return std::string::npos;
    if (m_ByteByByte) {
      for (size_t i = start; i <= m_Last; ++i) {
        if (UpperChar(m_Hay[i]) == m_Needle[0] && MatchesAt(i)) return i;
      }
      return std::string::npos;
    }
    // A kept place before start was passed over; npos (none left, or no
    // second case) stays npos.
    if (m_Next[0] < start) m_Next[0] = m_Hay.find(m_Form[0], start);
    if (m_Next[1] < start) m_Next[1] = m_Hay.find(m_Form[1], start);
    while (true) {
      const int which = m_Next[1] < m_Next[0] ? 1 : 0;
      const size_t i = m_Next[which];
      if (i == std::string::npos || i > m_Last) return std::string::npos;
      if (MatchesAt(i)) return i;
      m_Next[which] = m_Hay.find(m_Form[which], i + 1);
    }
  }

 private:
  bool MatchesAt(size_t i) const {
    size_t k = 1;
    while (k < m_Needle.size() && UpperChar(m_Hay[i + k]) == m_Needle[k]) ++k;
    return k == m_Needle.size();
  }

  const std::string& m_Hay;
  const std::string& m_Needle;
  const bool m_None;          // empty, or longer than hay
  const size_t m_Last;        // the last place the needle can start at
  bool m_ByteByByte = false;  // a first letter of more than two cases
  char m_Form[2] = {};
  // The first place of each case of the first letter at or after the
  // start of the last search (npos: none left, or no second case).
  size_t m_Next[2] = {std::string::npos, std::string::npos};
};

size_t FindNoCase(const std::string& hay, std::string_view needle) {
  const std::string upper = UpperCase(needle);
  return cNoCaseSearch(hay, upper).Find(0);
}

// The value of a plain number ("65", " +13 ", "10.0"), or nothing.
std::optional<double> PlainNumber(std::string_view text) {
  size_t i = 0;
  auto blanks = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  blanks();
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const size_t digitsFrom = i;
  bool digits = false;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, digits = true;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, digits = true;
  }
  if (!digits) return std::nullopt;
  blanks();
  if (i != text.size()) return std::nullopt;
  (void)digitsFrom;
  return LeadingNumber(text);
}

// Whether a block's condition (its text up to and with the "?", in any
// letter case) holds: compared in place, as a block's text may be long.
bool ConditionHolds(std::string_view condition, int16_t status) {
  switch (condition.size()) {
    case 6:
      return status == kStatusAcked && EqualsNoCase(condition, "ACKED?"sv);
    case 7:
      return status == kStatusActive && EqualsNoCase(condition, "ACTIVE?"sv);
    case 8:
      return status == kStatusMessage && EqualsNoCase(condition, "MESSAGE?"sv);
    case 9:
      return status == kStatusInactive && EqualsNoCase(condition, "INACTIVE?"sv);
    default:
      return false;
  }
}

void KeepConditionalBlocks(std::string& s, int16_t status) {
  size_t p = 0;
  while (p < s.size()) {
    if (s[p] != '{') {
      ++p;
      continue;
    }
    const size_t q = s.find('}', p + 1);
    const size_t r = s.find('{', p + 1);
    if (q == std::string::npos || (r != std::string::npos && r < q)) {
      ++p;
      continue;
    }
    const size_t m = s.find('?', p + 1);
    if (m == std::string::npos || m > q) {
      ++p;
      continue;
    }
    // The scan stays at p: it goes on with the body or the text after.
    if (ConditionHolds(std::string_view(s).substr(p + 1, m - p), status)) {
      // The body stays where it is, without its marks.
      s.erase(q, 1);
      s.erase(p, m - p + 1);
    } else {
      s.erase(p, q - p + 1);
    }
  }
}

// Every occurrence of find, left to right and not overlapping, replaced:
// built anew in one pass, as a value padded to thousands of characters may
// hold as many occurrences. The result is held at widest characters, or at
// the value's own length where that is longer: replacements chained before
// one value ([R:a:aa] again and again) would otherwise double it each time,
// and a template comes from the settings or from a sender's message.
void ApplyReplace(std::string& value, std::string_view find, std::string_view replacement,
                  size_t widest) {
  if (find.empty() || find == replacement) return;
  const std::string upper = UpperCase(find);
  cNoCaseSearch search(value, upper);
  size_t at = search.Find(0);
  if (at == std::string::npos) return;
  const size_t limit = std::max(widest, value.size());
  std::string out;
  out.reserve(value.size());
  size_t from = 0;
  // What lies beyond the limit would only be cut off again.
  while (at != std::string::npos && out.size() < limit) {
    out.append(value, from, at - from);
    out += replacement;
    from = at + find.size();
    at = search.Find(from);
  }
  if (out.size() < limit) out.append(value, from, std::string::npos);
  if (out.size() > limit) out.resize(limit);
  value = std::move(out);
}

void ApplyOperator(std::string& value, std::string_view entry, size_t widest) {
  // The name, compared in place in any letter case.
  const std::string_view name = FieldView(entry, 0, ':');
  const std::string_view first = FieldView(entry, 1, ':');
  const std::string_view second = FieldView(entry, 2, ':');
  if (EqualsNoCase(name, "REPLACE"sv) || EqualsNoCase(name, "R"sv)) {
    ApplyReplace(value, first, second, widest);
    return;
  }
  const bool cutFrom = EqualsNoCase(name, "CUTFROM"sv) || EqualsNoCase(name, "CF"sv);
  const bool cutUntil = EqualsNoCase(name, "CUTUNTIL"sv) || EqualsNoCase(name, "CU"sv);
  if (!cutFrom && !cutUntil) return;
  const size_t at = FindNoCase(value, first);
  if (at == std::string::npos) return;
  const double pos = static_cast<double>(at + 1);
  const double offset = LeadingNumber(second);
  if (cutFrom) {
    const long long n = Whole(pos + offset);
    if (n >= 1) {
      value.resize(std::min(value.size(), static_cast<size_t>(n - 1)));
    } else {
      value.clear();
    }
  } else {
    const long long n = Whole(pos + offset + static_cast<double>(first.size()));
    if (n >= 1) {
      const size_t from = static_cast<size_t>(n - 1);
      value = from < value.size() ? value.substr(from) : std::string();
    }
  }
}

std::optional<std::string> FieldValue(const std::string& name, const cOrvaneRecieverAlarm& alarm,
                                      const std::string& extraText,
                                      const cPopupTextEnvironment& env) {
  const cAlarm& a = alarm.m_Alarm;
  // Told apart by their length first: most placeholders name none of these.
  switch (name.size()) {
    case 4:
      if (name == "DATE"sv) return FormatDateTime(a.m_TimeStampFromPC, env.DateFormat, env.Named);
      if (name == "TIME"sv) return FormatDateTime(a.m_TimeStampFromPC, env.TimeFormat, env.Named);
      break;
    case 6:
      if (name == "STATUS"sv) return std::to_string(a.m_Status);
      if (name == "OBJECT"sv) {
        return env.Ini != nullptr ? env.Ini->ReadIniString("General", "Object", "") : std::string();
      }
      if (name == "SENDER"sv) return alarm.m_Sender;
      break;
    case 7:
      if (name == "STATUS$"sv) {
        if (env.Texts == nullptr || a.m_Status < kStatusInactive || a.m_Status > kStatusAcked)
          return std::string();
        return env.Texts->GetText(kStatusTextIds[static_cast<size_t>(a.m_Status)]);
      }
      if (name == "ALARMID"sv) return a.ViewEventIdAsHex();
      break;
    case 8:
      if (name == "OBSERVED"sv) return std::string(alarm.m_Observed != 0 ? "1" : "0");
      break;
    case 9:
      if (name == "ALARMDATE"sv)
        return FormatDateTime(a.m_TimeStampFromSCADA, env.DateFormat, env.Named);
      if (name == "ALARMTIME"sv)
        return FormatDateTime(a.m_TimeStampFromSCADA, env.TimeFormat, env.Named);
      if (name == "EXTRATEXT"sv) return extraText;
      break;
    default:
      break;
  }
  return std::nullopt;
}

bool IsOperatorName(const std::string& name) {
  switch (name.size()) {
    case 1:
      return name == "R"sv;
    case 2:
      return name == "CF"sv || name == "CU"sv;
    case 7:
      return name == "REPLACE"sv || name == "CUTFROM"sv;
    case 8:
      return name == "CUTUNTIL"sv;
    default:
      return false;
  }
}

void Cut(std::string& value, std::string_view part) {
  if (part.find(':') == std::string_view::npos) return;
  const std::string_view range = FieldView(part, 1, ':');
  long long from = 0;
  long long to = static_cast<long long>(value.size());
  if (!range.empty()) {
    from = WholeOf(FieldView(range, 0, '-'));
    to = WholeOf(FieldView(range, 1, '-'));
    if (to == 0) to = from;
    if (to < from) to = from;
  }
  if (from < 0) from = 0;  // the fields hold no "-", so this cannot happen
  if (static_cast<size_t>(from) >= value.size()) {
    value.clear();
    return;
  }
  value = value.substr(static_cast<size_t>(from), static_cast<size_t>(to - from + 1));
}

// The width a placeholder gives its value, if any.
std::optional<size_t> WidthOf(std::string_view part, size_t widest) {
  const std::string_view field = FieldView(part, 2, ':');
  if (field.empty()) return std::nullopt;
  const long long w = WholeOf(field);
  if (w < 0) return std::nullopt;  // no such width: the value stays as it is
  // No value is longer than a condition can be; a width beyond that (from a
  // settings file or a sender's message text) would only allocate.
  return std::min(static_cast<size_t>(w), widest);
}

// The text with its placeholders replaced, built from s left to right: an
// inserted value is never scanned again, and a long value (a width reaches
// 32,767 characters) is copied once rather than moved by every later
// placeholder.
std::string ReplacePlaceholders(const std::string& s, const cOrvaneRecieverAlarm& alarm,
                                const std::string& extraText, const cPopupTextEnvironment& env) {
  std::string out;
  out.reserve(s.size());
  std::string pending;  // operator placeholders, each ended by kOperatorEnd
  size_t p = 0;
  while (p < s.size()) {
    const size_t open = s.find('[', p);
    if (open == std::string::npos) break;
    out.append(s, p, open - p);
    p = open;
    const size_t q = s.find(']', p + 1);
    const size_t r = s.find('[', p + 1);
    if (q == std::string::npos || (r != std::string::npos && r < q)) {
      out += s[p++];
      continue;
    }
    const std::string_view part(s.data() + p + 1, q - p - 1);
    const std::string_view field0 = FieldView(part, 0, ':');
    // No field or operator name is longer than nine letters: a longer
    // first field names none, with or without its upper case made.
    const std::string name = field0.size() <= kLongestName ? UpperCase(field0) : std::string();

    std::optional<std::string> value = FieldValue(name, alarm, extraText, env);
    if (!value && IsOperatorName(name)) {
      pending += part;
      pending += kOperatorEnd;
      p = q + 1;
      continue;
    }
    if (!value) {
      if (auto code = PlainNumber(part)) {
        const long long c = Whole(*code);
        if (c > 0 && c < 256)
          value = std::string(1, static_cast<char>(static_cast<unsigned char>(c)));
      }
    }
    if (!value && !part.empty() && (part[0] == 'T' || part[0] == 't')) {
      const double n = LeadingNumber(std::string_view(field0).substr(1));
      if (n < 6) {
        const long long k = Whole(n);
        value =
            k >= 0 && k <= 5 ? alarm.m_Alarm.GetCondition(static_cast<int16_t>(k)) : std::string();
      }
    }
    if (!value) {
      out += s[p++];
      continue;
    }
    Cut(*value, part);
    const std::optional<size_t> width = WidthOf(part, env.WidestValue);
    if (pending.empty()) {
      // Without operators the value goes into the text cut or padded to
      // its width there, with no padded copy made first.
      if (!width) {
        out += *value;
      } else {
        out.append(*value, 0, *width);
        if (value->size() < *width) out.append(*width - value->size(), ' ');
      }
      p = q + 1;
      continue;
    }
    if (width) value->resize(*width, ' ');
    size_t start = 0;
    while (start < pending.size()) {
      size_t end = pending.find(kOperatorEnd, start);
      if (end == std::string::npos) end = pending.size();
      ApplyOperator(*value, std::string_view(pending).substr(start, end - start), env.WidestValue);
      start = end + 1;
    }
    pending.clear();
    out += *value;
    p = q + 1;
  }
  if (p < s.size()) out.append(s, p, std::string::npos);
  return out;
}

}  // namespace

std::string FormatPopupText(const cOrvaneRecieverAlarm& alarm, const std::string& templateText,
                            const std::string& extraText, const cPopupTextEnvironment& env) {
  const int16_t status = alarm.m_Alarm.m_Status;
  // The template is copied only where its blocks are to be taken apart.
  if (status != kStatusMessage && templateText.find('{') == std::string::npos)
    return ReplacePlaceholders(templateText, alarm, extraText, env);
  std::string text = status == kStatusMessage ? alarm.m_Alarm.GetCondition(0) : templateText;
  if (text.find('{') != std::string::npos) KeepConditionalBlocks(text, status);
  return ReplacePlaceholders(text, alarm, extraText, env);
}

}  // namespace orv
