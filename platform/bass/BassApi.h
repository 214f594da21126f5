#pragma once
// The C interface of the audio engine library (libbass.so): the 19 entry points that the music
// component binds by name, their function types and the values callers pass. The engine plays
// streams created from music files through the sound device (or, without one, through a silent
// device that keeps real-time pace), with byte positions, a volume attribute and sync procedures.
//
// Contracts common to every entry point:
// - Any thread may call them. Each call sets the calling thread's error code (0 on success),
//   which BASS_ErrorGetCode returns.
// - A channel's bytes are its decoded samples as 16-bit values at the file's own sample rate and
//   channel count; positions and lengths count those bytes.
// - Sync procedures run on the engine's own sync thread, never while it mixes; one may call any
//   entry point (stop, free, create and play streams) except BASS_Free. A stream that reaches a
//   position sync stops there, before that byte sounds, until the procedure has returned: one
//   that stops the stream stops it on that byte.

#include <cstdint>

extern "C" {

using TBassBool = std::int32_t;    // 0 false, otherwise true
using TBassHandle = std::uint32_t; // streams, syncs and plug-ins; 0 is never a handle

// Called on the sync thread: the sync's handle, its channel, a value that depends on the sync
// type (0 for both types here) and the user value given to BASS_ChannelSetSync.
using TBassSyncProc = void (*)(TBassHandle Sync, TBassHandle Channel, std::uint32_t Data,
                               void* User);

// BASS_Init: the default output device.
inline constexpr std::int32_t BassDefaultDevice = -1;
// Paths are UTF-8 text with or without this flag (it says "not an 8-bit code page path" to
// callers that keep one code for both meanings).
inline constexpr std::uint32_t BassPathFlag = 0x80000000u;
// BASS_ChannelSetSync types: at a byte position (the parameter), and at the end of the stream.
inline constexpr std::uint32_t BassSyncPosition = 0;
inline constexpr std::uint32_t BassSyncEnd = 2;
// Position and length mode: bytes.
inline constexpr std::uint32_t BassPosByte = 0;
// The channel attribute for the volume, 0..1.
inline constexpr std::uint32_t BassAttribVolume = 2;
// What the 64-bit results give on failure.
inline constexpr std::uint64_t BassNoPosition = ~std::uint64_t{0};

// Error codes (BASS_ErrorGetCode).
enum : std::int32_t {
    BassOk = 0,
    BassErrorInit = 1,       // BASS_Init has not succeeded
    BassErrorAlready = 2,    // BASS_Init was called twice
    BassErrorHandle = 3,     // no such stream, sync or plug-in
    BassErrorParameter = 4,  // a value the engine does not take
    BassErrorType = 5,       // an unknown sync type or attribute
    BassErrorFileOpen = 6,   // the file cannot be read
    BassErrorFileFormat = 7, // not a music file the engine or a plug-in recognises
    BassErrorCodec = 8,      // recognised, but only a plug-in that is not loaded decodes it
    BassErrorPosition = 9,   // beyond the stream's end
    BassErrorMemory = 10,
    BassErrorDevice = 11,       // no output, not even the silent one
    BassErrorNotAvailable = 12, // the length of a stream is not known
    BassErrorBusy = 13,         // not allowed from a sync procedure
    BassErrorDecode = 14,       // the file is damaged beyond its first block
    BassErrorPlugin = 15,       // the library is not one of the engine's plug-ins
};

TBassBool BASS_Init(std::int32_t Device, std::uint32_t Frequency, std::uint32_t Flags, void* Window,
                    const void* ClassId);
TBassBool BASS_Free();
TBassHandle BASS_PluginLoad(const char* Path, std::uint32_t Flags);
TBassBool BASS_PluginFree(TBassHandle Plugin); // 0 frees every plug-in
TBassHandle BASS_StreamCreateFile(TBassBool FromMemory, const void* Path, std::uint64_t Offset,
                                  std::uint64_t Length, std::uint32_t Flags);
TBassBool BASS_StreamFree(TBassHandle Stream);
TBassBool BASS_ChannelPlay(TBassHandle Channel, TBassBool Restart);
TBassBool BASS_ChannelPause(TBassHandle Channel);
TBassBool BASS_ChannelStop(TBassHandle Channel);
TBassHandle BASS_ChannelSetSync(TBassHandle Channel, std::uint32_t Type, std::uint64_t Param,
                                TBassSyncProc Proc, void* User);
TBassBool BASS_ChannelRemoveSync(TBassHandle Channel, TBassHandle Sync);
std::uint64_t BASS_ChannelGetPosition(TBassHandle Channel, std::uint32_t Mode);
TBassBool BASS_ChannelSetPosition(TBassHandle Channel, std::uint64_t Position, std::uint32_t Mode);
std::uint64_t BASS_ChannelGetLength(TBassHandle Channel, std::uint32_t Mode);
double BASS_ChannelBytes2Seconds(TBassHandle Channel, std::uint64_t Position);
std::uint64_t BASS_ChannelSeconds2Bytes(TBassHandle Channel, double Seconds);
std::int32_t BASS_ErrorGetCode();
TBassBool BASS_ChannelGetAttribute(TBassHandle Channel, std::uint32_t Attribute, float* Value);
TBassBool BASS_ChannelSetAttribute(TBassHandle Channel, std::uint32_t Attribute, float Value);

} // extern "C"

// The same entry points as the types a caller binds them to.
using TBassInitProc = decltype(&BASS_Init);
using TBassFreeProc = decltype(&BASS_Free);
using TBassPluginLoadProc = decltype(&BASS_PluginLoad);
using TBassPluginFreeProc = decltype(&BASS_PluginFree);
using TBassStreamCreateFileProc = decltype(&BASS_StreamCreateFile);
using TBassStreamFreeProc = decltype(&BASS_StreamFree);
using TBassChannelPlayProc = decltype(&BASS_ChannelPlay);
using TBassChannelPauseProc = decltype(&BASS_ChannelPause);
using TBassChannelStopProc = decltype(&BASS_ChannelStop);
using TBassChannelSetSyncProc = decltype(&BASS_ChannelSetSync);
using TBassChannelRemoveSyncProc = decltype(&BASS_ChannelRemoveSync);
using TBassChannelGetPositionProc = decltype(&BASS_ChannelGetPosition);
using TBassChannelSetPositionProc = decltype(&BASS_ChannelSetPosition);
using TBassChannelGetLengthProc = decltype(&BASS_ChannelGetLength);
using TBassChannelBytes2SecondsProc = decltype(&BASS_ChannelBytes2Seconds);
using TBassChannelSeconds2BytesProc = decltype(&BASS_ChannelSeconds2Bytes);
using TBassErrorGetCodeProc = decltype(&BASS_ErrorGetCode);
using TBassChannelGetAttributeProc = decltype(&BASS_ChannelGetAttribute);
using TBassChannelSetAttributeProc = decltype(&BASS_ChannelSetAttribute);
