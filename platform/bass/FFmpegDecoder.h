#pragma once
// One music file decoded through FFmpeg into interleaved stereo float frames at the mix rate.
// Compiled into the engine (every format but WMA) and into the WMA plug-in (WMA only), each
// handing out its own TAudioDecoderTable.
//
// Positions: frame 0 is the first sample the decoder hands out (so decoders that drop priming
// samples start at the music itself); a seek makes the next Read start exactly at the asked
// frame, whatever block the container lets it land on, with the sound the frame has when played
// through (the decoder starts a little earlier). A file whose header does not state its length
// (a FLAC written to a pipe), states only its last part's (a chained Ogg file, each part at its
// own rate) or leaves FFmpeg to guess it from the bit rate (a VBR MP3 without a Xing header, MP3
// files joined end to end, ADTS AAC) has it worked out from its blocks when it opens: their
// frames are counted, not decoded, and the same pass notes where blocks start, so a seek lands
// on the frame a full decode gives there. A WAV file's blocks are found by their layout, whatever
// its byte-rate field says. An input that cannot seek (a named pipe) is read once, straight
// through: its length stays unknown unless the header gives it, and it seeks forward only, by
// dropping what it decodes up to the frame.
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
class TMusicFile;

class TFFmpegDecoder {
  public:
    enum class TFamily {
        Engine, // MP3, Ogg Vorbis, Opus, FLAC, WAV, AIFF, AU, CAF, AAC/M4A/ALAC, MKA/WebM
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

    // With Own, FFmpeg's log lines (process-wide) go nowhere: a file that fails gives the
    // engine's error code, not lines on the terminal. Without, FFmpeg's own output again, as
    // before the engine's code may be unloaded.
    static void OwnLog(bool Own);

  private:
    TFFmpegDecoder(TFamily Family, std::int32_t MixRate);
    std::int32_t OpenFile(const char* Path);
    // Opens an input on FFile and finds its music stream.
    std::int32_t OpenInput(AVFormatContext*& Format, int& Stream) const;
    std::int32_t OpenCodec();
    void ComputeLength();
    // The frame after the last one a decode gives, found by decoding the blocks before Stated
    // (and further back when those lie past the end); -1 when no block decodes.
    std::int64_t DecodedEnd(std::int64_t Stated);
    // Reads through the blocks for the length and for timestamps that start again; with
    // Index, also notes where blocks start for seeks.
    // With Replace, the length found replaces the header's (which FFmpeg guessed).
    void ScanBlocks(bool Index, bool Replace);
    // A WAV file's blocks are found by their layout (FBlocks) when they have a fixed size.
    void FindBlockLayout();
    // The decoder takes this block (an MP3 packet that is no frame, such as a tag between joined
    // files, gives nothing).
    bool Decodable(const AVPacket& Packet) const;
    // A seek in an input that cannot seek: forward only, by decoding (and dropping) up to Frame.
    bool SkipTo(std::int64_t Frame);
    // Moves the demuxer to a block at or before Frame; gives the frame the block starts with,
    // or -1 when the file cannot go there.
    std::int64_t SeekDemuxer(std::int64_t Frame);
    // Opens the file again, at its start; false (and nothing changed) when it no longer opens.
    bool Restart();
    // Restart for a seek: the frame the demuxer then starts with (0), or -1.
    std::int64_t StartOver();
    // Frames a seek lands before the asked one.
    std::int64_t Preroll() const;
    // Decodes until at least one more frame waits in FPending; false at the end of the stream.
    bool DecodeMore();
    bool FeedPacket();
    void TakeFrame();
    // The first sample of the decoded block starting at file frame Start that the resampler takes
    // after a seek.
    int ResamplerStart(std::int64_t Start) const;
    bool Resample(const std::uint8_t* const* Input, int Count);
    bool FlushResampler();
    bool SetUpResampler();
    std::int64_t FrameOfTimestamp(std::int64_t Timestamp) const;

    TFamily FFamily;
    std::int32_t FMixRate;
    std::string FPath;
    std::shared_ptr<TMusicFile> FFile; // the file every input reads; goes after them
    TAudioStreamInfo FInfo;
    AVFormatContext* FFormat = nullptr;
    AVCodecContext* FCodec = nullptr;
    SwrContext* FResampler = nullptr;
    AVPacket* FPacket = nullptr;
    AVFrame* FFrame = nullptr;
    int FStream = -1;
    // Timestamps (in the stream's time base) of the first packet and of the first decoded sample.
    std::int64_t FFirstPacketTs = INT64_MIN;
    std::int64_t FFirstPacketPos = -1;
    std::int64_t FOrigin = INT64_MIN;
    std::int64_t FNextFrame = 0;  // file frame of the next decoded sample
    std::int64_t FSkipTo = -1;    // after a seek: decoded samples before this frame are dropped
    std::int64_t FDropOutput = 0; // resampled frames still to drop before the asked one
    std::int64_t FEndFrame = -1;  // decoded samples from this frame on are padding, not music
    std::int64_t FLanded = 0;     // the frame the last seek asked for
    std::int64_t FHandedOut = 0;  // and the mix frames Read has handed out since
    // Blocks are placed by count, not by their timestamps: the timestamps start again midway
    // (the parts of a chained Ogg file, read again from the start for a seek), or the demuxer
    // would place them by a byte rate the header gets wrong (seeks go to the block starts
    // FBlocks gives).
    bool FCountedTimeline = false;
    // The blocks get timestamps of their own, from the frames counted before them: those the
    // demuxer gives after a seek come from a guessed rate, and even from the start count blocks
    // the decoder refuses. FNextPacketTs is the next block's.
    bool FStamped = false;
    std::int64_t FNextPacketTs = INT64_MIN;
    bool FSeekable = true; // a file, not a pipe
    struct TSeekPoint {
        std::int64_t Pos;   // byte position of a block
        std::int64_t Frame; // the frame it starts with
    };
    std::vector<TSeekPoint> FSeekPoints; // in order, from a pass over the blocks
    struct TBlockLayout {
        std::int64_t DataStart = -1; // byte position of the first block; -1 when not used
        int Bytes = 0;               // a block's size
        int Frames = 0;              // and the frames it holds
    } FBlocks;
    // A run of blocks at one rate (a chained Ogg file's parts differ): where it started and the
    // samples at its own rate since, so frames at FInfo.SampleRate add up without rounding.
    std::int64_t FRunStart = 0;
    std::int64_t FRunSamples = 0;
    int FRunRate = 0;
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
