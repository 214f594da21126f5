/*
 * Implements the music component. Each public member takes FStateLock and delegates to a *Locked
 * helper, so helpers can call one another without locking twice. Init loads and binds the engine;
 * Open makes a stream with an end sync and an optional cut-end sync. The fader thread calls
 * FaderStep to turn the position into a volume. SyncProc runs on the engine's thread: it stops the
 * channel through FChannelStop without the lock and queues EndReached on the owner's loop, which
 * closes the stream and calls the handler after releasing the lock.
 */
#include "core/audio/BassPlayer.h"

#include <algorithm>
#include <cmath>

#include "core/audio/BassLibrary.h"
#include "core/audio/VolumeControlThread.h"
#include "core/util/basics/Numbers.h"
#include "core/util/files/FileSystem.h"
#include "platform/win/MessageLoop.h"

namespace {

// Output rate in Hz handed to BASS_Init.
constexpr std::uint32_t MixFrequency = 44100;

// Milliseconds from the engine's seconds, rounded half to even.
std::int64_t Milliseconds(double seconds) {
    // For example, 1.2345 s gives 1234.5, which rounds to 1234.
    return static_cast<std::int64_t>(std::nearbyint(seconds * 1000.0));
}

std::int64_t RoundPercent(double value) {
    return Round(value);
}

} // namespace

// The fader thread is made in the body, after every field has its initial value, because it calls
// FaderStep on this object.
TBassPlayer::TBassPlayer(TMessageLoop& Loop)
    : FLoop(Loop), FAlive(std::make_shared<TBassPlayer*>(this)) {
    VolumeControlThread = std::make_unique<TVolumeControlThread>(*this);
}

TBassPlayer::~TBassPlayer() {
    // The fader ends first; it never waits for this thread, so this cannot hang.
    VolumeControlThread.reset();
    try {
        // Close raises EBassError when a stream is open but the engine is not bound; a destructor
        // must not throw, so it is swallowed and FreeBass still runs.
        Close();
    } catch (...) {
    }
    FreeBass();
}

bool TBassPlayer::Init(HWND Window) {
    TGuard guard(FStateLock);
    // Calling Init again first releases any engine loaded before, together with its stream.
    FreeBassLocked();
    bool result = false;
    if (FileExists(FBassLibrary))
        BassDLL = TBassLibrary::Load(FBassLibrary);
    // The result reflects only BASS_Init; the library stays loaded even when initialisation fails.
    if (BassDLL && BassDLL->BASS_Init)
        result = BassDLL->BASS_Init(BassDefaultDevice, MixFrequency, 0,
                                    reinterpret_cast<void*>(static_cast<std::uintptr_t>(Window)),
                                    nullptr) != 0;
    // The plug-in is loaded only when its free is also bound, so a loaded plug-in can always be
    // freed.
    if (BassDLL && FileExists(FBassWMALibrary) && BassDLL->BASS_PluginLoad &&
        BassDLL->BASS_PluginFree)
        PluginWMA = BassDLL->BASS_PluginLoad(FBassWMALibrary.c_str(), BassPathFlag);
    // Depends on every entry point being bound, not on the result of BASS_Init.
    FBassLoaded = BassDLL && BassDLL->AllBound();
    if (FBassLoaded)
        FChannelStop = BassDLL->BASS_ChannelStop;
    return result;
}

void TBassPlayer::FreeBass() {
    TGuard guard(FStateLock);
    FreeBassLocked();
}

void TBassPlayer::FreeBassLocked() {
    if (!BassDLL)
        return;
    // Freeing the engine frees its streams: close ours first so no handle outlives it.
    if (FBassLoaded)
        CloseLocked();
    if (PluginWMA != 0 && BassDLL->BASS_PluginFree)
        BassDLL->BASS_PluginFree(PluginWMA);
    PluginWMA = 0;
    FChannelStop = nullptr;
    if (BassDLL->BASS_Free)
        BassDLL->BASS_Free();
    // The library is unloaded only after BASS_Free, the last call into it.
    BassDLL.reset();
    FBassLoaded = false;
}

void TBassPlayer::RequireBass() const {
    if (!FBassLoaded)
        throw EBassError();
}

