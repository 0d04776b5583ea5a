#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orv::test {

// How a child program is started.
struct ChildOptions {
  std::vector<std::string> args;  // args[0] is the program's path
  // Set in (or removed from) a copy of this process's environment.
  std::map<std::string, std::string> environment;
  std::vector<std::string> unset;
  // Standard output and error go to this file (created or emptied); when
  // empty, standard output comes back through a pipe (ReadSome, TakeLine).
  std::string outputFile;
  // Standard input from a pipe (WriteLine, CloseInput) instead of ours.
  bool pipedInput = false;
};

// A child program started with fork and exec. Everything the child needs is
// prepared before the fork, so the child only redirects and executes (safe
// in a process with threads). A program that cannot be started ends with
// status 127. A child still running when this object goes is killed and
// reaped.
class ChildProcess {
 public:
  explicit ChildProcess(ChildOptions options);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return m_Pid; }
  // False once it has ended (it is then reaped) or when the fork failed.
  bool Running();
  // The exit status once it has ended (a signal n reads as 128 + n); -1 when
  // it still runs after the deadline.
  int WaitExit(std::chrono::milliseconds deadline);
  // The status as waitpid reported it (valid once Running() is false).
  int RawStatus() const { return m_RawStatus; }
  void Signal(int signal);
  void Kill();  // SIGKILL, then reaped

  // Appends what arrives on the output pipe within wait to Output(); false
  // when nothing came (see OutputEnded()).
  bool ReadSome(std::chrono::milliseconds wait);
  // Reads until the child closes its output.
  void ReadToEnd();
  bool OutputEnded() const { return m_OutputEnded; }
  // Everything read so far.
  const std::string& Output() const { return m_Output; }
  // The next complete line of what was read (without its LF), once each.
  std::optional<std::string> TakeLine();

  // False when the child no longer reads.
  bool WriteLine(const std::string& line);
  void CloseInput();

 private:
  void Reap(int options);

  pid_t m_Pid = -1;
  bool m_Reaped = false;
  int m_RawStatus = 0;
  int m_In = -1;
  int m_Out = -1;
  bool m_OutputEnded = false;
  std::string m_Output;
  std::size_t m_Taken = 0;
};

}  // namespace orv::test
