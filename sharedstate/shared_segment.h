#pragma once

// The process's view of the shared segment and the two locks that guard it.

#include <pthread.h>

#include <cstdint>

#include "segment_layout.h"

namespace orv::shm {

// Attaches the process at load and detaches it at unload (or exit).
void AttachProcess();
void DetachProcess();

// The process-local lock: recursive, taken by every export that touches the
// segment or the per-process state (except the two name exports).
class LocalLock {
 public:
  LocalLock();
  ~LocalLock();
  LocalLock(const LocalLock&) = delete;
  LocalLock& operator=(const LocalLock&) = delete;
};

// The preamble of every export that reads or writes the segment: takes the
// process-local lock and, for kStructure, the structure mutex after it;
// releases them in the opposite order when it goes. View() is the segment in
// use, or nullptr when the export must do nothing: the process is not
// attached, or the structure mutex was left unrecoverable by foreign code.
// A holder that died leaves the mutex to the next locker, which marks it
// consistent and goes on.
class SegmentAccess {
 public:
  enum Locks { kLocalOnly, kStructure };
  explicit SegmentAccess(Locks locks);
  ~SegmentAccess();
  SegmentAccess(const SegmentAccess&) = delete;
  SegmentAccess& operator=(const SegmentAccess&) = delete;
  unsigned char* View() const { return m_View; }

 private:
  LocalLock m_Local;  // first in, last out
  pthread_mutex_t* m_Mutex = nullptr;
  unsigned char* m_View = nullptr;
};

// Which names are in use, read without a lock: 0 not attached, 1 the
// machine-wide objects, 2 the per-user objects.
int NamesInUse();

// Moves a process on the per-user objects onto a machine-wide segment that
// another live process holds, carrying the registry bits along. True when
// it moved. Takes the process-local lock.
bool MoveOntoMachineWide();

// The header words of the segment.
inline int16_t* AttachCountWord(unsigned char* view) {
  return reinterpret_cast<int16_t*>(view + kAttachCountAt);
}
inline int16_t* WatchdogWord(unsigned char* view) {
  return reinterpret_cast<int16_t*>(view + kWatchdogAt);
}
inline int32_t* RegistryWord(unsigned char* view) {
  return reinterpret_cast<int32_t*>(view + kRegistryAt);
}

// Little-endian 32-bit words of the segment (the platform is little-endian;
// plain loads and stores under the structure mutex).
inline int32_t LoadWord(const unsigned char* at) {
  int32_t v;
  __builtin_memcpy(&v, at, sizeof v);
  return v;
}
inline void StoreWord(unsigned char* at, int32_t v) { __builtin_memcpy(at, &v, sizeof v); }

}  // namespace orv::shm
