/*
 * Writes small picture files in BMP, TGA, PCX, DCX, icon or cursor, PPM and PSD layouts from a
 * TBitmap32, so decoder tests can feed in bytes whose every field is known. Put16 and Put32 append
 * little-endian values, and their BE forms append big-endian ones. Each builder lays out its
 * header with these helpers and then appends pixel data walked from the bitmap. The palette-based
 * variants first call Index and rely on its palette order and row-major index list. Where the
 * format wants a full table, they pad the palette to 256 entries. BuildDcx wraps a finished PCX,
 * and BuildIcon can embed given PNG bytes instead of a DIB.
 */
#pragma once
// Picture files built byte by byte for the formats decoded by our own code, from a small
// picture: each builder writes what the format's documentation describes, nothing more.

#include "platform/gr32/Bitmap32.h"

#include <cstdint>
#include <string>
#include <vector>

using TFile = std::vector<uint8_t>;

// Low byte first; only the low 16 bits of v are written, because the uint8_t casts drop the rest.
inline void Put16(TFile& f, uint32_t v) {
    f.push_back(uint8_t(v));
    f.push_back(uint8_t(v >> 8));
}
// Example: 0x11223344 is written as 44 33 22 11.
inline void Put32(TFile& f, uint32_t v) {
    Put16(f, v & 0xFFFF);
    Put16(f, v >> 16);
}
// High byte first, as PPM samples and PSD fields need.
inline void Put16BE(TFile& f, uint32_t v) {
    f.push_back(uint8_t(v >> 8));
    f.push_back(uint8_t(v));
}
inline void Put32BE(TFile& f, uint32_t v) {
    Put16BE(f, v >> 16);
    Put16BE(f, v & 0xFFFF);
}
// Appends the characters without a terminating zero, so "BM" adds exactly two bytes.
inline void PutText(TFile& f, const std::string& s) {
    f.insert(f.end(), s.begin(), s.end());
}

// The distinct colours of a picture, in first-seen order, and each pixel's index among them.
struct TIndexed {
    std::vector<TColor32> Palette;
    std::vector<uint8_t> Indices;
};
// Each pixel is looked up in the palette by a linear search, and each index is stored in one byte,
// so the indices hold only while the picture has at most 256 colours. Indices run row by row, with
// pixel (x, y) at y * Width + x, and every builder reads them that way.
inline TIndexed Index(const TBitmap32& p) {
    TIndexed out;
    for (int32_t y = 0; y < p.Height(); ++y)
        for (int32_t x = 0; x < p.Width(); ++x) {
            const TColor32 c = p.Pixel(x, y);
            size_t i = 0;
            while (i < out.Palette.size() && out.Palette[i] != c)
                ++i;
            if (i == out.Palette.size())
                out.Palette.push_back(c);
            out.Indices.push_back(uint8_t(i));
        }
    return out;
}

enum TBmpKind { bk24, bk32Alpha, bk8Palette, bkRle8, bk16Bitfields565, bkCore24 };

