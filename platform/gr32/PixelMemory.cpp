#include "platform/gr32/PixelMemory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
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

// Blocks freed lately, kept for the next picture of the same size: a show's pictures come in a
// few sizes again and again, and a kept block costs no page fault at all. The newest are kept,
// up to KKeptBytes.
class TKeptBlocks {
  public:
    static constexpr std::size_t KKeptBytes = std::size_t(32) << 20;

    void* Take(std::size_t length) {
        const std::lock_guard lock(FLock);
        for (auto it = FBlocks.begin(); it != FBlocks.end(); ++it)
            if (it->Length == length) {
                void* block = it->Block;
                FTotal -= length;
                FBlocks.erase(it);
                return block;
            }
        return nullptr;
    }
    // False when the block is larger than the whole budget; older blocks make room.
    bool Keep(void* block, std::size_t length) {
        if (length > KKeptBytes)
            return false;
        std::deque<TBlock> gone;
        {
            const std::lock_guard lock(FLock);
            while (FTotal + length > KKeptBytes) {
                gone.push_back(FBlocks.back());
                FTotal -= FBlocks.back().Length;
                FBlocks.pop_back();
            }
            FBlocks.push_front({block, length});
            FTotal += length;
        }
        for (const TBlock& b : gone)
            ::munmap(b.Block, b.Length);
        return true;
    }

  private:
    struct TBlock {
        void* Block;
        std::size_t Length;
    };
    std::mutex FLock;
    std::deque<TBlock> FBlocks; // guarded by FLock, newest first
    std::size_t FTotal = 0;     // guarded by FLock
};

TKeptBlocks& KeptBlocks() {
    // Never destroyed: pictures may still be freed while the process ends.
    static auto* kept = new TKeptBlocks;
    return *kept;
}

void* MapBlock(std::size_t length) {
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
    return reinterpret_cast<void*>(aligned);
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
    if (void* kept = KeptBlocks().Take(length)) {
        std::memset(kept, 0, Bytes);
        return static_cast<TColor32*>(kept);
    }
    return static_cast<TColor32*>(MapBlock(length));
}

void FreePixels(TColor32* Pixels, std::size_t Bytes) {
    if (!Pixels)
        return;
    if (!PixelsMappedDirectly(Bytes)) {
        std::free(Pixels);
        return;
    }
    const std::size_t length = PageRounded(Bytes);
    if (!KeptBlocks().Keep(Pixels, length))
        ::munmap(Pixels, length);
}
