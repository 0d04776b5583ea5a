#include "orv3_support.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "segment_layout.h"

extern char** environ;

namespace orv::test {
namespace {

std::string MakePrefix() {
  static std::atomic<int> counter{0};
  return "orvt" + std::to_string(getpid()) + "x" + std::to_string(counter++) + "-";
}

template <typename F>
void Resolve(void* handle, const char* name, F& slot) {
  void* p = dlsym(handle, name);
  if (p == nullptr) throw std::runtime_error(std::string("missing export ") + name);
  slot = reinterpret_cast<F>(p);
}

struct Loaded {
  Orvane3Api api{};
  std::string prefix;
};

void UnlinkInProcessObjects();

Loaded& LoadOnce() {
  static Loaded* loaded = [] {
    auto* l = new Loaded;
    l->prefix = MakePrefix();
    setenv(orv::shm::kPrefixVariable, l->prefix.c_str(), 1);
    unsetenv(orv::shm::kScopeVariable);
    void* h = dlopen(ORV3_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) throw std::runtime_error(std::string("dlopen: ") + dlerror());
    Orvane3Api& a = l->api;
#define ORVANE3_EXPORT(name) Resolve(h, #name, a.name);
    ORVANE3_EXPORTS(ORVANE3_EXPORT)
#undef ORVANE3_EXPORT
    std::atexit(UnlinkInProcessObjects);
    return l;
  }();
  return *loaded;
}

void UnlinkInProcessObjects() { UnlinkObjects(LoadOnce().prefix); }

}  // namespace

const std::vector<std::string>& Orv3ExportNames() {
  static const std::vector<std::string> names = {
#define ORVANE3_EXPORT(name) #name,
      ORVANE3_EXPORTS(ORVANE3_EXPORT)
#undef ORVANE3_EXPORT
  };
  return names;
}

const Orvane3Api& Orv3() { return LoadOnce().api; }
const std::string& Orv3Prefix() { return LoadOnce().prefix; }

void UnlinkObjects(const std::string& prefix) {
  for (bool machine : {true, false}) {
    orv::shm::ObjectNames names;
    if (orv::shm::MakeObjectNamesFor(prefix.c_str(), machine, names)) {
      shm_unlink(names.segment);
      shm_unlink(names.mutex);
    }
  }
}

UniquePrefix::UniquePrefix() : m_Value(MakePrefix()) {}
UniquePrefix::~UniquePrefix() { UnlinkObjects(m_Value); }

Helper::Helper(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
               const std::string& program) {
  std::map<std::string, std::string> merged;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string kv = *e;
    auto eq = kv.find('=');
    if (eq != std::string::npos) merged[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  merged.erase(orv::shm::kScopeVariable);
  for (const auto& [k, v] : env) merged[k] = v;
  std::vector<std::string> envStrings;
  for (const auto& [k, v] : merged) envStrings.push_back(k + "=" + v);

  std::vector<std::string> argStrings{program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv, envp;
  for (auto& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);

  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  m_Pid = fork();
  if (m_Pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  m_In = in[1];
  m_Out = out[0];
  if (m_Pid < 0) throw std::runtime_error("fork failed");
}

Helper::~Helper() {
  CloseStdin();
  if (!m_Reaped && m_Pid > 0) {
    if (Wait(std::chrono::seconds(30)) == -1) {
      // Wait already killed it.
    }
  }
  if (m_Out >= 0) close(m_Out);
}

std::string Helper::ReadLine(std::chrono::seconds deadline) {
  auto until = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    auto nl = m_Buffered.find('\n');
    if (nl != std::string::npos) {
      std::string line = m_Buffered.substr(0, nl);
      m_Buffered.erase(0, nl + 1);
      return line;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return "<timeout>";
    pollfd p{m_Out, POLLIN, 0};
    int rc = poll(&p, 1, static_cast<int>(left.count()));
    if (rc < 0 && errno == EINTR) continue;
    if (rc <= 0) return "<timeout>";
    char chunk[4096];
    ssize_t n = read(m_Out, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return "<eof>";
    m_Buffered.append(chunk, static_cast<std::size_t>(n));
  }
}

bool Helper::WaitFor(const std::string& line, std::chrono::seconds deadline) {
  for (;;) {
    std::string got = ReadLine(deadline);
    if (got == line) return true;
    if (got == "<timeout>" || got == "<eof>") return false;
  }
}

void Helper::WriteLine(const std::string& line) {
  std::string l = line + "\n";
  if (m_In < 0 || write(m_In, l.data(), l.size()) != static_cast<ssize_t>(l.size())) {
    throw std::runtime_error("cannot write to the helper");
  }
}

void Helper::CloseStdin() {
  if (m_In >= 0) close(m_In);
  m_In = -1;
}

void Helper::Kill(int signal) {
  if (m_Pid > 0 && !m_Reaped) kill(m_Pid, signal);
}

int Helper::Wait(std::chrono::seconds deadline) {
  if (m_Reaped || m_Pid <= 0) return -1;
  auto until = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    int status = 0;
    pid_t r = waitpid(m_Pid, &status, WNOHANG);
    if (r == m_Pid) {
      m_Reaped = true;
      return status;
    }
    if (std::chrono::steady_clock::now() > until) {
      kill(m_Pid, SIGKILL);
      waitpid(m_Pid, &status, 0);
      m_Reaped = true;
      return -1;
    }
    usleep(5000);
  }
}

std::vector<std::string> RunHelper(const std::vector<std::string>& args,
                                   const std::map<std::string, std::string>& env,
                                   const std::string& program) {
  Helper h(args, env, program);
  h.CloseStdin();
  std::vector<std::string> lines;
  for (;;) {
    std::string line = h.ReadLine();
    if (line == "<eof>" || line == "<timeout>") break;
    lines.push_back(line);
  }
  h.Wait();
  return lines;
}

}  // namespace orv::test
