#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

// One private folder per fuzzing process for the files the readers open,
// in memory where the machine allows: rewriting a file on disk costs a
// flush per run on ext4.
inline const std::string& FuzzFolder() {
  static const std::string folder = [] {
    char shm[] = "/dev/shm/orv-fuzz-XXXXXX";
    if (mkdtemp(shm) != nullptr) return std::string(shm) + "/";
    char tmp[] = "/tmp/orv-fuzz-XXXXXX";
    if (mkdtemp(tmp) == nullptr) std::abort();
    return std::string(tmp) + "/";
  }();
  return folder;
}

inline void WriteFuzzFile(const std::string& path, const std::string& content) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  std::fwrite(content.data(), 1, content.size(), f);
  std::fclose(f);
}
