// JPEG 2000 (JP2 files and bare codestreams) through OpenJPEG. The size the codestream declares
// is checked before OpenJPEG reads its header, and again, as OpenJPEG read it, before decoding.
// Components are brought to 8 bits (signed ones shifted to unsigned, subsampled ones spread over
// their pixels) and mapped by count: grey, grey + alpha, colour, colour + alpha; sYCC is
// converted to RGB, CMYK to RGB.

#include "platform/imageio/ByteReader.h"
#include "platform/imageio/Decoders.h"

#include <fmt/format.h>
#include <openjpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct TJ2kReader {
    TBytes Data;
    size_t Position = 0;
    char Message[256] = {};
};

OPJ_SIZE_T OnRead(void* out, OPJ_SIZE_T count, void* user) {
    auto* r = static_cast<TJ2kReader*>(user);
    const size_t n = std::min(size_t(count), r->Data.size() - r->Position);
    if (n == 0)
        return OPJ_SIZE_T(-1);
    std::memcpy(out, r->Data.data() + r->Position, n);
    r->Position += n;
    return n;
}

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

int64_t CeilShift(int64_t value, uint32_t shift) {
    return (value + (int64_t(1) << shift) - 1) >> shift;
}

// Reads one component at picture pixel (x, y) as 0..255.
class TComponentSampler {
  public:
    // reduce: the resolution levels the picture was decoded short of its full size.
    TComponentSampler(const opj_image_t& image, const opj_image_comp_t& comp, uint32_t reduce)
        : FComp(comp), FX0(CeilShift(image.x0, reduce)), FY0(CeilShift(image.y0, reduce)) {
        const int prec = int(std::clamp<OPJ_UINT32>(comp.prec, 1, 31));
        FOffset = comp.sgnd ? int64_t(1) << (prec - 1) : 0;
        FMax = (int64_t(1) << prec) - 1;
    }
    uint8_t At(int32_t x, int32_t y) const {
        const int64_t cx = std::clamp<int64_t>(
            (FX0 + x) / std::max<OPJ_UINT32>(FComp.dx, 1) - FComp.x0, 0, int64_t(FComp.w) - 1);
        const int64_t cy = std::clamp<int64_t>(
            (FY0 + y) / std::max<OPJ_UINT32>(FComp.dy, 1) - FComp.y0, 0, int64_t(FComp.h) - 1);
        const int64_t v = std::clamp<int64_t>(FComp.data[cy * FComp.w + cx] + FOffset, 0, FMax);
        return uint8_t((v * 255 + FMax / 2) / FMax);
    }

  private:
    const opj_image_comp_t& FComp;
    int64_t FX0, FY0, FOffset = 0, FMax = 255;
};

