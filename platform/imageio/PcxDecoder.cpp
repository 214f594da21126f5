// PCX (ZSoft paintbrush) pictures and DCX stacks of them. Run-length rows of one or more planes:
// 1, 2, 4 or 8 bits in one plane (palette), 1 bit in up to four planes (16 colours), 8 bits in
// three or four planes (RGB, RGBA). 8-bit palettes come from the 769-byte tail, smaller ones
// from the header; two-colour pictures without a palette are black and white.

#include "platform/imageio/ByteReader.h"
#include "platform/imageio/Decoders.h"
#include "platform/imageio/PictureRows.h"

#include <string>
#include <vector>

namespace {

struct TPcxHeader {
    uint8_t Version = 0;
    uint8_t Encoding = 0;
    uint8_t BitsPerPixel = 0;
    int64_t Width = 0;
    int64_t Height = 0;
    uint8_t Planes = 0;
    uint16_t BytesPerLine = 0;
};

// Byte 0 is skipped and the picture corners are inclusive: x0 = 0 and x1 = 639 give a width of
// 640. Planes sits at offset 65 and BytesPerLine at 66. The header fails when the data is shorter
// than the 128-byte header or a read runs out.
bool ReadHeader(TBytes data, TPcxHeader& h) {
    TByteReader r(data);
    r.U8();
    h.Version = r.U8();
    h.Encoding = r.U8();
    h.BitsPerPixel = r.U8();
    const int64_t x0 = r.U16LE(), y0 = r.U16LE(), x1 = r.U16LE(), y1 = r.U16LE();
    r.Seek(65);
    h.Planes = r.U8();
    h.BytesPerLine = r.U16LE();
    h.Width = x1 - x0 + 1;
    h.Height = y1 - y0 + 1;
    return data.size() >= 128 && !r.Failed();
}

bool SupportedLayout(const TPcxHeader& h) {
    const uint8_t bpp = h.BitsPerPixel, planes = h.Planes;
    return (planes == 1 && (bpp == 1 || bpp == 2 || bpp == 4 || bpp == 8)) ||
           (bpp == 1 && planes <= 4) || (bpp == 8 && (planes == 3 || planes == 4));
}

// Every branch leaves 256 entries, so any index DecodeLine builds is in range. The largest index
// is 255, from 8 bits in one plane. The tail palette is used only when the byte 769 from the end
// is 12. Without that tail, 8 bits get a grey ramp. One bit in one plane gets black and white.
// Other layouts get the header's 16 entries at offset 16, with the rest left black.
std::vector<TColor32> Palette(TBytes data, const TPcxHeader& h) {
    std::vector<TColor32> palette(256, Color32(0, 0, 0));
    const bool tail = h.BitsPerPixel == 8 && h.Planes == 1 && data.size() >= 128 + 769 &&
                      data[data.size() - 769] == 12;
    if (tail) {
        for (size_t i = 0; i < 256; ++i) {
            const uint8_t* p = &data[data.size() - 768 + i * 3];
            palette[i] = Color32(p[0], p[1], p[2]);
        }
    } else if (h.BitsPerPixel == 8) {
        for (int i = 0; i < 256; ++i)
            palette[size_t(i)] = Gray32(uint8_t(i));
    } else if (h.BitsPerPixel * h.Planes == 1) {
        palette[1] = Color32(255, 255, 255);
    } else {
        for (size_t i = 0; i < 16; ++i)
            palette[i] = Color32(data[16 + i * 3], data[17 + i * 3], data[18 + i * 3]);
    }
    return palette;
}

// Unpacks the run-length data of one line (all planes); runs may carry over to the next line.
class TPcxUnpacker {
  public:
    // Reading starts after the 128-byte header. FRun and FValue outlive each call, so a run that
    // ends past a line's last byte fills the start of the next line.
    TPcxUnpacker(TBytes data, bool encoded) : FReader(data, 128), FEncoded(encoded) {}
    bool Line(std::vector<uint8_t>& line) {
        for (uint8_t& byte : line) {
            while (FRun == 0) {
                const uint8_t b = FReader.U8();
                // When compressed, a byte with both top bits set holds a count in its low six
                // bits, and the next byte is the value. A count of 0 gives FRun 0, so the loop
                // reads again.
                if (FEncoded && (b & 0xC0) == 0xC0) {
                    FRun = b & 0x3F;
                    FValue = FReader.U8();
                } else {
                    FRun = 1;
                    FValue = b;
                }
                // This is checked after both reads, so a count byte at the very end, whose value
                // is missing, also fails the line.
                if (FReader.Failed())
                    return false;
            }
            byte = FValue;
            --FRun;
        }
        return true;
    }

