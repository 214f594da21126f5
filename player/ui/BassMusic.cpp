#include "player/ui/BassMusic.h"

#include <dlfcn.h>
#include <fmt/format.h>

#include "core/audio/BassPlayer.h"
#include "platform/win/MessageLoop.h"

TBassMusic::TBassMusic(TMessageLoop& Loop, const TLibraries& Libraries)
    : FLoop(Loop), FLibraries(Libraries), FPlayer(std::make_unique<TBassPlayer>(Loop)) {
    // A library that was not written leaves the component's default, which loads nothing.
    if (!Libraries.Bass.empty())
        FPlayer->SetBassLibrary(Libraries.Bass);
    if (!Libraries.BassWMA.empty())
        FPlayer->SetBassWMALibrary(Libraries.BassWMA);
    FPlayer->SetOnEndPlaying([this](TBassPlayer&) {
        if (OnEndTrack)
            OnEndTrack();
    });
}

TBassMusic::~TBassMusic() {
    DropPreloaded();
}

bool TBassMusic::Init(HWND Window) {
    return Player().Init(Window);
}

// Loading the engine library and the decoders it links is most of the binding's time; the
// binding itself starts the audio output, which stays on this thread.
void TBassMusic::InitInBackground(HWND Window) {
    FinishInit();
    FPendingInit = Window;
    std::vector<std::string> paths;
    for (const std::string& path : {FLibraries.Bass, FLibraries.BassWMA})
        if (!path.empty())
            paths.push_back(path);
    FPreload = std::thread([this, paths, alive = FAlive.Watch()] {
        for (const std::string& path : paths)
            // Loaded as the component loads it: once in, a library stays for the process.
            FPreloaded.push_back(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
        (void)FLoop.Queue([this, alive] {
            if (alive.Alive())
                FinishInit();
        });
    });
}

void TBassMusic::FinishInit() {
    if (!FPendingInit)
        return;
    if (FPreload.joinable())
        FPreload.join();
    const HWND window = *FPendingInit;
    FPendingInit.reset();
    try {
        if (!FPlayer->Init(window))
            fmt::print(stderr, "no music: the audio engine did not start\n");
    } catch (const std::exception& e) {
        fmt::print(stderr, "no music: {}\n", e.what());
    }
    // The engine holds its own references now.
    DropPreloaded();
}

void TBassMusic::DropPreloaded() {
    if (FPreload.joinable())
        FPreload.join();
    for (void* library : FPreloaded)
        if (library)
            ::dlclose(library);
    FPreloaded.clear();
}

TBassPlayer& TBassMusic::Player() {
    FinishInit();
    return *FPlayer;
}

void TBassMusic::SetFaders(int FadeIn, int FadeOut) {
    Player().SetFaderIn(FadeIn);
    Player().SetFaderOut(FadeOut);
}

std::string TBassMusic::FileName() const {
    return FPlayer->FileName();
}

void TBassMusic::SetFileName(const std::string& FileName) {
    Player().SetFileName(FileName);
}

void TBassMusic::SetRange(std::int64_t MinPosition, std::int64_t MaxPosition) {
    Player().SetMinPosition(MinPosition);
    Player().SetMaxPosition(MaxPosition);
}

void TBassMusic::Open() {
    // EBassError (no engine) passes through with the component's own text; a file the engine
    // refuses only leaves the component closed.
    (void)Player().Open();
}

bool TBassMusic::IsOpen() const {
    return FPlayer->Mode() != bsmClose;
}

void TBassMusic::SetPosition(std::int64_t Milliseconds) {
    Player().SetPosition(Milliseconds);
}

void TBassMusic::SetVolume(int Percent) {
    Player().SetVolume(Percent);
}

void TBassMusic::Play() {
    Player().Play();
}

void TBassMusic::Pause() {
    Player().Pause();
}

void TBassMusic::Close() {
    Player().Close();
}
