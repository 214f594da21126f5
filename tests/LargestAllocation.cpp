/*
 * Replaces global new and delete with malloc/free wrappers; new also raises a shared atomic
 * maximum of requested sizes, which the two functions below reset and read.
 */
#include "tests/LargestAllocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> GLargest = 0;
}

void* operator new(std::size_t size) {
    std::size_t seen = GLargest.load();
    while (size > seen && !GLargest.compare_exchange_weak(seen, size)) {
    }
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

void ResetLargestAllocation() {
    GLargest = 0;
}

std::size_t LargestAllocation() {
    return GLargest.load();
}
