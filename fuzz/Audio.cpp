// Music files through the audio engine's decoders (the engine's own and the WMA plug-in's), as
// the engine drives them: open, read, seek, read on. FFmpeg does the decoding; what is fuzzed
// is our reading around it: the probing limits, the timestamps, the resampler set-up, the
// pending buffer and the seeks. Under a second of audio is read per input, either side of the seek.
//
// Input: a byte whose low bit picks the family, an Int64 seek target, then the file.

#include <cmath>
#include <vector>

#include "core/util/files/Stream.h"
#include "core/util/files/TempManager.h"
#include "fuzz/FuzzInput.h"
#include "platform/bass/FFmpegDecoder.h"

namespace {

constexpr int32_t KMixRate = 44100;
constexpr int32_t KChunk = 4096;
constexpr int KMaxChunks = 8; // under a second

int64_t ReadSome(const TAudioDecoderTable& table, void* decoder, std::vector<float>& buffer) {
    int64_t total = 0;
    for (int i = 0; i < KMaxChunks; ++i) {
        const int32_t got = table.Read(decoder, buffer.data(), KChunk);
        RR_FUZZ_CHECK(got >= 0 && got <= KChunk);
        for (int32_t k = 0; k < 2 * got; ++k)
            RR_FUZZ_CHECK(std::isfinite(buffer[size_t(k)]));
        total += got;
        if (got < KChunk)
            break;
    }
    return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TFuzzInput input(data, size);
    const uint8_t choice = input.Take<uint8_t>();
    const int64_t seekTo = input.Take<int64_t>();
    const std::span<const uint8_t> file = input.Rest();
    static const std::string path = GetTempFolder() + "music.fuzz";
    if (!WriteWholeFile(path, file.data(), file.size()))
        return 0;
    const TAudioDecoderTable& table = *TFFmpegDecoder::Table(
        choice & 1 ? TFFmpegDecoder::TFamily::Wma : TFFmpegDecoder::TFamily::Engine);
    TAudioStreamInfo info;
    int32_t error = 0;
    void* decoder = table.Open(path.c_str(), KMixRate, &info, &error);
    if (!decoder) {
        RR_FUZZ_CHECK(error != 0);
        return 0;
    }
    RR_FUZZ_CHECK(info.SampleRate > 0 && info.Channels > 0 && info.Frames >= -1);
    std::vector<float> buffer(size_t(2 * KChunk));
    (void)ReadSome(table, decoder, buffer);
    (void)table.Seek(decoder, choice & 2 ? seekTo : seekTo % (info.Frames > 0 ? info.Frames : 1));
    (void)ReadSome(table, decoder, buffer);
    table.Close(decoder);
    return 0;
}
