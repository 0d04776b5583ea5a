#pragma once

#include <cstddef>

namespace orv {

// Readies the heap of the calling thread for about bytes of small blocks
// allocated one after the other (a start-up decoding or listing 50,000
// alarms on a second thread). The C library grows the heap of a thread
// other than the main one a page at a time, one system call per page;
// taking and giving back large blocks first grows it in large steps
// instead. Gives every block back: the memory stays the system's until
// used, and nothing changes but the number of system calls.
void PrepareThreadHeap(size_t bytes);

}  // namespace orv
