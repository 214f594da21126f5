#pragma once
// The music component's fader thread: runs the component's fader step every 55 ms until its
// component is cleared. The step runs on this thread under the component's own lock, so fades
// keep their pace while the GUI thread is busy, and the thread never waits for the GUI thread:
// clearing it from there returns at once (or after the step that runs now).
//
// Lock: FLock guards FBassPlayer; a step runs while it is held (before the component's lock).

#include <condition_variable>
#include <mutex>
#include <thread>

class TBassPlayer;

class TVolumeControlThread {
  public:
    // Starts the thread serving Player.
    explicit TVolumeControlThread(TBassPlayer& Player);
    // Clears the component and waits for the thread to end.
    ~TVolumeControlThread();
    TVolumeControlThread(const TVolumeControlThread&) = delete;
    TVolumeControlThread& operator=(const TVolumeControlThread&) = delete;

    // Ends the loop; no step starts after this returns.
    void ClearPlayer();

  private:
    void Execute();

    std::mutex FLock;
    std::condition_variable FWake;
    TBassPlayer* FBassPlayer;
    std::thread FThread;
};
