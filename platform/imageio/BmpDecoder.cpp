// Windows bitmaps: the file header and the DIB it wraps (also the DIBs inside icons).
// Headers: OS/2 core (12 bytes), Windows 40-byte and later (52, 56, 108, 124) and OS/2 2.x
// (16..64). Depths 1, 4, 8 (palette), 16, 24, 32; RLE4, RLE8 and bit fields. Rows are
// bottom-up unless the height is negative.
//
// Alpha: a 32-bit bitmap without an alpha mask is opaque unless some pixel's fourth byte is not
// zero (then those bytes are its alpha); an icon's 1-bit mask makes its pixels transparent.

#include "platform/imageio/ByteReader.h"
#include "platform/imageio/Decoders.h"
#include "platform/imageio/PictureRows.h"

#include <fmt/format.h>

#include <bit>
#include <string>
#include <vector>

namespace {

enum : uint32_t { biRgb = 0, biRle8 = 1, biRle4 = 2, biBitFields = 3, biAlphaBitFields = 6 };

struct TDibHeader {
    uint32_t Size = 0;
    int64_t Width = 0;
    int64_t Height = 0; // negative: rows top-down
    uint32_t Bpp = 0;
    uint32_t Compression = biRgb;
    uint32_t ColorsUsed = 0;
    uint32_t Masks[4] = {0, 0, 0, 0}; // R, G, B, A
    bool HasAlphaMask = false;
    size_t PaletteOffset = 0;
    size_t PaletteEntrySize = 4;
};

bool ReadHeader(TByteReader& r, TDibHeader& h) {
    h.Size = r.U32LE();
    if (h.Size == 12) {
        h.Width = r.U16LE();
        h.Height = int16_t(r.U16LE());
        r.U16LE();
        h.Bpp = r.U16LE();
        h.PaletteEntrySize = 3;
    } else if (h.Size >= 16 && h.Size <= 1024) {
        h.Width = r.I32LE();
        h.Height = r.I32LE();
        r.U16LE();
        h.Bpp = r.U16LE();
        if (h.Size >= 20)
            h.Compression = r.U32LE();
        if (h.Size >= 36) {
            r.Skip(12);
            h.ColorsUsed = r.U32LE();
        }
    } else {
        return false;
    }
    h.PaletteOffset = h.Size;
    if (h.Size >= 40 && (h.Compression == biBitFields || h.Compression == biAlphaBitFields)) {
        r.Seek(40);
        const int count = h.Compression == biAlphaBitFields || h.Size >= 56 ? 4 : 3;
        for (int i = 0; i < count; ++i)
            h.Masks[i] = r.U32LE();
        h.HasAlphaMask = count == 4 && h.Masks[3] != 0;
        if (h.Size == 40)
            h.PaletteOffset += size_t(count) * 4;
    }
    return !r.Failed();
}

// One channel out of a pixel word through its mask, widened to 8 bits.
struct TMaskChannel {
    uint32_t Mask = 0;
    int Shift = 0;
    uint32_t Max = 0;

    explicit TMaskChannel(uint32_t mask) : Mask(mask) {
        if (mask) {
            Shift = std::countr_zero(mask);
            Max = mask >> Shift;
        }
    }
    uint8_t Get(uint32_t word) const {
        return Max ? uint8_t((((word & Mask) >> Shift) * 255 + Max / 2) / Max) : 0;
    }
};

struct TPixelFormat {
    TMaskChannel R, G, B, A;
    bool UseAlpha;
};

TPixelFormat FormatOf(const TDibHeader& h) {
    const bool masked = h.Compression == biBitFields || h.Compression == biAlphaBitFields;
    if (masked)
        return {TMaskChannel(h.Masks[0]), TMaskChannel(h.Masks[1]), TMaskChannel(h.Masks[2]),
                TMaskChannel(h.Masks[3]), h.HasAlphaMask};
    if (h.Bpp == 16)
        return {TMaskChannel(0x7C00), TMaskChannel(0x03E0), TMaskChannel(0x001F), TMaskChannel(0),
                false};
    return {TMaskChannel(0xFF0000), TMaskChannel(0xFF00), TMaskChannel(0xFF),
            TMaskChannel(0xFF000000u), h.Bpp == 32};
}

std::vector<TColor32> ReadPalette(TBytes dib, const TDibHeader& h) {
    if (h.Bpp > 8)
        return {};
    const size_t maxCount = size_t(1) << h.Bpp;
    const size_t count = h.ColorsUsed > 0 && h.ColorsUsed < maxCount ? h.ColorsUsed : maxCount;
    std::vector<TColor32> palette(256, Color32(0, 0, 0));
    TByteReader r(dib, h.PaletteOffset);
    for (size_t i = 0; i < count && r.Remaining() >= h.PaletteEntrySize; ++i) {
        const uint8_t b = r.U8(), g = r.U8(), red = r.U8();
        if (h.PaletteEntrySize == 4)
            r.U8();
        palette[i] = Color32(red, g, b);
    }
    return palette;
}

class TDibDecoder {
  public:
    TDibDecoder(TBytes dib, const TDibHeader& h, size_t pixelStart, TPictureRows& rows)
        : FDib(dib), FHeader(h), FPixelStart(pixelStart), FRows(rows),
          FPalette(ReadPalette(dib, h)), FFormat(FormatOf(h)) {}

