// The library's exported entry points: each hands its call to the process's engine.

#include "platform/bass/AudioEngine.h"
#include "platform/bass/BassApi.h"

// extern "C" gives each entry point its plain, unmangled name. Default visibility keeps it
// exported even when the library is built with symbols hidden by default.
#define RR_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Every entry point below goes through this helper, so all calls act on the one object that
// TAudioEngine::Instance returns and share its state: a stream or sync handle from one call is
// only meaningful to the others through it.
TAudioEngine& Engine() {
    return TAudioEngine::Instance();
}

} // namespace

// The window and class-id arguments are taken only so the signature matches. They are never read,
// and only device, frequency and flags reach the engine.
RR_EXPORT TBassBool BASS_Init(std::int32_t Device, std::uint32_t Frequency, std::uint32_t Flags,
                              void* /*Window*/, const void* /*ClassId*/) {
    return Engine().Init(Device, Frequency, Flags);
}

RR_EXPORT TBassBool BASS_Free() {
    return Engine().Free();
}

RR_EXPORT TBassHandle BASS_PluginLoad(const char* Path, std::uint32_t Flags) {
    return Engine().PluginLoad(Path, Flags);
}

RR_EXPORT TBassBool BASS_PluginFree(TBassHandle Plugin) {
    return Engine().PluginFree(Plugin);
}

RR_EXPORT TBassHandle BASS_StreamCreateFile(TBassBool FromMemory, const void* Path,
                                            std::uint64_t Offset, std::uint64_t Length,
                                            std::uint32_t Flags) {
    // FromMemory is turned into a bool here, so any nonzero value counts as true. For example, 1
    // and 2 both ask for memory.
    return Engine().StreamCreateFile(FromMemory != 0, Path, Offset, Length, Flags);
}

RR_EXPORT TBassBool BASS_StreamFree(TBassHandle Stream) {
    return Engine().StreamFree(Stream);
}

RR_EXPORT TBassBool BASS_ChannelPlay(TBassHandle Channel, TBassBool Restart) {
    // Restart gets the same treatment: any nonzero value asks for a restart, and only 0 resumes
    // where the channel was.
    return Engine().Play(Channel, Restart != 0);
}

RR_EXPORT TBassBool BASS_ChannelPause(TBassHandle Channel) {
    return Engine().Pause(Channel);
}

RR_EXPORT TBassBool BASS_ChannelStop(TBassHandle Channel) {
    return Engine().Stop(Channel);
}

RR_EXPORT TBassHandle BASS_ChannelSetSync(TBassHandle Channel, std::uint32_t Type,
                                          std::uint64_t Param, TBassSyncProc Proc, void* User) {
    return Engine().SetSync(Channel, Type, Param, Proc, User);
}

RR_EXPORT TBassBool BASS_ChannelRemoveSync(TBassHandle Channel, TBassHandle Sync) {
    return Engine().RemoveSync(Channel, Sync);
}

RR_EXPORT std::uint64_t BASS_ChannelGetPosition(TBassHandle Channel, std::uint32_t Mode) {
    return Engine().GetPosition(Channel, Mode);
}

RR_EXPORT TBassBool BASS_ChannelSetPosition(TBassHandle Channel, std::uint64_t Position,
                                            std::uint32_t Mode) {
    return Engine().SetPosition(Channel, Position, Mode);
}

RR_EXPORT std::uint64_t BASS_ChannelGetLength(TBassHandle Channel, std::uint32_t Mode) {
    return Engine().GetLength(Channel, Mode);
}

RR_EXPORT double BASS_ChannelBytes2Seconds(TBassHandle Channel, std::uint64_t Position) {
    return Engine().Bytes2Seconds(Channel, Position);
}

RR_EXPORT std::uint64_t BASS_ChannelSeconds2Bytes(TBassHandle Channel, double Seconds) {
    return Engine().Seconds2Bytes(Channel, Seconds);
}

RR_EXPORT std::int32_t BASS_ErrorGetCode() {
    // This is the only entry point that does not go through Engine(). It reads the static
    // LastError directly, without fetching the instance.
    return TAudioEngine::LastError();
}

RR_EXPORT TBassBool BASS_ChannelGetAttribute(TBassHandle Channel, std::uint32_t Attribute,
                                             float* Value) {
    return Engine().GetAttribute(Channel, Attribute, Value);
}

RR_EXPORT TBassBool BASS_ChannelSetAttribute(TBassHandle Channel, std::uint32_t Attribute,
                                             float Value) {
    return Engine().SetAttribute(Channel, Attribute, Value);
}
