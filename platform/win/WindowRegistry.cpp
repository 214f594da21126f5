#include "platform/win/WindowRegistry.h"

#include <random>
#include <unistd.h>

namespace {

constexpr std::uint32_t HandleRange = LastWindowHandle - FirstWindowHandle + 1;

} // namespace

TWindowRegistry& TWindowRegistry::Instance() {
    static TWindowRegistry registry;
    return registry;
}

TWindowRegistry::TWindowRegistry() : FStart(std::random_device{}() % HandleRange) {}

// The process id is read at every call, so a forked child numbers its windows apart from its
// parent although it inherits the starting point.
HWND TWindowRegistry::Add(std::shared_ptr<TLoopQueue> Queue) {
    const std::uint64_t shift = std::uint64_t(::getpid()) * 2654435761u % HandleRange;
    std::lock_guard lock(FLock);
    for (;;) {
        const HWND handle =
            FirstWindowHandle + HWND((std::uint64_t(FStart) + FCount++ + shift) % HandleRange);
        if (FWindows.emplace(handle, Queue).second)
            return handle;
    }
}

void TWindowRegistry::Remove(HWND Window) {
    std::lock_guard lock(FLock);
    FWindows.erase(Window);
}

std::shared_ptr<TLoopQueue> TWindowRegistry::Find(HWND Window) const {
    std::lock_guard lock(FLock);
    const auto it = FWindows.find(Window);
    return it == FWindows.end() ? nullptr : it->second;
}
