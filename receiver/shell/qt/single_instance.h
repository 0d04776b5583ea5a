#pragma once

#include <QLockFile>
#include <memory>
#include <string>

#include "shell/shell_ports.h"

namespace orv {

// One receiver per user and program folder: a lock file in the user's
// runtime folder, keyed by the program folder. A holder that died no longer
// counts (its lock is stale at once).
class cLockFileInstance final : public cSingleInstance {
 public:
  explicit cLockFileInstance(const std::string& programFolder);
  bool AnotherInstanceRunning() override;

 private:
  std::unique_ptr<QLockFile> m_Lock;
};

}  // namespace orv
