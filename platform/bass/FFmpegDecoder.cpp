#include "platform/bass/FFmpegDecoder.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "platform/bass/BassApi.h"

namespace {

// The containers each family probes. The engine also probes ASF so that a WMA file without the
// plug-in fails as "needs the plug-in" rather than as an unknown file.
constexpr const char* EngineFormats = "mp3,ogg,flac,wav,mov,aac,asf";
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

// The largest block FFmpeg may take at once. Its readers take a buffer of whatever size a
// container claims for a tag or a block before reading it, so a few bytes of a damaged file
// could make it clear gigabytes, over and over; no music file needs a block near this size.
// The limit holds for every FFmpeg caller in the process, which in the player is this decoder.
constexpr std::size_t MaxFFmpegBlock = std::size_t{64} << 20;

bool SaneRate(int rate) {
    return rate > 0 && rate <= MaxSampleRate;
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
    case AV_CODEC_ID_ADPCM_IMA_WAV:
    case AV_CODEC_ID_ADPCM_MS:
        return true;
    default:
        // Every plain PCM form a WAV file holds.
        return id >= AV_CODEC_ID_FIRST_AUDIO && id < AV_CODEC_ID_ADPCM_IMA_QT;
    }
}

// The FFmpeg error of opening a file, as the engine's code.
std::int32_t OpenError(int error) {
    if (error == AVERROR(ENOENT) || error == AVERROR(EACCES) || error == AVERROR(EISDIR))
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
    avformat_close_input(&FFormat);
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
    return decoder;
}

std::int32_t TFFmpegDecoder::OpenFile(const char* Path) {
    // FFmpeg reports a missing file no differently from a broken one; say which it is.
    if (std::FILE* probe = std::fopen(Path, "rb"))
        std::fclose(probe);
    else
        return BassErrorFileOpen;
    FPath = Path;
    return OpenInput(FFormat, FStream);
}

std::int32_t TFFmpegDecoder::OpenInput(AVFormatContext*& Format, int& Stream) const {
    Format = avformat_alloc_context();
    if (!Format)
        return BassErrorMemory;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", FFamily == TFamily::Wma ? WmaFormats : EngineFormats,
                0);
    // "file:" keeps a path with a colon in it from being read as another protocol.
    const std::string url = "file:" + FPath;
    int result = avformat_open_input(&Format, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (result < 0)
        return OpenError(result); // Format is freed and cleared on failure
    if (avformat_find_stream_info(Format, nullptr) < 0)
        return BassErrorFileFormat;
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
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        frames = av_rescale_q(stream->duration - dropped, stream->time_base,
                              AVRational{1, FInfo.SampleRate});
    } else if (FFormat->duration != AV_NOPTS_VALUE && FFormat->duration > 0) {
        const std::int64_t droppedUs = av_rescale_q(dropped, stream->time_base, AV_TIME_BASE_Q);
        frames = av_rescale_q(FFormat->duration - droppedUs, AV_TIME_BASE_Q,
                              AVRational{1, FInfo.SampleRate});
    }
    // The WMA decoder gives its last block only when drained, one block past the stated end.
    if (frames > 0 && FFamily == TFamily::Wma)
        frames += av_rescale(FFirstBlock, FInfo.SampleRate, FCodec->sample_rate);
    FInfo.Frames = frames > 0 ? frames : -1;
    // A header may not state the length (a FLAC written to a pipe), and a chained Ogg file's
    // header states its last part's: the blocks tell. Only their headers are read, through an
    // input of its own, so this one stays at the start.
    if (FInfo.Frames < 0 || std::strcmp(FFormat->iformat->name, "ogg") == 0)
        ScanBlocks();
}

void TFFmpegDecoder::ScanBlocks() {
    AVFormatContext* format = nullptr;
    int index = -1;
    if (OpenInput(format, index) != BassOk || index != FStream) {
        avformat_close_input(&format);
        return;
    }
    AVPacket* packet = av_packet_alloc();
    std::int64_t total = 0;
    std::int64_t last = AV_NOPTS_VALUE;
    bool restarted = false;
    while (packet && av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index) {
            if (packet->duration > 0)
                total += packet->duration;
            if (packet->pts != AV_NOPTS_VALUE) {
                restarted = restarted || (last != AV_NOPTS_VALUE && packet->pts < last);
                last = packet->pts;
            }
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    const AVRational base = format->streams[index]->time_base;
    avformat_close_input(&format);
    // Timestamps that start again midway cannot place a block: blocks are counted instead.
    FCountedTimeline = restarted;
    if ((FInfo.Frames < 0 || restarted) && total > 0 && base.num > 0 && base.den > 0)
        FInfo.Frames = av_rescale_q(total, base, AVRational{1, FInfo.SampleRate});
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
        if (FPacket->stream_index != FStream) {
            av_packet_unref(FPacket);
            continue;
        }
        if (FFirstPacketTs == INT64_MIN)
            FFirstPacketTs = FPacket->pts != AV_NOPTS_VALUE ? FPacket->pts : FPacket->dts;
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
        FFirstBlock = FFrame->nb_samples;
    }
    // A block whose rate differs from the stream's (never seen in practice) is placed by count.
    std::int64_t start = FNextFrame;
    if (!FCountedTimeline && ts != AV_NOPTS_VALUE && FFrame->sample_rate == FInfo.SampleRate)
        start = FrameOfTimestamp(ts);
    FNextFrame = start + FFrame->nb_samples;
    if (FSkipTo >= 0) {
        // Blocks well before the asked frame only bring the decoder up to it; from the last
        // ones on the resampler takes part, and its output before the frame is dropped.
        if (FNextFrame <= FSkipTo - FFrame->sample_rate / WarmUpPerSecond)
            return;
        FDropOutput = av_rescale(std::max<std::int64_t>(0, FSkipTo - start), FMixRate,
                                 std::max(FFrame->sample_rate, 1));
        FSkipTo = -1;
    }
    if (!SetUpResampler())
        return;
    Resample(FFrame->extended_data, FFrame->nb_samples);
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
        avformat_close_input(&FFormat);
        FFormat = format;
        FCodec = codec;
        FStream = stream;
        return false;
    }
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return true;
}

bool TFFmpegDecoder::Seek(std::int64_t Frame) {
    if (Frame < 0)
        return false;
    const AVStream* stream = FFormat->streams[FStream];
    const std::int64_t from = std::max<std::int64_t>(0, Frame - Preroll());
    const std::int64_t target =
        FOrigin + av_rescale_q(from, AVRational{1, FInfo.SampleRate}, stream->time_base);
    // A file that cannot seek to the frame, or whose blocks are counted, is read again from its
    // start up to it.
    std::int64_t landed = from;
    if (FCountedTimeline) {
        if (!Restart())
            return false;
        landed = 0;
    } else if (av_seek_frame(FFormat, FStream, target, AVSEEK_FLAG_BACKWARD) < 0) {
        if (av_seek_frame(FFormat, FStream, FOrigin, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0)
            return false;
        landed = 0;
    }
    avcodec_flush_buffers(FCodec);
    if (FResampler)
        swr_init(FResampler); // drops what it still held
    FPending.clear();
    FPendingPos = 0;
    FNextFrame = landed;
    FSkipTo = Frame;
    FDropOutput = 0;
    FBadPackets = 0;
    FDemuxEnded = false;
    FDrained = false;
    FFlushed = false;
    return true;
}
