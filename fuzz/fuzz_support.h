#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// One private folder per fuzzing process for the files the readers open,
// in memory where the machine allows: rewriting a file on disk costs a
// flush per run on ext4.
struct FuzzFolderHolder {
  std::string path;
  FuzzFolderHolder() {
    char shm[] = "/dev/shm/orv-fuzz-XXXXXX";
    char tmp[] = "/tmp/orv-fuzz-XXXXXX";
    if (mkdtemp(shm) != nullptr)
      path = std::string(shm) + "/";
    else if (mkdtemp(tmp) != nullptr)
      path = std::string(tmp) + "/";
    else
      std::abort();
  }
  ~FuzzFolderHolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

inline const std::string& FuzzFolder() {
  static const FuzzFolderHolder folder;
  return folder.path;
}

inline void WriteFuzzFile(const std::string& path, const std::string& content) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  std::fwrite(content.data(), 1, content.size(), f);
  std::fclose(f);
}
