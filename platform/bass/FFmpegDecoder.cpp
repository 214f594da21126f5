#include "platform/bass/FFmpegDecoder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/vorbis_parser.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "platform/bass/BassApi.h"
#include "platform/bass/MusicFile.h"

namespace {

// The containers each family probes: those a music folder holds ("mov" takes M4A, "matroska"
// MKA and WebM). The engine also probes ASF so that a WMA file without the plug-in fails as
// "needs the plug-in" rather than as an unknown file.
constexpr const char* EngineFormats = "mp3,ogg,flac,wav,aiff,au,caf,mov,aac,matroska,asf";
constexpr const char* WmaFormats = "asf";

// A packet the decoder refuses is skipped; this many in a row end the stream.
constexpr int MaxBadPackets = 16;

// A seek lands this many codec blocks before the asked frame, and at least a fifth of a second:
// decoders need the blocks before a frame to give it (an MP3 frame takes part of its data from up
// to a dozen frames before it and overlaps the one before; others overlap one block), or they give
// silence first. What comes before the frame is dropped.
constexpr int PrerollBlocks = 16;
constexpr int PrerollPerSecond = 5;
// Of the blocks decoded before the asked frame, the last twentieth of a second also goes through
// the resampler, whose filter needs what comes before its first sample as much.
constexpr int WarmUpPerSecond = 20;

// The highest sample rate any music format records at. A header may state any number up to
// two billion, and the resampler's filter for a rate that high takes gigabytes and minutes to
// build.
constexpr int MaxSampleRate = 768000;
// And the lowest any records at is 8 kHz. A header stating a rate of a few hertz makes a block of
// samples last minutes, which the resampler turns into hundreds of megabytes at the mix rate.
constexpr int MinSampleRate = 1000;

// The length is found by decoding the last blocks into a scratch buffer of this many frames.
constexpr int EndScratchFrames = 4096;

// Blocks that start a seek point are at least this far apart (in a second).
constexpr int SeekPointsPerSecond = 10;

// The largest block FFmpeg may take at once. Its readers take a buffer of whatever size a
// container claims for a tag or a block before reading it, so a few bytes of a damaged file
// could make it clear gigabytes, over and over; no music file needs a block near this size.
// The limit holds for every FFmpeg caller in the process, which in the player is this decoder.
constexpr std::size_t MaxFFmpegBlock = std::size_t{64} << 20;

bool SaneRate(int rate) {
    return rate >= MinSampleRate && rate <= MaxSampleRate;
}

bool IsWma(AVCodecID id) {
    return id == AV_CODEC_ID_WMAV1 || id == AV_CODEC_ID_WMAV2 || id == AV_CODEC_ID_WMAPRO ||
           id == AV_CODEC_ID_WMALOSSLESS;
}

bool IsEngineCodec(AVCodecID id) {
    switch (id) {
    case AV_CODEC_ID_MP1:
    case AV_CODEC_ID_MP2:
    case AV_CODEC_ID_MP3:
    case AV_CODEC_ID_VORBIS:
    case AV_CODEC_ID_OPUS:
    case AV_CODEC_ID_FLAC:
    case AV_CODEC_ID_AAC:
    case AV_CODEC_ID_ALAC:
    case AV_CODEC_ID_ADPCM_IMA_WAV:
    case AV_CODEC_ID_ADPCM_MS:
        return true;
    default:
        // Every plain PCM form a WAV file holds.
        return id >= AV_CODEC_ID_FIRST_AUDIO && id < AV_CODEC_ID_ADPCM_IMA_QT;
    }
}

// Blocks of a fixed size whose frames follow from the size alone.
bool HasFixedBlocks(AVCodecID id) {
    return id == AV_CODEC_ID_ADPCM_IMA_WAV || id == AV_CODEC_ID_ADPCM_MS ||
           (id >= AV_CODEC_ID_FIRST_AUDIO && id < AV_CODEC_ID_ADPCM_IMA_QT);
}

// Samples of a block less those the decoder drops from it as the block asks (an MP3's encoder
// delay, the padding of an Ogg file's last block): from its start, and from its end when that
// leaves any.
std::int64_t LessDropped(std::int64_t samples, const AVPacket& packet) {
    std::size_t size = 0;
    const std::uint8_t* skip = av_packet_get_side_data(&packet, AV_PKT_DATA_SKIP_SAMPLES, &size);
    if (!skip || size < 8)
        return samples;
    samples = std::max<std::int64_t>(0, samples - AV_RL32(skip));
    const std::int64_t end = AV_RL32(skip + 4);
    return end <= samples ? samples - end : samples;
}

// A block's length in its stream's time base, less what the decoder drops from it.
std::int64_t PacketLength(const AVPacket& packet, const AVStream& stream) {
    const std::int64_t length = std::max<std::int64_t>(packet.duration, 0);
    const int rate = stream.codecpar->sample_rate;
    if (rate <= 0)
        return length;
    const AVRational sample{1, rate};
    return av_rescale_q(LessDropped(av_rescale_q(length, stream.time_base, sample), packet), sample,
                        stream.time_base);
}

// The samples the Vorbis decoder gives for each block of an Ogg file, from the block sizes the
// headers declare: the demuxer gives the later parts of a chained file durations in the first
// part's time base whatever their rate, and their last blocks lengths that make no sense.
class TVorbisCounter {
  public:
    explicit TVorbisCounter(const AVCodecParameters& codec)
        : FParser(av_vorbis_parse_init(codec.extradata, codec.extradata_size)),
          FRate(codec.sample_rate) {}
    ~TVorbisCounter() { av_vorbis_parse_free(&FParser); }
    TVorbisCounter(const TVorbisCounter&) = delete;
    TVorbisCounter& operator=(const TVorbisCounter&) = delete;

