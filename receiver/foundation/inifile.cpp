#include "foundation/inifile.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/files.h"
#include "foundation/text.h"

namespace orv {

namespace {

constexpr std::size_t kMaxValueLength = 2047;

// Parts of a line, taken without the range check of substr: every line of
// a text goes through these on each walk, and each bound is known to lie
// inside the line.
std::string_view Part(std::string_view s, std::size_t from, std::size_t to) {
  return std::string_view(s.data() + from, to - from);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The header lines of a text ("[" first after any blanks), found one after
// the other without a look at the lines between them: a search for the
// next "[" and a glance back to its line's start. Settings are walked to
// a section far more often than through it, and most lines are keys.
class HeaderScanner {
 public:
  explicit HeaderScanner(std::string_view text)
      : m_Data(text.data()), m_Size(text.size()), m_Lf(m_Data), m_Cr(m_Data) {}

  // The next header line from the line start m_From on: the start of its
  // line, the end of its line (before the line end) and its name (up to
  // the first "]", or to the line's end without one; blanks around it
  // dropped). False when there is none.
  bool Next(std::size_t& lineStart, std::size_t& lineEnd, std::string_view& name) {
    std::size_t pos = m_From;
    while (pos < m_Size) {
      const void* found = std::memchr(m_Data + pos, '[', m_Size - pos);
      if (found == nullptr) break;
      const auto open = static_cast<std::size_t>(static_cast<const char*>(found) - m_Data);
      std::size_t start = open;
      while (start > pos && IsBlank(m_Data[start - 1])) --start;
      const char before = start > 0 ? m_Data[start - 1] : '\n';
      if (start == m_From || before == '\r' || before == '\n') {
        const std::size_t end = LineEnd(open + 1);
        const void* close = std::memchr(m_Data + open + 1, ']', end - open - 1);
        const std::size_t nameEnd =
            close != nullptr ? static_cast<std::size_t>(static_cast<const char*>(close) - m_Data)
                             : end;
        name = TrimmedView(std::string_view(m_Data + open + 1, nameEnd - open - 1));
        lineStart = start;
        lineEnd = end;
        m_From = AfterLineEnd(end);
        return true;
      }
      // A "[" inside a line: the search goes on after it. Its line's start
      // lies behind, so the glance back stops at the "[".
      pos = open + 1;
    }
    m_From = m_Size;
    return false;
  }

  // Where the line after one ending at end (before its line end) starts.
  std::size_t AfterLineEnd(std::size_t end) const {
    if (end >= m_Size) return m_Size;
    return end + (m_Data[end] == '\r' && end + 1 < m_Size && m_Data[end + 1] == '\n' ? 2 : 1);
  }

 private:
  // The end of the line holding from: the first LF or CR from there on,
  // each searched for again only once passed.
  std::size_t LineEnd(std::size_t from) {
    const char* const stop = m_Data + m_Size;
    const auto next = [stop](const char* at, char c) {
      const void* found = std::memchr(at, c, static_cast<std::size_t>(stop - at));
      return found != nullptr ? static_cast<const char*>(found) : stop;
    };
    if (m_Lf < m_Data + from) m_Lf = next(m_Data + from, '\n');
    if (m_Cr < m_Data + from) m_Cr = next(m_Data + from, '\r');
    return static_cast<std::size_t>((m_Lf < m_Cr ? m_Lf : m_Cr) - m_Data);
  }

  const char* m_Data;
  std::size_t m_Size;
  std::size_t m_From = 0;  // a line start: where the search goes on
  const char* m_Lf;
  const char* m_Cr;
};

// The lines from bodyStart up to the line start next (a header's, or the
// text's end), without the line end of the last: as the lines between two
// headers are walked.
std::string_view BodyBetween(std::string_view text, std::size_t bodyStart, std::size_t next) {
  std::size_t end = next;
  if (end > bodyStart && text[end - 1] == '\n') {
    --end;
    // A CR before that LF is part of the same line end.
    if (end > bodyStart && text[end - 1] == '\r') --end;
  } else if (end > bodyStart && text[end - 1] == '\r') {
    --end;
  }
  return Part(text, bodyStart, end);
}

// Splits "key=value"; a line without "=" is a key without a value. Comment
// lines never match a key.
bool KeyLine(std::string_view line, std::string_view& key, std::string_view& value) {
  const std::string_view t = TrimmedView(line);
  if (t.empty() || t.front() == ';') return false;
  const std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) {
    key = t;
    value = std::string_view();
  } else {
    key = TrimmedView(Part(t, 0, eq));
    value = TrimmedView(Part(t, eq + 1, t.size()));
  }
  return true;
}

std::string_view UnquotedView(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = Part(value, 1, value.size() - 1);
  }
  return value;
}

std::string Unquoted(std::string_view value) { return std::string(UnquotedView(value)); }

// A value or name that would end its line early is written with blanks in
// place of its line breaks, so that no write can add lines to the file.
void AppendOneLine(std::string& out, std::string_view text) {
  const std::size_t at = out.size();
  out += text;
  for (std::size_t i = at; i < out.size(); ++i) {
    if (out[i] == '\r' || out[i] == '\n') out[i] = ' ';
  }
}

// A file saved by an editor as UTF-8 may begin with a byte order mark; it is
// no part of the first line.
std::string_view Bom(std::string_view content) {
  return content.substr(0, 3) == "\xEF\xBB\xBF" ? content.substr(0, 3) : std::string_view();
}

// Stores NUL-ended entries into buffer until one would not fit.
class EntryStore {
 public:
  EntryStore(std::string& buffer, int32_t capacity) : m_Buffer(buffer), m_Capacity(capacity) {
    m_Buffer.clear();
  }
  void operator()(std::string_view entry) {
    if (!m_Full && m_Stored + static_cast<int64_t>(entry.size()) + 1 < m_Capacity) {
      m_Buffer.append(entry);
      m_Buffer += '\0';
      m_Stored += static_cast<int64_t>(entry.size()) + 1;
    } else {
      m_Full = true;
    }
  }
  int32_t Stored() const { return static_cast<int32_t>(m_Stored); }

