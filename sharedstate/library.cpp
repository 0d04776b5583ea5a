// Loading the library attaches the process; unloading it (or the process's
// exit, as the library is never unmapped) detaches it.

#include "export_list.h"
#include "include/orvane3.h"
#include "shared_segment.h"

// Every listed export is declared in the public header, with C linkage.
#define ORVANE3_EXPORT(name) static_assert(sizeof(&::name) > 0, #name);
ORVANE3_EXPORTS(ORVANE3_EXPORT)
#undef ORVANE3_EXPORT

namespace {

__attribute__((constructor)) void Orvane3Load() { orv::shm::AttachProcess(); }

__attribute__((destructor)) void Orvane3Unload() { orv::shm::DetachProcess(); }

}  // namespace
