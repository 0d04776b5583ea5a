/*
 * Loads the library into the test process once, on a prefix of its own, and drives helper programs
 * through pipes. LoadOnce prepares the environment before dlopen, and both the function table and
 * the prefix are read through it. Helper output is read line by line, with "<eof>" and "<timeout>"
 * returned in place of a line, and the exit status is collected afterwards. Shared-memory objects
 * are unlinked by prefix: at process exit for the loaded library, in the destructor for a
 * UniquePrefix.
 */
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

namespace orv::test {
namespace {

std::string MakePrefix() {
  // The process id separates processes running at once, the counter separates prefixes within one:
  // process 123 gets "orvt123x0-", then "orvt123x1-".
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
  // Never deleted, so the prefix is still readable in the atexit handler. If the initializer
  // throws, the next call runs it again with a new prefix.
  static Loaded* loaded = [] {
    auto* l = new Loaded;
    l->prefix = MakePrefix();
    // Both variables must be settled before dlopen, since code in the library may already run
    // while it loads.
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
  // Either scope may have been used, so both are tried; a name that does not exist just makes
  // shm_unlink fail, which is ignored.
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

namespace {
ChildOptions HelperOptions(const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env,
                           const std::string& program) {
  ChildOptions options;
  options.args = {program};
  options.args.insert(options.args.end(), args.begin(), args.end());
  options.unset = {orv::shm::kScopeVariable};
  options.environment = env;
  options.pipedInput = true;
  return options;
}
}  // namespace

Helper::Helper(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
               const std::string& program)
    : m_Child(HelperOptions(args, env, program)) {
  if (m_Child.Pid() <= 0) throw std::runtime_error("cannot start " + program);
}

Helper::~Helper() {
  // A helper ends when its input does; one that does not is killed.
  m_Child.CloseInput();
  m_Child.WaitExit(std::chrono::seconds(30));
}

std::string Helper::ReadLine(std::chrono::seconds deadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    // Lines already received are handed out before the end of output is reported, so a helper's
    // last words are not lost.
    if (auto line = m_Child.TakeLine()) return *line;
    if (m_Child.OutputEnded()) return "<eof>";
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return "<timeout>";
    m_Child.ReadSome(left);
  }
}

bool Helper::WaitFor(const std::string& line, std::chrono::seconds deadline) {
  for (;;) {
    // Lines that do not match are consumed and dropped, and the deadline starts afresh for each
    // line.
    std::string got = ReadLine(deadline);
    if (got == line) return true;
    if (got == "<timeout>" || got == "<eof>") return false;
  }
}

void Helper::WriteLine(const std::string& line) {
  if (!m_Child.WriteLine(line)) throw std::runtime_error("cannot write to the helper");
}

void Helper::CloseStdin() { m_Child.CloseInput(); }

void Helper::Kill(int signal) { m_Child.Signal(signal); }

int Helper::Wait(std::chrono::seconds deadline) {
  if (m_Waited || m_Child.Pid() <= 0) return -1;
  // The status can be collected once; later calls return -1.
  m_Waited = true;
  if (m_Child.WaitExit(deadline) < 0) {
    m_Child.Kill();
    return -1;
  }
  return m_Child.RawStatus();
}

std::vector<std::string> RunHelper(const std::vector<std::string>& args,
                                   const std::map<std::string, std::string>& env,
                                   const std::string& program) {
  Helper h(args, env, program);
  h.CloseStdin();
  std::vector<std::string> lines;
  for (;;) {
    // Output is drained before Wait, so a helper with much to print cannot block on a full pipe. A
    // timeout also ends the list, leaving it short.
    std::string line = h.ReadLine();
    if (line == "<eof>" || line == "<timeout>") break;
    lines.push_back(line);
  }
  h.Wait();
  return lines;
}

}  // namespace orv::test
