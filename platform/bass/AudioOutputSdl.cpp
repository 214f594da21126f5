#include "platform/bass/AudioOutput.h"

#include <SDL.h>
#include <dlfcn.h>

namespace {

// Frames per period: 23 ms at 44100 Hz.
constexpr Uint16 PeriodFrames = 1024;
// The silent device catches up at most this many periods in one call; a longer stall of the
// process (a debugger, a suspended machine) is not played out in a burst afterwards.
constexpr int MaxCatchUpPeriods = 8;

// ALSA reports every step of a failed device lookup on standard error, eight lines on a machine
// without a sound card, before SDL moves on; the silent fallback says enough. SDL loads the
// library itself, so its error handler is reached the same way, and only while devices are
// probed: errors of a device that plays are still reported.
class TQuietAlsa {
  public:
    TQuietAlsa() {
        FLibrary = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (FLibrary)
            FSetHandler =
                reinterpret_cast<TSetHandler>(::dlsym(FLibrary, "snd_lib_error_set_handler"));
        if (FSetHandler)
            FSetHandler(&Ignore);
    }
    ~TQuietAlsa() {
        if (FSetHandler)
            FSetHandler(nullptr); // ALSA's own handler again
        if (FLibrary)
            ::dlclose(FLibrary);
    }
    TQuietAlsa(const TQuietAlsa&) = delete;
    TQuietAlsa& operator=(const TQuietAlsa&) = delete;

  private:
    using THandler = void (*)(const char* File, int Line, const char* Function, int Error,
                              const char* Format, ...);
    using TSetHandler = int (*)(THandler Handler);

    static void Ignore(const char*, int, const char*, int, const char*, ...) {}

    void* FLibrary = nullptr;
    TSetHandler FSetHandler = nullptr;
};

} // namespace

std::unique_ptr<TAudioOutput> TAudioOutput::Open(int Rate, TMixProc Mix, void* User,
                                                 std::string& Error) {
    std::unique_ptr<TAudioOutput> output(new TAudioOutput());
    output->FMix = Mix;
    output->FUser = User;
    const TQuietAlsa quiet;
    output->FSubsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (output->FSubsystem && output->OpenDevice(Rate))
        return output;
    // No sound device (or no driver at all): the silent one keeps the same pace.
    if (SDL_AudioInit("dummy") == 0) {
        output->FAudioInit = !output->FSubsystem;
        if (output->OpenDevice(Rate))
            return output;
    }
    Error = SDL_GetError();
    return nullptr;
}

bool TAudioOutput::OpenDevice(int Rate) {
    SDL_AudioSpec want{};
    want.freq = Rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = PeriodFrames;
    want.callback = &TAudioOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // SDL converts to whatever the device takes, so the mixer always sees this format.
    FDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (FDevice == 0)
        return false;
    const char* driver = SDL_GetCurrentAudioDriver();
    FDriver = driver ? driver : "";
    FByClock = FDriver == "dummy";
    FRate = Rate;
    SDL_PauseAudioDevice(FDevice, 0);
    return true;
}

TAudioOutput::~TAudioOutput() {
    if (FDevice != 0)
        SDL_CloseAudioDevice(FDevice); // waits for a running callback
    if (FSubsystem)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    else if (FAudioInit)
        SDL_AudioQuit();
}

void TAudioOutput::Callback(void* User, unsigned char* Stream, int Length) {
    auto* self = static_cast<TAudioOutput*>(User);
    const int frames = Length / static_cast<int>(2 * sizeof(float));
    if (!self->FByClock) {
        self->FMix(self->FUser, reinterpret_cast<float*>(Stream), frames);
        return;
    }
    self->MixByClock(frames);
    SDL_memset(Stream, 0, static_cast<std::size_t>(Length)); // nobody hears it
}

void TAudioOutput::MixByClock(int Frames) {
    const auto now = std::chrono::steady_clock::now();
    if (FMixed < 0) {
        FStart = now;
        FMixed = 0;
    }
    // As a sound card's, the mixing runs a period ahead of what is heard.
    const std::int64_t heard =
        std::chrono::duration_cast<std::chrono::microseconds>(now - FStart).count() * FRate /
        1000000;
    std::int64_t frames = heard + Frames - FMixed;
    const std::int64_t most = std::int64_t{MaxCatchUpPeriods} * Frames;
    if (frames > most) {
        // Time the process did not run is not made up for.
        FStart += std::chrono::microseconds((frames - most) * 1000000 / FRate);
        frames = most;
    }
    if (frames <= 0)
        return;
    FScratch.resize(static_cast<std::size_t>(frames) * 2);
    FMix(FUser, FScratch.data(), static_cast<int>(frames));
    FMixed += frames;
}