    // The samples Packet gives at Rate(), or -1 for a header (those of a later part start it).
    std::int64_t Samples(const AVPacket& packet) {
        if (packet.size <= 0)
            return 0;
        if (packet.data[0] & 1) {
            Header(packet);
            return -1;
        }
        const int samples = FParser ? av_vorbis_parse_frame(FParser, packet.data, packet.size) : 0;
        // The decoder's first block only starts the overlap; after a later part's headers it
        // goes on overlapping.
        const bool first = FFirst;
        FFirst = false;
        return first || samples < 0 ? 0 : LessDropped(samples, packet);
    }
    int Rate() const { return FRate; }

  private:
    void Header(const AVPacket& packet) {
        if (packet.data[0] == 1) {
            FHeaders.clear();
            if (packet.size >= 16)
                FRate = static_cast<int>(AV_RL32(packet.data + 12));
        }
        FHeaders.emplace_back(packet.data, packet.data + packet.size);
        if (packet.data[0] != 5 || FHeaders.size() != 3)
            return;
        // The three headers laced as a codec's extra data.
        std::vector<std::uint8_t> laced{2};
        for (std::size_t i = 0; i < 2; ++i) {
            std::size_t size = FHeaders[i].size();
            for (; size >= 255; size -= 255)
                laced.push_back(255);
            laced.push_back(static_cast<std::uint8_t>(size));
        }
        for (const std::vector<std::uint8_t>& header : FHeaders)
            laced.insert(laced.end(), header.begin(), header.end());
        laced.resize(laced.size() + AV_INPUT_BUFFER_PADDING_SIZE);
        av_vorbis_parse_free(&FParser);
        FParser = av_vorbis_parse_init(laced.data(), static_cast<int>(laced.size()) -
                                                         AV_INPUT_BUFFER_PADDING_SIZE);
    }

    AVVorbisParseContext* FParser;
    int FRate;
    bool FFirst = true;
    std::vector<std::vector<std::uint8_t>> FHeaders;
};

void LogNothing(void*, int, const char*, std::va_list) {}

// Closes an input OpenInput opened, with its reader.
void CloseInput(AVFormatContext*& format) {
    AVIOContext* reader = format ? format->pb : nullptr;
    avformat_close_input(&format);
    TMusicFile::FreeReader(reader);
}

// The FFmpeg error of opening a file, as the engine's code.
std::int32_t OpenError(int error) {
    // A pipe's writer that gives nothing, or a disk that fails.
    if (error == AVERROR(ETIMEDOUT) || error == AVERROR(EIO))
        return BassErrorFileOpen;
    if (error == AVERROR(ENOMEM))
        return BassErrorMemory;
    return BassErrorFileFormat;
}

template <TFFmpegDecoder::TFamily Family>
void* TableOpen(const char* path, std::int32_t mixRate, TAudioStreamInfo* info,
                std::int32_t* error) {
    std::unique_ptr<TFFmpegDecoder> decoder = TFFmpegDecoder::Open(path, Family, mixRate, *error);
    if (!decoder)
        return nullptr;
    *info = decoder->Info();
    return decoder.release();
}

std::int32_t TableRead(void* decoder, float* out, std::int32_t frames) {
    return static_cast<TFFmpegDecoder*>(decoder)->Read(out, frames);
}

std::int32_t TableSeek(void* decoder, std::int64_t frame) {
    return static_cast<TFFmpegDecoder*>(decoder)->Seek(frame) ? 1 : 0;
}

void TableClose(void* decoder) {
    delete static_cast<TFFmpegDecoder*>(decoder);
}

constexpr TAudioDecoderTable EngineTable{AudioPluginVersion,
                                         TableOpen<TFFmpegDecoder::TFamily::Engine>, TableRead,
                                         TableSeek, TableClose};
constexpr TAudioDecoderTable WmaTable{AudioPluginVersion, TableOpen<TFFmpegDecoder::TFamily::Wma>,
                                      TableRead, TableSeek, TableClose};

} // namespace

