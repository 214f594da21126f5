/*
 * Implements a process-wide audio engine with numbered handles for plug-ins, streams and syncs
 * behind one mutex, FLock. Init opens the output and starts the sync thread, and every stream call
 * needs it first. The output calls Mix on its own thread: Mix reads each playing channel through
 * its decoder table, slides the volume, and queues reached syncs as events. SyncLoop pops those
 * events and runs each procedure without the lock. A position sync holds its channel silent until
 * its procedure returns. Fail and Succeed record the calling thread's error code, which LastError
 * reports.
 */
#include "platform/bass/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

#include "platform/bass/FFmpegDecoder.h"

namespace {

// In the static TLS block: a library loaded and unloaded at run time otherwise leaves each
// calling thread a dynamic TLS slot pointing at freed memory, which leak checkers walking the
// threads at exit trip over. Four bytes fit the room the C library keeps for such libraries.
[[gnu::tls_model("initial-exec")]] thread_local std::int32_t LastErrorCode = BassOk;

// Sets the calling thread's error code and gives back the value to return.
template <class T> T Fail(std::int32_t code, T result) {
    // The code is kept per thread, so each caller's LastError describes only its own last call.
    LastErrorCode = code;
    return result;
}

// A successful call clears whatever error the same thread's previous call left.
template <class T> T Succeed(T result) {
    LastErrorCode = BassOk;
    return result;
}

// The rates a sound device is asked for.
constexpr std::uint32_t MinRate = 8000;
// Init refuses any rate outside 8000 to 192000 inclusive with BassErrorParameter.
constexpr std::uint32_t MaxRate = 192000;

} // namespace

TAudioEngine& TAudioEngine::Instance() {
    // Lives until the library is unloaded; its destructor stops a still running output.
    static TAudioEngine engine;
    return engine;
}

std::int32_t TAudioEngine::LastError() {
    return LastErrorCode;
}

// Shutdown closes every remaining decoder before the libraries are closed, so no Close call
// reaches plug-in code that is already unloaded.
TAudioEngine::~TAudioEngine() {
    TLock lock(FLock);
    if (FInitialized)
        Shutdown(lock);
    for (TPlugin& plugin : FPlugins)
        dlclose(plugin.Library);
}

// Only the default device with zero flags is accepted. FStarting makes a second Init, arriving
// while the lock is released during the open, fail with BassErrorAlready. If the open fails, only
// FStarting and the error code change.
bool TAudioEngine::Init(std::int32_t Device, std::uint32_t Frequency, std::uint32_t Flags) {
    TLock lock(FLock);
    if (FInitialized || FStarting)
        return Fail(BassErrorAlready, false);
    if (Device != BassDefaultDevice || Flags != 0 || Frequency < MinRate || Frequency > MaxRate)
        return Fail(BassErrorParameter, false);
    FMixRate = static_cast<std::int32_t>(Frequency);
    FStarting = true;
    // SDL calls the mixer holding its device lock, and the mixer takes FLock: the device is
    // opened and started without FLock, so the two are never taken in the other order. The
    // output mixes nothing until FInitialized is set below.
    lock.unlock();
    std::string error;
    std::unique_ptr<TAudioOutput> output =
        TAudioOutput::Open(static_cast<int>(Frequency), &TAudioEngine::MixProc, this, error);
    lock.lock();
    FStarting = false;
    if (!output)
        return Fail(BassErrorDevice, false);
    FOutput = std::move(output);
    FStopping = false;
    // The sync thread starts while FLock is still held here, so its first wait on the lock comes
    // after FInitialized is set.
    FSyncThread = std::thread(&TAudioEngine::SyncLoop, this);
    FInitialized = true;
    // This call is paired with OwnLog(false) at the end of Shutdown.
    TFFmpegDecoder::OwnLog(true);
    return Succeed(true);
}

