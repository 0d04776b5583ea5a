#pragma once

// The byte layout of the shared segment and the names of the shared objects.
// Shared by the library, the inspector tool and the tests; header-only so
// that nothing links against the library's internals.

#include <pthread.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orv::shm {

// ---- Segment layout (offsets from the segment's start, little-endian) ----

inline constexpr std::size_t kSegmentSize = 2056576;
inline constexpr std::size_t kAttachCountAt = 0;  // int16
inline constexpr std::size_t kWatchdogAt = 2;     // int16
inline constexpr std::size_t kRegistryAt = 4;     // int32
inline constexpr std::size_t kStatusTextAt = 2056320;
inline constexpr std::size_t kStatusTextSize = 256;  // at most 255 characters + NUL

struct QueueLayout {
  const char* name;
  std::size_t firstAt;  // int32 first index
  std::size_t countAt;  // int32 count
  int32_t capacity;
  std::size_t entrySize;
  std::size_t entriesAt;
  std::size_t textInEntry;  // offset of the text inside an entry
  std::size_t maxText;      // longest stored text (characters)
};

enum QueueId { kSysLog = 0, kTreeView = 1, kDebug = 2, kCommand0 = 3, kQueueCount = 7 };

inline constexpr QueueLayout kQueues[kQueueCount] = {
    {"syslog", 8, 12, 200, 240, 64, 0, 239},
    {"treeview", 16, 20, 1024, 1044, 48064, 20, 1023},
    {"debug", 24, 28, 500, 240, 1117120, 0, 239},
    {"command0", 32, 48, 50, 4096, 1237120, 0, 4095},
    {"command1", 36, 52, 50, 4096, 1237120 + 204800, 0, 4095},
    {"command2", 40, 56, 50, 4096, 1237120 + 2 * 204800, 0, 4095},
    {"command3", 44, 60, 50, 4096, 1237120 + 3 * 204800, 0, 4095},
};

// The TreeView entry's four numbers lie at these offsets in the entry; the
// first four bytes are reserved and never written.
inline constexpr std::size_t kTreeNumbersAt[4] = {4, 8, 12, 16};

static_assert(kQueues[kSysLog].entriesAt + 200 * 240 == kQueues[kTreeView].entriesAt);
static_assert(kQueues[kTreeView].entriesAt + 1024 * 1044 == kQueues[kDebug].entriesAt);
static_assert(kQueues[kDebug].entriesAt + 500 * 240 == kQueues[kCommand0].entriesAt);
static_assert(kQueues[kCommand0].entriesAt + 4 * 50 * 4096 == kStatusTextAt);
static_assert(kStatusTextAt + kStatusTextSize == kSegmentSize);

// ---- The structure mutex's own object ----

inline constexpr uint32_t kMutexMagic = 0x4f524d33;  // "ORM3"

struct MutexBlock {
  uint32_t magic;
  uint32_t version;
  pthread_mutex_t mutex;
};

inline constexpr std::size_t kMutexObjectSize = 4096;
static_assert(sizeof(MutexBlock) <= kMutexObjectSize);

// ---- Names ----

// Names the family's programs see (GetShareViewName, GetShareMutexName).
inline constexpr const char* kMachineViewName = "Global\\OrvShareView3";
inline constexpr const char* kUserViewName = "OrvShareView3";
inline constexpr const char* kMachineMutexName = "Global\\OrvStructMutEx3";
inline constexpr const char* kUserMutexName = "OrvStructMutEx3";

// Environment: ORVANE3_PREFIX is put in front of every object name, so that
// tests and side-by-side installations never meet the real segment; only
// letters, digits, '.', '_' and '-' (at most 64), anything else makes the
// attach fail rather than fall back to the real names. ORVANE3_SCOPE=user
// makes the attach skip the machine-wide objects (CyclicCleanup may still
// move onto them later).
inline constexpr const char* kPrefixVariable = "ORVANE3_PREFIX";
inline constexpr const char* kScopeVariable = "ORVANE3_SCOPE";

struct ObjectNames {
  char segment[128];
  char mutex[128];
};

// The POSIX shared memory names of one namespace: "/<prefix>OrvShareView3"
// and "/<prefix>OrvStructMutEx3" machine-wide; the per-user names add
// ".u<uid>". False when the prefix is not acceptable.
inline bool MakeObjectNamesFor(const char* prefix, bool machineWide, ObjectNames& names) {
  std::size_t n = std::strlen(prefix);
  if (n > 64) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char c = prefix[i];
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  char suffix[32] = "";
  if (!machineWide) {
    std::snprintf(suffix, sizeof suffix, ".u%lu", static_cast<unsigned long>(geteuid()));
  }
  std::snprintf(names.segment, sizeof names.segment, "/%sOrvShareView3%s", prefix, suffix);
  std::snprintf(names.mutex, sizeof names.mutex, "/%sOrvStructMutEx3%s", prefix, suffix);
  return true;
}

// The names under the prefix of the environment.
inline bool MakeObjectNames(bool machineWide, ObjectNames& names) {
  const char* prefix = std::getenv(kPrefixVariable);
  return MakeObjectNamesFor(prefix != nullptr ? prefix : "", machineWide, names);
}

inline bool MachineWideAllowedAtAttach() {
  const char* scope = std::getenv(kScopeVariable);
  return scope == nullptr || std::strcmp(scope, "user") != 0;
}

}  // namespace orv::shm
