/*
 * Converts between stored pixel values and colours for every stored format. The run-time ReadPixel
 * and WritePixel and the row functions dispatch on the format to the TPixelAccess specialisations;
 * the row functions choose once per call and loop inside a template. ColorToPixel and PixelToColor
 * hold the per-format colour rules, and TColorEncoder puts a hash cache in front of ColorToPixel
 * for paletted formats, where each uncached colour costs a pass over the palette.
 */
#include "platform/gdi/PixelCodec.h"

namespace {

const TLogPalette& DefaultPalette(TPixelFormat format) {
    // Called only for 4- and 8-bit formats; anything other than 4-bit gets the system palette.
    return format == pf4bit ? SixteenColorPalette() : SystemPalette();
}

uint8_t Widen5(uint32_t v) {
    // Repeats the top bits in the freed low bits: 31 becomes 248 | 7 = 255 and 16 becomes 128 | 4
    // = 132, so 0 and full scale map to 0 and 255.
    return uint8_t((v << 3) | (v >> 2));
}
uint8_t Widen6(uint32_t v) {
    // The same for 6 bits: 63 becomes 252 | 3 = 255.
    return uint8_t((v << 2) | (v >> 4));
}

template <TPixelFormat F>
void ReadValuesOf(const uint8_t* row, int32_t x, int32_t count, TPixelValue* out) {
    for (int32_t i = 0; i < count; ++i)
        out[i] = TPixelAccess<F>::Read(row, x + i);
}
template <TPixelFormat F>
void WriteValuesOf(uint8_t* row, int32_t x, int32_t count, const TPixelValue* in) {
    for (int32_t i = 0; i < count; ++i)
        TPixelAccess<F>::Write(row, x + i, in[i]);
}

} // namespace

TPixelValue ReadPixel(const uint8_t* row, int32_t x, TPixelFormat format) {
    switch (format) {
    case pf1bit:
        return TPixelAccess<pf1bit>::Read(row, x);
    case pf4bit:
        return TPixelAccess<pf4bit>::Read(row, x);
    case pf8bit:
        return TPixelAccess<pf8bit>::Read(row, x);
    case pf15bit:
        return TPixelAccess<pf15bit>::Read(row, x);
    case pf16bit:
        return TPixelAccess<pf16bit>::Read(row, x);
    case pf24bit:
        return TPixelAccess<pf24bit>::Read(row, x);
    case pf32bit:
        return TPixelAccess<pf32bit>::Read(row, x);
    default:
        return 0;
    }
}

void WritePixel(uint8_t* row, int32_t x, TPixelFormat format, TPixelValue value) {
    switch (format) {
    case pf1bit:
        return TPixelAccess<pf1bit>::Write(row, x, value);
    case pf4bit:
        return TPixelAccess<pf4bit>::Write(row, x, value);
    case pf8bit:
        return TPixelAccess<pf8bit>::Write(row, x, value);
    case pf15bit:
        return TPixelAccess<pf15bit>::Write(row, x, value);
    case pf16bit:
        return TPixelAccess<pf16bit>::Write(row, x, value);
    case pf24bit:
        return TPixelAccess<pf24bit>::Write(row, x, value);
    case pf32bit:
        return TPixelAccess<pf32bit>::Write(row, x, value);
    default:
        return;
    }
}

TPixelValue PixelValueMask(TPixelFormat format) {
    switch (format) {
    case pf1bit:
        return 0x1;
    case pf4bit:
        return 0xF;
    case pf8bit:
        return 0xFF;
    case pf15bit:
        return 0x7FFF;
    case pf16bit:
        return 0xFFFF;
    case pf24bit:
        return 0xFFFFFF;
    case pf32bit:
        return 0xFFFFFFFF;
    default:
        return 0;
    }
}

TPixelValue ColorToPixel(TColor color, TPixelFormat format, const TLogPalette* palette) {
    const uint32_t r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    switch (format) {
    case pf1bit:
        // A PaletteIndex colour keeps only its low bit, so PaletteIndex(3) stores 1.
        if (IsPaletteIndex(color))
            return color & 1u;
        // 382 is half of 3 x 255, rounded down: (128, 128, 127) sums to 383 and stores white,
        // while (127, 127, 128) sums to 382 and stores black.
        return r + g + b > 382 ? 1u : 0u;
    case pf4bit:
    case pf8bit: {
        const TPixelValue mask = PixelValueMask(format);
        if (IsPaletteIndex(color))
            return color & mask;
        const TLogPalette& p = palette && !palette->IsEmpty() ? *palette : DefaultPalette(format);
        // Only the low three bytes take part in the search, so a palette-relative colour searches
        // exactly like the plain one; the mask cuts an index from a palette longer than the format
        // allows.
        return TPixelValue(p.NearestIndex(color)) & mask;
    }
    case pf15bit:
        // Each channel keeps its top 5 bits, red highest: white gives 31 << 10 | 31 << 5 | 31 =
        // 0x7FFF.
        return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    case pf16bit:
        return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    case pf24bit:
    case pf32bit:
        // The value is 0x00RRGGBB, the TColor32 layout without alpha and the reverse of TColor's
        // byte order; 24-bit pixels store it blue byte first.
        return (r << 16) | (g << 8) | b;
    default:
        return 0;
    }
}

