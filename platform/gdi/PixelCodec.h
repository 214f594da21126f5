#pragma once
// Stored pixels of every format: reading and writing raw values, and turning them into colours
// and back.
//
// Colour rules the whole platform follows:
// - A 1-bit pixel reads as black (0) or white (1), whatever the bitmap's palette says
//   (monochrome expansion). A colour stored into a 1-bit bitmap becomes the nearer of black and
//   white (white when R + G + B > 382).
// - A colour stored into a 4- or 8-bit bitmap becomes the nearest entry of its palette (the
//   16-colour or the system palette when it has none); a PaletteIndex colour is that index.
// - 15- and 16-bit channels are the colour's top 5 (6) bits; read back, they are widened by
//   repeating their top bits, so black and white survive the round trip.
// - 32-bit pixels are stored with a fourth byte of 0 and read with the fourth byte ignored.
// Stateless: any thread.

#include "platform/gdi/Color.h"
#include "platform/gdi/DibView.h"

#include <cstdint>
#include <cstring>
#include <memory>

template <TPixelFormat F> struct TPixelAccess;

template <> struct TPixelAccess<pf1bit> {
    static TPixelValue Read(const uint8_t* row, int32_t x) {
        return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    }
    static void Write(uint8_t* row, int32_t x, TPixelValue v) {
        const uint8_t bit = uint8_t(0x80u >> (x & 7));
        row[x >> 3] = (v & 1u) ? uint8_t(row[x >> 3] | bit) : uint8_t(row[x >> 3] & ~bit);
    }
};
template <> struct TPixelAccess<pf4bit> {
    static TPixelValue Read(const uint8_t* row, int32_t x) {
        return (x & 1) ? row[x >> 1] & 0x0Fu : TPixelValue(row[x >> 1] >> 4);
    }
    static void Write(uint8_t* row, int32_t x, TPixelValue v) {
        uint8_t& b = row[x >> 1];
        b = (x & 1) ? uint8_t((b & 0xF0) | (v & 0x0F)) : uint8_t((b & 0x0F) | ((v & 0x0F) << 4));
    }
};
template <> struct TPixelAccess<pf8bit> {
    static TPixelValue Read(const uint8_t* row, int32_t x) { return row[x]; }
    static void Write(uint8_t* row, int32_t x, TPixelValue v) { row[x] = uint8_t(v); }
};
template <TPixelFormat F> struct TWordAccess {
    static TPixelValue Read(const uint8_t* row, int32_t x) {
        uint16_t v;
        std::memcpy(&v, row + 2 * ptrdiff_t(x), 2);
        return v;
    }
    static void Write(uint8_t* row, int32_t x, TPixelValue v) {
        const uint16_t w = uint16_t(v);
        std::memcpy(row + 2 * ptrdiff_t(x), &w, 2);
    }
};
template <> struct TPixelAccess<pf15bit> : TWordAccess<pf15bit> {};
template <> struct TPixelAccess<pf16bit> : TWordAccess<pf16bit> {};
template <> struct TPixelAccess<pf24bit> {
    static TPixelValue Read(const uint8_t* row, int32_t x) {
        const uint8_t* p = row + 3 * ptrdiff_t(x);
        return TPixelValue(p[0]) | (TPixelValue(p[1]) << 8) | (TPixelValue(p[2]) << 16);
    }
    static void Write(uint8_t* row, int32_t x, TPixelValue v) {
        uint8_t* p = row + 3 * ptrdiff_t(x);
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v >> 16);
    }
};
template <> struct TPixelAccess<pf32bit> {
    static TPixelValue Read(const uint8_t* row, int32_t x) {
        TPixelValue v;
        std::memcpy(&v, row + 4 * ptrdiff_t(x), 4);
        return v;
    }
    static void Write(uint8_t* row, int32_t x, TPixelValue v) {
        std::memcpy(row + 4 * ptrdiff_t(x), &v, 4);
    }
};

// The same, choosing the format at run time (for single pixels; loops choose once).
TPixelValue ReadPixel(const uint8_t* row, int32_t x, TPixelFormat format);
void WritePixel(uint8_t* row, int32_t x, TPixelFormat format, TPixelValue value);

// The bits a value of the format uses (0x1, 0xF, 0xFF, 0x7FFF, 0xFFFF, 0xFFFFFF, 0xFFFFFFFF).
TPixelValue PixelValueMask(TPixelFormat format);

// A colour as a stored pixel of a bitmap of the format with the palette (which may be null).
TPixelValue ColorToPixel(TColor color, TPixelFormat format, const TLogPalette* palette);
// A stored pixel as a colour (an index beyond the palette reads as black).
TColor PixelToColor(TPixelValue value, TPixelFormat format, const TLogPalette* palette);

// Colours to stored pixels of one format and palette, as ColorToPixel, remembering the nearest
// palette entries of recent colours: conversions of whole pictures repeat their colours, and
// each search is a pass over the palette. The palette must outlive the encoder; one encoder per
// conversion, not shared between threads.
class TColorEncoder {
  public:
    TColorEncoder(TPixelFormat format, const TLogPalette* palette);
    ~TColorEncoder();
    TColorEncoder(const TColorEncoder&) = delete;
    TColorEncoder& operator=(const TColorEncoder&) = delete;
    TPixelValue operator()(TColor color);

  private:
    static constexpr size_t kSlots = 4096;
    struct TSlot {
        uint32_t Color = 0xFFFFFFFFu; // never a key: keys have a zero high byte
        TPixelValue Value = 0;
    };
    TPixelFormat FFormat;
    const TLogPalette* FPalette;
    std::unique_ptr<TSlot[]> FSlots; // only for paletted formats
};

// Pixel (x, y) of a view, which must lie inside it.
TColor GetDibPixel(TConstDibView view, int32_t x, int32_t y);
void SetDibPixel(TDibView view, int32_t x, int32_t y, TColor color);

// Pixels x .. x + count - 1 of row y (all inside the view) as opaque 32-bit colours, and back.
void ReadColors(TConstDibView view, int32_t y, int32_t x, int32_t count, TColor32* out);
void WriteColors(TDibView view, int32_t y, int32_t x, int32_t count, const TColor32* colors);

// Pixels x .. x + count - 1 of row y as raw values, and back.
void ReadValues(TConstDibView view, int32_t y, int32_t x, int32_t count, TPixelValue* out);
void WriteValues(TDibView view, int32_t y, int32_t x, int32_t count, const TPixelValue* values);
