// Loading the library attaches the process; unloading it (or the process's
// exit, as the library is never unmapped) detaches it.

#include "shared_segment.h"

namespace {

__attribute__((constructor)) void Orvane3Load() { orv::shm::AttachProcess(); }

__attribute__((destructor)) void Orvane3Unload() { orv::shm::DetachProcess(); }

}  // namespace