// A sync procedure runs on the sync thread, and Shutdown joins that thread, so a call from inside
// a procedure is refused with BassErrorBusy.
bool TAudioEngine::Free() {
    TLock lock(FLock);
    if (!FInitialized)
        return Fail(BassErrorInit, false);
    if (std::this_thread::get_id() == FSyncThread.get_id())
        return Fail(BassErrorBusy, false); // the sync thread cannot wait for itself
    Shutdown(lock);
    return Succeed(true);
}

// Everything is moved out under the lock. Clearing FInitialized makes Mix and StreamCreateFile
// stop touching channels, and bumping FGeneration makes an open still in progress discard its
// result. Decoders are closed only after the output is destroyed and the sync thread is joined, so
// neither can read a closed decoder. The lock is taken again before returning because the caller
// still holds it.
void TAudioEngine::Shutdown(TLock& Lock) {
    FInitialized = false;
    FStopping = true;
    ++FGeneration;
    // Queued events are dropped, so syncs that were reached but not yet run never fire.
    FEvents.clear();
    std::map<TBassHandle, TChannel> channels = std::move(FChannels);
    FChannels.clear();
    std::unique_ptr<TAudioOutput> output = std::move(FOutput);
    std::thread syncThread = std::move(FSyncThread);
    FSyncWake.notify_all();
    Lock.unlock();
    // Closing the output waits for its mixing, which needs the lock.
    output.reset();
    if (syncThread.joinable())
        syncThread.join();
    for (auto& [handle, channel] : channels)
        channel.Table->Close(channel.Decoder);
    TFFmpegDecoder::OwnLog(false);
    Lock.lock();
    FStopping = false;
}

