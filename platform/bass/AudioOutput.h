#pragma once
// The engine's output: stereo float frames at the mix rate go to SDL's default audio device, or,
// when no device opens, to SDL's silent "dummy" device, so positions, fades and syncs run in real
// time either way. A sound card's clock paces the mixing; the silent device only sleeps a period
// between calls, late by however long the mixing and the machine's load take, so with it the
// frames mixed follow the system clock instead: each call mixes what the time since the start
// asks for.
//
// Threads: Open and the destructor on any one thread; the mix procedure runs on SDL's audio
// thread, never after the destructor has returned.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TAudioOutput {
  public:
    // Fills Frames stereo frames; called every period.
    using TMixProc = void (*)(void* User, float* Out, int Frames);

    // None with Error set when not even the silent device opens.
    static std::unique_ptr<TAudioOutput> Open(int Rate, TMixProc Mix, void* User,
                                              std::string& Error);
    ~TAudioOutput();
    TAudioOutput(const TAudioOutput&) = delete;
    TAudioOutput& operator=(const TAudioOutput&) = delete;

    // The SDL driver in use ("dummy" when silent).
    const std::string& Driver() const { return FDriver; }

  private:
    TAudioOutput() = default;
    bool OpenDevice(int Rate);
    static void Callback(void* User, unsigned char* Stream, int Length);
    // The silent device's call: mixes the frames due by the clock into FScratch.
    void MixByClock(int Frames);

    TMixProc FMix = nullptr;
    void* FUser = nullptr;
    unsigned FDevice = 0;
    bool FSubsystem = false; // SDL_InitSubSystem succeeded: quit through it
    bool FAudioInit = false; // the dummy driver started directly: quit it directly
    std::string FDriver;
    // With the silent device, on the audio thread only: when the mixing started, the frames
    // mixed since and where they go.
    bool FByClock = false;
    int FRate = 0;
    std::chrono::steady_clock::time_point FStart;
    std::int64_t FMixed = -1; // -1 before the first call
    std::vector<float> FScratch;
};
