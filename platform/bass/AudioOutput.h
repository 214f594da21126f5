#pragma once
// The engine's output: stereo float frames at the mix rate go to SDL's default audio device, or,
// when no device opens, to SDL's silent "dummy" device, which takes them at the pace a sound
// card would, so positions, fades and syncs run in real time either way.
//
// Threads: Open and the destructor on any one thread; the mix procedure runs on SDL's audio
// thread, never after the destructor has returned.

#include <memory>
#include <string>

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

    TMixProc FMix = nullptr;
    void* FUser = nullptr;
    unsigned FDevice = 0;
    bool FSubsystem = false; // SDL_InitSubSystem succeeded: quit through it
    bool FAudioInit = false; // the dummy driver started directly: quit it directly
    std::string FDriver;
};
