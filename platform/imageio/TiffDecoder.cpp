// TIFF through libtiff's RGBA interface, which handles every photometric interpretation,
// depth and compression the library knows and turns the picture top-left up. It writes straight
// into the bitmap's pixels; its R, G, B, A byte order and premultiplied alpha are converted in
// place afterwards. The first page is decoded.

#include "platform/imageio/Decoders.h"
#include "platform/imageio/PictureRows.h"

#include <fmt/format.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// No single buffer libtiff allocates for strips, tiles or tags may exceed this.
constexpr tmsize_t kTiffMaxSingleAlloc = tmsize_t(256) << 20;

struct TTiffSession {
    TBytes Data;
    toff_t Position = 0;
    char Message[512] = {};
};

tmsize_t OnRead(thandle_t handle, void* out, tmsize_t count) {
    auto* s = static_cast<TTiffSession*>(handle);
    if (count <= 0 || s->Position >= s->Data.size())
        return 0;
    const size_t n = std::min(size_t(count), size_t(s->Data.size() - s->Position));
    std::memcpy(out, s->Data.data() + s->Position, n);
    s->Position += n;
    return tmsize_t(n);
}

tmsize_t OnWrite(thandle_t, void*, tmsize_t) {
    return 0;
}

toff_t OnSeek(thandle_t handle, toff_t offset, int whence) {
    auto* s = static_cast<TTiffSession*>(handle);
    const toff_t base = whence == SEEK_CUR ? s->Position : whence == SEEK_END ? s->Data.size() : 0;
    s->Position = base + offset;
    return s->Position;
}

int OnClose(thandle_t) {
    return 0;
}

toff_t OnSize(thandle_t handle) {
    return static_cast<TTiffSession*>(handle)->Data.size();
}

int OnMap(thandle_t, void**, toff_t*) {
    return 0;
}

void OnUnmap(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void* user, const char*, const char* format, va_list args) {
    auto* s = static_cast<TTiffSession*>(user);
    std::vsnprintf(s->Message, sizeof s->Message, format, args);
    return 1;
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct TTiffClose {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};

TIFF* Open(TTiffSession& session) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kTiffMaxSingleAlloc);
    TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, &session);
    TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, &session);
    TIFF* tif = TIFFClientOpenExt("picture", "rm", &session, OnRead, OnWrite, OnSeek, OnClose,
                                  OnSize, OnMap, OnUnmap, options);
    TIFFOpenOptionsFree(options);
    return tif;
}

// R, G, B, A bytes with premultiplied alpha to B, G, R, A with straight alpha.
void ToStraightBgra(TColor32* row, int32_t width, bool hasAlpha) {
    for (uint8_t *p = reinterpret_cast<uint8_t*>(row), *end = p + size_t(width) * 4; p < end;
         p += 4) {
        std::swap(p[0], p[2]);
        const uint32_t a = p[3];
        if (!hasAlpha || a == 255)
            continue;
        for (int c = 0; c < 3; ++c)
            p[c] = a == 0 ? 0 : uint8_t(std::min<uint32_t>(255, (p[c] * 255 + a / 2) / a));
    }
}

// What the RGBA interface keeps while it decodes: a strip or a tile at the stored depth, one for
// each of up to four samples when they lie in planes of their own. A file stored as one strip
// holds the whole picture there a second time.
struct TBands {
    int64_t Band = 0;
    int64_t Kept = 0;
};
TBands BandBytes(TIFF* tif) {
    uint16_t planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    const int64_t band =
        TIFFIsTiled(tif) ? int64_t(TIFFTileSize64(tif)) : int64_t(TIFFStripSize64(tif));
    return {band, planar == PLANARCONFIG_SEPARATE ? 4 * band : band};
}

} // namespace

bool IsTiff(TBytes data) {
    return data.size() >= 4 &&
           ((data[0] == 'I' && data[1] == 'I' && data[2] == 42 && data[3] == 0) ||
            (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 42));
}

TDecodeResult DecodeTiff(TBytes data, const TDecodeRequest& request) {
    TTiffSession session{data};
    std::unique_ptr<TIFF, TTiffClose> tif(Open(session));
    if (!tif)
        return TDecodeResult::Fail(session.Message[0] ? session.Message : "Invalid TIFF");
    char message[1024] = {};
    TIFFRGBAImage image{};
    if (!TIFFRGBAImageOK(tif.get(), message) || !TIFFRGBAImageBegin(&image, tif.get(), 0, message))
        return TDecodeResult::Fail(message[0] ? message : "Unsupported TIFF");
    // The strips are the decoder's own memory, within libtiff's bound of a single buffer (which
    // libtiff would refuse later, after the picture was taken); the budget counts the pixels.
    const TBands bands = BandBytes(tif.get());
    if (bands.Band > kTiffMaxSingleAlloc) {
        TIFFRGBAImageEnd(&image);
        return TDecodeResult::Fail(fmt::format(
            "TIFF of {} x {} pixels is too large: a strip or tile of it takes {} MB, more than "
            "the decoder's {} MB",
            image.width, image.height, bands.Band / 1'000'000, kTiffMaxSingleAlloc / 1'000'000));
    }
    // Reduced, the picture is read a strip's or a tile's rows at a time, each of them once.
    uint32_t chunkRows = image.height;
    if (request.ReduceToBox) {
        uint32_t rows = 0;
        if (TIFFIsTiled(tif.get()) ? TIFFGetField(tif.get(), TIFFTAG_TILELENGTH, &rows)
                                   : TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ROWSPERSTRIP, &rows))
            chunkRows = std::clamp<uint32_t>(rows, 1, image.height);
    }
    TDecodeResult result;
    TPictureRows rows(result);
    std::vector<TColor32> chunk;
    const int64_t chunkBytes = int64_t(image.width) * chunkRows * 4;
    std::string failure = rows.Allocate(image.width, image.height, request,
                                        bands.Kept + (chunkRows < image.height ? chunkBytes : 0));
    if (failure.empty() && rows.Reduced())
        chunk.resize(size_t(image.width) * chunkRows);
    if (!failure.empty()) {
        TIFFRGBAImageEnd(&image);
        return TDecodeResult::Fail(std::move(failure));
    }
    image.req_orientation = ORIENTATION_TOPLEFT;
    const bool hasAlpha = image.alpha != 0;
    bool complete = true;
    if (!rows.Reduced()) {
        complete = TIFFRGBAImageGet(&image, reinterpret_cast<uint32_t*>(result.Bitmap.Bits()),
                                    image.width, image.height) != 0;
        for (int32_t y = 0; y < result.Bitmap.Height(); ++y)
            ToStraightBgra(result.Bitmap.Row(y).data(), result.Bitmap.Width(), hasAlpha);
    } else {
        for (uint32_t first = 0; first < image.height && complete; first += chunkRows) {
            const uint32_t count = std::min(chunkRows, image.height - first);
            image.row_offset = int(first);
            complete = TIFFRGBAImageGet(&image, reinterpret_cast<uint32_t*>(chunk.data()),
                                        image.width, count) != 0;
            for (uint32_t i = 0; i < count; ++i) {
                TColor32* row = rows.Row(int32_t(first + i));
                std::copy_n(chunk.data() + size_t(i) * image.width, image.width, row);
                ToStraightBgra(row, int32_t(image.width), hasAlpha);
                rows.Done(int32_t(first + i));
            }
        }
        rows.Finish();
    }
    TIFFRGBAImageEnd(&image);
    if (!complete)
        result.Meta.Warning = session.Message[0] ? session.Message : kDataEnded;
    return result;
}
