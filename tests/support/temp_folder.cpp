/*
 * Makes a uniquely named folder on construction, reaches files in it by joining their names to its
 * path, and deletes the whole tree on destruction.
 */
#include "support/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace orv::test {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  // mkdtemp replaces the six X's in place, so the pattern has to be a writable string and holds
  // the real name afterwards.
  std::string pattern = (fs::temp_directory_path() / "orvtest-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_Path = pattern + "/";
}

TempFolder::~TempFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(m_Path, ec);
}

void TempFolder::Write(const std::string& name, const std::string& content) const {
  fs::path p = m_Path + name;
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string TempFolder::Read(const std::string& name) const {
  std::ifstream in(m_Path + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempFolder::Exists(const std::string& name) const { return fs::exists(m_Path + name); }

void TempFolder::MakeFolder(const std::string& name) const {
  fs::create_directories(m_Path + name);
}

}  // namespace orv::test
