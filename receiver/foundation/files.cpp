#include "foundation/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "foundation/text.h"

namespace orv {

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // Iterative match with one back-tracking point for the last "*": linear
  // in practice and never recursive, whatever the pattern.
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t starP = std::string_view::npos;
  std::size_t starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() &&
        (pattern[p] == '?' || (pattern[p] != '*' && UpperChar(pattern[p]) == UpperChar(name[n])))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<std::string> ListFiles(const std::string& folder, std::string_view pattern) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()), closedir);
  if (!dir) return names;
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base += '/';
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (!WildcardMatch(pattern, name)) continue;
    struct stat st {};
    if (stat((base + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    names.push_back(name);
  }
  return names;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

// fd, opened without waiting, when it is a regular file (now blocking as
// usual); otherwise it is closed and -1 returned with EINVAL. A FIFO or a
// device is never waited on.
int KeepRegularFile(int fd) {
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

int OpenForWriting(int dirFd, const std::string& path, int flags) {
  if ((flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL)) {
    // Only a file this call made can open: anything already under the name,
    // a link included, fails with EEXIST. Nothing else is checked, so that
    // a new alarm file costs its three system calls (open, write, close).
    return ::openat(dirFd, path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, kFileMode);
  }
  const int fd =
      ::openat(dirFd, path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, kFileMode);
  return KeepRegularFile(fd);
}

int OpenForReading(int dirFd, const std::string& path) {
  const int fd = ::openat(dirFd, path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  return KeepRegularFile(fd);
}

bool MakeFolders(const std::string& folder) {
  std::string path;
  std::size_t pos = 0;
  while (pos <= folder.size()) {
    std::size_t slash = folder.find('/', pos);
    if (slash == std::string::npos) slash = folder.size();
    path = folder.substr(0, slash);
    if (!path.empty()) ::mkdir(path.c_str(), kFolderMode);
    pos = slash + 1;
  }
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteFully(int fd, std::string_view data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool ReadWholeFile(const std::string& path, std::string& content) {
  content.clear();
  const int fd = OpenForReading(AT_FDCWD, path);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return false;
  }
  // Read straight into the text; the size is a hint only, the file may grow
  // or shrink while it is read.
  std::size_t capacity = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096;
  content.resize(capacity);
  std::size_t used = 0;
  bool ok = true;
  for (;;) {
    if (used == content.size()) content.resize(content.size() * 2);
    const ssize_t n = ::read(fd, content.data() + used, content.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    used += static_cast<std::size_t>(n);
  }
  ::close(fd);
  content.resize(ok ? used : 0);
  return ok;
}

std::vector<std::string_view> LineViews(std::string_view content) {
  std::vector<std::string_view> lines;
  ForEachLineView(content, [&lines](std::string_view line) { lines.push_back(line); });
  return lines;
}

std::vector<std::string> SplitLines(std::string_view content) {
  const std::vector<std::string_view> views = LineViews(content);
  return std::vector<std::string>(views.begin(), views.end());
}

bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  std::string content;
  if (!ReadWholeFile(path, content)) {
    lines.clear();
    return false;
  }
  lines = SplitLines(content);
  return true;
}

}  // namespace orv

namespace orv {

bool ReplaceFileContent(const std::string& path, const std::string& content) {
  const std::string temp = path + ".tmp~";
  // A temporary left by a crash (or planted) goes first; removing a link
  // removes only the link.
  ::unlink(temp.c_str());
  const int fd = OpenForWriting(AT_FDCWD, temp, O_WRONLY | O_CREAT | O_EXCL);
  if (fd < 0) return false;
  bool ok = WriteFully(fd, content);
  struct stat st {};
  if (ok && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
  ::unlink(temp.c_str());
  return false;
}

bool CopyFile(const std::string& source, const std::string& target) {
  std::string content;
  return ReadWholeFile(source, content) && ReplaceFileContent(target, content);
}

}  // namespace orv
