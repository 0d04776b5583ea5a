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

// The segment in use, or nullptr when the process is not attached. Only
// valid while a LocalLock is held: CyclicCleanup may swap it.
unsigned char* CurrentView();

// The structure mutex of the segment in use, taken after the LocalLock.
// A holder that died leaves the mutex to the next locker, which marks it
// consistent and goes on; Locked() is false only when the mutex was left
// unrecoverable by foreign code (the call then does nothing).
class StructureLock {
 public:
  StructureLock();
  ~StructureLock();
  StructureLock(const StructureLock&) = delete;
  StructureLock& operator=(const StructureLock&) = delete;
  bool Locked() const { return m_Mutex != nullptr; }

 private:
  pthread_mutex_t* m_Mutex = nullptr;
};

// Little-endian 32-bit words of the segment (the platform is little-endian;
// plain loads and stores under the structure mutex).
inline int32_t LoadWord(const unsigned char* at) {
  int32_t v;
  __builtin_memcpy(&v, at, sizeof v);
  return v;
}
inline void StoreWord(unsigned char* at, int32_t v) { __builtin_memcpy(at, &v, sizeof v); }

}  // namespace orv::shm