    size_t Stride() const { return (size_t(FRows.Width()) * FHeader.Bpp + 31) / 32 * 4; }
    // The bytes of a row that hold pixels: the stride less the padding.
    size_t PixelBytes() const { return (size_t(FRows.Width()) * FHeader.Bpp + 7) / 8; }
    // The bitmap row that file row i (counted from the start of the pixels) lands on.
    int32_t TargetRow(int32_t i) const { return FHeader.Height < 0 ? i : FRows.Height() - 1 - i; }

    // Uncompressed rows; the number of rows whose pixels were all there. A row needs only its
    // pixels: writers often leave out the padding of the file's last row.
    int32_t ReadRows() {
        const size_t stride = Stride(), pixels = PixelBytes();
        const auto whole = [&](size_t offset) {
            return offset <= FDib.size() && FDib.size() - offset >= pixels;
        };
        int32_t rows = 0;
        while (rows < FRows.Height() && whole(FPixelStart + size_t(rows) * stride))
            ++rows;
        if (FHeader.Bpp == 32 && !FFormat.UseAlpha && AnyStoredAlpha(rows)) {
            FFormat.A = TMaskChannel(0xFF000000u);
            FFormat.UseAlpha = true;
        }
        for (int32_t y = 0; y < rows; ++y) {
            const int32_t target = TargetRow(y);
            DecodeRow(FDib.subspan(FPixelStart + size_t(y) * stride, pixels), FRows.Row(target));
            FRows.Done(target);
        }
        return rows;
    }

    // Run-length rows; false when the data ended before the last row was filled. Data that ends
    // after it, without the end-of-line or end-of-bitmap code, has every pixel.
    bool ReadRle() {
        TByteReader r(FDib, FPixelStart);
        const bool four = FHeader.Compression == biRle4;
        int32_t x = 0, y = 0;
        while (!r.Failed() && y < FRows.Height()) {
            const uint8_t count = r.U8(), value = r.U8();
            if (r.Failed())
                break;
            if (count > 0) {
                for (int i = 0; i < count; ++i)
                    Put(x++, y, four ? ((i & 1) ? value & 15 : value >> 4) : value);
            } else if (value == 0) {
                x = 0, ++y;
            } else if (value == 1) {
                return true;
            } else if (value == 2) {
                x += r.U8();
                y += r.U8();
            } else {
                const auto bytes = r.Bytes(four ? (value + 1) / 2 : value);
                for (int i = 0; i < value && size_t(four ? i / 2 : i) < bytes.size(); ++i)
                    Put(x++, y,
                        four ? ((i & 1) ? bytes[size_t(i / 2)] & 15 : bytes[size_t(i / 2)] >> 4)
                             : bytes[size_t(i)]);
                if (bytes.size() & 1)
                    r.U8();
            }
        }
        EndRow();
        return y >= FRows.Height() || (y == FRows.Height() - 1 && x >= FRows.Width());
    }

  private:
    // Run-length data goes down the rows, skipping some: one row is written at a time.
    void Put(int32_t x, int32_t y, uint8_t index) {
        if (x >= FRows.Width() || y >= FRows.Height())
            return;
        if (y != FRowY) {
            EndRow();
            FRow = FRows.Row(TargetRow(y));
            FRowY = y;
        }
        FRow[x] = FPalette[index];
    }
    void EndRow() {
        if (FRowY >= 0)
            FRows.Done(TargetRow(FRowY));
        FRowY = -1;
    }

    void DecodeRow(TBytes src, TColor32* dst) const {
        const int32_t width = FRows.Width();
        const uint32_t bpp = FHeader.Bpp;
        if (bpp <= 8) {
            const uint32_t mask = (1u << bpp) - 1;
            for (int32_t x = 0; x < width; ++x) {
                const size_t bit = size_t(x) * bpp;
                const uint32_t index = (src[bit / 8] >> (8 - bpp - bit % 8)) & mask;
                dst[x] = FPalette[index];
            }
        } else if (bpp == 24) {
            for (int32_t x = 0; x < width; ++x)
                dst[x] =
                    Color32(src[size_t(x) * 3 + 2], src[size_t(x) * 3 + 1], src[size_t(x) * 3]);
        } else {
            const size_t bytes = bpp / 8;
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* p = &src[size_t(x) * bytes];
                const uint32_t word =
                    bytes == 2 ? uint32_t(p[0] | p[1] << 8)
                               : uint32_t(p[0] | p[1] << 8 | p[2] << 16) | uint32_t(p[3]) << 24;
                dst[x] = Color32(FFormat.R.Get(word), FFormat.G.Get(word), FFormat.B.Get(word),
                                 FFormat.UseAlpha ? FFormat.A.Get(word) : 255);
            }
        }
    }

