#pragma once

#include <string>
#include <string_view>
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

// Copies the file's bytes to target, replacing it. False on any error; a
// partly written target is removed.
bool CopyFile(const std::string& source, const std::string& target);

// Writes content to path through a temporary file in the same folder and a
// rename, so that a reader never sees a half-written file.
bool ReplaceFileContent(const std::string& path, const std::string& content);

}  // namespace orv
