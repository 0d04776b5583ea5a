#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

// Private-profile settings files: "[section]" headers, key=value lines,
// ";" comment lines, 8-bit text with CR LF ends. Section and key names match
// without regard to letter case and the first match wins; blanks around a
// value and one pair of quotes around it are dropped. A write changes only
// the line of its key (or adds the key, or the section, at its end) and
// keeps every other byte of the file.
namespace orv {

// The value of key in section of the file at filePath, or def when the file,
// section or key is missing. At most 2,047 characters.
std::string ReadIniString(const std::string& section, const std::string& key,
                          const std::string& def, const std::string& filePath);

// Creates the file, the section or the key as needed. False when the file
// could not be written; it is then left exactly as it was.
bool WriteIniString(const std::string& section, const std::string& key, const std::string& value,
                    const std::string& filePath);

// Reads a whole section (or, for an empty section name, the section names)
// into buffer as NUL-ended entries, stopping to store once an entry would not
// fit into capacity. Returns the characters stored; 0 on any error. The
// buffer holds exactly the stored characters afterwards.
int32_t ReadIniSection(const std::string& section, std::string& buffer, int32_t capacity,
                       const std::string& filePath);

// The same rules applied to a file's content in memory; the write gives the
// new content.
std::string ReadIniStringFromContent(std::string_view content, const std::string& section,
                                     const std::string& key, const std::string& def);
std::string WriteIniStringToContent(std::string_view content, const std::string& section,
                                    const std::string& key, const std::string& value);
int32_t ReadIniSectionFromContent(std::string_view content, const std::string& section,
                                  std::string& buffer, int32_t capacity);

struct IniIndex;
struct IniSectionIndex;
class cIniFile;

// One section of the settings, found once for the reads of many of its keys.
// In memory a read costs one key lookup in the settings as they were when
// the section was found; from a file each read reads the file, as
// cIniFile::ReadIniString does.
class cIniSection {
 public:
  std::string ReadIniString(std::string_view key, std::string_view def) const;
  // The same value as a view, for a reader that looks at it before its next
  // read: into the settings in memory (valid as long as this section), into
  // def, or from a file into scratch (valid until scratch is used again).
  std::string_view ReadIniView(std::string_view key, std::string_view def,
                               std::string& scratch) const;
  // Calls fn(key, value) for each key line of the section in the order of
  // the text, the value as a read of that key gives it where the line is
  // the key's first (later lines of a key are passed too; a read takes the
  // first). For a reader that takes dozens of keys of one section: one walk
  // through its lines instead of a lookup per key. A section of a file
  // reads the file once for the walk, and its views end with the call; in
  // memory they last as long as the settings (take a Snapshot of a file
  // to keep them).
  template <typename Fn>
  void ForEachValue(Fn&& fn) const {
    using Callable = std::remove_reference_t<Fn>;
    WalkValues(
        [](const void* context, std::string_view key, std::string_view value) {
          (*static_cast<Callable*>(const_cast<void*>(context)))(key, value);
        },
        &fn);
  }

 private:
  friend class cIniFile;
  using ValueVisitor = void (*)(const void* context, std::string_view, std::string_view);
  void WalkValues(ValueVisitor visit, const void* context) const;
  std::string m_Path;  // and m_Name, for reads from the file
  std::string m_Name;
  bool m_InMemory = false;
  std::shared_ptr<const IniIndex> m_Index;     // keeps m_Section alive
  const IniSectionIndex* m_Section = nullptr;  // null when missing
};

// One settings file, named by its full path; or settings held in memory
// only (InMemory), read and written by the same rules. In memory, the
// sections and keys are indexed once (and again after each write), so that
// a lookup costs no walk through the text.
class cIniFile {
 public:
  explicit cIniFile(std::string path) : m_Path(std::move(path)) {}
  static cIniFile InMemory(std::string content);
  // The settings as they stand now, for several reads in a row: a file is
  // read once into memory (one that cannot be read, as empty), settings in
  // memory are shared. Later writes to either are not seen.
  cIniFile Snapshot() const;
  std::string ReadIniString(const std::string& section, const std::string& key,
                            const std::string& def) const;
  int32_t ReadIniSection(const std::string& section, std::string& buffer, int32_t capacity) const;
  cIniSection Section(std::string_view section) const;
  // A failed write is reported once (the reason as the system words it);
  // the next report comes after a write has succeeded again.
  using WriteFailureReporter = std::function<void(const std::string& path, const std::string&)>;
  void SetWriteFailureReporter(WriteFailureReporter reporter) {
    m_ReportWriteFailure = std::move(reporter);
  }
  bool WriteIniString(const std::string& section, const std::string& key, const std::string& value);
  const std::string& Path() const { return m_Path; }
  // Points the file elsewhere (a settings file found only after start-up
  // copied it); the write-failure reporter stays.
  void SetPath(std::string path) { m_Path = std::move(path); }

 private:
  std::string m_Path;
  WriteFailureReporter m_ReportWriteFailure;
  bool m_WriteFailing = false;
  bool m_InMemory = false;
  // The settings and their index when m_InMemory; shared by copies,
  // replaced (never changed) on a write.
  std::shared_ptr<const IniIndex> m_Index;
};

}  // namespace orv
