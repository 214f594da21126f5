#include "core/util/process/ProcessMemory.h"

#include <malloc.h>

namespace {

// Blocks from this size on are mapped; smaller ones stay in the heap, where they are reused.
constexpr int KMappedBlock = 1 << 20;

} // namespace

void ReturnLargeBlocksAtOnce() {
    // Setting the size also stops the library from raising it (and the heap's trim size with it).
    (void)::mallopt(M_MMAP_THRESHOLD, KMappedBlock);
}