std::uint32_t TBassPlayer::Open() {
    TGuard guard(FStateLock);
    RequireBass();
    // The guard below clears FLocked on every exit, exceptions included, so Open also ends a lock
    // set earlier by Lock.
    FLocked = true;
    struct TUnlock {
        bool& Locked;
        ~TUnlock() { Locked = false; }
    } unlock{FLocked};

    // Reopening closes the previous stream and removes its syncs first.
    if (StreamHandle != 0)
        CloseLocked();
    StreamHandle = BassDLL->BASS_StreamCreateFile(false, FFileName.c_str(), 0, 0, BassPathFlag);
    // When the file does not open, StreamHandle stays 0 and FMode keeps its earlier value.
    if (StreamHandle != 0)
        FMode = bsmOpen;
    // With no stream this only records the volume; ApplyVolume returns early.
    SetVolumeLocked(FVolume);
    if (StreamHandle != 0) {
        PlaySync1 = BassDLL->BASS_ChannelSetSync(StreamHandle, BassSyncEnd, 0,
                                                 &TBassPlayer::SyncProc, this);
        PlaySync2 = 0;
        const std::optional<std::int64_t> length = KnownLengthLocked();
        // Example: length 180000 ms, cut end 60000 ms: the cut-end sync is set at the byte offset
        // for 60.0 s. It is skipped when the file ends before the cut end.
        if (FMaxPosition > 0 && (!length || *length > FMaxPosition)) {
            const std::uint64_t at = BassDLL->BASS_ChannelSeconds2Bytes(
                StreamHandle, static_cast<double>(FMaxPosition) / 1000.0);
            PlaySync2 = BassDLL->BASS_ChannelSetSync(StreamHandle, BassSyncPosition, at,
                                                     &TBassPlayer::SyncProc, this);
        }
    }
    // With no cut end both fades come out at 0 or below and do nothing.
    if (SaturatingSub(FMaxPosition, FMinPosition) < SaturatingAdd(FFaderIn, FFaderOut)) {
        // Example: cut 10000..14000 with fades of 3000 and 3000: the range of 4000 is shorter than
        // 6000, so each fade becomes 2000.
        FFaderIn = SaturatingSub(FMaxPosition, FMinPosition) / 2;
        FFaderOut = FFaderIn;
    }
    return StreamHandle;
}

bool TBassPlayer::Play() {
    TGuard guard(FStateLock);
    RequireBass();
    if (StreamHandle == 0)
        return false;
    SetVolumeLocked(FVolume);
    // At once, so that a fade-in starts silent.
    FaderStepLocked();
    // Passing false resumes from the current position instead of restarting.
    if (!BassDLL->BASS_ChannelPlay(StreamHandle, false))
        return false;
    FMode = bsmPlay;
    return true;
}

bool TBassPlayer::Pause() {
    TGuard guard(FStateLock);
    RequireBass();
    if (StreamHandle == 0 || !BassDLL->BASS_ChannelPause(StreamHandle))
        return false;
    FMode = bsmPause;
    return true;
}

void TBassPlayer::Stop() {
    TGuard guard(FStateLock);
    RequireBass();
    if (StreamHandle != 0 && BassDLL->BASS_ChannelStop(StreamHandle)) {
        // Seeks to the file's start, not the cut start, and only when the engine reports the stop
        // succeeded.
        SetPositionLocked(0);
        FMode = bsmPause;
    }
}

bool TBassPlayer::Close() {
    TGuard guard(FStateLock);
    return CloseLocked();
}

bool TBassPlayer::CloseLocked() {
    // With nothing open this returns before RequireBass, so closing never throws when no stream
    // exists.
    if (StreamHandle == 0)
        return false;
    RequireBass();
    if (FMode == bsmPlay)
        BassDLL->BASS_ChannelStop(StreamHandle);
    // Each removal waits for a sync procedure of it that runs now; those only post.
    if (PlaySync1 != 0)
        BassDLL->BASS_ChannelRemoveSync(StreamHandle, PlaySync1);
    if (PlaySync2 != 0)
        BassDLL->BASS_ChannelRemoveSync(StreamHandle, PlaySync2);
    const bool freed = BassDLL->BASS_StreamFree(StreamHandle) != 0;
    PlaySync1 = 0;
    PlaySync2 = 0;
    StreamHandle = 0;
    // The cut range is cleared here, while the fades are kept; Open reads the range, so it must be
    // set again after each close.
    FMaxPosition = 0;
    FMinPosition = 0;
    FMode = bsmClose;
    return freed;
}

int TBassPlayer::ErrorCode() {
    TGuard guard(FStateLock);
    if (!BassDLL || !BassDLL->BASS_ErrorGetCode)
        return BassNotLoadedErrorCode;
    return BassDLL->BASS_ErrorGetCode();
}

void TBassPlayer::Lock() {
    TGuard guard(FStateLock);
    FLocked = true;
}

void TBassPlayer::UnLock() {
    TGuard guard(FStateLock);
    FLocked = false;
}

void TBassPlayer::FaderStep() {
    TGuard guard(FStateLock);
    try {
        FaderStepLocked();
    } catch (...) {
    }
}

