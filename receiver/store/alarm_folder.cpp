#include "store/alarm_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <thread>

#include "foundation/files.h"
#include "store/batch_read.h"
#include "store/thread_heap.h"

namespace orv {

cAlarmFolder::cAlarmFolder(std::string folder) : m_Folder(std::move(folder)) {
  if (!m_Folder.empty() && m_Folder.back() != '/') m_Folder += '/';
}

cAlarmFolder::~cAlarmFolder() {
  if (m_Fd >= 0) ::close(m_Fd);
}

bool cAlarmFolder::Open() {
  if (m_Fd >= 0) ::close(m_Fd);
  m_Fd = ::open(m_Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return m_Fd >= 0;
}

void cAlarmFolder::Close() {
  if (m_Fd >= 0) ::close(m_Fd);
  m_Fd = -1;
}

std::vector<std::string> cAlarmFolder::List(std::string_view pattern) const {
  std::vector<std::string> names;
  for (Entry& entry : ListEntries(pattern)) names.push_back(std::move(entry.name));
  return names;
}

std::vector<cAlarmFolder::Entry> cAlarmFolder::ListEntries(std::string_view pattern) const {
  std::vector<Entry> entries;
  if (m_Fd < 0) {
    for (std::string& name : ListFiles(m_Folder, pattern)) entries.push_back({std::move(name), 0});
    return entries;
  }
  // A handle of its own: the listing moves the position of the handle.
  const int fd = ::openat(m_Fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return entries;
  // Room for about as many names as the folder's size suggests (a listed
  // name of ours takes some 20 to 30 bytes of it), so that a list of 100,000
  // is not grown by copies, each into fresh memory. Room beyond the names
  // actually listed is never touched.
  struct stat folder {};
  if (::fstat(fd, &folder) == 0 && folder.st_size > 0) {
    constexpr size_t kMostReserved = size_t{1} << 22;
    entries.reserve(std::min(static_cast<size_t>(folder.st_size) / 20, kMostReserved));
  }
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return entries;
  }
  while (const dirent* entry = ::readdir(dir)) {
    if (!WildcardMatch(pattern, entry->d_name)) continue;
    bool regular = entry->d_type == DT_REG;
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      struct stat st {};
      regular = ::fstatat(m_Fd, entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
    }
    if (regular) entries.push_back({entry->d_name, static_cast<uint64_t>(entry->d_ino)});
  }
  ::closedir(dir);
  return entries;
}

bool cAlarmFolder::Read(const std::string& name, std::string& bytes) const {
  return m_Fd >= 0 ? ReadFileAt(m_Fd, name, bytes) : ReadFileAt(AT_FDCWD, m_Folder + name, bytes);
}

void cAlarmFolder::ReadPart(std::span<const std::string> names,
                            const std::function<void(size_t, bool, std::string_view)>& done) const {
  if (m_Fd >= 0 && ReadFilesInBatches(m_Fd, names, done)) return;
  std::string bytes;
  for (size_t i = 0; i < names.size(); ++i) {
    const bool ok = Read(names[i], bytes);
    done(i, ok, bytes);
  }
}

size_t cAlarmFolder::ReadInTwo(std::span<const std::string> names,
                               const std::function<void(size_t, bool, std::string_view)>& first,
                               const std::function<void(size_t, bool, std::string_view)>& second,
                               size_t heapPerFile) const {
  if (names.size() < kReadInTwoFrom || std::thread::hardware_concurrency() < 2) {
    ReadPart(names, first);
    return names.size();
  }
  // Opening, reading and closing many small files is mostly the system's
  // work, one file after the other: a second thread reads the second half
  // while this one reads the first.
  const size_t half = names.size() / 2;
  std::jthread reader([this, names, &second, half, heapPerFile] {
    if (heapPerFile > 0) PrepareThreadHeap((names.size() - half) * heapPerFile);
    ReadPart(names.subspan(half), second);
  });
  ReadPart(names.first(half), first);
  return half;
}  // joined

void cAlarmFolder::ReadMany(const std::vector<std::string>& names,
                            const std::function<void(size_t, bool, std::string_view)>& done) const {
  // The second half's files are handed on here, once both halves are read,
  // so that done runs on this thread only.
  struct Result {
    bool ok = false;
    std::string bytes;
  };
  std::vector<Result> second;
  const size_t half = ReadInTwo(names, done, [&second](size_t i, bool ok, std::string_view bytes) {
    if (second.size() <= i) second.resize(i + 1);
    second[i].ok = ok;
    second[i].bytes.assign(bytes);
  });
  for (size_t i = 0; i < second.size(); ++i) done(half + i, second[i].ok, second[i].bytes);
}

void cAlarmFolder::ReadManyInParallel(
    const std::vector<std::string>& names,
    const std::function<void(size_t, bool, std::string_view)>& done, size_t heapPerFile) const {
  const size_t half = names.size() / 2;
  ReadInTwo(
      names, done,
      [&done, half](size_t i, bool ok, std::string_view bytes) { done(half + i, ok, bytes); },
      heapPerFile);
}

namespace {

// Opens path for writing with flags (no link followed, regular files only),
// making the folder first when it has gone.
int OpenMakingFolder(const std::string& folder, const std::string& path, int flags) {
  int fd = OpenForWriting(AT_FDCWD, path, flags);
  if (fd < 0 && errno == ENOENT) {
    MakeFolders(folder.substr(0, folder.size() - 1));
    fd = OpenForWriting(AT_FDCWD, path, flags);
  }
  return fd;
}

// Writes all of bytes, with flush also to the disk, and closes fd. With
// flush the content is on the disk before a name points at it, so that not
// even a power loss can leave an empty file.
bool WriteAndClose(int fd, const std::string& bytes, bool flush) {
  bool ok = WriteFully(fd, bytes);
  if (ok && flush && ::fdatasync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  return ok;
}

}  // namespace

bool cAlarmFolder::WriteTemporary(const std::string& temporary, const std::string& bytes,
                                  bool flush) {
  const std::string tmpPath = m_Folder + temporary;
  // Made afresh: a stale temporary (or a link planted as one) goes first, so
  // that nothing outside the folder can be written through its name.
  ::unlink(tmpPath.c_str());
  const int fd = OpenMakingFolder(m_Folder, tmpPath, O_WRONLY | O_CREAT | O_EXCL);
  if (fd < 0) return false;
  if (WriteAndClose(fd, bytes, flush)) return true;
  ::unlink(tmpPath.c_str());
  return false;
}

cAlarmFolder::CreateResult cAlarmFolder::Create(const std::string& name, const std::string& bytes,
                                                bool flush) {
  const std::string path = m_Folder + name;
  const int fd = OpenMakingFolder(m_Folder, path, O_WRONLY | O_CREAT | O_EXCL);
  if (fd < 0) return errno == EEXIST ? CreateResult::kExists : CreateResult::kFailed;
  if (WriteAndClose(fd, bytes, flush)) return CreateResult::kCreated;
  ::unlink(path.c_str());
  return CreateResult::kFailed;
}

void cAlarmFolder::Flush() {
#ifdef __linux__
  const int fd = ::open(m_Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::syncfs(fd);
    ::close(fd);
    return;
  }
#endif
  ::sync();
}

bool cAlarmFolder::Commit(const std::string& temporary, const std::string& name) {
  const std::string tmpPath = m_Folder + temporary;
  if (std::rename(tmpPath.c_str(), (m_Folder + name).c_str()) == 0) return true;
  ::unlink(tmpPath.c_str());
  return false;
}

bool cAlarmFolder::Replace(const std::string& name, const std::string& temporary,
                           const std::string& bytes, bool flush) {
  return WriteTemporary(temporary, bytes, flush) && Commit(temporary, name);
}

bool cAlarmFolder::Remove(const std::string& name) {
  return ::unlink((m_Folder + name).c_str()) == 0;
}

bool cAlarmFolder::Rename(const std::string& from, const std::string& to) {
  return std::rename((m_Folder + from).c_str(), (m_Folder + to).c_str()) == 0;
}

bool cAlarmFolder::Exists(const std::string& name) const { return FileExists(m_Folder + name); }

}  // namespace orv
