#pragma once
// The real player program playing a show for a benchmark, and the renderer it starts, seen from
// outside: when it started, whether it still runs, and how much memory both hold.
//
// The player gets a private temporary folder (TMPDIR, XDG_RUNTIME_DIR and HOME below Folder),
// SDL's dummy audio driver and the caller's DISPLAY; its standard error goes to a file. The
// object ends both processes when it goes: the player first through a key press as a user ends a
// show, then whatever is left by SIGKILL. A benchmark that dies takes the player with it.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

class TXScreen;

// Resident memory, in KiB: now (VmRSS) and the highest so far (VmHWM). Zero for a process that
// is not there.
struct TResidentMemory {
    int64_t Now = 0;
    int64_t Peak = 0;
};
TResidentMemory ResidentMemoryOf(pid_t Pid);

class TPlayerProcess {
  public:
    TPlayerProcess(const std::string& Program, const std::string& Container,
                   const std::string& Folder, TXScreen& Screen);
    ~TPlayerProcess();
    TPlayerProcess(const TPlayerProcess&) = delete;
    TPlayerProcess& operator=(const TPlayerProcess&) = delete;

    bool Started() const { return FPid > 0; }
    // The moment just before the program was started.
    std::chrono::steady_clock::time_point StartTime() const { return FStart; }
    bool Running();
    // The renderer once the player has started it (its child "framefeeder"), else nothing.
    std::optional<pid_t> Renderer();
    TResidentMemory PlayerMemory() const { return ResidentMemoryOf(FPid); }
    TResidentMemory RendererMemory();
    // Presses a key and waits up to Timeout for the player to end; false when it still runs.
    bool End(std::chrono::milliseconds Timeout);
    std::string Stderr() const;

  private:
    void Kill();

    TXScreen& FScreen;
    std::string FStderrPath;
    std::string FTempRoot;
    std::chrono::steady_clock::time_point FStart;
    pid_t FPid = -1;
    std::optional<pid_t> FRenderer;
};
