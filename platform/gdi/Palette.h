#pragma once
// Logical palettes as plain values: a list of up to 256 colours. A paletted bitmap holds one by
// value; copying a palette copies its colours, and nothing is shared between bitmaps or threads.
//
// The fixed palettes here are this platform's own: the grey ramp the masks use, the monochrome
// pair, a 16-colour set for 4-bit bitmaps and the 256-colour system palette an 8-bit screen is
// taken to have (a 6 x 6 x 6 colour cube followed by 40 greys).

#include "platform/gdi/Color.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct TPaletteEntry {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    uint8_t Flags = 0;
    friend bool operator==(const TPaletteEntry&, const TPaletteEntry&) = default;
};

class TLogPalette {
  public:
    static constexpr int32_t kMaxEntries = 256;

    TLogPalette() = default;
    // Entries beyond 256 are dropped.
    explicit TLogPalette(std::vector<TPaletteEntry> entries);

    int32_t Count() const { return int32_t(FEntries.size()); }
    bool IsEmpty() const { return FEntries.empty(); }
    const std::vector<TPaletteEntry>& Entries() const { return FEntries; }
    // Entry i; black for an index beyond the palette.
    TPaletteEntry Entry(int32_t i) const;
    void SetEntry(int32_t i, TPaletteEntry entry); // ignored beyond the palette

    // The colour of entry i, black beyond the palette.
    TColor ColorOf(int32_t i) const;
    // The first entry nearest to a colour (squared distance over red, green and blue); 0 for an
    // empty palette.
    int32_t NearestIndex(TColor color) const;

    friend bool operator==(const TLogPalette&, const TLogPalette&) = default;

  private:
    std::vector<TPaletteEntry> FEntries;
};

// Entry i is grey i, 256 entries.
const TLogPalette& GreyPalette();
// Black, white.
const TLogPalette& MonochromePalette();
// The 16 colours 4-bit bitmaps get when no palette is given.
const TLogPalette& SixteenColorPalette();
// The fixed system palette of an 8-bit screen.
const TLogPalette& SystemPalette();
