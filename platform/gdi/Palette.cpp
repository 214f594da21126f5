/*
 * Stores palette entries by value, capped at 256, with bounds-checked access and a nearest-colour
 * search. The four fixed palettes are each built once, on the first call of their accessor, and
 * returned by reference from then on; the C++ rules for function-local statics make concurrent
 * first calls build each one only once.
 */
#include "platform/gdi/Palette.h"

#include <climits>
#include <cstddef>

TLogPalette::TLogPalette(std::vector<TPaletteEntry> entries) : FEntries(std::move(entries)) {
    if (FEntries.size() > size_t(kMaxEntries))
        FEntries.resize(kMaxEntries);
}

TPaletteEntry TLogPalette::Entry(int32_t i) const {
    // An out-of-range index yields a default entry: black, flags 0.
    if (i < 0 || i >= Count())
        return {};
    return FEntries[size_t(i)];
}

void TLogPalette::SetEntry(int32_t i, TPaletteEntry entry) {
    if (i >= 0 && i < Count())
        FEntries[size_t(i)] = entry;
}

TColor TLogPalette::ColorOf(int32_t i) const {
    const TPaletteEntry e = Entry(i);
    return RGBColor(e.Red, e.Green, e.Blue);
}

int32_t TLogPalette::NearestIndex(TColor color) const {
    const int32_t r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    // Squared distances reach at most 3 x 255^2 = 195075, so INT_MAX lies above any real distance,
    // and index 0 is returned for an empty palette. Example: (200, 200, 200) against the 16
    // colours is 192 from entry 7 (192 grey) and 9075 from white, so the result is 7.
    int32_t best = 0, bestDistance = INT_MAX;
    for (int32_t i = 0; i < Count(); ++i) {
        const TPaletteEntry& e = FEntries[size_t(i)];
        const int32_t dr = e.Red - r, dg = e.Green - g, db = e.Blue - b;
        const int32_t distance = dr * dr + dg * dg + db * db;
        // Strict less-than keeps the first of equally near entries; an exact match ends the search
        // early.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
            if (distance == 0)
                break;
        }
    }
    return best;
}

namespace {

TLogPalette MakeGrey() {
    std::vector<TPaletteEntry> e(256);
    for (int32_t i = 0; i < 256; ++i)
        e[size_t(i)] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
    return TLogPalette(std::move(e));
}

TLogPalette MakeSixteen() {
    // The eight dark colours, then the eight bright ones.
    return TLogPalette({{0, 0, 0, 0},
                        {128, 0, 0, 0},
                        {0, 128, 0, 0},
                        {128, 128, 0, 0},
                        {0, 0, 128, 0},
                        {128, 0, 128, 0},
                        {0, 128, 128, 0},
                        {192, 192, 192, 0},
                        {128, 128, 128, 0},
                        {255, 0, 0, 0},
                        {0, 255, 0, 0},
                        {255, 255, 0, 0},
                        {0, 0, 255, 0},
                        {255, 0, 255, 0},
                        {0, 255, 255, 0},
                        {255, 255, 255, 0}});
}

TLogPalette MakeSystem() {
    std::vector<TPaletteEntry> e;
    e.reserve(256);
    // 216 cube entries whose channel levels are 0, 51, 102, 153, 204 and 255.
    for (int32_t r = 0; r < 6; ++r)
        for (int32_t g = 0; g < 6; ++g)
            for (int32_t b = 0; b < 6; ++b)
                e.push_back({uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51), 0});
    // Then a ramp of greys up to white.
    for (int32_t i = 1; i <= 40; ++i) {
        // Levels i * 255 / 40 run 6, 12, ... up to 255, bringing the total to 256; some repeat
        // cube greys, such as i = 8 giving 51, equal to cube entry 43, which NearestIndex finds
        // first.
        const uint8_t v = uint8_t(i * 255 / 40);
        e.push_back({v, v, v, 0});
    }
    return TLogPalette(std::move(e));
}

} // namespace

const TLogPalette& GreyPalette() {
    static const TLogPalette palette = MakeGrey();
    return palette;
}

const TLogPalette& MonochromePalette() {
    static const TLogPalette palette({{0, 0, 0, 0}, {255, 255, 255, 0}});
    return palette;
}

const TLogPalette& SixteenColorPalette() {
    static const TLogPalette palette = MakeSixteen();
    return palette;
}

const TLogPalette& SystemPalette() {
    static const TLogPalette palette = MakeSystem();
    return palette;
}
