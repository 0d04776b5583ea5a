#pragma once

#include <string>

#include "shell/shell_ports.h"

namespace orv {

// One receiver per user and program folder: a mark file in the user's
// runtime folder, keyed by the program folder. Every running copy holds a
// shared lock on it, whether it checked for others or was allowed to run
// beside them; a copy that checks finds the mark free only when no copy
// holds it. The kernel drops the lock of a copy that died.
class cLockFileSingleInstance final : public SingleInstance {
 public:
  explicit cLockFileSingleInstance(const std::string& programFolder);
  ~cLockFileSingleInstance() override;
  cLockFileSingleInstance(const cLockFileSingleInstance&) = delete;
  cLockFileSingleInstance& operator=(const cLockFileSingleInstance&) = delete;

  bool AnotherInstanceRunning() override;
  void RunBesideOthers() override;

 private:
  bool OpenMark();

  std::string m_Path;
  int m_Fd = -1;
  bool m_Held = false;
};

}  // namespace orv