const TAudioDecoderTable* TFFmpegDecoder::Table(TFamily Family) {
    return Family == TFamily::Wma ? &WmaTable : &EngineTable;
}

TFFmpegDecoder::TFFmpegDecoder(TFamily Family, std::int32_t MixRate)
    : FFamily(Family), FMixRate(MixRate) {}

TFFmpegDecoder::~TFFmpegDecoder() {
    swr_free(&FResampler);
    av_frame_free(&FFrame);
    av_packet_free(&FPacket);
    avcodec_free_context(&FCodec);
    CloseInput(FFormat);
}

std::unique_ptr<TFFmpegDecoder> TFFmpegDecoder::Open(const char* Path, TFamily Family,
                                                     std::int32_t MixRate, std::int32_t& Error) {
    if (!Path || MixRate <= 0) {
        Error = BassErrorParameter;
        return nullptr;
    }
    static const bool limited = (av_max_alloc(MaxFFmpegBlock), true);
    (void)limited;
    std::unique_ptr<TFFmpegDecoder> decoder(new TFFmpegDecoder(Family, MixRate));
    Error = decoder->OpenFile(Path);
    if (Error == BassOk)
        Error = decoder->OpenCodec();
    if (Error != BassOk)
        return nullptr;
    // The first block proves that the file decodes and gives the timestamp of frame 0.
    if (!decoder->DecodeMore()) {
        Error = BassErrorDecode;
        return nullptr;
    }
    decoder->ComputeLength();
    decoder->FFile->LimitReads({});
    return decoder;
}

void TFFmpegDecoder::OwnLog(bool Own) {
    av_log_set_callback(Own ? &LogNothing : &av_log_default_callback);
}

std::int32_t TFFmpegDecoder::OpenFile(const char* Path) {
    std::int32_t error = BassOk;
    FFile = TMusicFile::Open(Path, error);
    if (!FFile)
        return error;
    FPath = Path;
    FSeekable = FFile->Seekable();
    // A pipe's opening as a whole waits for the writer no longer than one of its reads may: the
    // probe asks for block after block, however slowly they come.
    FFile->LimitReads(std::chrono::steady_clock::now() + TMusicFile::PipeWait);
    return OpenInput(FFormat, FStream);
}

