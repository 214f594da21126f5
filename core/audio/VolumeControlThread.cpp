/*
 * Runs the player's fader step on its own thread every 55 ms until the player pointer is cleared;
 * steps run with FLock held, so once ClearPlayer returns no further step starts.
 */
#include "core/audio/VolumeControlThread.h"

#include <chrono>

#include "core/audio/BassPlayer.h"

namespace {

constexpr std::chrono::milliseconds StepInterval{55};

} // namespace

TVolumeControlThread::TVolumeControlThread(TBassPlayer& Player) : FBassPlayer(&Player) {
    FThread = std::thread(&TVolumeControlThread::Execute, this);
}

TVolumeControlThread::~TVolumeControlThread() {
    // Without clearing first, Execute's loop would never end and join would block forever.
    ClearPlayer();
    FThread.join();
}

void TVolumeControlThread::ClearPlayer() {
    {
        std::lock_guard lock(FLock);
        FBassPlayer = nullptr;
    }
    FWake.notify_all();
}

void TVolumeControlThread::Execute() {
    std::unique_lock lock(FLock);
    while (FBassPlayer) {
        FBassPlayer->FaderStep();
        // The predicate ends the wait as soon as a clear is notified, instead of after the full
        // interval, and ignores spurious wakeups.
        FWake.wait_for(lock, StepInterval, [&] { return !FBassPlayer; });
    }
}
