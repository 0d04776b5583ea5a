// The file-existence pollers: one background thread per watched path, each
// re-checking its path at the slot's interval, so that AsynchFileExist only
// ever reads a flag.
//
// The table is static: a poller stuck in a hung file system call can outlive
// the detach's bounded wait without ever touching freed memory.

#include <dirent.h>
#include <fnmatch.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "file_services.h"
#include "include/orvane3.h"

namespace orv::shm {
namespace {

constexpr int kSlots = 256;
constexpr std::size_t kLongestPath = 260;
constexpr int32_t kStepMs = 100;

struct FileTable;

struct PollerArg {
  FileTable* table;
  int slot;
};

struct FileTable {
  pthread_mutex_t lock;  // guards slotCount, paths, intervals, runningPollers
  pthread_mutex_t wakeLock;
  pthread_cond_t wake;   // pollers sleep on it; the stop wakes them at once
  pthread_cond_t ended;  // signalled by each poller as it counts itself out
  char paths[kSlots][kLongestPath + 1];
  int32_t intervals[kSlots];
  std::atomic<int32_t> exists[kSlots];
  PollerArg args[kSlots];
  int32_t slotCount;
  int32_t runningPollers;
  std::atomic<int32_t> run;
  pid_t owner;  // the process whose threads the pollers are
};

FileTable g_Table;
std::atomic<bool> g_Ready{false};

// Windows-1252 letter case, as the family's paths are written in it.
unsigned char FoldCase(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  switch (c) {
    case 0x8A:
    case 0x8C:
    case 0x8E:
      return static_cast<unsigned char>(c + 16);
    case 0x9F:
      return 0xFF;
    default:
      return c;
  }
}

bool EqualNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = FoldCase(static_cast<unsigned char>(*a));
    unsigned char y = FoldCase(static_cast<unsigned char>(*b));
    if (x != y) return false;
    if (x == 0) return true;
  }
}

bool HasWildcard(const char* s, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (s[i] == '*' || s[i] == '?') return true;
  }
  return false;
}

// A pattern for fnmatch: '*' and '?' are wildcards, everything else is
// literal; "*.*" matches every name, with or without a dot.
void MakePattern(const char* comp, std::size_t n, char* out, std::size_t size) {
  if (n == 3 && std::memcmp(comp, "*.*", 3) == 0) {
    std::memcpy(out, "*", 2);
    return;
  }
  std::size_t used = 0;
  for (std::size_t i = 0; i < n && used + 3 < size; ++i) {
    char c = comp[i];
    if (c == '[' || c == ']' || c == '\\') out[used++] = '\\';
    out[used++] = c;
  }
  out[used] = '\0';
}

// Matches the rest of a path below `path` (of length len), one component at
// a time, ignoring letter case. path is a PATH_MAX-sized work buffer.
bool Walk(char* path, std::size_t len, const char* rest) {
  while (*rest == '/') ++rest;
  if (*rest == '\0') {
    struct stat st;
    return lstat(len == 0 ? "." : path, &st) == 0;
  }
  const char* end = std::strchr(rest, '/');
  std::size_t n = end != nullptr ? static_cast<std::size_t>(end - rest) : std::strlen(rest);
  const char* next = rest + n;
  if (len + n + 2 >= PATH_MAX) return false;
  const bool wildcard = HasWildcard(rest, n);

  std::size_t base = len;
  if (len > 0 && path[len - 1] != '/') path[base++] = '/';

  if (!wildcard) {
    std::memcpy(path + base, rest, n);
    path[base + n] = '\0';
    struct stat st;
    if (lstat(path, &st) == 0 && Walk(path, base + n, next)) return true;
    if ((n == 1 && rest[0] == '.') || (n == 2 && rest[0] == '.' && rest[1] == '.')) return false;
  }

  char pattern[2 * NAME_MAX + 2];
  MakePattern(rest, n, pattern, sizeof pattern);
  path[len] = '\0';
  DIR* dir = opendir(len == 0 ? "." : path);
  if (dir == nullptr) return false;
  if (base > len) path[len] = '/';
  bool found = false;
  while (!found) {
    dirent* e = readdir(dir);
    if (e == nullptr) break;
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    if (fnmatch(pattern, e->d_name, FNM_CASEFOLD) != 0) continue;
    std::size_t m = std::strlen(e->d_name);
    if (base + m + 1 >= PATH_MAX) continue;
    std::memcpy(path + base, e->d_name, m + 1);
    found = Walk(path, base + m, next);
  }
  closedir(dir);
  return found;
}

bool PathExists(const char* wanted) {
  if (*wanted == '\0') return false;
  std::size_t n = std::strlen(wanted);
  if (!HasWildcard(wanted, n)) {
    struct stat st;
    if (lstat(wanted, &st) == 0) return true;
  }
  char path[PATH_MAX];
  std::size_t len = 0;
  if (wanted[0] == '/') path[len++] = '/';
  path[len] = '\0';
  return Walk(path, len, wanted);
}