// A BMP file, rows bottom-up (top-down with a negative height when topDown).
inline TFile BuildBmp(const TBitmap32& p, TBmpKind kind, bool topDown = false) {
    const TIndexed indexed = Index(p);
    // bk8Palette and bkRle8 fall through to 8 bits.
    const uint32_t bpp = kind == bk24 || kind == bkCore24 ? 24
                         : kind == bk32Alpha              ? 32
                         : kind == bk16Bitfields565       ? 16
                                                          : 8;
    // 12 is the size of the core header and 40 the size of the info header.
    const uint32_t header = kind == bkCore24 ? 12 : 40;
    // Only the 16-bit bitfields kind has three 32-bit masks after the info header.
    const uint32_t masks = kind == bk16Bitfields565 ? 12 : 0;
    // Both 8-bit kinds carry a full 256-entry table of four bytes per entry.
    const uint32_t palette = bpp == 8 ? 256 * 4 : 0;
    TFile pixels;
    // Rows are padded to a multiple of four bytes: a 3-pixel 24-bit row has 9 bytes, and (72 + 31)
    // / 32 * 4 = 12.
    const uint32_t stride = (uint32_t(p.Width()) * bpp + 31) / 32 * 4;
    for (int32_t i = 0; i < p.Height(); ++i) {
        // File row i comes from picture row y, so a bottom-up file starts with the last picture
        // row.
        const int32_t y = topDown ? i : p.Height() - 1 - i;
        if (kind == bkRle8) {
            for (int32_t x = 0; x < p.Width(); ++x) {
                // Each pixel is an encoded run of count 1, so absolute mode is never used. A 0, 0
                // pair ends the row, and these rows are not padded to the stride.
                pixels.push_back(1);
                pixels.push_back(indexed.Indices[size_t(y * p.Width() + x)]);
            }
            pixels.push_back(0);
            pixels.push_back(0);
            continue;
        }
        TFile row;
        for (int32_t x = 0; x < p.Width(); ++x) {
            const TColor32 c = p.Pixel(x, y);
            if (bpp == 8) {
                row.push_back(indexed.Indices[size_t(y * p.Width() + x)]);
            } else if (bpp == 16) {
                // 5-6-5 packing that matches the masks written below: (255, 128, 0) gives 31 << 11
                // | 32 << 5 | 0 = 0xFC00.
                Put16(row, uint32_t(RedComponent(c) >> 3) << 11 |
                               uint32_t(GreenComponent(c) >> 2) << 5 | BlueComponent(c) >> 3);
            } else {
                // Blue, green, red order, with alpha last in the 32-bit kind.
                row.push_back(BlueComponent(c));
                row.push_back(GreenComponent(c));
                row.push_back(RedComponent(c));
                if (bpp == 32)
                    row.push_back(AlphaComponent(c));
            }
        }
        row.resize(stride, 0);
        pixels.insert(pixels.end(), row.begin(), row.end());
    }
    if (kind == bkRle8) {
        // The pair 0, 1 ends the bitmap, after the last row's end-of-line pair.
        pixels.push_back(0);
        pixels.push_back(1);
    }
    TFile f;
    PutText(f, "BM");
    // The 14-byte file header comes before the header, masks and palette, so this sum is where the
    // pixel data starts.
    const uint32_t offset = 14 + header + masks + palette;
    Put32(f, offset + uint32_t(pixels.size()));
    Put32(f, 0);
    Put32(f, offset);
    Put32(f, header);
    if (kind == bkCore24) {
        // The core header stores width and height in 16 bits and has no compression or size
        // fields.
        Put16(f, uint32_t(p.Width()));
        Put16(f, uint32_t(p.Height()));
        Put16(f, 1);
        Put16(f, 24);
    } else {
        Put32(f, uint32_t(p.Width()));
        // A negative height is how the info header marks rows that run top-down.
        Put32(f, uint32_t(topDown ? -p.Height() : p.Height()));
        Put16(f, 1);
        Put16(f, bpp);
        // Compression is 1 for 8-bit run-length, 3 for bitfields and 0 for plain rows.
        Put32(f, kind == bkRle8 ? 1 : kind == bk16Bitfields565 ? 3 : 0);
        Put32(f, uint32_t(pixels.size()));
        // The two resolution fields, then the used and important colour counts, which stay 0.
        Put32(f, 2835);
        Put32(f, 2835);
        Put32(f, 0);
        Put32(f, 0);
    }
    if (masks) {
        Put32(f, 0xF800);
        Put32(f, 0x07E0);
        Put32(f, 0x001F);
    }
    if (palette)
        for (size_t i = 0; i < 256; ++i) {
            // Unused entries are zero. Masking off the top byte makes each entry's fourth byte,
            // which Put32 writes last, equal to 0.
            const TColor32 c = i < indexed.Palette.size() ? indexed.Palette[i] : 0;
            Put32(f, c & 0x00FFFFFF);
        }
    f.insert(f.end(), pixels.begin(), pixels.end());
    return f;
}

enum TTgaKind { tk24BottomUp, tk32RleTopDown, tk8Mapped, tk8Grey };

// A TGA file with a three-byte image id. The 32-bit kind is run-length and top-down; the other
// kinds are stored bottom-up.
inline TFile BuildTga(const TBitmap32& p, TTgaKind kind) {
    const TIndexed indexed = Index(p);
    const bool mapped = kind == tk8Mapped;
    TFile f;
    f.push_back(3); // id length
    // The colour-map type is 1 only for the mapped kind.
    f.push_back(mapped ? 1 : 0);
    // Image type: 2 is uncompressed true colour, 10 run-length true colour, 1 colour-mapped and 3
    // greyscale.
    f.push_back(kind == tk24BottomUp ? 2 : kind == tk32RleTopDown ? 10 : mapped ? 1 : 3);
    Put16(f, 0);
    // The map starts at index 0 and has one 24-bit entry per distinct colour.
    Put16(f, mapped ? uint32_t(indexed.Palette.size()) : 0);
    f.push_back(mapped ? 24 : 0);
    // X and Y origin, both 0.
    Put32(f, 0);
    Put16(f, uint32_t(p.Width()));
    Put16(f, uint32_t(p.Height()));
    f.push_back(kind == tk24BottomUp ? 24 : kind == tk32RleTopDown ? 32 : 8);
    // 0x28 sets the top-left origin bit and 8 alpha bits. A 0 leaves the origin at the bottom
    // left, which is why the loop below reverses the rows.
    f.push_back(kind == tk32RleTopDown ? 0x28 : 0);
    PutText(f, "id!");
    if (mapped)
        for (TColor32 c : indexed.Palette) {
            // Map entries are stored in blue, green, red order.
            f.push_back(BlueComponent(c));
            f.push_back(GreenComponent(c));
            f.push_back(RedComponent(c));
        }
    for (int32_t i = 0; i < p.Height(); ++i) {
        const int32_t y = kind == tk32RleTopDown ? i : p.Height() - 1 - i;
        for (int32_t x = 0; x < p.Width(); ++x) {
            const TColor32 c = p.Pixel(x, y);
            if (kind == tk32RleTopDown)
                f.push_back(0); // a raw packet of one pixel
            if (mapped) {
                f.push_back(indexed.Indices[size_t(y * p.Width() + x)]);
            } else if (kind == tk8Grey) {
                // The grey value comes from the green channel only.
                f.push_back(GreenComponent(c));
            } else {
                f.push_back(BlueComponent(c));
                f.push_back(GreenComponent(c));
                f.push_back(RedComponent(c));
                if (kind == tk32RleTopDown)
                    f.push_back(AlphaComponent(c));
            }
        }
    }
    return f;
}

