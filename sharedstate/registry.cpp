// The exports that live in the segment's header: running-program registry,
// watchdog counter, status text, the names in use, the late move onto the
// machine-wide objects and the version.

#include <cstring>

#include "include/orvane3.h"
#include "shared_segment.h"

namespace orv::shm {
namespace {

// Cuts a name that does not fit instead of refusing it, keeping one byte for the terminator, and
// returns the length without it. With size 8, the 20-character machine-wide view name comes out as
// its first 7 characters.
int32_t CopyName(const char* name, char* buffer, uint16_t size) {
  if (size == 0 || buffer == nullptr || name == nullptr) return 0;
  std::size_t n = std::strlen(name);
  if (n > static_cast<std::size_t>(size) - 1) n = size - 1u;
  std::memcpy(buffer, name, n);
  buffer[n] = '\0';
  return static_cast<int32_t>(n);
}

}  // namespace
}  // namespace orv::shm

using namespace orv::shm;

extern "C" {

int32_t GetRunningApps(int32_t mask) {
  SegmentAccess access(SegmentAccess::kLocalOnly);
  unsigned char* view = access.View();
  if (view == nullptr) return 0;
  int32_t bits = __atomic_load_n(RegistryWord(view), __ATOMIC_SEQ_CST);
  return (bits & mask) > 0 ? 1 : 0;
}

void SetRunningApps(int32_t mask, int32_t on) {
  SegmentAccess access(SegmentAccess::kLocalOnly);
  unsigned char* view = access.View();
  if (view == nullptr) return;
  if (on != 0) {
    // The local lock holds back only threads of this process, so other processes may change the
    // same word meanwhile; the atomic step keeps their bits. Clearing mask 6 from 7 leaves 1.
    __atomic_fetch_or(RegistryWord(view), mask, __ATOMIC_SEQ_CST);
  } else {
    __atomic_fetch_and(RegistryWord(view), ~mask, __ATOMIC_SEQ_CST);
  }
}

void IncreaseWatchdog(void) {
  SegmentAccess access(SegmentAccess::kLocalOnly);
  unsigned char* view = access.View();
  if (view == nullptr) return;
  __atomic_fetch_add(WatchdogWord(view), static_cast<int16_t>(1), __ATOMIC_SEQ_CST);
}

int32_t ReadWatchdog(void) {
  SegmentAccess access(SegmentAccess::kLocalOnly);
  unsigned char* view = access.View();
  if (view == nullptr) return 0;
  return __atomic_load_n(WatchdogWord(view), __ATOMIC_SEQ_CST);
}

void SetSysInfo(const char* text) {
  if (text == nullptr) text = "";
  // The text spans many bytes, so the structure mutex keeps a reader in another process from
  // seeing half of it.
  SegmentAccess access(SegmentAccess::kStructure);
  unsigned char* view = access.View();
  if (view == nullptr) return;
  char* status = reinterpret_cast<char*>(view + kStatusTextAt);
  std::size_t n = strnlen(text, kStatusTextSize);
  // A text of 256 or more characters is stored as empty, not cut; 255 still fits with its
  // terminator.
  if (n >= kStatusTextSize) n = 0;
  std::memcpy(status, text, n);
  status[n] = '\0';
}

int32_t GetSysInfo(char* buffer, uint16_t size) {
  if (buffer == nullptr) return 0;
  SegmentAccess access(SegmentAccess::kStructure);
  const unsigned char* view = access.View();
  if (view == nullptr) return 0;
  const char* status = reinterpret_cast<const char*>(view + kStatusTextAt);
  std::size_t n = strnlen(status, kStatusTextSize - 1);
  // Unlike the name exports, this never cuts: a 20-character text needs size 21, and a smaller
  // buffer gets an empty string and 0.
  if (n < size) {
    std::memcpy(buffer, status, n);
    buffer[n] = '\0';
    return static_cast<int32_t>(n);
  }
  if (size > 0) buffer[0] = '\0';
  return 0;
}

int32_t GetShareViewName(char* buffer, uint16_t size) {
  // Read once, without a lock, so the attached check and the choice of name agree even if a move
  // happens in between.
  const int state = NamesInUse();
  if (state == 0) return 0;
  return CopyName(state == 1 ? kMachineViewName : kUserViewName, buffer, size);
}

int32_t GetShareMutexName(char* buffer, uint16_t size) {
  const int state = NamesInUse();
  if (state == 0) return 0;
  return CopyName(state == 1 ? kMachineMutexName : kUserMutexName, buffer, size);
}

// Gives 1 only for the call that makes the move; once on the machine-wide objects, later calls
// give 0.
int32_t CyclicCleanup(int32_t /*reserved*/, int32_t* result) {
  const int32_t moved = MoveOntoMachineWide() ? 1 : 0;
  if (result != nullptr) *result = moved;
  return moved;
}

int32_t GetOrvaneDLLVersion(void) { return 50331654; }

}  // extern "C"