TColor PixelToColor(TPixelValue v, TPixelFormat format, const TLogPalette* palette) {
    switch (format) {
    case pf1bit:
        return (v & 1u) ? clWhite : clBlack;
    case pf4bit:
    case pf8bit: {
        const TLogPalette& p = palette && !palette->IsEmpty() ? *palette : DefaultPalette(format);
        // ColorOf gives black for an index past the palette's end.
        return p.ColorOf(int32_t(v));
    }
    case pf15bit:
        return RGBColor(Widen5((v >> 10) & 31), Widen5((v >> 5) & 31), Widen5(v & 31));
    case pf16bit:
        return RGBColor(Widen5((v >> 11) & 31), Widen6((v >> 5) & 63), Widen5(v & 31));
    case pf24bit:
    case pf32bit:
        return RGBColor(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
    default:
        return clBlack;
    }
}

TColor GetDibPixel(TConstDibView view, int32_t x, int32_t y) {
    // Row asserts only y; x must lie inside the row by the caller's precondition.
    return PixelToColor(ReadPixel(view.Row(y), x, view.Format()), view.Format(), view.Palette());
}

void SetDibPixel(TDibView view, int32_t x, int32_t y, TColor color) {
    WritePixel(view.Row(y), x, view.Format(), ColorToPixel(color, view.Format(), view.Palette()));
}

void ReadValues(TConstDibView view, int32_t y, int32_t x, int32_t count, TPixelValue* out) {
    const uint8_t* row = view.Row(y);
    // The format is chosen once, outside the pixel loop; the template loop then calls the matching
    // access directly.
    switch (view.Format()) {
    case pf1bit:
        return ReadValuesOf<pf1bit>(row, x, count, out);
    case pf4bit:
        return ReadValuesOf<pf4bit>(row, x, count, out);
    case pf8bit:
        return ReadValuesOf<pf8bit>(row, x, count, out);
    case pf15bit:
        return ReadValuesOf<pf15bit>(row, x, count, out);
    case pf16bit:
        return ReadValuesOf<pf16bit>(row, x, count, out);
    case pf24bit:
        return ReadValuesOf<pf24bit>(row, x, count, out);
    case pf32bit:
        return ReadValuesOf<pf32bit>(row, x, count, out);
    default:
        return;
    }
}

void WriteValues(TDibView view, int32_t y, int32_t x, int32_t count, const TPixelValue* values) {
    uint8_t* row = view.Row(y);
    switch (view.Format()) {
    case pf1bit:
        return WriteValuesOf<pf1bit>(row, x, count, values);
    case pf4bit:
        return WriteValuesOf<pf4bit>(row, x, count, values);
    case pf8bit:
        return WriteValuesOf<pf8bit>(row, x, count, values);
    case pf15bit:
        return WriteValuesOf<pf15bit>(row, x, count, values);
    case pf16bit:
        return WriteValuesOf<pf16bit>(row, x, count, values);
    case pf24bit:
        return WriteValuesOf<pf24bit>(row, x, count, values);
    case pf32bit:
        return WriteValuesOf<pf32bit>(row, x, count, values);
    default:
        return;
    }
}

void ReadColors(TConstDibView view, int32_t y, int32_t x, int32_t count, TColor32* out) {
    const uint8_t* row = view.Row(y);
    const TPixelFormat format = view.Format();
    if (format == pf32bit) {
        for (int32_t i = 0; i < count; ++i)
            out[i] = TPixelAccess<pf32bit>::Read(row, x + i) | 0xFF000000u;
        return;
    }
    if (format == pf24bit) {
        for (int32_t i = 0; i < count; ++i)
            out[i] = TPixelAccess<pf24bit>::Read(row, x + i) | 0xFF000000u;
        return;
    }
    for (int32_t i = 0; i < count; ++i)
        out[i] =
            ColorToColor32(PixelToColor(ReadPixel(row, x + i, format), format, view.Palette()));
}

void WriteColors(TDibView view, int32_t y, int32_t x, int32_t count, const TColor32* colors) {
    uint8_t* row = view.Row(y);
    const TPixelFormat format = view.Format();
    if (format == pf32bit) {
        for (int32_t i = 0; i < count; ++i)
            TPixelAccess<pf32bit>::Write(row, x + i, colors[i] & 0xFFFFFFu);
        return;
    }
    // For 4- and 8-bit rows the encoder reuses palette searches across the run; other formats pass
    // straight through to ColorToPixel.
    TColorEncoder encode(format, view.Palette());
    for (int32_t i = 0; i < count; ++i)
        WritePixel(row, x + i, format, encode(Color32ToColor(colors[i])));
}

TColorEncoder::TColorEncoder(TPixelFormat format, const TLogPalette* palette)
    : FFormat(format), FPalette(palette) {
    // Only paletted formats need the cache; for the others FSlots stays null and operator()
    // converts directly.
    if (format == pf4bit || format == pf8bit)
        FSlots = std::make_unique<TSlot[]>(kSlots);
}

TColorEncoder::~TColorEncoder() = default;

TPixelValue TColorEncoder::operator()(TColor color) {
    if (!FSlots || IsPaletteIndex(color))
        return ColorToPixel(color, FFormat, FPalette);
    // The high byte is dropped, so a palette-relative colour and the same plain colour share one
    // slot.
    const uint32_t key = color & 0xFFFFFFu;
    // The 32-bit product wraps, and shifting right by 20 leaves its top 12 bits, one of the 4096
    // slots; a slot holds only the last colour that hashed to it, and a different colour
    // overwrites it.
    TSlot& slot = FSlots[(key * 2654435761u) >> 20];
    if (slot.Color != key) {
        slot.Color = key;
        slot.Value = ColorToPixel(key, FFormat, FPalette);
    }
    return slot.Value;
}
