// JPEG 2000 (JP2 files and bare codestreams) through OpenJPEG. What the codestream declares is
// checked before OpenJPEG reads its header, and again, as OpenJPEG read it, before decoding.
// Components are brought to 8 bits (signed ones shifted to unsigned, subsampled ones spread over
// their pixels) and mapped by count: grey, grey + alpha, colour, colour + alpha; sYCC is
// converted to RGB, CMYK to RGB.

#include "platform/imageio/Decoders.h"
#include "platform/imageio/Jpeg2000Memory.h"

#include <fmt/format.h>
#include <openjpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// State shared by the stream callbacks and the error handler. Message keeps only the latest error,
// truncated to 255 characters; an empty Message means OpenJPEG reported none, and the decoder then
// falls back to its own text.
struct TJ2kReader {
    TBytes Data;
    size_t Position = 0;
    char Message[256] = {};
};

OPJ_SIZE_T OnRead(void* out, OPJ_SIZE_T count, void* user) {
    auto* r = static_cast<TJ2kReader*>(user);
    const size_t n = std::min(size_t(count), r->Data.size() - r->Position);
    // OpenJPEG reads (OPJ_SIZE_T)-1 as the end of the stream, not as a count of 0.
    if (n == 0)
        return OPJ_SIZE_T(-1);
    std::memcpy(out, r->Data.data() + r->Position, n);
    r->Position += n;
    return n;
}

// The move is clamped to the data, and the distance actually moved is returned. For example, at
// position 90 of 100 bytes, a skip of 20 moves 10 and returns 10.
OPJ_OFF_T OnSkip(OPJ_OFF_T count, void* user) {
    auto* r = static_cast<TJ2kReader*>(user);
    const int64_t target =
        std::clamp<int64_t>(int64_t(r->Position) + count, 0, int64_t(r->Data.size()));
    const OPJ_OFF_T moved = OPJ_OFF_T(target - int64_t(r->Position));
    r->Position = size_t(target);
    return moved;
}

OPJ_BOOL OnSeek(OPJ_OFF_T position, void* user) {
    auto* r = static_cast<TJ2kReader*>(user);
    // Seeking to exactly the end is allowed, which leaves the next read at end of stream.
    if (position < 0 || uint64_t(position) > r->Data.size())
        return OPJ_FALSE;
    r->Position = size_t(position);
    return OPJ_TRUE;
}

void OnError(const char* message, void* user) {
    auto* r = static_cast<TJ2kReader*>(user);
    std::snprintf(r->Message, sizeof r->Message, "%s", message);
    // OpenJPEG's messages end with a line feed.
    const size_t n = std::strlen(r->Message);
    if (n > 0 && r->Message[n - 1] == '\n')
        r->Message[n - 1] = 0;
}

void OnQuiet(const char*, void*) {}