std::int32_t TFFmpegDecoder::OpenInput(AVFormatContext*& Format, int& Stream) const {
    Format = avformat_alloc_context();
    if (!Format)
        return BassErrorMemory;
    AVIOContext* reader = FFile->NewReader();
    if (!reader) {
        avformat_free_context(Format);
        Format = nullptr;
        return BassErrorMemory;
    }
    Format->pb = reader;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", FFamily == TFamily::Wma ? WmaFormats : EngineFormats,
                0);
    // Only a hint for the probe (the extension); "file:" keeps a path with a colon in it from
    // being taken for another protocol's.
    const std::string url = "file:" + FPath;
    int result = avformat_open_input(&Format, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (result < 0) {
        TMusicFile::FreeReader(reader); // Format is freed and cleared, the reader is ours
        return OpenError(result);
    }
    result = avformat_find_stream_info(Format, nullptr);
    if (result < 0)
        return OpenError(result);
    Stream = av_find_best_stream(Format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (Stream < 0)
        return BassErrorFileFormat;
    for (unsigned i = 0; i < Format->nb_streams; ++i)
        if (static_cast<int>(i) != Stream)
            Format->streams[i]->discard = AVDISCARD_ALL; // cover pictures and the like
    return BassOk;
}

std::int32_t TFFmpegDecoder::OpenCodec() {
    const AVStream* stream = FFormat->streams[FStream];
    const AVCodecID id = stream->codecpar->codec_id;
    if (FFamily == TFamily::Engine && IsWma(id))
        return BassErrorCodec;
    if (FFamily == TFamily::Engine ? !IsEngineCodec(id) : !IsWma(id))
        return BassErrorFileFormat;
    const AVCodec* codec = avcodec_find_decoder(id);
    if (!codec)
        return BassErrorCodec;
    FCodec = avcodec_alloc_context3(codec);
    if (!FPacket)
        FPacket = av_packet_alloc();
    if (!FFrame)
        FFrame = av_frame_alloc();
    if (!FCodec || !FPacket || !FFrame)
        return BassErrorMemory;
    if (avcodec_parameters_to_context(FCodec, stream->codecpar) < 0)
        return BassErrorFileFormat;
    FCodec->pkt_timebase = stream->time_base;
    if (avcodec_open2(FCodec, codec, nullptr) < 0)
        return BassErrorDecode;
    FInfo.SampleRate =
        FCodec->sample_rate > 0 ? FCodec->sample_rate : stream->codecpar->sample_rate;
    FInfo.Channels = FCodec->ch_layout.nb_channels;
    if (!SaneRate(FInfo.SampleRate) || FInfo.Channels <= 0)
        return BassErrorFileFormat;
    return BassOk;
}

// FFmpeg's durations run from the stream's first packet, or from 0 when a codec's priming
// packets carry negative timestamps; the decoded music starts at FOrigin, later when the
// decoder dropped priming samples (MP3 encoder delay, the first WMA block).
void TFFmpegDecoder::ComputeLength() {
    const AVStream* stream = FFormat->streams[FStream];
    const std::int64_t firstPacket =
        FFirstPacketTs == INT64_MIN ? 0 : std::max<std::int64_t>(FFirstPacketTs, 0);
    const std::int64_t dropped = std::max<std::int64_t>(0, FOrigin - firstPacket);
    std::int64_t frames = -1;
    // A header that states the length in frames of the file's own rate (an MP4 file's) states
    // where the music ends inside the last block.
    const bool inFrames = stream->duration != AV_NOPTS_VALUE && stream->duration > 0 &&
                          stream->time_base.num == 1 && stream->time_base.den == FInfo.SampleRate;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        frames = av_rescale_q(stream->duration - dropped, stream->time_base,
                              AVRational{1, FInfo.SampleRate});
    } else if (FFormat->duration != AV_NOPTS_VALUE && FFormat->duration > 0) {
        const std::int64_t droppedUs = av_rescale_q(dropped, stream->time_base, AV_TIME_BASE_Q);
        frames = av_rescale_q(FFormat->duration - droppedUs, AV_TIME_BASE_Q,
                              AVRational{1, FInfo.SampleRate});
    }
    FInfo.Frames = frames > 0 ? frames : -1;
    if (!FSeekable)
        return; // a pipe is read once
    FindBlockLayout();
    // A header may not state the length (a FLAC written to a pipe), a chained Ogg file's header
    // states its last part's, and FFmpeg may have guessed it from the bit rate (at best the
    // first blocks' or a header's that is wrong for files joined end to end): the blocks tell.
    // Only their headers are read, through an input of its own, so this one stays at the start.
    const char* name = FFormat->iformat->name;
    const bool guessed = FFormat->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE;
    // In a raw stream of frames (MP3, ADTS AAC) every block starts where a frame does, so the
    // positions a pass finds are places to seek to; the demuxer would seek by the guessed rate.
    const bool raw = std::strcmp(name, "mp3") == 0 || std::strcmp(name, "aac") == 0;
    if (FInfo.Frames < 0 || guessed || std::strcmp(name, "ogg") == 0)
        ScanBlocks(guessed && raw && FBlocks.DataStart < 0, guessed);
    // What the header states, or the blocks add up to, is where the last block ends; a decode
    // ends where the last block's samples do, which the header may not know (the padding of an
    // MP3's or an Opus file's last frame, an ALAC file's last packet, the header of every ADPCM
    // block) or state wrong (a WAV file's byte rate). Blocks that are counted from the start
    // (the parts of a chained Ogg file) add up to what the decode gives.
    if (FInfo.Frames > 0 && !(FCountedTimeline && FBlocks.DataStart < 0 && FSeekPoints.empty())) {
        const std::int64_t stated = FInfo.Frames;
        const std::int64_t end = DecodedEnd(stated);
        // Less than a block past the stated end: the padding of the encoder's last block, which
        // FFmpeg decodes where the header says to drop it (AAC in an MP4 file).
        if (inFrames && !guessed && end > stated && end - stated < FCodec->frame_size)
            FEndFrame = stated;
        else if (end > 0)
            FInfo.Frames = end;
        if (!Seek(0))
            FInfo.Frames = -1; // the file no longer opens: it fails at its first Read
    }
}

std::int64_t TFFmpegDecoder::DecodedEnd(std::int64_t Stated) {
    std::vector<float> scratch(std::size_t{2} * EndScratchFrames);
    // From a second before the stated end, and further back while that lies past the last block.
    for (std::int64_t back = FInfo.SampleRate;; back *= 2) {
        const std::int64_t from = std::max<std::int64_t>(0, Stated - back);
        if (Seek(from)) {
            while (Read(scratch.data(), EndScratchFrames) > 0) {
            }
            if (FRunRate != 0) // a block was decoded
                return FNextFrame;
        }
        if (from == 0)
            return -1;
    }
}

