#pragma once

// Test support for liborvane3: the library loaded into the test process on
// objects of its own, and helper processes that load it on named objects.

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "export_list.h"
#include "orvane3.h"
#include "support/child_process.h"

namespace orv::test {

// The exports, loaded with dlopen after ORVANE3_PREFIX has been set to a
// name of this test process only, so the real installation's segment is
// never touched. Its objects are unlinked when the process ends.
struct Orvane3Api {
#define ORVANE3_EXPORT(name) decltype(&::name) name;
  ORVANE3_EXPORTS(ORVANE3_EXPORT)
#undef ORVANE3_EXPORT
};

// The names of every export, from the one list the build exports.
const std::vector<std::string>& Orv3ExportNames();

// Loads the library once per process; a failed load fails the test.
const Orvane3Api& Orv3();
// The object-name prefix of the in-process library.
const std::string& Orv3Prefix();

// A prefix no other test (or process) uses; its objects (machine-wide and
// per-user) are unlinked when the object goes.
class UniquePrefix {
 public:
  UniquePrefix();
  ~UniquePrefix();
  UniquePrefix(const UniquePrefix&) = delete;
  UniquePrefix& operator=(const UniquePrefix&) = delete;
  const std::string& Value() const { return m_Value; }

 private:
  std::string m_Value;
};

void UnlinkObjects(const std::string& prefix);

// A helper program (orv3_helper) started with the given commands and
// environment overrides, with pipes to its stdin and stdout.
class Helper {
 public:
  // program: another program than orv3_helper, such as the inspector.
  Helper(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
         const std::string& program = ORV3_HELPER_PATH);
  ~Helper();
  Helper(const Helper&) = delete;
  Helper& operator=(const Helper&) = delete;

  // The next line of output; "<timeout>" when none came within the
  // deadline, "<eof>" when the helper closed its output.
  std::string ReadLine(std::chrono::seconds deadline = std::chrono::seconds(60));
  // Reads lines until one equals `line`; false at timeout or end of output.
  bool WaitFor(const std::string& line, std::chrono::seconds deadline = std::chrono::seconds(60));
  void WriteLine(const std::string& line);
  void CloseStdin();
  void Kill(int signal);
  // The exit status as waitpid reports it; -1 if it did not end in time
  // (it is then killed).
  int Wait(std::chrono::seconds deadline = std::chrono::seconds(60));
  pid_t Pid() const { return m_Child.Pid(); }

 private:
  ChildProcess m_Child;
  bool m_Waited = false;
};

// Runs a helper to its end and returns all its output lines.
std::vector<std::string> RunHelper(const std::vector<std::string>& args,
                                   const std::map<std::string, std::string>& env,
                                   const std::string& program = ORV3_HELPER_PATH);

}  // namespace orv::test