  private:
    TByteReader FReader;
    bool FEncoded;
    int FRun = 0;
    uint8_t FValue = 0;
};

// The line holds each plane in turn, BytesPerLine bytes each. DecodePcx's line-length check keeps
// x within a plane.
void DecodeLine(const std::vector<uint8_t>& line, const TPcxHeader& h,
                const std::vector<TColor32>& palette, TColor32* row, int32_t width) {
    const size_t stride = h.BytesPerLine;
    for (int32_t x = 0; x < width; ++x) {
        if (h.BitsPerPixel == 8 && h.Planes >= 3) {
            row[x] =
                Color32(line[size_t(x)], line[stride + size_t(x)], line[2 * stride + size_t(x)],
                        h.Planes == 4 ? line[3 * stride + size_t(x)] : 255);
            continue;
        }
        uint32_t index = 0;
        if (h.Planes == 1) {
            // Pixels are packed from the high bit down. With 2 bits per pixel, x = 5 gives bit 10:
            // byte 1, shifted right by 8 - 2 - 2 = 4, masked with 3.
            const size_t bit = size_t(x) * h.BitsPerPixel;
            index =
                (line[bit / 8] >> (8 - h.BitsPerPixel - bit % 8)) & ((1u << h.BitsPerPixel) - 1);
        } else {
            // Plane p supplies bit p of the palette index, so four planes give indexes 0 to 15.
            for (int p = 0; p < h.Planes; ++p)
                index |= uint32_t((line[size_t(p) * stride + size_t(x) / 8] >> (7 - x % 8)) & 1)
                         << p;
        }
        row[x] = palette[index];
    }
}

} // namespace

bool IsPcx(TBytes data) {
    return data.size() >= 128 && data[0] == 0x0A && data[1] <= 5 && data[2] <= 1 &&
           (data[3] == 1 || data[3] == 2 || data[3] == 4 || data[3] == 8);
}

TDecodeResult DecodePcx(TBytes data, const TDecodeRequest& request) {
    TPcxHeader h;
    if (!ReadHeader(data, h) || !SupportedLayout(h))
        return TDecodeResult::Fail("Invalid or unsupported PCX header");
    if (int64_t(h.BytesPerLine) * 8 < h.Width * h.BitsPerPixel)
        return TDecodeResult::Fail("Invalid PCX line length");
    TDecodeResult result;
    TPictureRows rows(result);
    if (std::string failure = rows.Allocate(h.Width, h.Height, request); !failure.empty())
        return TDecodeResult::Fail(std::move(failure));
    const std::vector<TColor32> palette = Palette(data, h);
    // One line covers every plane, so its size is BytesPerLine times Planes.
    std::vector<uint8_t> line(size_t(h.BytesPerLine) * h.Planes);
    // Any Encoding other than 1 is read as raw bytes, one per pixel byte.
    TPcxUnpacker unpacker(data, h.Encoding == 1);
    for (int32_t y = 0; y < rows.Height(); ++y) {
        // Data that ends early keeps the rows already decoded and adds a warning instead of
        // failing.
        if (!unpacker.Line(line)) {
            result.Meta.Warning = kDataEnded;
            break;
        }
        DecodeLine(line, h, palette, rows.Row(y), rows.Width());
        rows.Done(y);
    }
    rows.Finish();
    return result;
}

bool IsDcx(TBytes data) {
    return data.size() >= 8 && data[0] == 0xB1 && data[1] == 0x68 && data[2] == 0xDE &&
           data[3] == 0x3A;
}

TDecodeResult DecodeDcx(TBytes data, const TDecodeRequest& request) {
    TByteReader r(data, 4);
    // The page offsets follow the 4-byte mark. Only the first page is decoded.
    const uint32_t first = r.U32LE(), second = r.U32LE();
    if (r.Failed() || first < 8 || first >= data.size() || !IsPcx(data.subspan(first)))
        return TDecodeResult::Fail("Invalid DCX page table");
    // The first page ends where the second begins (its palette sits at its own end).
    const size_t end = second > first && second <= data.size() ? second : data.size();
    return DecodePcx(data.subspan(first, end - first), request);
}
