#pragma once
// The process's audio engine behind the BASS_ entry points (BassApi.h documents each call).
// Streams are decoded on demand while the output mixes them; sync procedures run on the engine's
// sync thread, to which the mixer hands the events it finds.
//
// A position sync stops the mix of its stream on its frame, before that frame sounds, and the
// stream stays there until the procedure has run: a procedure that stops the stream (the end of
// a cut range) leaves nothing of it sounding past the frame, whatever the output's period.
//
// Threads and locks: FLock guards every field below it. The output's audio thread mixes under
// FLock; sync procedures run without it, so they may call the engine, and so does the opening of
// a stream's file (which may wait for a pipe's writer). The sync thread is the only one that runs
// procedures; removing a sync or freeing its stream from another thread waits (on FSyncDone)
// until a procedure of it that is running has returned. Nothing is called while FLock is held
// except decoders; the output is started and stopped without it (SDL's device lock, held while
// the output mixes, comes before FLock).

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/bass/AudioOutput.h"
#include "platform/bass/AudioPlugin.h"
#include "platform/bass/BassApi.h"

class TAudioEngine {
  public:
    // The process's engine.
    static TAudioEngine& Instance();
    // The calling thread's error code of its last call.
    static std::int32_t LastError();

    ~TAudioEngine();

    bool Init(std::int32_t Device, std::uint32_t Frequency, std::uint32_t Flags);
    bool Free();
    TBassHandle PluginLoad(const char* Path, std::uint32_t Flags);
    bool PluginFree(TBassHandle Plugin);
    TBassHandle StreamCreateFile(bool FromMemory, const void* Path, std::uint64_t Offset,
                                 std::uint64_t Length, std::uint32_t Flags);
    bool StreamFree(TBassHandle Stream);
    bool Play(TBassHandle Channel, bool Restart);
    bool Pause(TBassHandle Channel);
    bool Stop(TBassHandle Channel);
    TBassHandle SetSync(TBassHandle Channel, std::uint32_t Type, std::uint64_t Param,
                        TBassSyncProc Proc, void* User);
    bool RemoveSync(TBassHandle Channel, TBassHandle Sync);
    std::uint64_t GetPosition(TBassHandle Channel, std::uint32_t Mode);
    bool SetPosition(TBassHandle Channel, std::uint64_t Position, std::uint32_t Mode);
    std::uint64_t GetLength(TBassHandle Channel, std::uint32_t Mode);
    double Bytes2Seconds(TBassHandle Channel, std::uint64_t Position);
    std::uint64_t Seconds2Bytes(TBassHandle Channel, double Seconds);
    bool GetAttribute(TBassHandle Channel, std::uint32_t Attribute, float* Value);
    bool SetAttribute(TBassHandle Channel, std::uint32_t Attribute, float Value);

  private:
    enum class TState { Stopped, Playing, Paused };
    struct TSync {
        TBassHandle Handle = 0;
        std::uint32_t Type = 0;
        std::int64_t Frame = 0; // position syncs: the file frame they wait for
        TBassSyncProc Proc = nullptr;
        void* User = nullptr;
    };
    struct TChannel {
        const TAudioDecoderTable* Table = nullptr;
        void* Decoder = nullptr;
        TBassHandle Plugin = 0; // the plug-in whose decoder this is; 0 for the engine's own
        TAudioStreamInfo Info;
        std::int64_t Base = 0;  // file frame at the last seek
        std::int64_t Mixed = 0; // mix frames handed to the output since then
        TState State = TState::Stopped;
        bool Ended = false;
        int Held = 0; // position syncs reached whose procedures have not run yet
        // Position syncs at or before this frame have fired since the last seek.
        std::int64_t FiredThrough = -1;
        float Volume = 1.0f;
        float Applied = 1.0f; // the volume the last period ended at
        std::vector<TSync> Syncs;

        std::int64_t BytesPerFrame() const { return std::int64_t{Info.Channels} * 2; }
    };
    struct TPlugin {
        TBassHandle Handle = 0;
        void* Library = nullptr;
        const TAudioDecoderTable* Table = nullptr;
        int Opening = 0; // streams being opened with its decoders (without the lock)
    };
    struct TEvent {
        TBassHandle Channel = 0;
        TBassHandle Sync = 0;
        bool Holds = false; // the channel waits for this procedure
    };
    using TLock = std::unique_lock<std::mutex>;

    TAudioEngine() = default;
    static void MixProc(void* User, float* Out, int Frames);
    void Mix(float* Out, int Frames);
    void MixChannel(TBassHandle Handle, TChannel& Channel, float* Out, int Frames);
    // The frames to mix, at most Frames, before the stream reaches a position sync that has not
    // fired.
    int FramesBeforeSync(const TChannel& Channel, int Frames) const;
    void SyncLoop();
    TChannel* Find(TBassHandle Handle);
    // Runs Body(channel, lock) under the lock; a handle that names no stream fails with
    // BassErrorHandle and gives Failed.
    template <class T, class TBody> T OnChannel(TBassHandle Handle, T Failed, TBody Body);
    std::int64_t PositionFrame(const TChannel& Channel) const;
    bool SeekLocked(TChannel& Channel, std::int64_t Frame);
    // Frees the channel, waiting (unless this is the sync thread) for its running procedure.
    void FreeChannel(TLock& Lock, TBassHandle Handle);
    void WaitForProcedure(TLock& Lock, TBassHandle Channel, TBassHandle Sync);
    TBassHandle NewHandle();
    void Shutdown(TLock& Lock);
    // Frees the plug-in's streams and unloads it, once no stream is being opened with it.
    void UnloadPlugin(TLock& Lock, TBassHandle Handle);

    std::mutex FLock;
    std::condition_variable FSyncWake; // events queued, or stopping
    std::condition_variable FSyncDone; // a procedure returned
    std::condition_variable FOpenDone; // a stream's opening ended
    bool FInitialized = false;
    bool FStarting = false; // Init is opening the output
    bool FStopping = false;
    std::uint64_t FGeneration = 0; // counts the Free calls: a stream opened across one is dropped
    std::int32_t FMixRate = 0;
    std::unique_ptr<TAudioOutput> FOutput;
    std::thread FSyncThread;
    std::map<TBassHandle, TChannel> FChannels;
    std::vector<TPlugin> FPlugins;
    std::deque<TEvent> FEvents;
    TBassHandle FRunningChannel = 0; // the channel and sync whose procedure runs now
    TBassHandle FRunningSync = 0;
    TBassHandle FLastHandle = 0;
    std::vector<float> FScratch;
};