void TFFmpegDecoder::FindBlockLayout() {
    // FFmpeg places a WAV file's blocks, for its seeks and timestamps, by the byte rate the
    // header states, which encoders get wrong (FFmpeg's own, for ADPCM) while the block size is
    // what the samples follow.
    AVCodecParameters* codec = FFormat->streams[FStream]->codecpar;
    if (std::strcmp(FFormat->iformat->name, "wav") != 0 || !HasFixedBlocks(codec->codec_id) ||
        codec->block_align <= 0 || FFirstPacketPos < 0)
        return;
    const int frames = av_get_audio_frame_duration2(codec, codec->block_align);
    if (frames <= 0)
        return;
    FBlocks = {FFirstPacketPos, codec->block_align, frames};
    FCountedTimeline = true;
}

bool TFFmpegDecoder::Decodable(const AVPacket& Packet) const {
    const AVCodecID id = FFormat->streams[FStream]->codecpar->codec_id;
    if (id != AV_CODEC_ID_MP1 && id != AV_CODEC_ID_MP2 && id != AV_CODEC_ID_MP3)
        return true;
    // What the MP3 decoder takes for a frame header ("Header missing" otherwise).
    if (Packet.size < 4)
        return false;
    const std::uint32_t header = AV_RB32(Packet.data);
    return (header & 0xffe00000) == 0xffe00000 && (header & (3 << 19)) != (1 << 19) &&
           (header & (3 << 17)) != 0 && (header & (0xf << 12)) != (0xf << 12) &&
           (header & (3 << 10)) != (3 << 10);
}