 private:
  std::string& m_Buffer;
  const int64_t m_Capacity;
  int64_t m_Stored = 0;
  bool m_Full = false;
};

}  // namespace

namespace {

// Hashes and compares names as the reading rules match them: without letter
// case. Lookups by a view need no upper-cased copy of the name.
struct NoCaseHash {
  using is_transparent = void;
  // FNV-1a over the length and the upper-case bytes at four places (the
  // first, a third, the middle and the last): the names of one file differ
  // there, and a lookup hashes its name every time, so no walk through it.
  std::size_t operator()(std::string_view name) const noexcept {
    const std::size_t n = name.size();
    std::size_t hash = (14695981039346656037ull ^ n) * 1099511628211ull;
    if (n == 0) return hash;
    const auto mix = [&hash](char c) {
      hash ^= static_cast<unsigned char>(UpperChar(c));
      hash *= 1099511628211ull;
    };
    mix(name[0]);
    mix(name[(n - 1) / 3]);
    mix(name[n / 2]);
    mix(name[n - 1]);
    return hash;
  }
};

struct NoCaseEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept {
    return EqualsNoCase(a, b);
  }
};

template <typename T>
using NoCaseMap = std::unordered_map<std::string_view, T, NoCaseHash, NoCaseEqual>;

}  // namespace

// One section of an indexed text: its lines, and the value of each key,
// indexed on the first lookup of a key (most sections are only listed, or
// never read at all).
struct IniSectionIndex {
  // The lines after its header up to the next header, without the end of
  // the last one.
  std::string_view body;

  // The value of the first line of each key, unquoted but not yet cut.
  // Once indexed, a read of the flag is all a lookup pays (a section is
  // read key by key, dozens of keys in a row).
  const NoCaseMap<std::string_view>& Values() const {
    if (!m_Indexed.load(std::memory_order_acquire)) {
      const std::lock_guard<std::mutex> lock(m_Indexing);
      if (!m_Indexed.load(std::memory_order_relaxed)) {
        ForEachLineView(body, [this](std::string_view line) {
          std::string_view k;
          std::string_view v;
          if (KeyLine(line, k, v)) m_Values.try_emplace(k, UnquotedView(v));
          return true;
        });
        m_Indexed.store(true, std::memory_order_release);
      }
    }
    return m_Values;
  }

