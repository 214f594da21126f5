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

TBassMusic::~TBassMusic() = default;

bool TBassMusic::Init(HWND Window) {
    return FPlayer->Init(Window);
}

void TBassMusic::SetFaders(int FadeIn, int FadeOut) {
    FPlayer->SetFaderIn(FadeIn);
    FPlayer->SetFaderOut(FadeOut);
}

std::string TBassMusic::FileName() const {
    return FPlayer->FileName();
}

void TBassMusic::SetFileName(const std::string& FileName) {
    FPlayer->SetFileName(FileName);
}

void TBassMusic::SetRange(std::int64_t MinPosition, std::int64_t MaxPosition) {
    FPlayer->SetMinPosition(MinPosition);
    FPlayer->SetMaxPosition(MaxPosition);
}

void TBassMusic::Open() {
    // EBassError (no engine) passes through with the component's own text.
    if (FPlayer->Open() == 0)
        throw std::runtime_error(
            fmt::format("{}: error {}", FPlayer->FileName(), FPlayer->ErrorCode()));
}

bool TBassMusic::IsOpen() const {
    return FPlayer->Mode() != bsmClose;
}

void TBassMusic::SetPosition(std::int64_t Milliseconds) {
    FPlayer->SetPosition(Milliseconds);
}

void TBassMusic::SetVolume(int Percent) {
    FPlayer->SetVolume(Percent);
}

void TBassMusic::Play() {
    FPlayer->Play();
}

void TBassMusic::Pause() {
    FPlayer->Pause();
}

void TBassMusic::Close() {
    FPlayer->Close();
}