uint8_t Clamp255(double v) {
    return uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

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

// What OpenJPEG keeps for each tile and component from reading the header on (about 4 KB),
// counted in samples of four bytes.
constexpr int64_t KTileRecordSamples = 1024;
constexpr int64_t KMaxTiles = 65535;
constexpr int64_t KLongSide = int64_t(1) << 30;

int64_t CeilDiv(int64_t a, int64_t b) {
    return (a + b - 1) / b;
}

// The codestream inside a JP2 file (its jp2c box), or the data itself when it is a codestream.
TBytes Codestream(TBytes data) {
    if (data.size() >= 2 && data[0] == 0xFF && data[1] == 0x4F)
        return data;
    TByteReader reader(data);
    while (reader.Remaining() >= 8) {
        const size_t start = reader.Position();
        uint64_t length = reader.U32BE();
        const uint32_t type = reader.U32BE();
        if (length == 1)
            length = uint64_t(reader.U32BE()) << 32 | reader.U32BE();
        const size_t header = reader.Position() - start;
        if (length == 0)
            length = data.size() - start;
        if (reader.Failed() || length < header || length > data.size() - start)
            return {};
        if (type == 0x6A703263) // "jp2c"
            return data.subspan(reader.Position(), size_t(length) - header);
        reader.Seek(start + size_t(length));
    }
    return {};
}

// What a codestream's SIZ marker declares: the picture's size and the samples OpenJPEG will keep,
// its tiles' records counted as samples too. Samples is -1 when the marker cannot be read
// (OpenJPEG then tells what is wrong). Reading the header makes OpenJPEG build the records of
// every tile, so a few bytes declaring tens of thousands of tiny tiles cost hundreds of megabytes
// before any size can be checked on what it read.
struct TDeclared {
    int64_t Width = 0;
    int64_t Height = 0;
    int64_t Tiles = 0;
    int64_t Samples = -1;
    // The size decoded, at the resolution level asked for.
    int64_t DecodedWidth = 0;
    int64_t DecodedHeight = 0;
};

// The decomposition levels of the main header's COD marker: the resolution levels below the full
// size that every component has, unless a COC marker gives one fewer; 0 when it cannot be read.
uint32_t DeclaredLevels(TBytes data) {
    TByteReader reader(Codestream(data));
    if (reader.U16BE() != 0xFF4F)
        return 0;
    uint32_t levels = 0;
    bool found = false;
    while (!reader.Failed() && reader.Remaining() >= 4) {
        const uint32_t marker = reader.U16BE();
        const size_t length = reader.U16BE();
        if (reader.Failed() || marker < 0xFF30 || length < 2 || marker == 0xFF90)
            break;
        const size_t start = reader.Position();
        if (marker == 0xFF52 && length >= 12) { // COD: Scod, SGcod (4), levels
            reader.Skip(5);
            levels = reader.U8();
            found = !reader.Failed();
        } else if (marker == 0xFF53) { // COC: another component's own levels
            return 0;
        }
        reader.Seek(start + length - 2);
    }
    return found ? levels : 0;
}

// The resolution levels to decode short of the full size: the most at which the picture still
// covers the request's box, when the request reduces to its box.
uint32_t ReduceFor(TBytes data, int64_t width, int64_t height, const TDecodeRequest& request) {
    if (!request.ReduceToBox || request.MaxWidth <= 0 || request.MaxHeight <= 0)
        return 0;
    const uint32_t levels = std::min<uint32_t>(DeclaredLevels(data), 16);
    uint32_t reduce = 0;
    while (reduce < levels && CeilShift(width, reduce + 1) >= request.MaxWidth &&
           CeilShift(height, reduce + 1) >= request.MaxHeight)
        ++reduce;
    return reduce;
}

TDeclared Declared(TBytes data, uint32_t reduce) {
    TByteReader reader(Codestream(data));
    if (reader.U16BE() != 0xFF4F || reader.U16BE() != 0xFF51)
        return {};
    reader.Skip(4); // Lsiz, Rsiz
    const int64_t x1 = reader.U32BE(), y1 = reader.U32BE(), x0 = reader.U32BE(),
                  y0 = reader.U32BE(), tileWidth = reader.U32BE(), tileHeight = reader.U32BE(),
                  tileX0 = reader.U32BE(), tileY0 = reader.U32BE();
    const int64_t components = reader.U16BE();
    if (reader.Failed() || x1 <= x0 || y1 <= y0 || tileWidth == 0 || tileHeight == 0 ||
        tileX0 > x0 || tileY0 > y0 || components == 0)
        return {};
    // OpenJPEG refuses more tiles than a tile-part can number, before it keeps any.
    const int64_t across = CeilDiv(x1 - tileX0, tileWidth), down = CeilDiv(y1 - tileY0, tileHeight);
    if (across > KMaxTiles || down > KMaxTiles || across * down > KMaxTiles)
        return {};
    int64_t total = across * down * components * KTileRecordSamples;
    for (int64_t c = 0; c < components; ++c) {
        reader.Skip(1); // Ssiz
        const int64_t dx = reader.U8(), dy = reader.U8();
        if (reader.Failed() || dx == 0 || dy == 0)
            return {};
        // Sides held below 2^30, so the sum cannot overflow; any of them is beyond every budget.
        const int64_t width = std::min(
            CeilShift(CeilDiv(x1, dx), reduce) - CeilShift(CeilDiv(x0, dx), reduce), KLongSide);
        const int64_t height = std::min(
            CeilShift(CeilDiv(y1, dy), reduce) - CeilShift(CeilDiv(y0, dy), reduce), KLongSide);
        total = std::min(total + width * height, KLongSide * KLongSide);
    }
    return {x1 - x0,
            y1 - y0,
            across * down,
            total,
            CeilShift(x1, reduce) - CeilShift(x0, reduce),
            CeilShift(y1, reduce) - CeilShift(y0, reduce)};
}

std::string TooLarge(const TDeclared& d, int64_t samples, int64_t limit) {
    return fmt::format("JPEG 2000 picture of {} x {} pixels ({} tiles) is too large: decoding it "
                       "keeps {} MB, more than the {} MB it may keep",
                       d.Width, d.Height, d.Tiles, (4 * samples + 999'999) / 1'000'000,
                       4 * limit / 1'000'000);
}

} // namespace

bool IsJpeg2000(TBytes data) {
    static constexpr uint8_t kBox[] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 13, 10, 0x87, 10};
    static constexpr uint8_t kCodestream[] = {0xFF, 0x4F, 0xFF, 0x51};
    return (data.size() >= sizeof kBox && std::memcmp(data.data(), kBox, sizeof kBox) == 0) ||
           (data.size() >= sizeof kCodestream &&
            std::memcmp(data.data(), kCodestream, sizeof kCodestream) == 0);
}

