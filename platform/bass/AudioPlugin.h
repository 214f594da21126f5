#pragma once
// What the engine and its plug-in libraries (libbasswma.so) say to each other: a plug-in exports
// one C function, RrAudioPlugin, that returns its decoder table. The engine offers a file to its
// own decoders first and then to each loaded plug-in in load order; the first that recognises
// the format decodes it. The engine's own decoders use the same table.
//
// A decoder is used by one thread at a time (the engine serialises every call under its lock).

#include <cstdint>

extern "C" {

struct TAudioStreamInfo {
    std::int32_t SampleRate = 0; // of the file
    std::int32_t Channels = 0;   // of the file
    std::int64_t Frames = -1;    // the length in frames at SampleRate; -1 when not known
};

struct TAudioDecoderTable {
    // Must equal AudioPluginVersion, or the engine refuses the plug-in.
    std::uint32_t Version;
    // Opens the file (a UTF-8 path) and decodes its first block, so a damaged file fails here.
    // Output comes as interleaved stereo float samples at MixRate. Returns the decoder, or none
    // with *Error set to a BassError code: BassErrorFileFormat when this table does not handle
    // the format (the next one is asked), any other code when it does but the file is bad.
    void* (*Open)(const char* Path, std::int32_t MixRate, TAudioStreamInfo* Info,
                  std::int32_t* Error);
    // Fills Out with up to Frames stereo frames; fewer only at the end of the stream. Returns
    // the count (0 once the stream has ended).
    std::int32_t (*Read)(void* Decoder, float* Out, std::int32_t Frames);
    // Makes the next Read start at this frame of the file (at its own sample rate). False when
    // the file cannot seek there; the decoder then stays where it was.
    std::int32_t (*Seek)(void* Decoder, std::int64_t Frame);
    void (*Close)(void* Decoder);
};

inline constexpr std::uint32_t AudioPluginVersion = 1;
inline constexpr const char* AudioPluginEntry = "RrAudioPlugin";

using TAudioPluginEntry = const TAudioDecoderTable* (*)();

} // extern "C"
