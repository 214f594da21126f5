#pragma once
// The music component: plays one music file at a time through the audio engine library, which it
// loads at run time by path, with a cut range (start and end within the file), fade-in and
// fade-out over that range, volume and mute, and an end event when the file or the cut range has
// ended. Its fader thread (TVolumeControlThread) applies the fades in 55 ms steps.
//
// Threads: any thread may call every member; FStateLock guards every field, so the GUI thread,
// the fader thread and the engine's sync thread see one consistent state. The engine's sync
// thread stops the channel at once, so the sound ends at the cut end however busy the owner's
// message loop (given at creation) is, and posts the end to that loop; there the stream is
// closed and OnEndPlaying runs, never while FStateLock is held, so the handler may drive the
// component, read the archive and show message boxes. The component is created and destroyed on
// that loop's thread, and the loop outlives it.
//
// Lock order: the fader thread's lock, then FStateLock, then the engine's own lock.
//
// Errors: every operation that needs the engine raises EBassError when the library is not
// bound; ErrorCode then gives -17.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/bass/BassApi.h"
#include "platform/win/Messages.h"

class TBassLibrary;
class TMessageLoop;
class TVolumeControlThread;

// The file names the engine library and its WMA plug-in are built under, and under which the
// player writes them into its temporary folder. They are also the component's default library
// paths; having no folder, those load nothing until the owner sets the written files' paths.
inline constexpr const char* BassLibraryFileName = "libbass.so";
inline constexpr const char* BassWMALibraryFileName = "libbasswma.so";

// The component's text when the engine library is not bound, and its error code then.
inline constexpr const char* BassNotFoundText = "Не найден компонент для воспроизведения аудио.";
inline constexpr int BassNotLoadedErrorCode = -17;

class EBassError : public std::runtime_error {
  public:
    EBassError() : std::runtime_error(BassNotFoundText) {}
};

enum TBassPlayerMode {
    bsmOpen = 0, // a stream is open and not playing
    bsmPlay = 1,
    bsmPause = 2,
    bsmClose = 3, // no stream
};

class TBassPlayer {
  public:
    using TNotifyEvent = std::function<void(TBassPlayer& Sender)>;

    // End events go to Loop, the owner's message loop.
    explicit TBassPlayer(TMessageLoop& Loop);
    ~TBassPlayer();
    TBassPlayer(const TBassPlayer&) = delete;
    TBassPlayer& operator=(const TBassPlayer&) = delete;

    // Loads the engine from BassLibrary (an absolute path to an existing file), initialises it
    // for the window and loads the WMA plug-in from BassWMALibrary when that file exists. The
    // result of the engine's initialisation; false when the library did not load.
    bool Init(HWND Window);
    // Closes an open stream, frees the plug-in and the engine, unloads the library.
    void FreeBass();

    // Opens FileName (plays nothing yet), with the volume, the end and cut-end syncs, and the
    // fades shrunk to fit the cut range. Returns the stream, 0 when the file did not open.
    std::uint32_t Open();
    bool Play();
    bool Pause();
    // Stops and goes back to position 0, paused.
    void Stop();
    // Whether a stream was freed.
    bool Close();
    int ErrorCode();
    // Keeps the fader away while set.
    void Lock();
    void UnLock();
    // One step of the fades; the fader thread calls it every 55 ms. Errors are swallowed.
    void FaderStep();

    std::string FileName() const;
    void SetFileName(const std::string& Value);
    TNotifyEvent OnEndPlaying() const;
    void SetOnEndPlaying(TNotifyEvent Value);
    std::string BassLibrary() const;
    void SetBassLibrary(const std::string& Value);
    std::string BassWMALibrary() const;
    void SetBassWMALibrary(const std::string& Value);

    // In ms; 0 while closed. Writing clamps to 0..Length (a length the file does not tell sets
    // no upper bound) and seeks.
    std::int64_t Position() const;
    void SetPosition(std::int64_t Value);
    std::int64_t Length() const;
    TBassPlayerMode Mode() const;
    // 0..100.
    int Volume() const;
    void SetVolume(int Value);
    bool Mute() const;
    void SetMute(bool Value);
    std::int64_t FaderIn() const;
    void SetFaderIn(std::int64_t Value);
    std::int64_t FaderOut() const;
    void SetFaderOut(std::int64_t Value);
    // The cut range in ms; MaxPosition 0 means no cut end. Closing clears both.
    std::int64_t MinPosition() const;
    void SetMinPosition(std::int64_t Value);
    std::int64_t MaxPosition() const;
    void SetMaxPosition(std::int64_t Value);
    bool IsBassLoaded() const;

  private:
    using TGuard = std::lock_guard<std::mutex>;

    // A field read or written under the lock.
    template <class T> T Read(const T& Field) const {
        TGuard guard(FStateLock);
        return Field;
    }
    template <class T, class TValue> void Write(T& Field, TValue&& Value) {
        TGuard guard(FStateLock);
        Field = std::forward<TValue>(Value);
    }

    void RequireBass() const;
    bool CloseLocked();
    void FreeBassLocked();
    std::int64_t PositionLocked() const;
    void SetPositionLocked(std::int64_t Value);
    std::int64_t LengthLocked() const;
    // The length in ms, none when the engine cannot tell it.
    std::optional<std::int64_t> KnownLengthLocked() const;
    int VolumeLocked() const;
    void SetVolumeLocked(int Value);
    // Sets the channel's volume from FVolume and FMute.
    void ApplyVolume();
    void FaderStepLocked();
    // Engine sync thread: hands the end of Stream to the owner's loop.
    static void SyncProc(std::uint32_t Sync, std::uint32_t Channel, std::uint32_t Data, void* User);
    // Owner's loop: closes the stream and calls OnEndPlaying, unless Stream is no longer the
    // open one (closed or replaced meanwhile).
    void EndReached(std::uint32_t Stream);

    TMessageLoop& FLoop;
    // Posted end events hold it weakly, so those that arrive after destruction are dropped.
    std::shared_ptr<TBassPlayer*> FAlive;
    mutable std::mutex FStateLock;
    // The engine's stop, for the sync procedure, which must not wait for FStateLock (closing
    // waits for a running procedure under it). Set while the engine is bound; the engine is
    // freed only after every sync of ours is removed.
    std::atomic<TBassChannelStopProc> FChannelStop{nullptr};

    std::uint32_t StreamHandle = 0;
    std::uint32_t PlaySync1 = 0; // end of the stream
    std::uint32_t PlaySync2 = 0; // cut end
    TBassPlayerMode FMode = bsmClose;
    int FVolume = 100;
    std::string FFileName;
    TNotifyEvent FOnEndPlaying;
    bool FBassLoaded = false;
    std::string FBassLibrary = BassLibraryFileName;
    std::string FBassWMALibrary = BassWMALibraryFileName;
    std::unique_ptr<TBassLibrary> BassDLL;
    std::uint32_t PluginWMA = 0;
    bool FMute = false;
    int FMuteVolume = 100;
    bool FLocked = false;
    std::int64_t FFaderIn = 0;
    std::int64_t FFaderOut = 0;
    std::int64_t FMaxPosition = 0;
    std::int64_t FMinPosition = 0;
    std::unique_ptr<TVolumeControlThread> VolumeControlThread;
};