 private:
  mutable std::atomic<bool> m_Indexed{false};
  mutable std::mutex m_Indexing;
  mutable NoCaseMap<std::string_view> m_Values;
};

// One text and where the reading rules find its sections, by names in any
// letter case. The index refers into the text, which never changes once
// indexed.
struct IniIndex {
  std::string content;
  // Only the first section of a name counts.
  NoCaseMap<IniSectionIndex> sections;
  // The name of every header, in order, as a read of the names gives them.
  std::vector<std::string_view> names;
};

namespace {

std::shared_ptr<const IniIndex> BuildIndex(std::string content) {
  auto index = std::make_shared<IniIndex>();
  index->content = std::move(content);
  const std::string_view text = std::string_view(index->content).substr(Bom(index->content).size());
  IniSectionIndex* current = nullptr;  // nodes stay put as the map grows
  HeaderScanner headers(text);
  std::size_t bodyStart = 0;
  std::size_t lineStart = 0;
  std::size_t lineEnd = 0;
  std::string_view name;
  while (headers.Next(lineStart, lineEnd, name)) {
    // A section's body: the lines after its header up to the next one.
    if (current != nullptr) current->body = BodyBetween(text, bodyStart, lineStart);
    // Room for a few names at once, rather than one step at a time.
    if (index->names.empty()) index->names.reserve(8);
    index->names.push_back(name);
    const auto [it, added] = index->sections.try_emplace(name);
    current = added ? &it->second : nullptr;
    bodyStart = headers.AfterLineEnd(lineEnd);
  }
  if (current != nullptr) current->body = BodyBetween(text, bodyStart, text.size());
  return index;
}

// The body of the first section of that name in text (after any byte order
// mark), or false.
bool FindSection(std::string_view text, std::string_view section, std::string_view& body) {
  HeaderScanner headers(text);
  std::size_t lineStart = 0;
  std::size_t lineEnd = 0;
  std::string_view name;
  while (headers.Next(lineStart, lineEnd, name)) {
    if (!EqualsNoCase(name, section)) continue;
    const std::size_t bodyStart = headers.AfterLineEnd(lineEnd);
    // The body ends at the next header, or the text's end.
    const std::size_t next = headers.Next(lineStart, lineEnd, name) ? lineStart : text.size();
    body = BodyBetween(text, bodyStart, next);
    return true;
  }
  return false;
}

std::string CutValue(std::string_view value) {
  return std::string(value.substr(0, kMaxValueLength));
}

}  // namespace

cIniFile cIniFile::InMemory(std::string content) {
  cIniFile ini{std::string()};
  ini.m_InMemory = true;
  ini.m_Index = BuildIndex(std::move(content));
  return ini;
}

cIniFile cIniFile::Snapshot() const {
  if (m_InMemory) return *this;
  std::string content;
  if (!ReadWholeFile(m_Path, content)) content.clear();
  return InMemory(std::move(content));
}

std::string cIniFile::ReadIniString(const std::string& section, const std::string& key,
                                    const std::string& def) const {
  if (!m_InMemory) return orv::ReadIniString(section, key, def, m_Path);
  return Section(section).ReadIniString(key, def);
}

cIniSection cIniFile::Section(std::string_view section) const {
  cIniSection found;
  found.m_InMemory = m_InMemory;
  if (!m_InMemory) {
    found.m_Path = m_Path;
    found.m_Name = std::string(section);
  } else if (!section.empty()) {
    if (const auto s = m_Index->sections.find(section); s != m_Index->sections.end()) {
      found.m_Index = m_Index;
      found.m_Section = &s->second;
    }
  }
  return found;
}

std::string cIniSection::ReadIniString(std::string_view key, std::string_view def) const {
  if (!m_InMemory) {
    return orv::ReadIniString(m_Name, std::string(key), std::string(def), m_Path);
  }
  if (m_Section != nullptr && !key.empty()) {
    // Many sections hold a few keys of the many read from them: an empty
    // one needs no hash of the name.
    const auto& values = m_Section->Values();
    if (values.empty()) return CutValue(def);
    if (const auto v = values.find(key); v != values.end()) return CutValue(v->second);
  }
  return CutValue(def);
}