// Run-length PCX: 8-bit palette (VGA tail) or 24-bit in three planes.
inline TFile BuildPcx(const TBitmap32& p, bool truecolour) {
    const TIndexed indexed = Index(p);
    TFile f(128, 0);
    // Manufacturer byte, version 5, encoding 1 for run-length, and 8 bits per pixel per plane; the
    // rest of the header stays zero.
    f[0] = 0x0A, f[1] = 5, f[2] = 1, f[3] = 8;
    // The window's last column and last row, with the origin left at 0, so width 5 is stored as 4.
    const uint32_t w = uint32_t(p.Width()) - 1, h = uint32_t(p.Height()) - 1;
    f[8] = uint8_t(w), f[9] = uint8_t(w >> 8), f[10] = uint8_t(h), f[11] = uint8_t(h >> 8);
    f[65] = truecolour ? 3 : 1;
    // Bytes per line are rounded up to an even count, so width 5 gives 6, and the extra byte is
    // written as 0.
    const uint32_t bytesPerLine = (uint32_t(p.Width()) + 1) & ~1u;
    f[66] = uint8_t(bytesPerLine), f[67] = uint8_t(bytesPerLine >> 8);
    // 0xC1 has the top two bits set and a count of 1. Values of 0xC0 and above can only be stored
    // as runs, so this one form covers every byte.
    const auto put = [&](uint8_t v) {
        f.push_back(0xC1); // a run of one, so every value goes through the run path
        f.push_back(v);
    };
    // Each scanline holds its planes in turn, red then green then blue for true colour, and each
    // plane is bytesPerLine long.
    for (int32_t y = 0; y < p.Height(); ++y)
        for (int plane = 0; plane < (truecolour ? 3 : 1); ++plane)
            for (uint32_t x = 0; x < bytesPerLine; ++x) {
                if (x >= uint32_t(p.Width())) {
                    put(0);
                    continue;
                }
                const TColor32 c = p.Pixel(int32_t(x), y);
                put(truecolour ? (plane == 0   ? RedComponent(c)
                                  : plane == 1 ? GreenComponent(c)
                                               : BlueComponent(c))
                               : indexed.Indices[size_t(y * p.Width()) + x]);
            }
    if (!truecolour) {
        // The 256-colour table comes at the very end after a marker byte of 12, three bytes per
        // entry in red, green, blue order.
        f.push_back(12);
        for (size_t i = 0; i < 256; ++i) {
            const TColor32 c = i < indexed.Palette.size() ? indexed.Palette[i] : 0;
            f.push_back(RedComponent(c));
            f.push_back(GreenComponent(c));
            f.push_back(BlueComponent(c));
        }
    }
    return f;
}

// A one-page DCX: a fixed leading word, then the offset 12 that points just past these three words
// where the single page begins, then a zero that ends the page list.
inline TFile BuildDcx(const TFile& pcx) {
    TFile f;
    Put32(f, 0x3ADE68B1);
    Put32(f, 12);
    Put32(f, 0);
    f.insert(f.end(), pcx.begin(), pcx.end());
    return f;
}