void WaitStep(FileTable& t) {
  timespec until;
  clock_gettime(CLOCK_MONOTONIC, &until);
  until.tv_nsec += kStepMs * 1000000L;
  if (until.tv_nsec >= 1000000000L) {
    until.tv_sec += 1;
    until.tv_nsec -= 1000000000L;
  }
  pthread_mutex_lock(&t.wakeLock);
  while (t.run.load() != 0) {
    if (pthread_cond_timedwait(&t.wake, &t.wakeLock, &until) == ETIMEDOUT) break;
  }
  pthread_mutex_unlock(&t.wakeLock);
}

void* Poller(void* raw) {
  PollerArg* arg = static_cast<PollerArg*>(raw);
  FileTable& t = *arg->table;
  const int slot = arg->slot;
  int64_t countdown = 0;
  while (t.run.load() != 0) {
    countdown -= kStepMs;
    if (countdown <= 0) {
      t.exists[slot].store(PathExists(t.paths[slot]) ? 1 : 0);
      countdown = t.intervals[slot];
    }
    WaitStep(t);
  }
  pthread_mutex_lock(&t.lock);
  --t.runningPollers;
  pthread_cond_broadcast(&t.ended);
  pthread_mutex_unlock(&t.lock);
  return nullptr;
}

bool StartPoller(FileTable& t, int slot) {
  t.args[slot] = {&t, slot};
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attr, 512 * 1024);
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  pthread_t thread;
  bool ok = pthread_create(&thread, &attr, Poller, &t.args[slot]) == 0;
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  pthread_attr_destroy(&attr);
  return ok;
}

// The poller-side locks; a forked child gets them fresh, as a poller of the
// parent may have held one at the fork.
void InitWakeLocks(FileTable& t) {
  pthread_mutex_init(&t.wakeLock, nullptr);
  pthread_condattr_t ca;
  pthread_condattr_init(&ca);
  pthread_condattr_setclock(&ca, CLOCK_MONOTONIC);
  pthread_cond_init(&t.wake, &ca);
  pthread_cond_init(&t.ended, &ca);
  pthread_condattr_destroy(&ca);
}

void InitLocks(FileTable& t) {
  pthread_mutexattr_t ma;
  pthread_mutexattr_init(&ma);
  pthread_mutexattr_settype(&ma, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&t.lock, &ma);
  pthread_mutexattr_destroy(&ma);
  InitWakeLocks(t);
}

void ResetTable(FileTable& t) {
  t.slotCount = 0;
  t.runningPollers = 0;
  t.owner = getpid();
  t.run.store(1);
}

}  // namespace

void StartFileServices() {
  if (!g_Ready.load()) {
    InitLocks(g_Table);
    g_Ready.store(true);
  }
  pthread_mutex_lock(&g_Table.lock);
  ResetTable(g_Table);
  pthread_mutex_unlock(&g_Table.lock);
}

void StopFileServices() {
  if (!g_Ready.load()) return;
  FileTable& t = g_Table;
  pthread_mutex_lock(&t.wakeLock);
  t.run.store(0);
  pthread_cond_broadcast(&t.wake);
  pthread_mutex_unlock(&t.wakeLock);
  // Each poller counts itself out within one step. Only this process's own
  // pollers can do so (a forked child has none), and a poller stuck in the
  // file system must not hang the exit: the wait is bounded.
  if (t.owner != getpid()) return;
  timespec until;
  clock_gettime(CLOCK_MONOTONIC, &until);
  until.tv_sec += 5;
  pthread_mutex_lock(&t.lock);
  while (t.runningPollers > 0) {
    if (pthread_cond_timedwait(&t.ended, &t.lock, &until) == ETIMEDOUT) break;
  }
  pthread_mutex_unlock(&t.lock);
}

void FileServicesBeforeFork() {
  if (g_Ready.load()) pthread_mutex_lock(&g_Table.lock);
}

void FileServicesAfterForkParent() {
  if (g_Ready.load()) pthread_mutex_unlock(&g_Table.lock);
}

void FileServicesAfterForkChild() {
  if (!g_Ready.load()) return;
  // None of the parent's pollers exist here: start with an empty table and
  // fresh locks (a recursive lock taken before the fork cannot be unlocked
  // by the child's thread, whose id differs).
  InitLocks(g_Table);
  const int32_t run = g_Table.run.load();
  ResetTable(g_Table);
  g_Table.run.store(run);
}

}  // namespace orv::shm

using namespace orv::shm;

extern "C" int16_t AsynchFileExist(const char* path, int32_t interval) {
  if (path == nullptr || strnlen(path, kLongestPath + 1) > kLongestPath) return 1;
  if (!g_Ready.load()) return 1;
  FileTable& t = g_Table;
  pthread_mutex_lock(&t.lock);
  for (int i = 0; i < t.slotCount; ++i) {
    if (EqualNoCase(t.paths[i], path)) {
      int16_t known = static_cast<int16_t>(t.exists[i].load());
      pthread_mutex_unlock(&t.lock);
      return known;
    }
  }
  if (t.slotCount >= kSlots || t.run.load() == 0) {
    pthread_mutex_unlock(&t.lock);
    return 1;
  }
  const int slot = t.slotCount;
  std::strcpy(t.paths[slot], path);
  t.exists[slot].store(1);
  t.intervals[slot] = interval <= 0 ? 1000 : interval;
  if (StartPoller(t, slot)) ++t.runningPollers;
  ++t.slotCount;
  pthread_mutex_unlock(&t.lock);
  return 1;
}