std::string_view cIniSection::ReadIniView(std::string_view key, std::string_view def,
                                          std::string& scratch) const {
  if (!m_InMemory) {
    scratch = orv::ReadIniString(m_Name, std::string(key), std::string(def), m_Path);
    return scratch;
  }
  if (m_Section != nullptr && !key.empty()) {
    const auto& values = m_Section->Values();
    if (!values.empty()) {
      if (const auto v = values.find(key); v != values.end())
        return v->second.substr(0, kMaxValueLength);
    }
  }
  return def.substr(0, kMaxValueLength);
}

void cIniSection::WalkValues(ValueVisitor visit, const void* context) const {
  if (!m_InMemory) {
    cIniFile(m_Path).Snapshot().Section(m_Name).WalkValues(visit, context);
    return;
  }
  if (m_Section == nullptr) return;
  ForEachLineView(m_Section->body, [visit, context](std::string_view line) {
    std::string_view k;
    std::string_view v;
    // A read never looks up an empty key.
    if (KeyLine(line, k, v) && !k.empty())
      visit(context, k, UnquotedView(v).substr(0, kMaxValueLength));
    return true;
  });
}

int32_t cIniFile::ReadIniSection(const std::string& section, std::string& buffer,
                                 int32_t capacity) const {
  if (!m_InMemory) return orv::ReadIniSection(section, buffer, capacity, m_Path);
  EntryStore store(buffer, capacity);
  if (section.empty()) {
    // The names with a NUL each: one allocation for them all.
    std::size_t room = 1;
    for (const std::string_view name : m_Index->names) room += name.size() + 1;
    if (capacity > 0) buffer.reserve(std::min(room, static_cast<std::size_t>(capacity)));
    for (const std::string_view name : m_Index->names) store(name);
  } else if (const auto s = m_Index->sections.find(std::string_view(section));
             s != m_Index->sections.end()) {
    // The entries take at most the section's lines with a NUL each in
    // place of its line end: one allocation for them all.
    const std::size_t room = s->second.body.size() + 1;
    if (capacity > 0) buffer.reserve(std::min(room, static_cast<std::size_t>(capacity)));
    ForEachLineView(s->second.body, [&store](std::string_view line) {
      if (!line.empty() && line.front() != ';') store(line);
      return true;
    });
  }
  return store.Stored();
}

std::string ReadIniString(const std::string& section, const std::string& key,
                          const std::string& def, const std::string& filePath) {
  std::string content;
  if (!ReadWholeFile(filePath, content)) {
    std::string result = def;
    if (result.size() > kMaxValueLength) result.resize(kMaxValueLength);
    return result;
  }
  return ReadIniStringFromContent(content, section, key, def);
}

std::string ReadIniStringFromContent(std::string_view content, const std::string& section,
                                     const std::string& key, const std::string& def) {
  std::string result = def;
  std::string_view body;
  if (!section.empty() && !key.empty() &&
      FindSection(content.substr(Bom(content).size()), section, body)) {
    // Walks the lines in place: settings are read often, and most reads
    // look at a few lines of a small file.
    ForEachLineView(body, [&](std::string_view line) {
      std::string_view k;
      std::string_view v;
      if (KeyLine(line, k, v) && EqualsNoCase(k, key)) {
        result = Unquoted(v);
        return false;
      }
      return true;
    });
  }
  if (result.size() > kMaxValueLength) result.resize(kMaxValueLength);
  return result;
}

bool WriteIniString(const std::string& section, const std::string& key, const std::string& value,
                    const std::string& filePath) {
  if (section.empty() || key.empty()) return true;
  std::string content;
  if (!ReadWholeFile(filePath, content)) {
    // A missing file is created; one that is there but cannot be read is
    // left alone rather than replaced by this one key.
    struct stat st {};
    if (::lstat(filePath.c_str(), &st) == 0) {
      errno = EACCES;
      return false;
    }
  }
  return ReplaceFileContent(filePath, WriteIniStringToContent(content, section, key, value));
}

bool cIniFile::WriteIniString(const std::string& section, const std::string& key,
                              const std::string& value) {
  if (m_InMemory) {
    m_Index = BuildIndex(WriteIniStringToContent(m_Index->content, section, key, value));
    return true;
  }
  const bool ok = orv::WriteIniString(section, key, value, m_Path);
  if (!ok && !m_WriteFailing && m_ReportWriteFailure) {
    const int error = errno;
    m_ReportWriteFailure(m_Path, std::strerror(error));
  }
  m_WriteFailing = !ok;
  return ok;
}