// Only BassPathFlag may be set. The access check reports a missing or unreadable file as
// BassErrorFileOpen rather than as a plug-in failure.
TBassHandle TAudioEngine::PluginLoad(const char* Path, std::uint32_t Flags) {
    if (!Path || (Flags & ~BassPathFlag) != 0)
        return Fail(BassErrorParameter, TBassHandle{0});
    if (::access(Path, R_OK) != 0)
        return Fail(BassErrorFileOpen, TBassHandle{0});
    TLock lock(FLock);
    void* library = dlopen(Path, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return Fail(BassErrorPlugin, TBassHandle{0});
    // dlopen gives back the same handle for a library that is already open, so finding it in the
    // list means this path was loaded before.
    for (const TPlugin& plugin : FPlugins)
        if (plugin.Library == library) {
            dlclose(library); // drops the reference this call took
            return Fail(BassErrorAlready, TBassHandle{0});
        }
    // The entry function's table must carry exactly AudioPluginVersion. Otherwise the library is
    // closed again and no handle is used up.
    auto entry = reinterpret_cast<TAudioPluginEntry>(dlsym(library, AudioPluginEntry));
    const TAudioDecoderTable* table = entry ? entry() : nullptr;
    if (!table || table->Version != AudioPluginVersion) {
        dlclose(library);
        return Fail(BassErrorPlugin, TBassHandle{0});
    }
    const TBassHandle handle = NewHandle();
    FPlugins.push_back({handle, library, table});
    return Succeed(handle);
}

// Plug-in 0 frees every plug-in, and it succeeds even when none is loaded. The scan restarts at 0
// after each unload because UnloadPlugin releases the lock and the list may have changed in the
// meantime.
bool TAudioEngine::PluginFree(TBassHandle Plugin) {
    TLock lock(FLock);
    bool found = false;
    for (std::size_t i = 0; i < FPlugins.size();) {
        if (Plugin != 0 && FPlugins[i].Handle != Plugin) {
            ++i;
            continue;
        }
        found = true;
        UnloadPlugin(lock, FPlugins[i].Handle);
        i = 0;
    }
    if (!found && Plugin != 0)
        return Fail(BassErrorHandle, false);
    return Succeed(true);
}

// find is run again after every wait because the vector can change while the lock is released. The
// loop repeats because freeing streams waits for procedures, which may open new streams with this
// plug-in.
void TAudioEngine::UnloadPlugin(TLock& Lock, TBassHandle Handle) {
    auto find = [&] {
        return std::find_if(FPlugins.begin(), FPlugins.end(),
                            [&](const TPlugin& p) { return p.Handle == Handle; });
    };
    // Its decoders' code goes with the library: the streams it decodes, and those being opened
    // with it, go first. Freeing waits for running procedures, which may open streams again.
    for (;;) {
        FOpenDone.wait(Lock, [&] { return find() == FPlugins.end() || find()->Opening == 0; });
        auto it = find();
        if (it == FPlugins.end())
            return;
        std::vector<TBassHandle> streams;
        for (const auto& [stream, channel] : FChannels)
            if (channel.Plugin == Handle)
                streams.push_back(stream);
        if (streams.empty()) {
            dlclose(it->Library);
            FPlugins.erase(it);
            return;
        }
        for (TBassHandle stream : streams)
            FreeChannel(Lock, stream);
    }
}

// Only a file path with zero offset and zero length is accepted, and only BassPathFlag may be set.
TBassHandle TAudioEngine::StreamCreateFile(bool FromMemory, const void* Path, std::uint64_t Offset,
                                           std::uint64_t Length, std::uint32_t Flags) {
    if (FromMemory || !Path || Offset != 0 || Length != 0 || (Flags & ~BassPathFlag) != 0)
        return Fail(BassErrorParameter, TBassHandle{0});
    const char* path = static_cast<const char*>(Path);
    TLock lock(FLock);
    if (!FInitialized)
        return Fail(BassErrorInit, TBassHandle{0});
    // The engine's decoders first, then the plug-ins in load order; an error other than
    // "unknown format" is final. Opening reads the file's first blocks, which a named pipe's
    // writer may be slow to give: it runs without the lock, so other streams play and their calls
    // are answered meanwhile. The plug-ins asked stay loaded until it is done.
    std::vector<std::pair<const TAudioDecoderTable*, TBassHandle>> tables{
        {TFFmpegDecoder::Table(TFFmpegDecoder::TFamily::Engine), 0}};
    for (TPlugin& plugin : FPlugins) {
        tables.emplace_back(plugin.Table, plugin.Handle);
        ++plugin.Opening;
    }
    const std::int32_t mixRate = FMixRate;
    const std::uint64_t generation = FGeneration;
    lock.unlock();
    TChannel channel;
    std::int32_t firstError = BassOk;
    // The error returned is the first one seen. For example, if the engine's decoder gives
    // BassErrorFileFormat and the first plug-in then gives BassErrorFileOpen, the search stops and
    // BassErrorFileFormat is returned.
    for (const auto& [table, plugin] : tables) {
        std::int32_t error = BassOk;
        channel.Decoder = table->Open(path, mixRate, &channel.Info, &error);
        if (channel.Decoder) {
            channel.Table = table;
            channel.Plugin = plugin;
            break;
        }
        if (firstError == BassOk)
            firstError = error;
        if (error != BassErrorFileFormat && error != BassErrorCodec)
            break;
    }
    lock.lock();
    // Only plug-ins that are still loaded and were counted at the start are decremented. The
    // notify wakes UnloadPlugin, which waits for Opening to reach 0.
    for (TPlugin& plugin : FPlugins)
        for (const auto& [table, handle] : tables)
            if (plugin.Handle == handle)
                --plugin.Opening;
    FOpenDone.notify_all();
    if (!channel.Decoder)
        return Fail(firstError, TBassHandle{0});
    // Freed meanwhile (and perhaps started again): the stream belonged to the engine that was.
    if (!FInitialized || FGeneration != generation) {
        channel.Table->Close(channel.Decoder);
        return Fail(BassErrorInit, TBassHandle{0});
    }
    const TBassHandle handle = NewHandle();
    FChannels.emplace(handle, std::move(channel));
    return Succeed(handle);
}

// The lock stays held while Body runs and is handed to it, so a body can wait on a condition
// variable with it.
template <class T, class TBody>
T TAudioEngine::OnChannel(TBassHandle Handle, T Failed, TBody Body) {
    TLock lock(FLock);
    TChannel* channel = Find(Handle);
    if (!channel)
        return Fail(BassErrorHandle, Failed);
    return Body(*channel, lock);
}

bool TAudioEngine::StreamFree(TBassHandle Stream) {
    return OnChannel(Stream, false, [&](TChannel&, TLock& lock) {
        FreeChannel(lock, Stream);
        return Succeed(true);
    });
}

// The channel is closed and erased first, so neither Mix nor SyncLoop can find it. Passing Sync 0
// then waits while any procedure of this channel is running.
void TAudioEngine::FreeChannel(TLock& Lock, TBassHandle Handle) {
    auto it = FChannels.find(Handle);
    if (it == FChannels.end())
        return;
    it->second.Table->Close(it->second.Decoder);
    FChannels.erase(it);
    WaitForProcedure(Lock, Handle, 0);
}

// Waiting on the sync thread would block that thread forever, since it is the one that has to
// finish the procedure.
void TAudioEngine::WaitForProcedure(TLock& Lock, TBassHandle Channel, TBassHandle Sync) {
    if (std::this_thread::get_id() == FSyncThread.get_id())
        return; // a procedure freeing its own stream or sync
    FSyncDone.wait(
        Lock, [&] { return FRunningChannel != Channel || (Sync != 0 && FRunningSync != Sync); });
}

// A paused stream resumes from its current position. Restart, or a stream that has ended, seeks to
// frame 0 first.
bool TAudioEngine::Play(TBassHandle Handle, bool Restart) {
    return OnChannel(Handle, false, [&](TChannel& channel, TLock&) {
        // A stream that has ended plays again from its start.
        if ((Restart || channel.Ended) && !SeekLocked(channel, 0))
            return Fail(BassErrorPosition, false);
        channel.State = TState::Playing;
        return Succeed(true);
    });
}

bool TAudioEngine::Pause(TBassHandle Handle) {
    return OnChannel(Handle, false, [&](TChannel& channel, TLock&) {
        if (channel.State != TState::Playing)
            return Fail(BassErrorParameter, false);
        channel.State = TState::Paused;
        return Succeed(true);
    });
}

bool TAudioEngine::Stop(TBassHandle Handle) {
    return OnChannel(Handle, false, [&](TChannel& channel, TLock&) {
        channel.State = TState::Stopped;
        return Succeed(true);
    });
}

// The byte position is turned into a frame by whole division. For example, Param 4410 at 4 bytes
// per frame gives frame 1102. MixChannel reads Frame only for position syncs.
TBassHandle TAudioEngine::SetSync(TBassHandle Handle, std::uint32_t Type, std::uint64_t Param,
                                  TBassSyncProc Proc, void* User) {
    return OnChannel(Handle, TBassHandle{0}, [&](TChannel& channel, TLock&) {
        if (Type != BassSyncPosition && Type != BassSyncEnd)
            return Fail(BassErrorType, TBassHandle{0});
        if (!Proc)
            return Fail(BassErrorParameter, TBassHandle{0});
        TSync sync;
        sync.Handle = NewHandle();
        sync.Type = Type;
        sync.Frame = static_cast<std::int64_t>(
            std::min<std::uint64_t>(Param / channel.BytesPerFrame(), INT64_MAX));
        sync.Proc = Proc;
        sync.User = User;
        channel.Syncs.push_back(sync);
        return Succeed(sync.Handle);
    });
}

// If this sync's procedure is running right now, the call returns only after it finishes.
bool TAudioEngine::RemoveSync(TBassHandle Handle, TBassHandle Sync) {
    return OnChannel(Handle, false, [&](TChannel& channel, TLock& lock) {
        auto it = std::find_if(channel.Syncs.begin(), channel.Syncs.end(),
                               [&](const TSync& s) { return s.Handle == Sync; });
        if (it == channel.Syncs.end())
            return Fail(BassErrorHandle, false);
        channel.Syncs.erase(it);
        WaitForProcedure(lock, Handle, Sync);
        return Succeed(true);
    });
}

std::uint64_t TAudioEngine::GetPosition(TBassHandle Handle, std::uint32_t Mode) {
    return OnChannel(Handle, BassNoPosition, [&](TChannel& channel, TLock&) {
        if (Mode != BassPosByte)
            return Fail(BassErrorParameter, BassNoPosition);
        return Succeed(
            static_cast<std::uint64_t>(PositionFrame(channel) * channel.BytesPerFrame()));
    });
}

// A negative Info.Frames marks an unknown length, and then any frame up to INT64_MAX is passed on
// to the decoder's Seek.
bool TAudioEngine::SetPosition(TBassHandle Handle, std::uint64_t Position, std::uint32_t Mode) {
    return OnChannel(Handle, false, [&](TChannel& channel, TLock&) {
        if (Mode != BassPosByte)
            return Fail(BassErrorParameter, false);
        const std::uint64_t frame = Position / static_cast<std::uint64_t>(channel.BytesPerFrame());
        if ((channel.Info.Frames >= 0 && frame > static_cast<std::uint64_t>(channel.Info.Frames)) ||
            frame > static_cast<std::uint64_t>(INT64_MAX) ||
            !SeekLocked(channel, static_cast<std::int64_t>(frame)))
            return Fail(BassErrorPosition, false);
        return Succeed(true);
    });
}

std::uint64_t TAudioEngine::GetLength(TBassHandle Handle, std::uint32_t Mode) {
    return OnChannel(Handle, BassNoPosition, [&](TChannel& channel, TLock&) {
        if (Mode != BassPosByte)
            return Fail(BassErrorParameter, BassNoPosition);
        if (channel.Info.Frames < 0)
            return Fail(BassErrorNotAvailable, BassNoPosition);
        return Succeed(static_cast<std::uint64_t>(channel.Info.Frames * channel.BytesPerFrame()));
    });
}

// The position is cut to whole frames before dividing. For example, 176400 bytes at 4 bytes per
// frame and 44100 Hz gives 1.0. A bad handle gives -1.0.
double TAudioEngine::Bytes2Seconds(TBassHandle Handle, std::uint64_t Position) {
    return OnChannel(Handle, -1.0, [&](TChannel& channel, TLock&) {
        const std::uint64_t frames = Position / static_cast<std::uint64_t>(channel.BytesPerFrame());
        return Succeed(static_cast<double>(frames) / channel.Info.SampleRate);
    });
}

std::uint64_t TAudioEngine::Seconds2Bytes(TBassHandle Handle, double Seconds) {
    return OnChannel(Handle, BassNoPosition, [&](TChannel& channel, TLock&) {
        // Seconds are rounded to the nearest frame. NaN and negative values fail the test below.
        // The 9.0e15 bound is below 2^53, so the frame count converts exactly.
        const double frames = std::nearbyint(Seconds * channel.Info.SampleRate);
        if (!(frames >= 0) || frames > 9.0e15)
            return Fail(BassErrorParameter, BassNoPosition);
        return Succeed(static_cast<std::uint64_t>(frames) *
                       static_cast<std::uint64_t>(channel.BytesPerFrame()));
    });
}

bool TAudioEngine::GetAttribute(TBassHandle Handle, std::uint32_t Attribute, float* Value) {
    return OnChannel(Handle, false, [&](TChannel& channel, TLock&) {
        if (Attribute != BassAttribVolume)
            return Fail(BassErrorType, false);
        if (!Value)
            return Fail(BassErrorParameter, false);
        *Value = channel.Volume;
        return Succeed(true);
    });
}

bool TAudioEngine::SetAttribute(TBassHandle Handle, std::uint32_t Attribute, float Value) {
    return OnChannel(Handle, false, [&](TChannel& channel, TLock&) {
        if (Attribute != BassAttribVolume)
            return Fail(BassErrorType, false);
        // The test is written in negated form so that NaN fails it as well.
        if (!(Value >= 0.0f && Value <= 1.0f))
            return Fail(BassErrorParameter, false);
        channel.Volume = Value;
        // A stream that is not sounding yet starts at the new volume instead of sliding to it.
        if (channel.State != TState::Playing)
            channel.Applied = Value;
        return Succeed(true);
    });
}

TAudioEngine::TChannel* TAudioEngine::Find(TBassHandle Handle) {
    auto it = FChannels.find(Handle);
    return it == FChannels.end() ? nullptr : &it->second;
}

// Mixed counts frames at the output rate and is scaled to the source rate, rounding down. For
// example, Base 0, Mixed 48000, output 48000 and source 44100 gives frame 44100.
std::int64_t TAudioEngine::PositionFrame(const TChannel& Channel) const {
    return Channel.Base + Channel.Mixed * Channel.Info.SampleRate / FMixRate;
}

// A decoder Seek result of 0 means failure, and the channel is then left unchanged. Resetting
// FiredThrough to -1 lets position syncs at or after the new frame fire again.
bool TAudioEngine::SeekLocked(TChannel& Channel, std::int64_t Frame) {
    if (Channel.Table->Seek(Channel.Decoder, Frame) == 0)
        return false;
    Channel.Base = Frame;
    Channel.Mixed = 0;
    Channel.Ended = false;
    Channel.FiredThrough = -1;
    return true;
}

// 0 is skipped on wrap-around because 0 is the failure result and means "all" to PluginFree.
// Plug-ins, streams and syncs share this one counter.
TBassHandle TAudioEngine::NewHandle() {
    if (++FLastHandle == 0)
        ++FLastHandle;
    return FLastHandle;
}

void TAudioEngine::MixProc(void* User, float* Out, int Frames) {
    static_cast<TAudioEngine*>(User)->Mix(Out, Frames);
}

void TAudioEngine::Mix(float* Out, int Frames) {
    // The buffer is silenced before anything else, so the output still gets silence when the
    // engine is not initialized. Each frame takes two floats.
    std::fill_n(Out, static_cast<std::size_t>(Frames) * 2, 0.0f);
    TLock lock(FLock);
    if (!FInitialized)
        return;
    const std::size_t queued = FEvents.size();
    for (auto& [handle, channel] : FChannels)
        if (channel.State == TState::Playing)
            MixChannel(handle, channel, Out, Frames);
    // The sync thread is woken only when this period queued new events.
    if (FEvents.size() != queued)
        FSyncWake.notify_one();
}

// The read is cut short at the first output frame that reaches the next unfired position sync, so
// MixChannel can hold the channel right there. For example, with Base 0, Mixed 0, output 48000,
// source 44100 and a sync at 441: reaching is (441*48000+44099)/44100 = 480. The position after
// 480 frames is then exactly 441.
int TAudioEngine::FramesBeforeSync(const TChannel& Channel, int Frames) const {
    const std::int64_t from = PositionFrame(Channel);
    std::int64_t next = INT64_MAX;
    for (const TSync& sync : Channel.Syncs)
        if (sync.Type == BassSyncPosition && sync.Frame >= from &&
            sync.Frame > Channel.FiredThrough)
            next = std::min(next, sync.Frame);
    // Far beyond this period (and beyond what the sums below hold).
    const std::int64_t ahead = next - Channel.Base;
    // Past this bound, ahead * FMixRate would overflow, and a sync that far away cannot fall
    // inside one period.
    if (next == INT64_MAX || ahead > INT64_MAX / FMixRate)
        return Frames;
    // The first mix frame whose position reaches the sync's frame.
    const std::int64_t reaching =
        (ahead * FMixRate + Channel.Info.SampleRate - 1) / Channel.Info.SampleRate;
    return static_cast<int>(std::clamp<std::int64_t>(reaching - Channel.Mixed, 0, Frames));
}

void TAudioEngine::MixChannel(TBassHandle Handle, TChannel& Channel, float* Out, int Frames) {
    // A held channel stays silent and does not advance until the sync thread has run the procedure
    // that holds it.
    if (Channel.Held > 0)
        return;
    const std::int64_t from = PositionFrame(Channel);
    const int wanted = FramesBeforeSync(Channel, Frames);
    FScratch.resize(static_cast<std::size_t>(Frames) * 2);
    // Whatever the decoder returns is clamped into 0..wanted, so a negative count or an overlong
    // one never indexes past FScratch or the output.
    const int got =
        wanted > 0
            ? std::clamp(Channel.Table->Read(Channel.Decoder, FScratch.data(), wanted), 0, wanted)
            : 0;
    Channel.Mixed += got;
    const std::int64_t to = PositionFrame(Channel);

    // The volume slides over the period from where the last one ended, so steps never click.
    const float start = Channel.Applied;
    // The ramp ends exactly on Volume. For example, with Applied 0, Volume 1 and 4 frames, the
    // gains are 0.25, 0.5, 0.75 and 1.0.
    const float step = got > 0 ? (Channel.Volume - start) / static_cast<float>(got) : 0.0f;
    for (int i = 0; i < got; ++i) {
        const float volume = start + step * static_cast<float>(i + 1);
        Out[2 * i] += FScratch[2 * static_cast<std::size_t>(i)] * volume;
        Out[2 * i + 1] += FScratch[2 * static_cast<std::size_t>(i) + 1] * volume;
    }
    if (got > 0)
        Channel.Applied = Channel.Volume;

    // A read cut short by FramesBeforeSync is not an end. Only a decoder giving fewer frames than
    // asked counts as one.
    const bool ended = got < wanted;
    for (const TSync& sync : Channel.Syncs) {
        // Requiring a frame above FiredThrough keeps a sync from firing twice when the next period
        // starts at the frame where it fired.
        const bool reached = sync.Type == BassSyncPosition && sync.Frame >= from &&
                             sync.Frame <= to && sync.Frame > Channel.FiredThrough;
        if (reached) {
            FEvents.push_back({Handle, sync.Handle, true});
            ++Channel.Held;
        } else if (ended && sync.Type == BassSyncEnd) {
            FEvents.push_back({Handle, sync.Handle, false});
        }
    }
    if (Channel.Held > 0)
        Channel.FiredThrough = to;
    if (ended) {
        Channel.State = TState::Stopped;
        Channel.Ended = true;
    }
}

// The sync is copied before the lock is released, so RemoveSync during the procedure leaves the
// copy valid. FRunningChannel and FRunningSync let WaitForProcedure block until the procedure
// returns. The channel is looked up again afterwards because the procedure may have freed it. The
// hold is then released, even when the sync itself was removed.
void TAudioEngine::SyncLoop() {
    TLock lock(FLock);
    while (!FStopping) {
        if (FEvents.empty()) {
            FSyncWake.wait(lock);
            continue;
        }
        const TEvent event = FEvents.front();
        FEvents.pop_front();
        // The stream or the sync may have gone since the mixer queued the event.
        TChannel* channel = Find(event.Channel);
        if (!channel)
            continue;
        auto it = std::find_if(channel->Syncs.begin(), channel->Syncs.end(),
                               [&](const TSync& s) { return s.Handle == event.Sync; });
        if (it != channel->Syncs.end()) {
            const TSync sync = *it;
            FRunningChannel = event.Channel;
            FRunningSync = event.Sync;
            lock.unlock();
            sync.Proc(sync.Handle, event.Channel, 0, sync.User);
            lock.lock();
            FRunningChannel = 0;
            FRunningSync = 0;
            FSyncDone.notify_all();
            channel = Find(event.Channel);
        }
        if (channel && event.Holds && channel->Held > 0)
            --channel->Held;
    }
}
