#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Small file-system helpers shared by the Parts that list, read and copy
// files. Paths use "/" as separator.
namespace orv {

// Windows-style wildcard match: "*" any run, "?" exactly one character;
// letter case is ignored, as the platform's file search does.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// Names (not paths) of the regular files in folder that match pattern, in
// the order the platform lists them. A missing folder gives no names.
std::vector<std::string> ListFiles(const std::string& folder, std::string_view pattern);

bool FileExists(const std::string& path);

// Modes of what the receiver creates: no access for other users (the umask
// may take away more).
constexpr unsigned kFileMode = 0640;
constexpr unsigned kFolderMode = 0750;

// Opens a file the receiver writes: never through a symbolic link, and only
// a regular file (a FIFO or device planted under the name is refused at once,
// never waited on). flags as for open(2); O_NOFOLLOW, O_NONBLOCK and
// O_CLOEXEC are added and O_NONBLOCK dropped again once the file is open.
// With O_CREAT | O_EXCL only a new file opens (nothing already under the
// name does, a link included), and it is opened as it is.
// dirFd as for openat(2) (AT_FDCWD for a path). -1 with errno on failure;
// errno is EINVAL for a name that is not a regular file.
int OpenForWriting(int dirFd, const std::string& path, int flags);

// Opens a regular file for reading (symbolic links followed); anything else
// under the name fails at once with EINVAL instead of blocking.
int OpenForReading(int dirFd, const std::string& path);

// Makes folder and its missing parents with kFolderMode; true when it is
// there afterwards.
bool MakeFolders(const std::string& folder);

// Writes all of data to the open file fd, going on after interruptions and
// partial writes; false when the file refuses part of it.
bool WriteFully(int fd, std::string_view data);

// The whole file, or false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& content);

// Lines of a text file; CR LF, a lone LF and a lone CR end a line. False when
// the file cannot be opened.
bool ReadLines(const std::string& path, std::vector<std::string>& lines);

// The same split for text already in memory.
std::vector<std::string> SplitLines(std::string_view content);
// The same lines as views into content.
std::vector<std::string_view> LineViews(std::string_view content);
// Calls fn with each of those lines in turn, with no list of them made;
// where fn returns a bool, false ends the walk.
template <typename Fn>
void ForEachLineView(std::string_view content, Fn&& fn) {
  const char* const data = content.data();
  const std::size_t size = content.size();
  if (size == 0) return;
  const char* const stop = data + size;
  // The next LF and the next CR, each searched for again only once the
  // walk has passed it: a search per line end, not two per line (settings
  // files are read line by line, often many times).
  const auto next = [stop](const char* from, char c) {
    const void* found = std::memchr(from, c, static_cast<std::size_t>(stop - from));
    return found != nullptr ? static_cast<const char*>(found) : stop;
  };
  const char* lf = next(data, '\n');
  const char* cr = next(data, '\r');
  std::size_t start = 0;
  while (start < size) {
    if (lf < data + start) lf = next(data + start, '\n');
    if (cr < data + start) cr = next(data + start, '\r');
    // The line ends at the first LF or CR; a last line without its end still
    // counts, and a text that ends with a line end has no empty line after it.
    const std::size_t end = static_cast<std::size_t>((lf < cr ? lf : cr) - data);
    const std::string_view line(data + start, end - start);
    if constexpr (std::is_same_v<std::invoke_result_t<Fn&, std::string_view>, bool>) {
      if (!fn(line)) return;
    } else {
      fn(line);
    }
    if (end == size) break;
    start = end + ((data[end] == '\r' && end + 1 < size && data[end + 1] == '\n') ? 2 : 1);
  }
}

// Copies the file's bytes to target, replacing it through a temporary file
// and a rename. False on any error; target is then as it was.
bool CopyFile(const std::string& source, const std::string& target);

// Writes content to path through a temporary file in the same folder and a
// rename, so that a reader never sees a half-written file. When the
// temporary cannot be written whole (full disk, no right to create files),
// path is left untouched and the result is false: the file is never
// rewritten in place. The temporary is made afresh (O_EXCL, no link
// followed); a new file gets kFileMode, an existing one keeps its mode.
bool ReplaceFileContent(const std::string& path, const std::string& content);

}  // namespace orv
