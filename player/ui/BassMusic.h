#pragma once
// TBassMusic: the playback engine's music component played through the audio engine library
// (TBassPlayer). The libraries are the files the show unpacker wrote; when they are missing every
// track fails to open with the component's own message and the show plays without music. The
// end of a track arrives on the GUI loop and goes to OnEndTrack.
//
// GUI thread only: created, driven and destroyed there; the loop outlives it. InitInBackground
// binds the engine on a thread of its own; every other member waits for that to be done.

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/win/Messages.h"
#include "player/playback/IMusicComponent.h"

class TBassPlayer;
class TMessageLoop;

class TBassMusic : public IMusicComponent {
public:
    struct TLibraries {
        std::string Bass;    // absolute path of the written engine library, or ""
        std::string BassWMA; // absolute path of the written WMA plug-in, or ""
    };

    TBassMusic(TMessageLoop& Loop, const TLibraries& Libraries);
    ~TBassMusic() override;
    TBassMusic(const TBassMusic&) = delete;
    TBassMusic& operator=(const TBassMusic&) = delete;

    // Binds the engine for the window; false when it did not start (no library or no device).
    bool Init(HWND Window);
    // The same on a thread of its own, so that loading the engine library does not hold up the
    // window; an engine that does not start is reported on standard error, and the show then
    // plays silently (every track fails to open).
    void InitInBackground(HWND Window);

    std::function<void()> OnEndTrack;

    void SetFaders(int FadeIn, int FadeOut) override;
    std::string FileName() const override;
    void SetFileName(const std::string& FileName) override;
    void SetRange(std::int64_t MinPosition, std::int64_t MaxPosition) override;
    void Open() override;
    bool IsOpen() const override;
    void SetPosition(std::int64_t Milliseconds) override;
    void SetVolume(int Percent) override;
    void Play() override;
    void Pause() override;
    void Close() override;

private:
    void WaitInit() const;
    // The component, once a binding in the background is done.
    TBassPlayer& Player();
    const TBassPlayer& Player() const;

    std::unique_ptr<TBassPlayer> FPlayer;
    // Binding the engine in the background; joined before FPlayer is used or goes.
    mutable std::thread FInit;
};
