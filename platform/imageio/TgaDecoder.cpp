// Truevision TGA: colour-mapped (1, 9), true-colour (2, 10) and grey (3, 11) pictures, raw or
// run-length, 8, 15, 16, 24 and 32 bits, any of the four origins. The format has no signature:
// a file is taken for a TGA only when every header field holds a value the format allows.
//
// Alpha: 32-bit pixels carry it, unless every one of them is 0 (writers that leave the byte
// unused); 16-bit pixels carry a one-bit alpha only when the header announces one alpha bit.

#include "platform/imageio/ByteReader.h"
#include "platform/imageio/Decoders.h"
#include "platform/imageio/PictureRows.h"

#include <string>
#include <vector>

namespace {

struct TTgaHeader {
    uint8_t IdLength = 0;
    uint8_t ColorMapType = 0;
    uint8_t ImageType = 0;
    uint16_t MapFirst = 0;
    uint16_t MapLength = 0;
    uint8_t MapEntryBits = 0;
    int64_t Width = 0;
    int64_t Height = 0;
    uint8_t Bits = 0;
    uint8_t Descriptor = 0;

    // The low three bits give the kind and bit 3 marks run-length coding: type 10 is 8 | 2,
    // run-length true colour.
    bool Mapped() const { return (ImageType & 7) == 1; }
    bool Grey() const { return (ImageType & 7) == 3; }
    bool Rle() const { return ImageType & 8; }
    // Descriptor bit 5 puts the first stored row at the top and bit 4 the first pixel at the
    // right; the low four bits count alpha bits.
    bool TopDown() const { return Descriptor & 0x20; }
    bool RightToLeft() const { return Descriptor & 0x10; }
};

// The 18 header bytes are read in stored order; the four skipped bytes lie between the map fields
// and the width.
TTgaHeader ReadHeader(TBytes data) {
    TByteReader r(data);
    TTgaHeader h;
    h.IdLength = r.U8();
    h.ColorMapType = r.U8();
    h.ImageType = r.U8();
    h.MapFirst = r.U16LE();
    h.MapLength = r.U16LE();
    h.MapEntryBits = r.U8();
    r.Skip(4);
    h.Width = r.U16LE();
    h.Height = r.U16LE();
    h.Bits = r.U8();
    h.Descriptor = r.U8();
    return h;
}

bool ValidEntryBits(uint8_t bits) {
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

bool Plausible(const TTgaHeader& h, size_t size) {
    const uint8_t type = h.ImageType & 7;
    // (ImageType & ~0x0B) admits only types 0..3 and 8..11; type < 1 then drops 0 and 8.
    if (h.ColorMapType > 1 || (h.ImageType & ~0x0B) != 0 || type < 1 || type > 3 ||
        (h.Descriptor & 0xC0) != 0 || h.Width == 0 || h.Height == 0)
        return false;
    if (h.Mapped() != (h.ColorMapType == 1))
        return false;
    if (h.Mapped() && (h.Bits != 8 || !ValidEntryBits(h.MapEntryBits) || h.MapLength == 0))
        return false;
    if (h.Grey() && h.Bits != 8 && h.Bits != 16)
        return false;
    if (type == 2 && !ValidEntryBits(h.Bits))
        return false;
    // Entry bits round up to whole bytes: 256 entries of 15 bits take 512 bytes, of 24 bits 768.
    const size_t mapBytes = h.ColorMapType ? size_t(h.MapLength) * ((h.MapEntryBits + 7) / 8) : 0;
    // The file must hold at least one byte beyond header, ID field and map.
    return size > 18 + h.IdLength + mapBytes;
}

// One pixel of the given size in bits, as stored (little-endian B, G, R[, A]).
TColor32 ReadColor(TByteReader& r, uint8_t bits, bool oneBitAlpha) {
    if (bits == 15 || bits == 16) {
        const uint16_t v = r.U16LE();
        // Widens five bits to eight by repeating the top bits: 31 gives 255, 16 gives 132.
        const auto five = [](uint32_t c) { return uint8_t((c << 3) | (c >> 2)); };
        return Color32(five((v >> 10) & 31), five((v >> 5) & 31), five(v & 31),
                       oneBitAlpha && bits == 16 && !(v & 0x8000) ? 0 : 255);
    }
    const uint8_t b = r.U8(), g = r.U8(), red = r.U8();
    return Color32(red, g, b, bits == 32 ? r.U8() : 255);
}

class TTgaPixelSource {
  public:
    TTgaPixelSource(TBytes data, const TTgaHeader& h, size_t start)
        : FReader(data, start), FHeader(h) {
        if (h.Mapped()) {
            TByteReader map(data, 18 + size_t(h.IdLength));
            // Sized so an index can address entries from MapFirst onward; slots below MapFirst
            // stay 0.
            FMap.assign(size_t(h.MapFirst) + h.MapLength, 0);
            for (size_t i = 0; i < h.MapLength; ++i)
                FMap[h.MapFirst + i] = ReadColor(map, h.MapEntryBits, (h.Descriptor & 15) == 1);
        }
    }
    bool Failed() const { return FReader.Failed(); }

    // A run-length packet byte's high bit means one pixel repeated, its low seven bits the count
    // less one: 0x83 repeats a pixel 4 times, 0x02 reads 3 literal pixels. The count persists
    // across calls, so a packet may span rows.
    TColor32 Next() {
        if (!FHeader.Rle())
            return ReadOne();
        if (FCount == 0) {
            const uint8_t packet = FReader.U8();
            FCount = (packet & 0x7F) + 1;
            FRepeat = packet & 0x80;
            if (FRepeat)
                FValue = ReadOne();
        }
        --FCount;
        return FRepeat ? FValue : ReadOne();
    }

  private:
    TColor32 ReadOne() {
        if (FHeader.Mapped()) {
            const uint8_t index = FReader.U8();
            // An index beyond the map gives 0 rather than reading outside it.
            return index < FMap.size() ? FMap[index] : 0;
        }
        if (FHeader.Grey()) {
            const uint8_t v = FReader.U8();
            // For 16-bit grey the second byte becomes alpha.
            return Gray32(v, FHeader.Bits == 16 ? FReader.U8() : 255);
        }
        return ReadColor(FReader, FHeader.Bits, (FHeader.Descriptor & 15) == 1);
    }

    TByteReader FReader;
    // Held by reference: the header must outlive the source, as the local in DecodeTga does.
    const TTgaHeader& FHeader;
    std::vector<TColor32> FMap;
    int FCount = 0;
    bool FRepeat = false;
    TColor32 FValue = 0;
};

bool AllAlphaZero(const TBitmap32& bitmap) {
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (TColor32 c : bitmap.Row(y))
            if (AlphaComponent(c) != 0)
                return false;
    return true;
}

} // namespace

bool IsTga(TBytes data) {
    return data.size() > 18 && Plausible(ReadHeader(data), data.size());
}

TDecodeResult DecodeTga(TBytes data, const TDecodeRequest& request) {
    const TTgaHeader h = ReadHeader(data);
    // The checks from IsTga are repeated so DecodeTga does not rely on having been preceded by it.
    if (data.size() <= 18 || !Plausible(h, data.size()))
        return TDecodeResult::Fail("Invalid or unsupported TGA header");
    TDecodeResult result;
    TPictureRows rows(result);
    if (std::string failure = rows.Allocate(h.Width, h.Height, request); !failure.empty())
        return TDecodeResult::Fail(std::move(failure));
    const size_t mapBytes = h.ColorMapType ? size_t(h.MapLength) * ((h.MapEntryBits + 7) / 8) : 0;
    TTgaPixelSource source(data, h, 18 + size_t(h.IdLength) + mapBytes);
    for (int32_t i = 0; i < rows.Height() && result.Meta.Warning.empty(); ++i) {
        // Without the top-down bit, stored row 0 lands on the bottom row.
        const int32_t y = h.TopDown() ? i : rows.Height() - 1 - i;
        TColor32* row = rows.Row(y);
        for (int32_t j = 0; j < rows.Width(); ++j) {
            const TColor32 c = source.Next();
            // The failed read's pixel is not stored; the row keeps what was read before it and is
            // still marked done.
            if (source.Failed()) {
                result.Meta.Warning = kDataEnded;
                break;
            }
            row[h.RightToLeft() ? rows.Width() - 1 - j : j] = c;
        }
        rows.Done(y);
    }
    rows.Finish();
    TBitmap32& bitmap = result.Bitmap;
    // Only a fully read 32-bit picture is checked, and only an all-zero alpha is replaced with
    // opaque.
    if (h.Bits == 32 && result.Meta.Warning.empty() && AllAlphaZero(bitmap))
        bitmap.ResetAlpha(255);
    return result;
}
