#include "store/thread_heap.h"

#include <cstdlib>
#include <vector>

namespace orv {

void PrepareThreadHeap(size_t bytes) {
  // Under the size the library gives a mapping of its own, so that each
  // block comes from the thread's heap, growing it by the whole block.
  constexpr size_t kBlock = 64 * 1024;
  std::vector<void*> blocks;
  blocks.reserve(bytes / kBlock + 1);
  for (size_t taken = 0; taken < bytes; taken += kBlock) {
    void* block = std::malloc(kBlock);
    if (block == nullptr) break;
    blocks.push_back(block);
  }
  // In the order taken: each block joins the free one before it, and only
  // the last, next to the heap's end, gives the whole back to the system at
  // once.
  for (void* block : blocks) std::free(block);
}

}  // namespace orv
