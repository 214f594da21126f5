// GIF through giflib: the first frame, placed on the logical screen (the rest transparent), its
// transparent colour index from the graphic control extension that precedes it.

#include "platform/imageio/Decoders.h"
#include "platform/imageio/PictureRows.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct TGifReader {
    TBytes Data;
    size_t Position = 0;
    bool EndGiven = false;
};

// Past the end of the data the reader answers one read of a block size with 0, the end of the
// frame's data blocks: a file that lacks only that byte and the trailer has every pixel, and
// giflib, which reads the end before it hands over the last row, then gives that row. Where
// pixels are missing the decoder still finds its data too short.
int OnRead(GifFileType* gif, GifByteType* out, int count) {
    auto* reader = static_cast<TGifReader*>(gif->UserData);
    const size_t n = std::min(size_t(std::max(count, 0)), reader->Data.size() - reader->Position);
    if (n == 0 && count == 1 && !reader->EndGiven) {
        reader->EndGiven = true;
        out[0] = 0;
        return 1;
    }
    std::memcpy(out, reader->Data.data() + reader->Position, n);
    reader->Position += n;
    return int(n);
}

struct TGifClose {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using TGifPtr = std::unique_ptr<GifFileType, TGifClose>;

std::string GifError(const GifFileType* gif) {
    const char* text = GifErrorString(gif->Error);
    return text ? text : "Invalid GIF";
}

// Reads records up to the first image descriptor; the transparent index of its control
// extension, or -1.
bool SkipToImage(GifFileType* gif, int& transparent) {
    transparent = -1;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            return false;
        if (type == IMAGE_DESC_RECORD_TYPE)
            return DGifGetImageDesc(gif) != GIF_ERROR;
        if (type == TERMINATE_RECORD_TYPE) {
            gif->Error = D_GIF_ERR_NO_IMAG_DSCR;
            return false;
        }
        if (type != EXTENSION_RECORD_TYPE)
            continue;
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
            return false;
        GraphicsControlBlock control;
        if (code == GRAPHICS_EXT_FUNC_CODE && block &&
            DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
            transparent = control.TransparentColor;
        while (block)
            if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                return false;
    }
}

// The frame's rows in file order: straight, or the four interlace passes.
std::vector<int32_t> RowOrder(int32_t height, bool interlaced) {
    std::vector<int32_t> rows;
    rows.reserve(size_t(height));
    if (!interlaced) {
        for (int32_t y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    static constexpr int32_t kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int32_t y = kStart[pass]; y < height; y += kStep[pass])
            rows.push_back(y);
    return rows;
}

std::vector<TColor32> Palette(const ColorMapObject* map, int transparent) {
    std::vector<TColor32> palette(256, 0);
    for (int i = 0; map && i < map->ColorCount && i < 256; ++i)
        palette[size_t(i)] = Color32(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
    if (transparent >= 0 && transparent < 256)
        palette[size_t(transparent)] = 0;
    return palette;
}

// Decodes the frame's rows onto the canvas; false when the data broke off.
bool ReadFrame(GifFileType* gif, TPictureRows& canvas, const std::vector<TColor32>& palette) {
    const GifImageDesc& frame = gif->Image;
    std::vector<GifPixelType> line(size_t(frame.Width));
    for (int32_t y : RowOrder(frame.Height, frame.Interlace)) {
        if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR)
            return false;
        TColor32* row = canvas.Row(frame.Top + y) + frame.Left;
        for (int32_t x = 0; x < frame.Width; ++x)
            row[x] = palette[line[size_t(x)]];
        canvas.Done(frame.Top + y);
    }
    return true;
}

} // namespace

bool IsGif(TBytes data) {
    return data.size() >= 6 && (std::memcmp(data.data(), "GIF87a", 6) == 0 ||
                                std::memcmp(data.data(), "GIF89a", 6) == 0);
}

TDecodeResult DecodeGif(TBytes data, const TDecodeRequest& request) {
    TGifReader reader{data};
    int error = 0;
    TGifPtr gif(DGifOpen(&reader, OnRead, &error));
    if (!gif) {
        const char* text = GifErrorString(error);
        return TDecodeResult::Fail(text ? text : "Invalid GIF");
    }
    int transparent = -1;
    if (!SkipToImage(gif.get(), transparent))
        return TDecodeResult::Fail(GifError(gif.get()));
    const GifImageDesc& frame = gif->Image;
    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!map)
        return TDecodeResult::Fail("GIF without a colour table");
    if (frame.Width <= 0 || frame.Height <= 0 || frame.Left < 0 || frame.Top < 0)
        return TDecodeResult::Fail("Invalid GIF frame");
    // A frame reaching beyond the logical screen widens the canvas rather than being cut.
    const int64_t width = std::max<int64_t>(gif->SWidth, int64_t(frame.Left) + frame.Width);
    const int64_t height = std::max<int64_t>(gif->SHeight, int64_t(frame.Top) + frame.Height);
    TDecodeResult result;
    TPictureRows canvas(result);
    if (std::string failure = canvas.Allocate(width, height, request, 0, frame.Interlace);
        !failure.empty())
        return TDecodeResult::Fail(std::move(failure));
    if (!ReadFrame(gif.get(), canvas, Palette(map, transparent)))
        result.Meta.Warning = GifError(gif.get());
    canvas.Finish();
    return result;
}