std::string WriteIniStringToContent(std::string_view content, const std::string& section,
                                    const std::string& key, const std::string& value) {
  if (section.empty() || key.empty()) return std::string(content);
  const std::string_view bom = Bom(content);
  const std::string_view body = content.substr(bom.size());

  // The line of the key, or where a new one goes (after the section's last
  // non-empty line, or its header), as offsets into body: the section is
  // found by its header, and only its own lines are walked.
  bool inSection = false;
  bool replaced = false;
  std::size_t from = 0;     // the replaced line, or where the new line goes
  std::size_t to = 0;       // the end of the replaced line
  bool endMissing = false;  // the line before the new one has no line end
  HeaderScanner headers(body);
  std::size_t lineStart = 0;
  std::size_t lineEnd = 0;
  std::string_view name;
  while (headers.Next(lineStart, lineEnd, name)) {
    if (EqualsNoCase(name, section)) {
      inSection = true;
      break;
    }
  }
  if (inSection) {
    from = headers.AfterLineEnd(lineEnd);
    endMissing = from == lineEnd;
    // The first section of that name wins: its lines end at the next header.
    const std::size_t bodyStart = from;
    const std::size_t next = headers.Next(lineStart, lineEnd, name) ? lineStart : body.size();
    ForEachLineView(BodyBetween(body, bodyStart, next), [&](std::string_view line) {
      const auto start = static_cast<std::size_t>(line.data() - body.data());
      const std::size_t end = start + line.size();
      std::string_view k;
      std::string_view v;
      if (KeyLine(line, k, v)) {
        if (EqualsNoCase(k, key)) {
          replaced = true;
          from = start;
          to = end;
          return false;
        }
      } else if (TrimmedView(line).empty()) {
        return true;
      }
      // A key or a comment: the new line goes after it.
      from = headers.AfterLineEnd(end);
      endMissing = from == end;
      return true;
    });
  }

  // The new content in one piece, the key's line written straight into it.
  std::string out;
  out.reserve(content.size() + key.size() + value.size() + section.size() + 10);
  const auto appendKeyLine = [&out, &key, &value] {
    AppendOneLine(out, key);
    out += '=';
    AppendOneLine(out, value);
  };
  out += bom;
  if (replaced) {
    // only that line changed
    out += body.substr(0, from);
    appendKeyLine();
    out += body.substr(to);
  } else if (!inSection) {
    const char last = body.empty() ? '\n' : body.back();
    out += body;
    if (last != '\r' && last != '\n') out += "\r\n";
    out += '[';
    AppendOneLine(out, section);
    out += "]\r\n";
    appendKeyLine();
    out += "\r\n";
  } else {
    out += body.substr(0, from);
    if (endMissing) out += "\r\n";
    appendKeyLine();
    out += "\r\n";
    out += body.substr(from);
  }
  return out;
}

int32_t ReadIniSection(const std::string& section, std::string& buffer, int32_t capacity,
                       const std::string& filePath) {
  buffer.clear();
  std::string content;
  if (!ReadWholeFile(filePath, content)) return 0;
  return ReadIniSectionFromContent(content, section, buffer, capacity);
}

int32_t ReadIniSectionFromContent(std::string_view content, const std::string& section,
                                  std::string& buffer, int32_t capacity) {
  EntryStore store(buffer, capacity);
  const std::string_view text = content.substr(Bom(content).size());
  if (section.empty()) {
    // Headers follow the rules of every lookup: blanks around the brackets
    // and the name are dropped, a missing "]" ends the name at the line end.
    HeaderScanner headers(text);
    std::size_t lineStart = 0;
    std::size_t lineEnd = 0;
    std::string_view name;
    while (headers.Next(lineStart, lineEnd, name)) store(name);
  } else if (std::string_view body; FindSection(text, section, body)) {
    ForEachLineView(body, [&store](std::string_view line) {
      if (!line.empty() && line.front() != ';') store(line);
    });
  }
  return store.Stored();
}

}  // namespace orv
