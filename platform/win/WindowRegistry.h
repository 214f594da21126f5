#pragma once
// The process-wide table of live windows: handle -> the queue of the loop that owns the window.
// Handles are handed out from a random starting point shifted by the process id, so they do not
// repeat within the process (until 2^31 windows) and are unlikely to repeat across processes;
// publishing a window settles any clash with another process.
//
// Thread-safe: FLock guards the table and the counter. It is never held while a loop queue's
// lock is taken.

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/win/Messages.h"

class TLoopQueue;

class TWindowRegistry {
  public:
    static TWindowRegistry& Instance();

    // A new handle owned by the loop with this queue.
    HWND Add(std::shared_ptr<TLoopQueue> Queue);
    void Remove(HWND Window);
    // The owner's queue, or none when the handle is not a live window of this process.
    std::shared_ptr<TLoopQueue> Find(HWND Window) const;

  private:
    TWindowRegistry();
    mutable std::mutex FLock;
    std::unordered_map<HWND, std::shared_ptr<TLoopQueue>> FWindows;
    std::uint32_t FStart;
    std::uint32_t FCount = 0;
};
