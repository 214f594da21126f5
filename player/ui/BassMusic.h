#pragma once
// TBassMusic: the playback engine's music component played through the audio engine library
// (TBassPlayer). The libraries are the files the show unpacker wrote; when they are missing every
// track fails to open with the component's own message and the show plays without music. The
// end of a track arrives on the GUI loop and goes to OnEndTrack.
//
// GUI thread only: created, driven and destroyed there; the loop outlives it. InitInBackground
// loads the engine's libraries on a thread of its own and binds the engine on the GUI thread once
// they are in; a member used before then finishes that first.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/LifeToken.h"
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
    // The same, its libraries loaded on a thread of its own, so that loading them does not hold
    // up the window; an engine that does not start is reported on standard error, and the show
    // then plays silently (every track fails to open).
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
    // Binds the engine InitInBackground asked for, once its libraries are in (waiting for them).
    void FinishInit();
    void DropPreloaded();
    // The component, its engine bound when InitInBackground asked for that. What only reads the
    // component's fields needs no engine and takes FPlayer as it is.
    TBassPlayer& Player();

    TMessageLoop& FLoop;
    TLibraries FLibraries;
    std::unique_ptr<TBassPlayer> FPlayer;
    // The window InitInBackground binds the engine for, until it is bound.
    std::optional<HWND> FPendingInit;
    // Loads the libraries ahead; FPreloaded holds its handles (written by it, read once joined).
    std::thread FPreload;
    std::vector<void*> FPreloaded;
    TLifeToken FAlive;
};
