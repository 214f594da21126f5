#pragma once
// The music component where the audio engine is missing: every track fails to open with the
// component's own message, so the show plays without music.
//
// FIXME: replaced by the audio engine's component once the player carries it.

#include "player/playback/IMusicComponent.h"

class TSilentMusic : public IMusicComponent {
public:
    void SetFaders(int, int) override {}
    std::string FileName() const override { return FFileName; }
    void SetFileName(const std::string& FileName) override { FFileName = FileName; }
    void SetRange(std::int64_t, std::int64_t) override {}
    void Open() override;
    bool IsOpen() const override { return false; }
    void SetPosition(std::int64_t) override {}
    void SetVolume(int) override {}
    void Play() override {}
    void Pause() override {}
    void Close() override {}

private:
    std::string FFileName;
};