TDecodeResult DecodeJpeg2000(TBytes data, const TDecodeRequest& request) {
    // The decoder keeps every component whole, four bytes a sample, and the records of its tiles
    // from the header on: all of it, and the pixels, are checked and admitted before OpenJPEG
    // reads the header.
    const int64_t sampleLimit = 4 * request.PixelBudget;
    const TDeclared full = Declared(data, 0);
    const uint32_t reduce = ReduceFor(data, full.Width, full.Height, request);
    const TDeclared declared = reduce > 0 ? Declared(data, reduce) : full;
    const bool known = declared.Samples >= 0;
    TDecodeRequest allocation = request;
    if (known) {
        if (declared.Samples > sampleLimit)
            return TDecodeResult::Fail(TooLarge(declared, declared.Samples, sampleLimit));
        if (std::string failure =
                CheckPictureSize(declared.DecodedWidth, declared.DecodedHeight, request);
            !failure.empty())
            return TDecodeResult::Fail(std::move(failure));
        if (!AdmitDecode(request,
                         4 * declared.Samples + 4 * declared.DecodedWidth * declared.DecodedHeight))
            return TDecodeResult::Fail(kCalledOff);
        allocation.Admit = nullptr;
    }
    TJ2kReader reader{data};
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
        opj_image_destroy(header);
        return TDecodeResult::Fail(reader.Message[0] ? reader.Message : "Invalid JPEG 2000");
    }
    std::unique_ptr<opj_image_t, TImageFree> image(header);
    if (image->numcomps == 0)
        return TDecodeResult::Fail("JPEG 2000 without components");
    if (reduce > 0 && !opj_set_decoded_resolution_factor(codec.get(), reduce))
        return TDecodeResult::Fail(reader.Message[0] ? reader.Message : "Invalid JPEG 2000");
    const int64_t width = CeilShift(image->x1, reduce) - CeilShift(image->x0, reduce),
                  height = CeilShift(image->y1, reduce) - CeilShift(image->y0, reduce);
    // Checked again on what OpenJPEG read, in case its reading differs from the check above: it
    // may keep no more than was admitted.
    const int64_t samples = SampleCount(*image, reduce);
    if (const int64_t allowed = known ? declared.Samples : sampleLimit; samples > allowed)
        return TDecodeResult::Fail(
            TooLarge({width, height, declared.Tiles, samples}, samples, allowed));
    // A header the check above could not read but OpenJPEG could: asked for now.
    if (!known && !AdmitDecode(request, 4 * samples))
        return TDecodeResult::Fail(kCalledOff);
    TDecodeResult result = AllocateResult(width, height, allocation);
    if (!result.Ok())
        return result;
    if (!opj_decode(codec.get(), stream.get(), image.get()) ||
        !Convert(*image, reduce, result.Bitmap))
        return TDecodeResult::Fail(reader.Message[0] ? reader.Message : "Invalid JPEG 2000");
    return result;
}
