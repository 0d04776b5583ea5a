#pragma once

#include <string>

namespace orv::test {

// A fresh folder under the system's temporary directory, removed with all
// its content when the object goes. Path() ends in "/", like ProgramFolder.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return m_Path; }
  std::string File(const std::string& name) const { return m_Path + name; }

  // Writes content (bytes as given) to Path() + name, creating folders.
  void Write(const std::string& name, const std::string& content) const;
  // The file's bytes, or the empty text when it cannot be read.
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  void MakeFolder(const std::string& name) const;

 private:
  std::string m_Path;
};

}  // namespace orv::test
