#pragma once
// One music file decoded through FFmpeg into interleaved stereo float frames at the mix rate.
// Compiled into the engine (every format but WMA) and into the WMA plug-in (WMA only), each
// handing out its own TAudioDecoderTable.
//
// Positions: frame 0 is the first sample the decoder hands out (so decoders that drop priming
// samples start at the music itself); a seek makes the next Read start exactly at the asked
// frame, whatever block the container lets it land on, with the sound the frame has when played
// through (the decoder starts a little earlier). A file whose header does not state its length
// (a FLAC written to a pipe) or states only its last part's (a chained Ogg file) has it worked
// out from its blocks when it opens.
//
// Only music containers are probed, only local files are read (no protocol but "file"), so a
// file cannot make FFmpeg open playlists, other files or the network.
//
// Not thread-safe: one caller at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/bass/AudioPlugin.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

class TFFmpegDecoder {
  public:
    enum class TFamily {
        Engine, // MP3, OGG Vorbis, Opus, FLAC, WAV, AAC/M4A
        Wma,    // WMA in ASF files
    };

    // The decoder, or none with Error set (see TAudioDecoderTable::Open).
    static std::unique_ptr<TFFmpegDecoder> Open(const char* Path, TFamily Family,
                                                std::int32_t MixRate, std::int32_t& Error);
    ~TFFmpegDecoder();
    TFFmpegDecoder(const TFFmpegDecoder&) = delete;
    TFFmpegDecoder& operator=(const TFFmpegDecoder&) = delete;

    const TAudioStreamInfo& Info() const { return FInfo; }
    std::int32_t Read(float* Out, std::int32_t Frames);
    bool Seek(std::int64_t Frame);

    // The table whose Open makes decoders of this family.
    static const TAudioDecoderTable* Table(TFamily Family);

  private:
    TFFmpegDecoder(TFamily Family, std::int32_t MixRate);
    std::int32_t OpenFile(const char* Path);
    // Opens FPath and finds its music stream.
    std::int32_t OpenInput(AVFormatContext*& Format, int& Stream) const;
    std::int32_t OpenCodec();
    void ComputeLength();
    // Reads through the blocks for the length and for timestamps that start again.
    void ScanBlocks();
    // Opens the file again, at its start; false (and nothing changed) when it no longer opens.
    bool Restart();
    // Frames a seek lands before the asked one.
    std::int64_t Preroll() const;
    // Decodes until at least one more frame waits in FPending; false at the end of the stream.
    bool DecodeMore();
    bool FeedPacket();
    void TakeFrame();
    bool Resample(const std::uint8_t* const* Input, int Count);
    bool FlushResampler();
    bool SetUpResampler();
    std::int64_t FrameOfTimestamp(std::int64_t Timestamp) const;

    TFamily FFamily;
    std::int32_t FMixRate;
    std::string FPath;
    TAudioStreamInfo FInfo;
    AVFormatContext* FFormat = nullptr;
    AVCodecContext* FCodec = nullptr;
    SwrContext* FResampler = nullptr;
    AVPacket* FPacket = nullptr;
    AVFrame* FFrame = nullptr;
    int FStream = -1;
    // Timestamps (in the stream's time base) of the first packet and of the first decoded sample.
    std::int64_t FFirstPacketTs = INT64_MIN;
    std::int64_t FOrigin = INT64_MIN;
    std::int64_t FNextFrame = 0;  // file frame of the next decoded sample
    std::int64_t FSkipTo = -1;    // after a seek: decoded samples before this frame are dropped
    std::int64_t FDropOutput = 0; // resampled frames still to drop before the asked one
    // The timestamps start again midway (the parts of a chained Ogg file): blocks are placed by
    // count, and a seek reads from the start.
    bool FCountedTimeline = false;
    int FFirstBlock = 0; // frames in the first decoded block
    int FBadPackets = 0; // packets in a row the decoder refused
    bool FDemuxEnded = false;
    bool FDrained = false; // the decoder gave its last frame
    bool FFlushed = false; // and the resampler its last samples
    // The resampler's input, to rebuild it when a stream changes format midway.
    int FInFormat = -1;
    int FInRate = 0;
    int FInChannels = 0;
    std::vector<float> FPending; // converted stereo frames not read yet
    std::size_t FPendingPos = 0; // in floats
};
