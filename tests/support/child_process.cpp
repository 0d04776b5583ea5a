/*
 * Starts a program with its own environment and redirected streams, then lets a test talk to it
 * and learn how it ended. The constructor forks and keeps the parent's ends of the pipes. Running,
 * WaitExit, Signal and Kill all rest on Reap, which collects the exit status once and remembers
 * it. ReadSome appends output to one buffer, out of which TakeLine cuts lines without reading
 * anything itself, so a caller alternates the two.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace orv::test {

namespace {

// The pointers reach into the strings of texts, so that vector has to stay alive and unchanged
// until execve; the closing null ends the list as execve requires.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& t : texts) pointers.push_back(t.data());
  pointers.push_back(nullptr);
  return pointers;
}

void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

ChildProcess::ChildProcess(ChildOptions options) {
  std::map<std::string, std::string> merged;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string kv = *e;
    const auto eq = kv.find('=');
    if (eq != std::string::npos) merged[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  // Removal comes before setting, so a name in both unset and environment ends up set.
  for (const std::string& name : options.unset) merged.erase(name);
  for (const auto& [name, value] : options.environment) merged[name] = value;
  std::vector<std::string> envStrings;
  for (const auto& [name, value] : merged) envStrings.push_back(name + "=" + value);
  std::vector<char*> argv = Pointers(options.args);
  std::vector<char*> envp = Pointers(envStrings);
  if (options.args.empty()) return;

  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  int file = -1;
  if (options.pipedInput && pipe2(in, O_CLOEXEC) != 0) return;
  if (!options.outputFile.empty()) {
    file = open(options.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  } else if (pipe2(out, O_CLOEXEC) != 0) {
    CloseIfOpen(in[0]);
    CloseIfOpen(in[1]);
    return;
  }

  m_Pid = fork();
  if (m_Pid == 0) {
    // Only async-signal-safe calls from here on.
    if (in[0] >= 0) dup2(in[0], 0);
    if (file >= 0) {
      dup2(file, 1);
      dup2(file, 2);
    } else if (out[1] >= 0) {
      dup2(out[1], 1);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  CloseIfOpen(in[0]);
  // The parent has to give up its copy of the write end, or reading would never meet the end of
  // output after the child exits.
  CloseIfOpen(out[1]);
  CloseIfOpen(file);
  m_In = in[1];
  m_Out = out[0];
  if (m_Pid < 0) {
    CloseIfOpen(m_In);
    CloseIfOpen(m_Out);
  }
  if (m_Out < 0) m_OutputEnded = true;
}

ChildProcess::~ChildProcess() {
  CloseInput();
  Kill();
  CloseIfOpen(m_Out);
}

void ChildProcess::Reap(int options) {
  // Once reaped, the pid may belong to another process, so waitpid is not called on it again.
  if (m_Pid <= 0 || m_Reaped) return;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(m_Pid, &status, options);
  } while (r < 0 && errno == EINTR);
  if (r == m_Pid) {
    m_Reaped = true;
    m_RawStatus = status;
  }
}

bool ChildProcess::Running() {
  Reap(WNOHANG);
  return m_Pid > 0 && !m_Reaped;
}

int ChildProcess::WaitExit(std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (Running()) {
    if (std::chrono::steady_clock::now() > end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (m_Pid <= 0) return -1;
  // A child ended by SIGKILL, signal 9, reads as 137.
  return WIFEXITED(m_RawStatus) ? WEXITSTATUS(m_RawStatus) : 128 + WTERMSIG(m_RawStatus);
}

void ChildProcess::Signal(int signal) {
  if (Running()) kill(m_Pid, signal);
}

void ChildProcess::Kill() {
  if (!Running()) return;
  kill(m_Pid, SIGKILL);
  Reap(0);
}

bool ChildProcess::ReadSome(std::chrono::milliseconds wait) {
  if (m_OutputEnded) return false;
  pollfd p{m_Out, POLLIN, 0};
  const int ready = poll(&p, 1, static_cast<int>(wait.count()));
  if (ready <= 0) return false;
  char chunk[4096];
  ssize_t n;
  do {
    n = read(m_Out, chunk, sizeof chunk);
  } while (n < 0 && errno == EINTR);
  // Zero bytes means that every write end is closed; a read error ends the output in the same way.
  if (n <= 0) {
    m_OutputEnded = true;
    return false;
  }
  m_Output.append(chunk, static_cast<std::size_t>(n));
  return true;
}

void ChildProcess::ReadToEnd() {
  while (!m_OutputEnded) ReadSome(std::chrono::milliseconds(1000));
}

std::optional<std::string> ChildProcess::TakeLine() {
  // With "ab\ncd" read, the first call returns "ab" and moves m_Taken to 3; "cd" stays back until
  // its LF arrives.
  const auto lf = m_Output.find('\n', m_Taken);
  if (lf == std::string::npos) return std::nullopt;
  std::string line = m_Output.substr(m_Taken, lf - m_Taken);
  m_Taken = lf + 1;
  return line;
}

bool ChildProcess::WriteLine(const std::string& line) {
  const std::string bytes = line + "\n";
  std::size_t done = 0;
  while (m_In >= 0 && done < bytes.size()) {
    const ssize_t n = write(m_In, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return m_In >= 0;
}

void ChildProcess::CloseInput() { CloseIfOpen(m_In); }

}  // namespace orv::test