// An icon (type 1) or cursor (type 2) with one 32-bit picture and its AND mask, or a PNG.
inline TFile BuildIcon(const TBitmap32& p, int type, const TFile& png = {}) {
    TFile image;
    if (!png.empty()) {
        image = png;
    } else {
        // The 40-byte DIB header's height counts both the colour rows and the AND mask rows, so it
        // is twice the picture height.
        Put32(image, 40);
        Put32(image, uint32_t(p.Width()));
        Put32(image, uint32_t(p.Height() * 2));
        Put16(image, 1);
        Put16(image, 32);
        // Compression, image size, both resolutions and both colour counts are all 0.
        for (int i = 0; i < 6; ++i)
            Put32(image, 0);
        // Colour rows run bottom-up, and each pixel's TColor32 is written as one little-endian
        // word.
        for (int32_t y = p.Height() - 1; y >= 0; --y)
            for (int32_t x = 0; x < p.Width(); ++x)
                Put32(image, p.Pixel(x, y));
        // Mask rows hold one bit per pixel, padded to 32 bits, so width 13 gives 4 bytes. The mask
        // is all zero, so no pixel is masked out.
        const uint32_t maskStride = (uint32_t(p.Width()) + 31) / 32 * 4;
        image.resize(image.size() + maskStride * uint32_t(p.Height()), 0);
    }
    TFile f;
    Put16(f, 0);
    Put16(f, uint32_t(type));
    Put16(f, 1);
    // Sizes are stored in one byte each, so 256 is written as 0.
    f.push_back(uint8_t(p.Width()));
    f.push_back(uint8_t(p.Height()));
    f.push_back(0);
    f.push_back(0);
    // Planes and bit count for an icon; a cursor reads these two fields as its hotspot.
    Put16(f, 1);
    Put16(f, 32);
    Put32(f, uint32_t(image.size()));
    // The single image starts after the 6-byte directory header and one 16-byte entry.
    Put32(f, 22);
    f.insert(f.end(), image.begin(), image.end());
    return f;
}

// P3 (plain) or P6 (raw) with the given maximum; 16-bit samples when it exceeds 255.
inline TFile BuildPpm(const TBitmap32& p, bool plain, uint32_t maxValue) {
    TFile f;
    // A comment line sits between the magic and the width, and a reader must skip it.
    PutText(f, std::string(plain ? "P3" : "P6") + "\n# made by a test\n" +
                   std::to_string(p.Width()) + " " + std::to_string(p.Height()) + "\n" +
                   std::to_string(maxValue) + "\n");
    for (int32_t y = 0; y < p.Height(); ++y)
        for (int32_t x = 0; x < p.Width(); ++x) {
            const TColor32 c = p.Pixel(x, y);
            for (uint8_t v : {RedComponent(c), GreenComponent(c), BlueComponent(c)}) {
                // Scales 0..255 to 0..maxValue with rounding: v = 128 and maxValue 15 give (1920 +
                // 127) / 255 = 8.
                const uint32_t s = (v * maxValue + 127) / 255;
                // Plain samples are separated by single spaces and have no line breaks.
                if (plain)
                    PutText(f, std::to_string(s) + " ");
                else if (maxValue > 255)
                    Put16BE(f, s);
                else
                    f.push_back(uint8_t(s));
            }
        }
    return f;
}

// A Photoshop document with an RGB merged picture, raw or PackBits (one literal run per row).
inline TFile BuildPsd(const TBitmap32& p, bool packBits) {
    TFile f;
    PutText(f, "8BPS");
    // Version 1, then six reserved zero bytes.
    Put16BE(f, 1);
    f.resize(f.size() + 6, 0);
    Put16BE(f, 4); // RGB and an extra channel the decoder must ignore
    Put32BE(f, uint32_t(p.Height()));
    Put32BE(f, uint32_t(p.Width()));
    // 8 bits per channel and colour mode 3 for RGB.
    Put16BE(f, 8);
    Put16BE(f, 3);
    // Empty colour mode data, then an image resource section of 4 bytes that holds only filler
    // text to skip.
    Put32BE(f, 0);
    Put32BE(f, 4);
    PutText(f, "res!");
    // Empty layer and mask section; the compression word follows it.
    Put32BE(f, 0);
    Put16BE(f, packBits ? 1 : 0);
    // The fourth channel is a constant 0x55 filler.
    const auto sample = [&](int channel, int32_t x, int32_t y) -> uint8_t {
        const TColor32 c = p.Pixel(x, y);
        return channel == 0   ? RedComponent(c)
               : channel == 1 ? GreenComponent(c)
               : channel == 2 ? BlueComponent(c)
                              : 0x55;
    };
    // With PackBits, every row's byte count is listed first, channel by channel: one header byte
    // plus width literal bytes. One literal run holds at most 128 bytes, so this form fits
    // pictures up to 128 wide.
    if (packBits)
        for (int c = 0; c < 4; ++c)
            for (int32_t y = 0; y < p.Height(); ++y)
                Put16BE(f, uint32_t(p.Width()) + 1);
    // Each channel is stored whole, one after another.
    for (int c = 0; c < 4; ++c)
        for (int32_t y = 0; y < p.Height(); ++y) {
            if (packBits)
                f.push_back(uint8_t(p.Width() - 1));
            for (int32_t x = 0; x < p.Width(); ++x)
                f.push_back(sample(c, x, y));
        }
    return f;
}
