#pragma once
// The music component as the playback engine drives it: one track file at a time, played from
// MinPosition to MaxPosition (ms) with fades. A file that cannot be played leaves the component
// closed after Open (IsOpen false); Open throws std::exception with the component's message only
// when there is nothing to play with (no engine). The end of a track reaches the engine on the
// GUI thread (whoever wires the component posts it there). GUI thread only.

#include <cstdint>
#include <string>

class IMusicComponent {
  public:
    virtual ~IMusicComponent() = default;
    virtual void SetFaders(int FadeIn, int FadeOut) = 0;
    virtual std::string FileName() const = 0;
    virtual void SetFileName(const std::string& FileName) = 0;
    virtual void SetRange(std::int64_t MinPosition, std::int64_t MaxPosition) = 0;
    virtual void Open() = 0;
    virtual bool IsOpen() const = 0;
    virtual void SetPosition(std::int64_t Milliseconds) = 0;
    virtual void SetVolume(int Percent) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Close() = 0;
};