    // 32-bit pixels without an alpha mask: the fourth byte is alpha when any pixel sets it.
    bool AnyStoredAlpha(int32_t rows) const {
        for (int32_t y = 0; y < rows; ++y)
            for (int32_t x = 0; x < FRows.Width(); ++x)
                if (StoredAlpha(x, y) != 0)
                    return true;
        return false;
    }
    uint8_t StoredAlpha(int32_t x, int32_t y) const {
        return FDib[FPixelStart + size_t(y) * Stride() + size_t(x) * 4 + 3];
    }

    TBytes FDib;
    const TDibHeader& FHeader;
    size_t FPixelStart;
    TPictureRows& FRows;
    std::vector<TColor32> FPalette;
    TPixelFormat FFormat;
    TColor32* FRow = nullptr;
    int32_t FRowY = -1;
};

bool ValidDepth(const TDibHeader& h) {
    switch (h.Compression) {
    case biRgb:
        return h.Bpp == 1 || h.Bpp == 4 || h.Bpp == 8 || h.Bpp == 16 || h.Bpp == 24 || h.Bpp == 32;
    case biRle8:
        return h.Bpp == 8;
    case biRle4:
        return h.Bpp == 4;
    case biBitFields:
    case biAlphaBitFields:
        return h.Bpp == 16 || h.Bpp == 32;
    default:
        return false;
    }
}

// An icon's AND mask: 1-bit rows after the colours; a set bit makes the pixel transparent.
void ApplyIconMask(TBytes dib, size_t offset, TBitmap32& bitmap) {
    const size_t stride = (size_t(bitmap.Width()) + 31) / 32 * 4;
    for (int32_t i = 0; i < bitmap.Height(); ++i) {
        if (offset > dib.size() || dib.size() - offset < stride)
            return;
        TColor32* row = bitmap.Row(bitmap.Height() - 1 - i).data();
        for (int32_t x = 0; x < bitmap.Width(); ++x)
            if ((dib[offset + size_t(x) / 8] >> (7 - x % 8)) & 1)
                row[x] = 0;
        offset += stride;
    }
}

bool HasAnyAlpha(const TBitmap32& bitmap) {
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (TColor32 c : bitmap.Row(y))
            if (AlphaComponent(c) != 255)
                return true;
    return false;
}

} // namespace

TDecodeResult DecodeDib(TBytes dib, size_t pixelOffset, bool icon, const TDecodeRequest& request) {
    TByteReader r(dib);
    TDibHeader h;
    if (!ReadHeader(r, h) || !ValidDepth(h))
        return TDecodeResult::Fail("Invalid or unsupported bitmap header");
    int64_t height = h.Height < 0 ? -h.Height : h.Height;
    if (icon) {
        height /= 2;
        h.Height = height; // icons are always stored bottom-up
    }
    if (h.Height < 0 && (h.Compression == biRle4 || h.Compression == biRle8))
        return TDecodeResult::Fail("Invalid bitmap header");
    TDecodeResult result;
    TPictureRows rows(result);
    // An icon's mask is laid over its colours afterwards, at full size; icons are small.
    TDecodeRequest sized = request;
    sized.ReduceToBox = sized.ReduceToBox && !icon;
    if (std::string failure = rows.Allocate(h.Width, height, sized); !failure.empty())
        return TDecodeResult::Fail(std::move(failure));
    const size_t paletteBytes =
        h.Bpp <= 8
            ? (h.ColorsUsed > 0 && h.ColorsUsed < (1u << h.Bpp) ? h.ColorsUsed : 1u << h.Bpp) *
                  h.PaletteEntrySize
            : 0;
    const size_t start = pixelOffset ? pixelOffset : h.PaletteOffset + paletteBytes;
    TDibDecoder decoder(dib, h, start, rows);
    bool complete;
    if (h.Compression == biRle4 || h.Compression == biRle8) {
        complete = decoder.ReadRle();
    } else {
        const int32_t read = decoder.ReadRows();
        complete = read == rows.Height();
        if (icon && complete && !(h.Bpp == 32 && HasAnyAlpha(result.Bitmap)))
            ApplyIconMask(dib, start + decoder.Stride() * size_t(read), result.Bitmap);
    }
    rows.Finish();
    if (!complete)
        result.Meta.Warning = kDataEnded;
    return result;
}

bool IsBmp(TBytes data) {
    return data.size() >= 18 && data[0] == 'B' && data[1] == 'M';
}

TDecodeResult DecodeBmp(TBytes data, const TDecodeRequest& request) {
    TByteReader r(data, 10);
    const uint32_t pixelOffset = r.U32LE();
    if (r.Failed() || pixelOffset < 14 + 12)
        return TDecodeResult::Fail("Invalid bitmap file header");
    return DecodeDib(data.subspan(14), pixelOffset - 14, false, request);
}
