// A program of the family in miniature, for the shared-state tests: it links
// liborvane3 (so it attaches at start and detaches at exit) and runs the
// commands of its command line in order, one result line each on stdout.
//
//   set-bits MASK ON | get-bits MASK | inc-watchdog N | watchdog
//   set-info TEXT | get-info | syslog PATH TEXT | debug TEXT | command Q TEXT
//   dump QUEUE (syslog|debug|command0..3): "entry:<text>" lines, then "end"
//   header: "attach=<n> syslog=<first>,<count> debug=... command0=..."
//   view-name | cyclic | ready (prints "ready")
//   watch PATH (AsynchFileExist, 100 ms)
//   fork (the child runs the rest, the parent ends)
//   pause (until a line on stdin) | wait (until stdin closes)
//   hold gate|mutex: takes the flock on the mutex object in use, or the
//     structure mutex itself, as any process that can open it could; prints
//     "held" and stops itself (SIGSTOP) with it held

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "orvane3.h"
#include "segment_layout.h"

namespace {

void Dump(const std::string& queue) {
  char buffer[5000];
  int32_t cursor = -1;
  for (;;) {
    int32_t length = sizeof buffer;
    int32_t got = 0;
    if (queue == "syslog") {
      got = GetSysLogEntry(&cursor, buffer, &length);
    } else if (queue == "debug") {
      got = GetDebugEntry(&cursor, buffer, &length);
    } else if (queue.rfind("command", 0) == 0) {
      got = GetCommandEntry(&cursor, buffer, &length, std::atoi(queue.c_str() + 7));
    }
    if (got == 0) break;
    std::cout << "entry:" << buffer << "\n";
  }
  std::cout << "end" << std::endl;
}

// Reads the header words straight from the segment in use.
void Header() {
  char name[64];
  GetShareViewName(name, sizeof name);
  orv::shm::ObjectNames names;
  orv::shm::MakeObjectNames(std::strchr(name, '\\') != nullptr, names);
  int fd = shm_open(names.segment, O_RDONLY, 0);
  void* view =
      fd >= 0 ? mmap(nullptr, orv::shm::kSegmentSize, PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
  if (fd >= 0) close(fd);
  if (view == MAP_FAILED) {
    std::cout << "header:none" << std::endl;
    return;
  }
  const unsigned char* v = static_cast<const unsigned char*>(view);
  int16_t attach;
  std::memcpy(&attach, v, 2);
  std::cout << "attach=" << attach;
  for (const auto& q : orv::shm::kQueues) {
    int32_t first, count;
    std::memcpy(&first, v + q.firstAt, 4);
    std::memcpy(&count, v + q.countAt, 4);
    std::cout << " " << q.name << "=" << first << "," << count;
  }
  std::cout << std::endl;
  munmap(view, orv::shm::kSegmentSize);
}

// Holds the gate or the structure mutex of the objects in use and stops.
bool HoldAndStop(const std::string& what) {
  // Stopped, it would outlive a test that failed half-way.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  char name[64] = "";
  GetShareViewName(name, sizeof name);
  orv::shm::ObjectNames names;
  orv::shm::MakeObjectNames(std::strchr(name, '\\') != nullptr, names);
  const int fd = shm_open(names.mutex, O_RDWR, 0);
  if (fd < 0) return false;
  if (what == "gate") {
    if (flock(fd, LOCK_EX) != 0) return false;
  } else {
    void* p = mmap(nullptr, orv::shm::kMutexObjectSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) return false;
    auto* block = static_cast<orv::shm::MutexBlock*>(p);
    if (pthread_mutex_lock(&block->mutex) != 0) return false;
  }
  std::cout << "held" << std::endl;
  raise(SIGSTOP);
  return true;
}

}  // namespace

// Whether standard input has a line or its end within the given seconds.
static bool StdinReadyWithin(int seconds) {
  pollfd p{};
  p.fd = 0;
  p.events = POLLIN;
  return ::poll(&p, 1, seconds * 1000) > 0;
}

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string cmd = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
    if (cmd == "set-bits") {
      int32_t mask = static_cast<int32_t>(std::strtoll(next(), nullptr, 0));
      SetRunningApps(mask, std::atoi(next()));
      std::cout << "ok" << std::endl;
    } else if (cmd == "get-bits") {
      std::cout << GetRunningApps(static_cast<int32_t>(std::strtoll(next(), nullptr, 0)))
                << std::endl;
    } else if (cmd == "inc-watchdog") {
      for (int n = std::atoi(next()); n > 0; --n) IncreaseWatchdog();
      std::cout << "ok" << std::endl;
    } else if (cmd == "watchdog") {
      std::cout << ReadWatchdog() << std::endl;
    } else if (cmd == "set-info") {
      SetSysInfo(next());
      std::cout << "ok" << std::endl;
    } else if (cmd == "get-info") {
      char buffer[300];
      int32_t n = GetSysInfo(buffer, sizeof buffer);
      std::cout << n << ":" << buffer << std::endl;
    } else if (cmd == "syslog") {
      const char* path = next();
      std::cout << SetSysLogEntry(path, next()) << std::endl;
    } else if (cmd == "debug") {
      std::cout << SetDebugEntry(next()) << std::endl;
    } else if (cmd == "command") {
      int32_t q = std::atoi(next());
      std::cout << SetCommandEntry(next(), q) << std::endl;
    } else if (cmd == "dump") {
      Dump(next());
    } else if (cmd == "header") {
      Header();
    } else if (cmd == "view-name") {
      char name[64] = "";
      GetShareViewName(name, sizeof name);
      std::cout << name << std::endl;
    } else if (cmd == "cyclic") {
      int32_t result = -1;
      int32_t r = CyclicCleanup(0, &result);
      std::cout << r << "," << result << std::endl;
    } else if (cmd == "hold") {
      if (!HoldAndStop(next())) return 5;
    } else if (cmd == "ready") {
      std::cout << "ready" << std::endl;
    } else if (cmd == "fork") {
      // The child goes on with the remaining commands; the parent ends at
      // once (and detaches).
      std::cout.flush();
      pid_t child = fork();
      if (child < 0) return 3;
      if (child > 0) {
        std::cout << "parent-done" << std::endl;
        return 0;
      }
    } else if (cmd == "watch") {
      std::cout << AsynchFileExist(next(), 100) << std::endl;
    } else if (cmd == "pause") {
      // A test that failed half-way never answers: do not outlive it (an
      // orphan holding the test runner's output would stall the whole run).
      if (!StdinReadyWithin(120)) return 4;
      std::string line;
      std::getline(std::cin, line);
    } else if (cmd == "wait") {
      std::string line;
      while (StdinReadyWithin(120) && std::getline(std::cin, line)) {
      }
    } else {
      std::cout << "unknown:" << cmd << std::endl;
      return 2;
    }
  }
  return 0;
}
