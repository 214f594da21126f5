#include "player/ui/BassMusic.h"

#include <fmt/format.h>
#include <stdexcept>

#include "core/audio/BassPlayer.h"

TBassMusic::TBassMusic(TMessageLoop& Loop, const TLibraries& Libraries)
    : FPlayer(std::make_unique<TBassPlayer>(Loop)) {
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
    WaitInit();
}

bool TBassMusic::Init(HWND Window) {
    return Player().Init(Window);
}

void TBassMusic::InitInBackground(HWND Window) {
    WaitInit();
    FInit = std::thread([player = FPlayer.get(), Window] {
        try {
            if (!player->Init(Window))
                fmt::print(stderr, "no music: the audio engine did not start\n");
        } catch (const std::exception& e) {
            fmt::print(stderr, "no music: {}\n", e.what());
        }
    });
}

void TBassMusic::WaitInit() const {
    if (FInit.joinable())
        FInit.join();
}

TBassPlayer& TBassMusic::Player() {
    WaitInit();
    return *FPlayer;
}

const TBassPlayer& TBassMusic::Player() const {
    WaitInit();
    return *FPlayer;
}

void TBassMusic::SetFaders(int FadeIn, int FadeOut) {
    Player().SetFaderIn(FadeIn);
    Player().SetFaderOut(FadeOut);
}

std::string TBassMusic::FileName() const {
    return Player().FileName();
}

void TBassMusic::SetFileName(const std::string& FileName) {
    Player().SetFileName(FileName);
}

void TBassMusic::SetRange(std::int64_t MinPosition, std::int64_t MaxPosition) {
    Player().SetMinPosition(MinPosition);
    Player().SetMaxPosition(MaxPosition);
}

void TBassMusic::Open() {
    // EBassError (no engine) passes through with the component's own text.
    if (Player().Open() == 0)
        throw std::runtime_error(
            fmt::format("{}: error {}", Player().FileName(), Player().ErrorCode()));
}

bool TBassMusic::IsOpen() const {
    return Player().Mode() != bsmClose;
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
