#include "platform/gr32/PixelMemory.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::size_t KHugePage = std::size_t(2) << 20;

// The file reads like "always [madvise] never", the mode in force in brackets.
bool HugePagesOffered() {
    static const bool offered = [] {
        std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
        std::string modes;
        std::getline(in, modes);
        return modes.find("[always]") != std::string::npos ||
               modes.find("[madvise]") != std::string::npos;
    }();
    return offered;
}

std::size_t PageRounded(std::size_t bytes) {
    static const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

} // namespace

bool PixelsMappedDirectly(std::size_t Bytes) {
    return Bytes >= KLargePixelBlock && HugePagesOffered();
}

TColor32* AllocatePixels(std::size_t Bytes) {
    if (!PixelsMappedDirectly(Bytes))
        return static_cast<TColor32*>(std::calloc(Bytes, 1));
    if (Bytes > SIZE_MAX / 2)
        return nullptr;
    const std::size_t length = PageRounded(Bytes);
    // One huge page more than needed, then the ends trimmed so that the block starts on a
    // huge-page boundary: only whole aligned huge pages can back it.
    void* raw = ::mmap(nullptr, length + KHugePage, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + KHugePage - 1) & ~std::uintptr_t(KHugePage - 1);
    const std::size_t head = aligned - start, tail = KHugePage - head;
    if (head != 0)
        ::munmap(raw, head);
    if (tail != 0)
        ::munmap(reinterpret_cast<void*>(aligned + length), tail);
    // Only a wish: without it the block still works, in small pages.
    (void)::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
    return reinterpret_cast<TColor32*>(aligned);
}

void FreePixels(TColor32* Pixels, std::size_t Bytes) {
    if (!Pixels)
        return;
    if (PixelsMappedDirectly(Bytes))
        ::munmap(Pixels, PageRounded(Bytes));
    else
        std::free(Pixels);
}
