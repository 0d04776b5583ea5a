// Attach, detach and the lifetime of the shared segment.
//
// Two POSIX shared memory objects per namespace: the segment and a small
// object holding the robust, process-shared structure mutex. POSIX objects
// outlive their users, so the segment's lifetime is kept with flock(2):
// - every attached process holds a shared flock on its segment object;
// - attach and detach run under an exclusive flock on the mutex object (the
//   "gate"), so they never interleave across processes;
// - under the gate, an exclusive non-blocking flock on the segment succeeds
//   only when no process holds it: the attacher is then the first (any
//   content is left over from processes that died) and starts afresh from
//   zeros with a new mutex; a detacher is then the last and drops the
//   segment's pages.
// The kernel drops a dead process's flocks, so killed processes count out by
// themselves. Names are never unlinked: a new inode under the same name would
// let two groups of processes use different segments.

#include "shared_segment.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "file_services.h"

namespace orv::shm {
namespace {

struct Namespace {
  bool machineWide = false;
  int segmentFd = -1;
  int mutexFd = -1;
  unsigned char* view = nullptr;
  MutexBlock* block = nullptr;
};

enum { kMachine = 0, kUser = 1 };

struct ProcessState {
  Namespace spaces[2] = {{true}, {false}};
  Namespace* current = nullptr;
  int processAttachCount = 0;
  // Read by the name exports without a lock.
  std::atomic<int> nameState{0};  // 0 none, 1 machine-wide, 2 per-user
};

pthread_mutex_t g_LocalLock = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
ProcessState g_State;

void AddToAttachCount(unsigned char* view) {
  __atomic_fetch_add(AttachCountWord(view), static_cast<int16_t>(1), __ATOMIC_SEQ_CST);
}

// Subtracts 1 while above zero, as one indivisible step.
void SubtractFromAttachCount(unsigned char* view) {
  int16_t* word = AttachCountWord(view);
  int16_t seen = __atomic_load_n(word, __ATOMIC_SEQ_CST);
  while (seen > 0 && !__atomic_compare_exchange_n(word, &seen, static_cast<int16_t>(seen - 1),
                                                  false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
  }
}

int FlockRetry(int fd, int op) {
  int rc;
  do {
    rc = flock(fd, op);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

void SleepMs(long ms) {
  timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

// An existing object is only used when this user or root owns it, and
// nobody outside the owner and group can reach it (machine-wide) or only
// this user can (per-user). The names are known to every local user: an
// object that another user created first, or made world-writable, is
// refused, never written to.
bool AcceptableExisting(int fd, bool machineWide) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if ((st.st_mode & 0007) != 0) return false;
  if (st.st_uid != geteuid() && st.st_uid != 0) return false;
  if (!machineWide && (st.st_uid != geteuid() || (st.st_mode & 0077) != 0)) return false;
  return true;
}

// The longest wait for the gate (the exclusive flock on the mutex object).
// Processes of the family hold it only for an attach or a detach, a few
// milliseconds; any process that can open the object may take it too and
// keep it, and the attach (a program's start-up), the detach (its exit) and
// CyclicCleanup must not wait for such a holder for ever.
constexpr long kGateWaitMs = 5000;

long MonotonicMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

// Takes the gate, giving up after kGateWaitMs.
bool TakeGate(int mutexFd) {
  const long until = MonotonicMs() + kGateWaitMs;
  long pause = 1;
  for (;;) {
    if (FlockRetry(mutexFd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK) return false;
    const long left = until - MonotonicMs();
    if (left <= 0) return false;
    SleepMs(pause < left ? pause : left);
    if (pause < 50) pause *= 2;
  }
}

// Gives the object's first `size` bytes their memory now. Sizing alone
// reserves nothing on a memory file system: the first write to a page that
// no longer fits would end the process with SIGBUS, inside whichever
// program of the family happened to touch it. Reserved up front, a full
// file system fails the attach instead.
bool Reserve(int fd, std::size_t size) {
  int result;
  do {
    result = posix_fallocate(fd, 0, static_cast<off_t>(size));
  } while (result == EINTR);
  return result == 0;
}

// Opens (creating when allowed) one object with at least `size` bytes.
// Created objects get mode 0660 machine-wide and 0600 per-user, set with
// fchmod because the creation mode passes through the umask.
int OpenObject(const char* name, std::size_t size, bool machineWide, bool mayCreate) {
  const mode_t mode = machineWide ? 0660 : 0600;
  if (mayCreate) {
    int fd = shm_open(name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      if (fchmod(fd, mode) != 0 || ftruncate(fd, static_cast<off_t>(size)) != 0 ||
          !Reserve(fd, size)) {
        close(fd);
        shm_unlink(name);
        return -1;
      }
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  int fd = -1;
  // A creator sets the final mode right after creating; an open that comes
  // in between may see the umasked mode, so retry a few times.
  for (int attempt = 0; attempt < 5; ++attempt) {
    fd = shm_open(name, O_RDWR | O_CLOEXEC, 0);
    if (fd >= 0 || errno != EACCES) break;
    SleepMs(2);
  }
  if (fd < 0) return -1;
  struct stat st;
  if (!AcceptableExisting(fd, machineWide) || fstat(fd, &st) != 0) {
    close(fd);
    return -1;
  }
  if ((static_cast<std::size_t>(st.st_size) < size &&
       ftruncate(fd, static_cast<off_t>(size)) != 0) ||
      !Reserve(fd, size)) {
    close(fd);
    return -1;
  }
  return fd;
}

bool InitMutexBlock(MutexBlock* block) {
  std::memset(block, 0, sizeof *block);
  pthread_mutexattr_t attr;
  if (pthread_mutexattr_init(&attr) != 0) return false;
  bool ok = pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED) == 0 &&
            pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST) == 0 &&
            pthread_mutex_init(&block->mutex, &attr) == 0;
  pthread_mutexattr_destroy(&attr);
  if (!ok) return false;
  block->version = 1;
  __atomic_store_n(&block->magic, kMutexMagic, __ATOMIC_RELEASE);
  return true;
}

void Unmap(Namespace& ns) {
  if (ns.view != nullptr) munmap(ns.view, kSegmentSize);
  if (ns.block != nullptr) munmap(ns.block, kMutexObjectSize);
  ns.view = nullptr;
  ns.block = nullptr;
}

void CloseFds(Namespace& ns) {
  if (ns.segmentFd >= 0) close(ns.segmentFd);
  if (ns.mutexFd >= 0) close(ns.mutexFd);
  ns.segmentFd = -1;
  ns.mutexFd = -1;
}

bool MapNamespace(Namespace& ns) {
  void* view = mmap(nullptr, kSegmentSize, PROT_READ | PROT_WRITE, MAP_SHARED, ns.segmentFd, 0);
  if (view == MAP_FAILED) return false;
  void* block = mmap(nullptr, kMutexObjectSize, PROT_READ | PROT_WRITE, MAP_SHARED, ns.mutexFd, 0);
  if (block == MAP_FAILED) {
    munmap(view, kSegmentSize);
    return false;
  }
  ns.view = static_cast<unsigned char*>(view);
  ns.block = static_cast<MutexBlock*>(block);
  return true;
}

// Joins a namespace: opens (or, when mayCreate, creates) its two objects and
// takes the shared flock. A segment that no live process holds is started
// afresh from zeros with a new mutex, or, with requireLive, counts as
// missing. Returns false with nothing held on failure, also when the gate
// cannot be had within its bound (the caller then goes on as when the
// objects cannot be opened).
bool JoinNamespace(Namespace& ns, bool mayCreate, bool requireLive) {
  ObjectNames names;
  if (!MakeObjectNames(ns.machineWide, names)) return false;
  ns.mutexFd = OpenObject(names.mutex, kMutexObjectSize, ns.machineWide, mayCreate);
  if (ns.mutexFd < 0) return false;
  ns.segmentFd = OpenObject(names.segment, kSegmentSize, ns.machineWide, mayCreate);
  if (ns.segmentFd < 0) {
    CloseFds(ns);
    return false;
  }
  if (!TakeGate(ns.mutexFd)) {
    CloseFds(ns);
    return false;
  }
  bool ok = true;
  const bool alone = FlockRetry(ns.segmentFd, LOCK_EX | LOCK_NB) == 0;
  if (alone && requireLive) {
    ok = false;
  } else if (alone) {
    // Whatever the segment holds was left by processes that are gone.
    ok = ftruncate(ns.segmentFd, 0) == 0 &&
         ftruncate(ns.segmentFd, static_cast<off_t>(kSegmentSize)) == 0 &&
         Reserve(ns.segmentFd, kSegmentSize) && MapNamespace(ns) && InitMutexBlock(ns.block);
  } else {
    ok = MapNamespace(ns) && __atomic_load_n(&ns.block->magic, __ATOMIC_ACQUIRE) == kMutexMagic;
  }
  // Converting to shared cannot meet an exclusive holder: those only exist
  // under the gate, which is ours.
  if (ok) ok = FlockRetry(ns.segmentFd, alone ? LOCK_SH : LOCK_SH | LOCK_NB) == 0;
  if (!ok) {
    Unmap(ns);
    FlockRetry(ns.segmentFd, LOCK_UN);
  }
  FlockRetry(ns.mutexFd, LOCK_UN);
  if (!ok) CloseFds(ns);
  return ok;
}

// Leaves a namespace; the last process out drops the segment's content.
// Without the gate the process just lets go: closing its handles drops its
// hold, and the next process to find the segment unheld zeroes it.
void LeaveNamespace(Namespace& ns) {
  if (ns.segmentFd < 0) return;
  Unmap(ns);
  if (TakeGate(ns.mutexFd)) {
    FlockRetry(ns.segmentFd, LOCK_UN);
    if (FlockRetry(ns.segmentFd, LOCK_EX | LOCK_NB) == 0) {
      if (ftruncate(ns.segmentFd, 0) != 0) {
        // The pages stay; the next attacher zeroes them anyway.
      }
      FlockRetry(ns.segmentFd, LOCK_UN);
    }
    FlockRetry(ns.mutexFd, LOCK_UN);
  }
  CloseFds(ns);
}

void PublishNames() {
  int state = 0;
  if (g_State.current != nullptr) state = g_State.current->machineWide ? 1 : 2;
  g_State.nameState.store(state, std::memory_order_release);
}

// A forked child shares its parent's open file descriptions, and with them
// the flocks: the parent's detach would release the child's hold. So before
// the fork the parent takes a hold on fresh descriptions, which only the
// child keeps: held from the fork on, whatever runs first afterwards.
struct ForkHold {
  int segmentFd = -1;
  int mutexFd = -1;
};
ForkHold g_ForkHolds[2];

void PrepareChildHold(const Namespace& ns, ForkHold& hold) {
  hold = ForkHold{};
  if (ns.segmentFd < 0) return;
  ObjectNames names;
  if (!MakeObjectNames(ns.machineWide, names)) return;
  hold.segmentFd = shm_open(names.segment, O_RDWR | O_CLOEXEC, 0);
  hold.mutexFd = shm_open(names.mutex, O_RDWR | O_CLOEXEC, 0);
  if (hold.segmentFd < 0 || hold.mutexFd < 0 || FlockRetry(hold.segmentFd, LOCK_SH) != 0) {
    if (hold.segmentFd >= 0) close(hold.segmentFd);
    if (hold.mutexFd >= 0) close(hold.mutexFd);
    hold = ForkHold{};
  }
}

void DropChildHold(ForkHold& hold) {
  if (hold.segmentFd >= 0) close(hold.segmentFd);
  if (hold.mutexFd >= 0) close(hold.mutexFd);
  hold = ForkHold{};
}

void TakeChildHold(Namespace& ns, ForkHold& hold) {
  if (hold.segmentFd >= 0) {
    dup3(hold.segmentFd, ns.segmentFd, O_CLOEXEC);
    dup3(hold.mutexFd, ns.mutexFd, O_CLOEXEC);
  }
  DropChildHold(hold);
}

void BeforeFork() {
  pthread_mutex_lock(&g_LocalLock);
  for (int i = 0; i < 2; ++i) PrepareChildHold(g_State.spaces[i], g_ForkHolds[i]);
  FileServicesBeforeFork();
}

void AfterForkParent() {
  FileServicesAfterForkParent();
  for (ForkHold& hold : g_ForkHolds) DropChildHold(hold);
  pthread_mutex_unlock(&g_LocalLock);
}

void AfterForkChild() {
  FileServicesAfterForkChild();
  PrinterAfterForkChild();
  for (int i = 0; i < 2; ++i) TakeChildHold(g_State.spaces[i], g_ForkHolds[i]);
  // The child is one more attached process; its exit detaches it.
  if (g_State.current != nullptr) AddToAttachCount(g_State.current->view);
  // A recursive mutex records its owner's thread id, which the child's
  // thread does not have: it cannot unlock it, only start it afresh.
  pthread_mutex_t fresh = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
  g_LocalLock = fresh;
}

}  // namespace

LocalLock::LocalLock() { pthread_mutex_lock(&g_LocalLock); }
LocalLock::~LocalLock() { pthread_mutex_unlock(&g_LocalLock); }

SegmentAccess::SegmentAccess(Locks locks) {
  if (g_State.current == nullptr) return;
  if (locks == kStructure) {
    pthread_mutex_t* mutex = &g_State.current->block->mutex;
    int rc = pthread_mutex_lock(mutex);
    if (rc == EOWNERDEAD) {
      // The holder died inside a call. The words it may have left
      // half-written are range-checked by every reader, so the segment
      // stays usable.
      rc = pthread_mutex_consistent(mutex);
    }
    if (rc != 0) return;
    m_Mutex = mutex;
  }
  m_View = g_State.current->view;
}

SegmentAccess::~SegmentAccess() {
  if (m_Mutex != nullptr) pthread_mutex_unlock(m_Mutex);
}

int NamesInUse() { return g_State.nameState.load(std::memory_order_acquire); }

bool MoveOntoMachineWide() {
  LocalLock lock;
  Namespace& machine = g_State.spaces[kMachine];
  Namespace* old = g_State.current;
  if (old == nullptr || old->machineWide || machine.segmentFd >= 0 ||
      !JoinNamespace(machine, /*mayCreate=*/false, /*requireLive=*/true)) {
    return false;
  }
  int32_t oldBits = __atomic_load_n(RegistryWord(old->view), __ATOMIC_SEQ_CST);
  // The process counts on the segment it uses.
  SubtractFromAttachCount(old->view);
  // The old handles stay open (and keep holding the per-user segment); only
  // the view goes.
  Unmap(*old);
  g_State.current = &machine;
  __atomic_fetch_or(RegistryWord(machine.view), oldBits, __ATOMIC_SEQ_CST);
  AddToAttachCount(machine.view);
  PublishNames();
  return true;
}

void AttachProcess() {
  LocalLock lock;
  if (g_State.current == nullptr) {
    static bool forkHandlers = false;
    if (!forkHandlers) {
      forkHandlers = pthread_atfork(BeforeFork, AfterForkParent, AfterForkChild) == 0;
    }
    // The segment and its mutex are chosen together, so that every process
    // on one segment also uses its mutex.
    if (MachineWideAllowedAtAttach() &&
        JoinNamespace(g_State.spaces[kMachine], /*mayCreate=*/true, /*requireLive=*/false)) {
      g_State.current = &g_State.spaces[kMachine];
    } else if (JoinNamespace(g_State.spaces[kUser], true, false)) {
      g_State.current = &g_State.spaces[kUser];
    }
    if (g_State.current != nullptr) AddToAttachCount(g_State.current->view);
    PublishNames();
  }
  if (g_State.processAttachCount == 0) StartFileServices();
  ++g_State.processAttachCount;
}

namespace {

// A thread of this process may be stuck inside a call (waiting for a holder
// of the structure mutex that was stopped); the exit must not wait for it
// for ever. Without the lock the detach leaves the segment alone: the
// kernel drops this process's flocks when it ends.
bool LockLocalBounded() {
  timespec until;
  clock_gettime(CLOCK_REALTIME, &until);
  until.tv_sec += 3;
  int rc;
  do {
    rc = pthread_mutex_timedlock(&g_LocalLock, &until);
  } while (rc == EINTR);
  return rc == 0;
}

}  // namespace

void DetachProcess() {
  if (!LockLocalBounded()) {
    StopFileServices();
    return;
  }
  if (g_State.processAttachCount > 0) --g_State.processAttachCount;
  const bool last = g_State.processAttachCount == 0;
  if (last && g_State.current != nullptr) SubtractFromAttachCount(g_State.current->view);
  pthread_mutex_unlock(&g_LocalLock);
  if (!last) return;
  // Outside the local lock: a poller never takes it, but a caller of another
  // export must not wait for the pollers.
  StopFileServices();
  if (!LockLocalBounded()) return;
  g_State.current = nullptr;
  PublishNames();
  for (Namespace& ns : g_State.spaces) LeaveNamespace(ns);
  pthread_mutex_unlock(&g_LocalLock);
}

}  // namespace orv::shm