struct TCodecFree {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct TStreamFree {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct TImageFree {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};

// No free function is given, so the stream does not own the reader. The reader must outlive the
// stream, which is why DecodeJpeg2000 declares it before the codec and the stream. The data length
// is set so OpenJPEG knows the total size of the input.
opj_stream_t* MakeStream(TJ2kReader& reader) {
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
    if (!stream)
        return nullptr;
    opj_stream_set_user_data(stream, &reader, nullptr);
    opj_stream_set_user_data_length(stream, reader.Data.size());
    opj_stream_set_read_function(stream, OnRead);
    opj_stream_set_skip_function(stream, OnSkip);
    opj_stream_set_seek_function(stream, OnSeek);
    return stream;
}

// Rounds value / 2^shift up; for example, 5 with shift 1 gives 3. This matches how the bounds of a
// reduced image are computed.
int64_t CeilShift(int64_t value, uint32_t shift) {
    return (value + (int64_t(1) << shift) - 1) >> shift;
}

// Reads one component at picture pixel (x, y) as 0..255.
class TComponentSampler {
  public:
    // reduce: the resolution levels the picture was decoded short of its full size.
    TComponentSampler(const opj_image_t& image, const opj_image_comp_t& comp, uint32_t reduce)
        : FComp(comp), FX0(CeilShift(image.x0, reduce)), FY0(CeilShift(image.y0, reduce)) {
        // Precision is clamped to 1..31 so the shifts stay defined. A signed component is lifted
        // by half its range: at 8 bits, -128 maps to 0 and 127 to 255.
        const int prec = int(std::clamp<OPJ_UINT32>(comp.prec, 1, 31));
        FOffset = comp.sgnd ? int64_t(1) << (prec - 1) : 0;
        FMax = (int64_t(1) << prec) - 1;
    }
    // Maps a picture pixel to the component grid by adding the image origin, dividing by the
    // subsampling and subtracting the component origin. It is clamped to the component's edges, so
    // subsampled samples repeat over their pixels. The scaling rounds: at 12 bits, 4095 gives 255
    // and 2048 gives 128.
    uint8_t At(int32_t x, int32_t y) const {
        const int64_t cx = std::clamp<int64_t>(
            (FX0 + x) / std::max<OPJ_UINT32>(FComp.dx, 1) - FComp.x0, 0, int64_t(FComp.w) - 1);
        const int64_t cy = std::clamp<int64_t>(
            (FY0 + y) / std::max<OPJ_UINT32>(FComp.dy, 1) - FComp.y0, 0, int64_t(FComp.h) - 1);
        const int64_t v = std::clamp<int64_t>(FComp.data[cy * FComp.w + cx] + FOffset, 0, FMax);
        return uint8_t((v * 255 + FMax / 2) / FMax);
    }