void TFFmpegDecoder::ScanBlocks(bool Index, bool Replace) {
    AVFormatContext* format = nullptr;
    int index = -1;
    if (OpenInput(format, index) != BassOk || index != FStream) {
        CloseInput(format);
        return;
    }
    AVPacket* packet = av_packet_alloc();
    const AVRational frame{1, FInfo.SampleRate};
    const AVCodecParameters& codec = *format->streams[index]->codecpar;
    std::unique_ptr<TVorbisCounter> vorbis;
    if (codec.codec_id == AV_CODEC_ID_VORBIS)
        vorbis = std::make_unique<TVorbisCounter>(codec);
    // The parts of a chained Ogg file may differ in rate: each run of one time base is added up
    // in it and then turned into frames.
    AVRational base = vorbis ? AVRational{1, vorbis->Rate()} : format->streams[index]->time_base;
    std::int64_t total = 0; // frames of the runs before this one
    std::int64_t run = 0;   // in base
    std::int64_t last = AV_NOPTS_VALUE;
    bool restarted = false;
    std::vector<TSeekPoint> points;
    while (packet && av_read_frame(format, packet) >= 0) {
        const AVStream& stream = *format->streams[index];
        if (packet->stream_index == index && Decodable(*packet)) {
            const std::int64_t length =
                vorbis ? vorbis->Samples(*packet) : PacketLength(*packet, stream);
            const AVRational unit = vorbis ? AVRational{1, vorbis->Rate()} : stream.time_base;
            if (unit.num <= 0 || unit.den <= 0) {
                av_packet_unref(packet);
                continue;
            }
            if (av_cmp_q(unit, base) != 0) {
                total += av_rescale_q(run, base, frame);
                run = 0;
                base = unit;
                restarted = true;
                last = AV_NOPTS_VALUE;
            }
            const std::int64_t at = total + av_rescale_q(run, base, frame);
            if (Index && packet->pos >= 0 &&
                (points.empty() || at - points.back().Frame >= frame.den / SeekPointsPerSecond))
                points.push_back({packet->pos, at});
            run += std::max<std::int64_t>(length, 0);
            if (packet->pts != AV_NOPTS_VALUE) {
                restarted = restarted || (last != AV_NOPTS_VALUE && packet->pts < last);
                last = packet->pts;
            }
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    if (base.num > 0 && base.den > 0)
        total += av_rescale_q(run, base, frame);
    CloseInput(format);
    // Timestamps that start again midway cannot place a block: blocks are counted instead.
    FCountedTimeline = FCountedTimeline || restarted;
    FStamped = Index;
    if ((FInfo.Frames < 0 || restarted || Replace) && total > 0)
        FInfo.Frames = total;
    if (Index)
        FSeekPoints = std::move(points);
}

std::int64_t TFFmpegDecoder::FrameOfTimestamp(std::int64_t Timestamp) const {
    return av_rescale_q(Timestamp - FOrigin, FFormat->streams[FStream]->time_base,
                        AVRational{1, FInfo.SampleRate});
}

std::int32_t TFFmpegDecoder::Read(float* Out, std::int32_t Frames) {
    std::int32_t done = 0;
    while (done < Frames) {
        const std::size_t waiting = (FPending.size() - FPendingPos) / 2;
        if (waiting == 0) {
            FPending.clear();
            FPendingPos = 0;
            if (!DecodeMore())
                break;
            continue;
        }
        const std::size_t take =
            std::min<std::size_t>(waiting, static_cast<std::size_t>(Frames - done));
        std::copy_n(FPending.data() + FPendingPos, take * 2,
                    Out + static_cast<std::size_t>(done) * 2);
        FPendingPos += take * 2;
        done += static_cast<std::int32_t>(take);
    }
    FHandedOut += done;
    return done;
}

bool TFFmpegDecoder::DecodeMore() {
    const std::size_t before = FPending.size();
    while (FPending.size() == before) {
        if (FFlushed)
            return false;
        if (FDrained) {
            FFlushed = true;
            if (!FlushResampler())
                return false;
            continue;
        }
        const int result = avcodec_receive_frame(FCodec, FFrame);
        if (result == 0) {
            FBadPackets = 0;
            TakeFrame();
            av_frame_unref(FFrame);
        } else if (result == AVERROR_EOF) {
            FDrained = true;
        } else if (result == AVERROR(EAGAIN)) {
            if (!FeedPacket())
                FDrained = true;
        } else if (++FBadPackets >= MaxBadPackets) {
            FDrained = true;
        }
    }
    return true;
}

// False when the decoder can take nothing more (it is then draining or broken).
bool TFFmpegDecoder::FeedPacket() {
    if (FDemuxEnded)
        return avcodec_send_packet(FCodec, nullptr) == 0;
    for (;;) {
        const int read = av_read_frame(FFormat, FPacket);
        if (read < 0) {
            FDemuxEnded = true;
            return avcodec_send_packet(FCodec, nullptr) == 0;
        }
        if (FPacket->stream_index != FStream || (FStamped && !Decodable(*FPacket))) {
            av_packet_unref(FPacket);
            continue;
        }
        if (FStamped) {
            FPacket->pts = FPacket->dts = FNextPacketTs;
        }
        if (FPacket->pts != AV_NOPTS_VALUE && FPacket->duration > 0)
            FNextPacketTs = FPacket->pts + FPacket->duration;
        if (FFirstPacketTs == INT64_MIN) {
            FFirstPacketTs = FPacket->pts != AV_NOPTS_VALUE ? FPacket->pts : FPacket->dts;
            FFirstPacketPos = FPacket->pos;
        }
        const int sent = avcodec_send_packet(FCodec, FPacket);
        av_packet_unref(FPacket);
        if (sent == 0 || sent == AVERROR(EAGAIN))
            return true;
        if (sent == AVERROR_EOF || ++FBadPackets >= MaxBadPackets)
            return false;
    }
}

void TFFmpegDecoder::TakeFrame() {
    const std::int64_t ts = FFrame->best_effort_timestamp;
    if (FOrigin == INT64_MIN) {
        FOrigin = ts != AV_NOPTS_VALUE ? ts : 0;
    }
    // A block whose rate differs from the stream's (a later part of a chained Ogg file) is
    // placed by count.
    std::int64_t start = FNextFrame;
    if (!FCountedTimeline && ts != AV_NOPTS_VALUE && FFrame->sample_rate == FInfo.SampleRate)
        start = FrameOfTimestamp(ts);
    if (start != FNextFrame || FFrame->sample_rate != FRunRate) {
        FRunStart = start;
        FRunSamples = 0;
        FRunRate = std::max(FFrame->sample_rate, 1);
    }
    FRunSamples += FFrame->nb_samples;
    FNextFrame = FRunStart + av_rescale(FRunSamples, FInfo.SampleRate, FRunRate);
    int first = 0; // the block's samples from this one on go to the resampler
    if (FSkipTo >= 0) {
        // Blocks well before the asked frame only bring the decoder up to it; from the last
        // ones on the resampler takes part, and its output before the frame is dropped.
        if (FNextFrame <= FSkipTo - FInfo.SampleRate / WarmUpPerSecond)
            return;
        first = ResamplerStart(start);
        if (first >= FFrame->nb_samples)
            return;
        FDropOutput = av_rescale(std::max<std::int64_t>(0, FSkipTo - start - first), FMixRate,
                                 FInfo.SampleRate);
        FSkipTo = -1;
    }
    int last = FFrame->nb_samples;
    if (FEndFrame >= 0 && FFrame->sample_rate == FInfo.SampleRate)
        last = static_cast<int>(std::clamp<std::int64_t>(FEndFrame - start, 0, last));
    if (last <= first || !SetUpResampler())
        return;
    if (first == 0) {
        Resample(FFrame->extended_data, last);
        return;
    }
    const auto format = static_cast<AVSampleFormat>(FFrame->format);
    const int channels = FFrame->ch_layout.nb_channels;
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    const int step = av_get_bytes_per_sample(format) * (planar ? 1 : channels);
    std::vector<const std::uint8_t*> input(static_cast<std::size_t>(planar ? channels : 1));
    for (std::size_t plane = 0; plane < input.size(); ++plane)
        input[plane] = FFrame->extended_data[plane] + static_cast<std::ptrdiff_t>(first) * step;
    Resample(input.data(), last - first);
}

int TFFmpegDecoder::ResamplerStart(std::int64_t Start) const {
    // A resampler started afresh puts its first input sample on an output sample. A decode
    // from the start puts there only the input samples a whole number of output samples in,
    // and between them the filter weighs other neighbours: for the output after a seek to be the
    // full decode's, the resampler starts on such a sample.
    if (FFrame->sample_rate != FInfo.SampleRate)
        return 0;
    const std::int64_t grid = FInfo.SampleRate / std::gcd(FInfo.SampleRate, FMixRate);
    if (grid > FInfo.SampleRate / WarmUpPerSecond)
        return 0; // rates with few such samples: the warm-up would find none
    const std::int64_t offset = ((Start % grid) + grid) % grid;
    const std::int64_t first = offset == 0 ? 0 : grid - offset;
    // Never past the asked frame, whose block (the file's first, say) may start just before it.
    return Start + first > FSkipTo ? 0 : static_cast<int>(first);
}

bool TFFmpegDecoder::SetUpResampler() {
    if (FResampler && FFrame->format == FInFormat && FFrame->sample_rate == FInRate &&
        FFrame->ch_layout.nb_channels == FInChannels)
        return true;
    swr_free(&FResampler);
    if (!SaneRate(FFrame->sample_rate))
        return false;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout input{};
    if (av_channel_layout_copy(&input, &FFrame->ch_layout) < 0 ||
        input.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&input, FFrame->ch_layout.nb_channels);
    const int result = swr_alloc_set_opts2(&FResampler, &stereo, AV_SAMPLE_FMT_FLT, FMixRate,
                                           &input, static_cast<AVSampleFormat>(FFrame->format),
                                           FFrame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&input);
    if (result < 0 || swr_init(FResampler) < 0) {
        swr_free(&FResampler);
        return false;
    }
    FInFormat = FFrame->format;
    FInRate = FFrame->sample_rate;
    FInChannels = FFrame->ch_layout.nb_channels;
    return true;
}

bool TFFmpegDecoder::Resample(const std::uint8_t* const* Input, int Count) {
    const int room = swr_get_out_samples(FResampler, Count);
    if (room <= 0)
        return false;
    const std::size_t used = FPending.size();
    FPending.resize(used + static_cast<std::size_t>(room) * 2);
    std::uint8_t* out = reinterpret_cast<std::uint8_t*>(FPending.data() + used);
    const int made =
        swr_convert(FResampler, &out, room, const_cast<const std::uint8_t**>(Input), Count);
    FPending.resize(used + static_cast<std::size_t>(std::max(made, 0)) * 2);
    if (FDropOutput > 0) {
        const std::size_t drop = std::min<std::size_t>(static_cast<std::size_t>(FDropOutput),
                                                       (FPending.size() - used) / 2);
        FPending.erase(FPending.begin() + static_cast<std::ptrdiff_t>(used),
                       FPending.begin() + static_cast<std::ptrdiff_t>(used + drop * 2));
        FDropOutput -= static_cast<std::int64_t>(drop);
    }
    // Float formats carry whatever bits the file holds, and the float decoders can compute
    // infinities from damaged blocks; one such sample would sound at full scale or silence the
    // whole mix, so it becomes silence alone.
    for (auto it = FPending.begin() + static_cast<std::ptrdiff_t>(used); it != FPending.end(); ++it)
        if (!std::isfinite(*it))
            *it = 0.0f;
    return made > 0;
}

bool TFFmpegDecoder::FlushResampler() {
    return FResampler && Resample(nullptr, 0);
}

std::int64_t TFFmpegDecoder::Preroll() const {
    const AVCodecParameters* codec = FFormat->streams[FStream]->codecpar;
    return std::max<std::int64_t>({codec->seek_preroll,
                                   std::int64_t{PrerollBlocks} * FCodec->frame_size,
                                   FInfo.SampleRate / PrerollPerSecond});
}

bool TFFmpegDecoder::Restart() {
    AVFormatContext* format = FFormat;
    AVCodecContext* codec = FCodec;
    const int stream = FStream;
    FFormat = nullptr;
    FCodec = nullptr;
    if (OpenInput(FFormat, FStream) != BassOk || FStream != stream || OpenCodec() != BassOk) {
        avcodec_free_context(&FCodec);
        CloseInput(FFormat);
        FFormat = format;
        FCodec = codec;
        FStream = stream;
        return false;
    }
    avcodec_free_context(&codec);
    CloseInput(format);
    return true;
}

std::int64_t TFFmpegDecoder::StartOver() {
    if (!Restart())
        return -1;
    FNextPacketTs = FFirstPacketTs;
    return 0;
}

std::int64_t TFFmpegDecoder::SeekDemuxer(std::int64_t Frame) {
    if (!FSeekable)
        return -1;
    // The first frame comes as a full decode gives it only from a file opened afresh: demuxers
    // mark what the decoder drops at the start (an encoder's delay, a codec's priming samples)
    // only on the first blocks read after opening, and a flushed decoder does not start as a new
    // one does.
    if (Frame == 0)
        return StartOver();
    if (FBlocks.DataStart >= 0) {
        const std::int64_t block = Frame / FBlocks.Frames;
        if (av_seek_frame(FFormat, FStream, FBlocks.DataStart + block * FBlocks.Bytes,
                          AVSEEK_FLAG_BYTE) < 0)
            return -1;
        return block * FBlocks.Frames;
    }
    if (!FSeekPoints.empty()) {
        auto point = std::upper_bound(
            FSeekPoints.begin(), FSeekPoints.end(), Frame,
            [](std::int64_t frame, const TSeekPoint& p) { return frame < p.Frame; });
        // The first block is read from the start, where the decoder learns what to drop first.
        if (point - FSeekPoints.begin() > 1 &&
            av_seek_frame(FFormat, FStream, (point - 1)->Pos, AVSEEK_FLAG_BYTE) >= 0) {
            FNextPacketTs =
                FOrigin + av_rescale_q((point - 1)->Frame, AVRational{1, FInfo.SampleRate},
                                       FFormat->streams[FStream]->time_base);
            return (point - 1)->Frame;
        }
        return StartOver();
    }
    // Blocks that are counted are counted from the start.
    if (FCountedTimeline)
        return StartOver();
    const AVStream* stream = FFormat->streams[FStream];
    const std::int64_t target =
        FOrigin + av_rescale_q(Frame, AVRational{1, FInfo.SampleRate}, stream->time_base);
    if (av_seek_frame(FFormat, FStream, target, AVSEEK_FLAG_BACKWARD) >= 0)
        return Frame; // the blocks' timestamps then place them
    // A file that cannot seek to the frame is read again from its start up to it.
    return StartOver();
}

bool TFFmpegDecoder::SkipTo(std::int64_t Frame) {
    // Frames are counted as the engine counts them: those handed out since the last seek.
    const std::int64_t at = FLanded + FHandedOut * FInfo.SampleRate / FMixRate;
    if (Frame < at)
        return false;
    std::int64_t skip = av_rescale(Frame - FLanded, FMixRate, FInfo.SampleRate) - FHandedOut;
    const auto waiting = static_cast<std::int64_t>((FPending.size() - FPendingPos) / 2);
    const std::int64_t now = std::min(std::max<std::int64_t>(skip, 0), waiting);
    FPendingPos += static_cast<std::size_t>(now) * 2;
    skip -= now;
    // The rest goes as it is decoded, in Read: a seek returns at once, whatever the writer does.
    FDropOutput += std::max<std::int64_t>(skip, 0);
    FLanded = Frame;
    FHandedOut = 0;
    return true;
}

bool TFFmpegDecoder::Seek(std::int64_t Frame) {
    if (Frame < 0)
        return false;
    if (!FSeekable)
        return SkipTo(Frame);
    const std::int64_t landed = SeekDemuxer(std::max<std::int64_t>(0, Frame - Preroll()));
    if (landed < 0)
        return false;
    avcodec_flush_buffers(FCodec);
    if (FResampler)
        swr_init(FResampler); // drops what it still held
    FPending.clear();
    FPendingPos = 0;
    FNextFrame = landed;
    FLanded = Frame;
    FHandedOut = 0;
    FRunRate = 0;
    FSkipTo = Frame;
    FDropOutput = 0;
    FBadPackets = 0;
    FDemuxEnded = false;
    FDrained = false;
    FFlushed = false;
    return true;
}
