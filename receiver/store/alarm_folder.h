#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// The alarm folder's file operations, made for folders of 100,000 files:
// one listing pass without a status call per file, reads by handle relative
// to the open folder, and whole-file replacement through a temporary file.
class cAlarmFolder {
 public:
  explicit cAlarmFolder(std::string folder);  // ends in "/"
  ~cAlarmFolder();
  cAlarmFolder(const cAlarmFolder&) = delete;
  cAlarmFolder& operator=(const cAlarmFolder&) = delete;

  // Opens the folder for listing and reading; false when it is missing.
  bool Open();
  void Close();
  // Names of the regular files matching pattern ("?" one character, "*" any,
  // letter case ignored), in the order the file system gives them.
  std::vector<std::string> List(std::string_view pattern) const;
  // The same with each file's inode number (0 when unknown): reading many
  // files in inode order reads the disk's inode table front to back.
  struct Entry {
    std::string name;
    uint64_t inode = 0;
  };
  std::vector<Entry> ListEntries(std::string_view pattern) const;
  // The whole file, or false when it cannot be read.
  bool Read(const std::string& name, std::string& bytes) const;
  // Reads every named file, in batches where the system allows; calls
  // done(index, ok, bytes) once per name, on the calling thread, in no
  // particular order, bytes valid during the call only.
  void ReadMany(const std::vector<std::string>& names,
                const std::function<void(size_t, bool, std::string_view)>& done) const;
  // The same, but done runs on the reading threads themselves, on two at
  // once for a long list: each call must touch only what belongs to its
  // index (its alarm's slot), so that both halves are also handled in
  // parallel and no copy of the second half's bytes is kept.
  // heapPerFile is about what done allocates per file, for which the second
  // thread's heap is readied in one go (see PrepareThreadHeap).
  void ReadManyInParallel(const std::vector<std::string>& names,
                          const std::function<void(size_t, bool, std::string_view)>& done,
                          size_t heapPerFile = 0) const;
  // A list at least this long is read by two threads where the machine has
  // two processors.
  static constexpr size_t kReadInTwoFrom = 512;

  const std::string& Path() const { return m_Folder; }

  // Writes bytes to temporary (a name in the same folder), with flush also
  // to the disk, and renames it over name, so that name holds either its old
  // or its new content whatever happens to the program meanwhile. Makes the
  // folder when it has gone. False, with no temporary left, on any failure.
  bool Replace(const std::string& name, const std::string& temporary, const std::string& bytes,
               bool flush);
  // The two halves of Replace for many files at once: write each temporary
  // without flushing it, flush the whole file system once (Flush), then
  // rename each temporary over its file (Commit).
  bool WriteTemporary(const std::string& temporary, const std::string& bytes, bool flush);
  // Makes name with bytes, with flush also on the disk, when no file of that
  // name exists; a file already there is left untouched (kExists). Makes the
  // folder when it has gone. On a failure no file of that name is left.
  enum class CreateResult { kCreated, kExists, kFailed };
  CreateResult Create(const std::string& name, const std::string& bytes, bool flush);
  void Flush();
  bool Commit(const std::string& temporary, const std::string& name);
  bool Remove(const std::string& name);
  bool Rename(const std::string& from, const std::string& to);
  bool Exists(const std::string& name) const;

 private:
  void ReadPart(std::span<const std::string> names,
                const std::function<void(size_t, bool, std::string_view)>& done) const;
  // Reads names whole on this thread (first), or, for a long list where the
  // machine has two processors, the first half here (first) and the second
  // half on a second thread at once (second, with indices into that half).
  // Returns the index where the second half starts (the list's length when
  // it was not split), once both are read.
  size_t ReadInTwo(std::span<const std::string> names,
                   const std::function<void(size_t, bool, std::string_view)>& first,
                   const std::function<void(size_t, bool, std::string_view)>& second,
                   size_t heapPerFile = 0) const;

  std::string m_Folder;
  int m_Fd = -1;
};

}  // namespace orv