  private:
    // A reference into the image, so a sampler must not outlive it.
    const opj_image_comp_t& FComp;
    int64_t FX0, FY0, FOffset = 0, FMax = 255;
};

uint8_t Clamp255(double v) {
    return uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

// Fewer than three components are grey, with the second as alpha when there are two. Four or more
// take alpha from the fourth, except under CMYK, where the result is opaque and each channel is
// (255 - c) * (255 - k) / 255. A three-component CMYK image falls through to plain RGB.
TColor32 ToColor(const opj_image_t& image, const uint8_t v[4], uint32_t count) {
    const bool grey = count < 3;
    const uint8_t alpha = count == 2 ? v[1] : count >= 4 ? v[3] : 255;
    if (grey)
        return Color32(v[0], v[0], v[0], alpha);
    if (image.color_space == OPJ_CLRSPC_SYCC) {
        const double y = v[0], cb = v[1] - 128.0, cr = v[2] - 128.0;
        return Color32(Clamp255(y + 1.402 * cr), Clamp255(y - 0.344136 * cb - 0.714136 * cr),
                       Clamp255(y + 1.772 * cb), alpha);
    }
    if (image.color_space == OPJ_CLRSPC_CMYK && count >= 4) {
        const uint32_t k = 255u - v[3];
        return Color32(uint8_t((255u - v[0]) * k / 255), uint8_t((255u - v[1]) * k / 255),
                       uint8_t((255u - v[2]) * k / 255));
    }
    return Color32(v[0], v[1], v[2], alpha);
}

// At most four components are used, and any extra ones are ignored. A used component without data
// or with a zero side fails, since At would otherwise clamp to index -1.
bool Convert(const opj_image_t& image, uint32_t reduce, TBitmap32& bitmap) {
    const uint32_t count = std::min<uint32_t>(image.numcomps, 4);
    for (uint32_t c = 0; c < count; ++c)
        if (!image.comps[c].data || image.comps[c].w == 0 || image.comps[c].h == 0)
            return false;
    std::vector<TComponentSampler> samplers;
    for (uint32_t c = 0; c < count; ++c)
        samplers.emplace_back(image, image.comps[c], reduce);
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
        TColor32* row = bitmap.Row(y).data();
        for (int32_t x = 0; x < bitmap.Width(); ++x) {
            uint8_t v[4] = {0, 0, 0, 255};
            for (uint32_t c = 0; c < count; ++c)
                v[c] = samplers[c].At(x, y);
            row[x] = ToColor(image, v, count);
        }
    }
    return true;
}

// As the header gives them, before the decode reduces the components.
int64_t SampleCount(const opj_image_t& image, uint32_t reduce) {
    int64_t total = 0;
    for (uint32_t c = 0; c < image.numcomps; ++c) {
        const opj_image_comp_t& comp = image.comps[c];
        total += (CeilShift(int64_t(comp.x0) + comp.w, reduce) - CeilShift(comp.x0, reduce)) *
                 (CeilShift(int64_t(comp.y0) + comp.h, reduce) - CeilShift(comp.y0, reduce));
    }
    return total;
}

// The resolution levels to decode short of the full size: the most at which the picture still
// covers the request's box, when the request reduces to its box.
uint32_t ReduceFor(const TJpeg2000Declared& full, const TDecodeRequest& request) {
    // Example: a 4000 x 3000 picture with 5 levels and a 1000 x 700 box. Reduce 1 gives 2000 x
    // 1500 and reduce 2 gives 1000 x 750, which still cover the box, but reduce 3 gives 500 x 375,
    // which does not, so the answer is 2. The count is capped at 16 and at the declared levels.
    if (!request.ReduceToBox || request.MaxWidth <= 0 || request.MaxHeight <= 0)
        return 0;
    const uint32_t levels = std::min<uint32_t>(full.Levels, 16);
    uint32_t reduce = 0;
    while (reduce < levels && CeilShift(full.Width, reduce + 1) >= request.MaxWidth &&
           CeilShift(full.Height, reduce + 1) >= request.MaxHeight)
        ++reduce;
    return reduce;
}

// OpenJPEG is given the bound libjpeg has, and no more than four whole components of the
// budget's size.
constexpr int64_t KDecoderMemoryLimit = int64_t(1) << 30;

// 16 bytes per budget pixel is four 4-byte components, and the whole is capped at 1 GiB.
int64_t DecoderLimit(const TDecodeRequest& request) {
    return std::min(16 * request.PixelBudget, KDecoderMemoryLimit);
}

// The bytes kept are rounded up to whole MB and the limit is rounded down, so the text never shows
// the two as equal.
std::string TooLarge(const TJpeg2000Declared& d, int64_t bytes, int64_t limit) {
    return fmt::format("JPEG 2000 picture of {} x {} pixels ({} tiles) is too large: decoding it "
                       "keeps {} MB, more than the {} MB it may keep",
                       d.Width, d.Height, d.Tiles, (bytes + 999'999) / 1'000'000,
                       limit / 1'000'000);
}

} // namespace

bool IsJpeg2000(TBytes data) {
    // Either the 12-byte JP2 signature box, or a bare codestream opening with SOC directly
    // followed by SIZ.
    static constexpr uint8_t kBox[] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 13, 10, 0x87, 10};
    static constexpr uint8_t kCodestream[] = {0xFF, 0x4F, 0xFF, 0x51};
    return (data.size() >= sizeof kBox && std::memcmp(data.data(), kBox, sizeof kBox) == 0) ||
           (data.size() >= sizeof kCodestream &&
            std::memcmp(data.data(), kCodestream, sizeof kCodestream) == 0);
}

TDecodeResult DecodeJpeg2000(TBytes data, const TDecodeRequest& request) {
    // Everything the decoder keeps (see Jpeg2000Memory.h), and the pixels, is checked and
    // admitted before OpenJPEG reads the header.
    const int64_t limit = DecoderLimit(request);
    // The full size is read first only to pick the reduction; the checks then use the size at that
    // reduction.
    const TJpeg2000Declared full = DeclaredJpeg2000(data, 0, limit);
    const uint32_t reduce = ReduceFor(full, request);
    const TJpeg2000Declared declared = reduce > 0 ? DeclaredJpeg2000(data, reduce, limit) : full;
    // The checks below run only when the declared header could be read. Otherwise they wait for
    // the header OpenJPEG reads.
    const bool known = declared.DecoderBytes >= 0;
    TDecodeRequest allocation = request;
    if (known) {
        if (declared.Broken)
            return TDecodeResult::Fail("Invalid JPEG 2000 header");
        if (declared.DecoderBytes > limit)
            return TDecodeResult::Fail(TooLarge(declared, declared.DecoderBytes, limit));
        if (std::string failure =
                CheckPictureSize(declared.DecodedWidth, declared.DecodedHeight, request);
            !failure.empty())
            return TDecodeResult::Fail(std::move(failure));
        // The decoder's records and the 4-byte pixels are admitted together in one request.
        if (!AdmitDecode(request, declared.DecoderBytes +
                                      4 * declared.DecodedWidth * declared.DecodedHeight))
            return TDecodeResult::Fail(kCalledOff);
        // The pixels were admitted just above, so AllocateResult must not ask again.
        allocation.Admit = nullptr;
    }
    TJ2kReader reader{data};
    // A JP2 file begins with a box length whose first byte is 0, while a codestream begins with
    // 0xFF.
    const bool jp2 = data.size() > 4 && data[0] == 0;
    std::unique_ptr<opj_codec_t, TCodecFree> codec(
        opj_create_decompress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
    std::unique_ptr<opj_stream_t, TStreamFree> stream(MakeStream(reader));
    if (!codec || !stream)
        return TDecodeResult::Fail("Not enough memory for the JPEG 2000 decoder");
    opj_set_error_handler(codec.get(), OnError, &reader);
    opj_set_warning_handler(codec.get(), OnQuiet, nullptr);
    opj_set_info_handler(codec.get(), OnQuiet, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    opj_image_t* header = nullptr;
    if (!opj_setup_decoder(codec.get(), &parameters) ||
        !opj_read_header(stream.get(), codec.get(), &header)) {
        // The header may have been set before the failure, so it is destroyed here.
        opj_image_destroy(header);
        return TDecodeResult::Fail(reader.Message[0] ? reader.Message : "Invalid JPEG 2000");
    }
    std::unique_ptr<opj_image_t, TImageFree> image(header);
    if (image->numcomps == 0)
        return TDecodeResult::Fail("JPEG 2000 without components");
    // The reduction can only be set once the header has been read.
    if (reduce > 0 && !opj_set_decoded_resolution_factor(codec.get(), reduce))
        return TDecodeResult::Fail(reader.Message[0] ? reader.Message : "Invalid JPEG 2000");
    const int64_t width = CeilShift(image->x1, reduce) - CeilShift(image->x0, reduce),
                  height = CeilShift(image->y1, reduce) - CeilShift(image->y0, reduce);
    // Checked again on what OpenJPEG read, in case its reading differs from the check above: it
    // may keep no more than was admitted.
    const int64_t samples = SampleCount(*image, reduce);
    // Without a readable declaration, the allowance is what the limit buys at 4 bytes per sample.
    // The message reports 4-byte totals for both the size and the allowance.
    if (const int64_t allowed = known ? declared.Samples : limit / 4; samples > allowed)
        return TDecodeResult::Fail(
            TooLarge({full.Width, full.Height, declared.Tiles, samples}, 4 * samples, 4 * allowed));
    // A header the check above could not read but OpenJPEG could: asked for now.
    if (!known && !AdmitDecode(request, 4 * samples))
        return TDecodeResult::Fail(kCalledOff);
    // Uses the request with Admit cleared when the pixels were already admitted.
    TDecodeResult result = AllocateResult(width, height, allocation);
    if (!result.Ok())
        return result;
    // A decode that fails gives no picture at all, even if some rows were decoded.
    if (!opj_decode(codec.get(), stream.get(), image.get()) ||
        !Convert(*image, reduce, result.Bitmap))
        return TDecodeResult::Fail(reader.Message[0] ? reader.Message : "Invalid JPEG 2000");
    return result;
}