void TBassPlayer::FaderStepLocked() {
    // Set by Lock and throughout Open; the volume is left as it is.
    if (FLocked)
        return;
    if ((FFaderIn > 0 || FFaderOut > 0) && FMode != bsmClose) {
        const std::int64_t p = PositionLocked();
        const std::int64_t inEnd = SaturatingAdd(FMinPosition, FFaderIn);
        const std::int64_t outStart = SaturatingSub(FMaxPosition, FFaderOut);
        // A fade of length 0 leaves full volume instead of dividing by zero.
        std::int64_t v = 100;
        // Example: min 0, max 60000, fade-in 3000, fade-out 5000 give inEnd 3000 and outStart
        // 55000. p = 1500 gives 100 - 50 = 50; p = 57000 gives 100 - 40 = 60; p = 20000 keeps 100.
        if (p > inEnd || p >= outStart) {
            if (p >= outStart && FFaderOut > 0)
                v = 100 - RoundPercent((static_cast<double>(p) - static_cast<double>(outStart)) *
                                       100.0 / static_cast<double>(FFaderOut));
        } else if (FFaderIn > 0) {
            v = 100 - RoundPercent((static_cast<double>(inEnd) - static_cast<double>(p)) * 100.0 /
                                   static_cast<double>(FFaderIn));
        }
        // Before the cut start or past the cut end the formulas leave 0..100; the volume stays
        // inside, so unmuting never restores a negative level.
        v = std::clamp<std::int64_t>(v, 0, 100);
        // The channel is written only when the level changes, not on every 55 ms step.
        if (v != VolumeLocked())
            SetVolumeLocked(static_cast<int>(v));
    } else if (FBassLoaded && StreamHandle != 0 && VolumeLocked() != 100) {
        // With no fades, any level other than 100 on an open stream returns to 100 at the next
        // step, including one set through SetVolume.
        SetVolumeLocked(100);
    }
}

std::int64_t TBassPlayer::PositionLocked() const {
    RequireBass();
    if (StreamHandle == 0)
        return 0;
    // The engine converts the byte position to seconds, which become milliseconds.
    const std::uint64_t bytes = BassDLL->BASS_ChannelGetPosition(StreamHandle, BassPosByte);
    return Milliseconds(BassDLL->BASS_ChannelBytes2Seconds(StreamHandle, bytes));
}

void TBassPlayer::SetPositionLocked(std::int64_t Value) {
    RequireBass();
    // Seeking to the current position is skipped; while closed, PositionLocked gives 0.
    if (Value == PositionLocked())
        return;
    if (StreamHandle == 0)
        return;
    const std::optional<std::int64_t> length = KnownLengthLocked();
    // Example: length 180000 with Value 200000 gives 180000; Value -5 gives 0.
    Value = std::max<std::int64_t>(Value, 0);
    if (length)
        Value = std::min(Value, std::max<std::int64_t>(0, *length));
    const std::uint64_t bytes =
        BassDLL->BASS_ChannelSeconds2Bytes(StreamHandle, static_cast<double>(Value) / 1000.0);
    BassDLL->BASS_ChannelSetPosition(StreamHandle, bytes, BassPosByte);
}

std::int64_t TBassPlayer::LengthLocked() const {
    return KnownLengthLocked().value_or(0);
}

std::optional<std::int64_t> TBassPlayer::KnownLengthLocked() const {
    RequireBass();
    // A closed stream reports a known length of 0, not none.
    if (StreamHandle == 0)
        return 0;
    const std::uint64_t bytes = BassDLL->BASS_ChannelGetLength(StreamHandle, BassPosByte);
    if (bytes == BassNoPosition)
        return std::nullopt;
    return Milliseconds(BassDLL->BASS_ChannelBytes2Seconds(StreamHandle, bytes));
}

int TBassPlayer::VolumeLocked() const {
    RequireBass();
    // While muted, the stored level is reported instead of the channel's 0.
    if (StreamHandle == 0 || FMute)
        return FVolume;
    float volume = 0.0f;
    if (!BassDLL->BASS_ChannelGetAttribute(StreamHandle, BassAttribVolume, &volume))
        return FVolume;
    // Example: an attribute of 0.734 gives 73.4, which rounds to 73.
    return static_cast<int>(RoundPercent(volume * 100.0));
}

void TBassPlayer::SetVolumeLocked(int Value) {
    RequireBass();
    FVolume = Value;
    // Keeping FMuteVolume in step means unmuting restores the latest level set, including one the
    // fader set while muted.
    FMuteVolume = Value;
    ApplyVolume();
}

void TBassPlayer::ApplyVolume() {
    if (StreamHandle == 0)
        return;
    // Muted sends 0; otherwise the percent maps to 0..1 with clamping, so 150 sends 1.0 and -10
    // sends 0.
    const float level = FMute ? 0.0f : std::clamp(static_cast<float>(FVolume) / 100.0f, 0.0f, 1.0f);
    BassDLL->BASS_ChannelSetAttribute(StreamHandle, BassAttribVolume, level);
}

