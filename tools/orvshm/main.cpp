// orvshm: inspects the family's shared segment for operators and tests.
//
//   orvshm [status]             names, attach count, registry bits, watchdog,
//                               status text, each queue's first index and count
//   orvshm dump QUEUE           every entry of a queue, oldest first
//                               (syslog, treeview, debug, command0..command3)
//   orvshm set-status TEXT      sets the status text
//   orvshm add-command Q TEXT   appends TEXT to Command queue Q (0 to 3)
//
// It loads liborvane3 like every program of the family (so it is attached
// itself while it runs, and counts in the attach count). ORVANE3_PREFIX and
// ORVANE3_SCOPE choose the objects as for any program.

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "orvane3.h"
#include "segment_layout.h"

namespace {

using orv::shm::kQueues;

int Usage() {
  std::fprintf(stderr,
               "usage: orvshm [status]\n"
               "       orvshm dump syslog|treeview|debug|command0..command3\n"
               "       orvshm set-status TEXT\n"
               "       orvshm add-command Q TEXT\n");
  return 2;
}

// Asks the library for the names it attached under. A length of 0 for the view name is taken as
// not attached, and the outputs are then left untouched.
bool Attached(std::string& viewName, std::string& mutexName) {
  char view[64], mutex[64];
  if (GetShareViewName(view, sizeof view) == 0) return false;
  GetShareMutexName(mutex, sizeof mutex);
  viewName = view;
  mutexName = mutex;
  return true;
}

// A consistent copy of the segment's header and status text, read under the
// structure mutex.
struct Snapshot {
  int16_t attachCount = 0;
  int16_t watchdog = 0;
  int32_t registry = 0;
  int32_t first[orv::shm::kQueueCount] = {};
  int32_t count[orv::shm::kQueueCount] = {};
  char status[orv::shm::kStatusTextSize] = {};
};

// Maps the two shared objects directly instead of going through the library. objectName is filled
// before anything is opened, so the caller can name the segment in its error message.
bool TakeSnapshot(bool machineWide, Snapshot& s, std::string& objectName) {
  orv::shm::ObjectNames names;
  if (!orv::shm::MakeObjectNames(machineWide, names)) return false;
  objectName = names.segment;
  int segFd = shm_open(names.segment, O_RDONLY | O_CLOEXEC, 0);
  // The segment is opened read-only, but locking writes to the mutex, so that object needs write
  // access too.
  int mutFd = shm_open(names.mutex, O_RDWR | O_CLOEXEC, 0);
  void* view = segFd >= 0 ? mmap(nullptr, orv::shm::kSegmentSize, PROT_READ, MAP_SHARED, segFd, 0)
                          : MAP_FAILED;
  void* block = mutFd >= 0 ? mmap(nullptr, orv::shm::kMutexObjectSize, PROT_READ | PROT_WRITE,
                                  MAP_SHARED, mutFd, 0)
                           : MAP_FAILED;
  // A mapping outlives its descriptor, so both can be closed at once, whether or not mmap
  // succeeded.
  if (segFd >= 0) close(segFd);
  if (mutFd >= 0) close(mutFd);
  bool ok = view != MAP_FAILED && block != MAP_FAILED;
  if (ok) {
    auto* mutex = &static_cast<orv::shm::MutexBlock*>(block)->mutex;
    int rc = pthread_mutex_lock(mutex);
    // EOWNERDEAD means that a process died holding the mutex and that this one now owns it. It
    // must be marked consistent before the unlock, or it becomes unusable for every program
    // sharing it.
    if (rc == EOWNERDEAD) rc = pthread_mutex_consistent(mutex);
    const unsigned char* v = static_cast<const unsigned char*>(view);
    // The fields lie at fixed byte offsets, and memcpy reads them without assuming alignment or a
    // struct type.
    std::memcpy(&s.attachCount, v + orv::shm::kAttachCountAt, 2);
    std::memcpy(&s.watchdog, v + orv::shm::kWatchdogAt, 2);
    std::memcpy(&s.registry, v + orv::shm::kRegistryAt, 4);
    for (int i = 0; i < orv::shm::kQueueCount; ++i) {
      std::memcpy(&s.first[i], v + kQueues[i].firstAt, 4);
      std::memcpy(&s.count[i], v + kQueues[i].countAt, 4);
    }
    // Copies one byte less than the array holds. The snapshot starts zeroed, so the last byte
    // remains as terminator even if the shared text fills its space.
    std::memcpy(s.status, v + orv::shm::kStatusTextAt, sizeof s.status - 1);
    if (rc == 0) pthread_mutex_unlock(mutex);
  }
  if (view != MAP_FAILED) munmap(view, orv::shm::kSegmentSize);
  if (block != MAP_FAILED) munmap(block, orv::shm::kMutexObjectSize);
  return ok;
}

int Status() {
  std::string viewName, mutexName;
  if (!Attached(viewName, mutexName)) {
    std::fprintf(stderr, "orvshm: the library could not attach to any shared segment\n");
    return 1;
  }
  // A backslash in the view name marks the machine-wide scope, which selects the object names
  // TakeSnapshot opens.
  const bool machineWide = viewName.find('\\') != std::string::npos;
  Snapshot s;
  std::string objectName;
  if (!TakeSnapshot(machineWide, s, objectName)) {
    std::fprintf(stderr, "orvshm: cannot read %s\n", objectName.c_str());
    return 1;
  }
  std::printf("segment:      %s (/dev/shm%s)\n", viewName.c_str(), objectName.c_str());
  std::printf("mutex:        %s\n", mutexName.c_str());
  std::printf("attach count: %d (this inspector included)\n", s.attachCount);
  std::printf("registry:     0x%08x", static_cast<unsigned>(s.registry));
  for (int bit = 0; bit < 32; ++bit) {
    // Shifted as unsigned, so bit 31 is handled like the others. A registry of 0x00000005 lists
    // bit0 and bit2.
    if ((static_cast<uint32_t>(s.registry) >> bit) & 1u) std::printf(" bit%d", bit);
  }
  std::printf("\nwatchdog:     %d\n", s.watchdog);
  std::printf("status text:  \"%s\"\n", s.status);
  std::printf("%-10s %6s %6s %9s\n", "queue", "first", "count", "capacity");
  for (int i = 0; i < orv::shm::kQueueCount; ++i) {
    std::printf("%-10s %6d %6d %9d\n", kQueues[i].name, s.first[i], s.count[i],
                kQueues[i].capacity);
  }
  return 0;
}

// Walks one queue through the library's own read functions. The cursor starts at -1 and is handed
// back by address on each call, so it must live outside the loop; a return of 0 ends the walk.
int Dump(const std::string& queue) {
  std::vector<char> buffer(8192);
  int32_t cursor = -1;
  int n = 0;
  for (;; ++n) {
    // Set anew on each round, because the call gets it by address and may leave another value than
    // the buffer size.
    int32_t length = static_cast<int32_t>(buffer.size());
    int32_t got;
    if (queue == "syslog") {
      got = GetSysLogEntry(&cursor, buffer.data(), &length);
    } else if (queue == "debug") {
      got = GetDebugEntry(&cursor, buffer.data(), &length);
    } else if (queue == "treeview") {
      int32_t a, b, c, d;
      got = GetTreeViewEntry(&cursor, buffer.data(), &length, &a, &b, &c, &d);
      // The four numbers go first on the line, and the shared printf below adds the text. They are
      // printed only for a real entry, so the end of the queue leaves no stray output.
      if (got != 0) std::printf("%d %d %d %d ", a, b, c, d);
    } else if (queue.size() == 8 && queue.rfind("command", 0) == 0 && queue[7] >= '0' &&
               queue[7] <= '3') {
      // The checks above leave only '0' to '3' here, so "command2" reads queue 2.
      got = GetCommandEntry(&cursor, buffer.data(), &length, queue[7] - '0');
    } else {
      return Usage();
    }
    if (got == 0) break;
    std::printf("%s\n", buffer.data());
  }
  // The total goes to stderr, so that stdout holds nothing but entries. n is raised only after an
  // entry was printed, so the final empty read isn't counted.
  std::fprintf(stderr, "%d entries\n", n);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "status";
  if (command == "status" && argc <= 2) return Status();
  if (command == "dump" && argc == 3) return Dump(argv[2]);
  if (command == "set-status" && argc == 3) {
    // Checked before the library is called, so an overlong text is refused with a message and the
    // old status stays.
    if (std::strlen(argv[2]) > 255) {
      std::fprintf(stderr, "orvshm: a status text has at most 255 characters\n");
      return 1;
    }
    SetSysInfo(argv[2]);
    return 0;
  }
  if (command == "add-command" && argc == 4) {
    char* end = nullptr;
    long q = std::strtol(argv[2], &end, 10);
    // Text after the number, as in "2x", leaves end short of the terminator and is rejected along
    // with numbers outside 0 to 3.
    if (*end != '\0' || q < 0 || q > 3) return Usage();
    // The library's result of 1 becomes exit status 0; all others become 1.
    return SetCommandEntry(argv[3], static_cast<int32_t>(q)) == 1 ? 0 : 1;
  }
  return Usage();
}