void TBassPlayer::SyncProc(std::uint32_t, std::uint32_t Channel, std::uint32_t, void* User) {
    // The component outlives this call: closing removes its syncs, which waits for it.
    auto* self = static_cast<TBassPlayer*>(User);
    // The music past a cut end must not sound while the loop is busy; the stream stays open for
    // the loop to close (a stream that ended has stopped already).
    if (const TBassChannelStopProc stop = self->FChannelStop.load())
        stop(Channel);
    std::weak_ptr<TBassPlayer*> alive = self->FAlive;
    (void)self->FLoop.Queue([alive, Channel] {
        // This runs on the loop's thread, where the component is also destroyed, so it cannot be
        // destroyed between the lock and the call.
        if (std::shared_ptr<TBassPlayer*> player = alive.lock())
            (*player)->EndReached(Channel);
    });
}

void TBassPlayer::EndReached(std::uint32_t Stream) {
    TNotifyEvent handler;
    {
        TGuard guard(FStateLock);
        // The end sync and the cut-end sync may both come; the first closes the stream.
        if (Stream == 0 || Stream != StreamHandle)
            return;
        try {
            // If the engine was unbound meanwhile, CloseLocked throws and no end event is raised.
            CloseLocked();
        } catch (const EBassError&) {
            return;
        }
        // The handler is copied under the lock and called after the guard is released; std::mutex
        // is not recursive, so a handler that calls back into the component would otherwise
        // deadlock.
        handler = FOnEndPlaying;
    }
    if (handler)
        handler(*this);
}

std::string TBassPlayer::FileName() const {
    return Read(FFileName);
}
void TBassPlayer::SetFileName(const std::string& Value) {
    Write(FFileName, Value);
}
TBassPlayer::TNotifyEvent TBassPlayer::OnEndPlaying() const {
    return Read(FOnEndPlaying);
}
void TBassPlayer::SetOnEndPlaying(TNotifyEvent Value) {
    Write(FOnEndPlaying, std::move(Value));
}
std::string TBassPlayer::BassLibrary() const {
    return Read(FBassLibrary);
}
void TBassPlayer::SetBassLibrary(const std::string& Value) {
    Write(FBassLibrary, Value);
}
std::string TBassPlayer::BassWMALibrary() const {
    return Read(FBassWMALibrary);
}
void TBassPlayer::SetBassWMALibrary(const std::string& Value) {
    Write(FBassWMALibrary, Value);
}
TBassPlayerMode TBassPlayer::Mode() const {
    return Read(FMode);
}
bool TBassPlayer::Mute() const {
    return Read(FMute);
}
std::int64_t TBassPlayer::FaderIn() const {
    return Read(FFaderIn);
}
void TBassPlayer::SetFaderIn(std::int64_t Value) {
    Write(FFaderIn, Value);
}
std::int64_t TBassPlayer::FaderOut() const {
    return Read(FFaderOut);
}
void TBassPlayer::SetFaderOut(std::int64_t Value) {
    Write(FFaderOut, Value);
}
std::int64_t TBassPlayer::MinPosition() const {
    return Read(FMinPosition);
}
void TBassPlayer::SetMinPosition(std::int64_t Value) {
    Write(FMinPosition, Value);
}
std::int64_t TBassPlayer::MaxPosition() const {
    return Read(FMaxPosition);
}
void TBassPlayer::SetMaxPosition(std::int64_t Value) {
    Write(FMaxPosition, Value);
}
bool TBassPlayer::IsBassLoaded() const {
    return Read(FBassLoaded);
}

std::int64_t TBassPlayer::Position() const {
    TGuard guard(FStateLock);
    return PositionLocked();
}

void TBassPlayer::SetPosition(std::int64_t Value) {
    TGuard guard(FStateLock);
    SetPositionLocked(Value);
}

std::int64_t TBassPlayer::Length() const {
    TGuard guard(FStateLock);
    return LengthLocked();
}

int TBassPlayer::Volume() const {
    TGuard guard(FStateLock);
    return VolumeLocked();
}

void TBassPlayer::SetVolume(int Value) {
    TGuard guard(FStateLock);
    SetVolumeLocked(Value);
}

void TBassPlayer::SetMute(bool Value) {
    TGuard guard(FStateLock);
    RequireBass();
    if (Value) {
        // Saves the channel's current level so that unmuting restores it; the channel gets 0 while
        // FVolume is kept.
        FMuteVolume = VolumeLocked();
        FMute = true;
        ApplyVolume();
    } else {
        // FMute is cleared before the level is set, so ApplyVolume sends the real level instead of
        // 0.
        FMute = false;
        SetVolumeLocked(FMuteVolume);
    }
}
