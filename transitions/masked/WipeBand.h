#pragma once
// The band a straight wipe pushes ahead of its edge, in which old and new pixels mix.
//
// Positions across the band (i = 0 .. BandWidth - 1) are counted from its left (top) side. The
// side next to the uncovered area is mostly new: the dither sets pixel i of a line black (new)
// with a chance of p(i) percent, p falling from 100 to about 0 away from the uncovered side; the
// grey ramp gives position c (counted from the uncovered side) the level
// Round(253 c / (BandWidth + 1)) + 1, from 1 (almost new) to about 253 (almost old).
//
// The dither is a monochrome picture BandWidth wide and the picture's height plus 75 (or its
// width plus 75 and BandWidth high): each frame takes the band at a random offset along it, so
// the grain moves without a new pattern. Making it seeds the process-wide generator with
// 1642000 first.
//
// Ownership: values. Threads: one run at a time; making a dither draws from the guarded
// process-wide generator.

#include <cstdint>
#include <vector>

#include "platform/gdi/Dib.h"

class TWipeBand {
  public:
    // Vertical: the band is a strip of columns moving sideways (right and left); otherwise a
    // strip of rows moving up or down. NewFirst: position 0 lies next to the uncovered area
    // (right and down). Length: the band's extent along the edge (the picture's height or width).
    static TWipeBand Dithered(bool Vertical, bool NewFirst, int32_t BandWidth, int32_t Length);
    static TWipeBand Grey(bool Vertical, bool NewFirst, int32_t BandWidth);

    bool IsDithered() const { return !FPattern.Empty(); }
    // Pattern pixel i across, a along the band (Dithered): true where the new picture shows.
    bool IsNew(int32_t i, int32_t a) const;
    // The grey level at position i across (Grey).
    uint8_t Level(int32_t i) const { return FLevels[size_t(i)]; }

    // Draws the band at Band (picture coordinates, clipped to Work) into Work from Old and New,
    // which share Work's size and format. A dither band is taken Offset pixels along its length;
    // a grey band mixes 32-bit pixels only. Throws std::bad_alloc when the grey band's mask
    // cannot be made.
    void Draw(TDibView Work, TConstDibView Old, TConstDibView New, const TRect& Band,
              int32_t Offset);

  private:
    bool FVertical = true;
    // Position 0 lies next to the uncovered area.
    bool FNewFirst = true;
    TDib FPattern;                // 1 bit: black new, white old
    std::vector<uint8_t> FLevels; // grey: 0 new .. 255 old
    TDib FGreyMask;               // the levels at the band's place, the picture's size
};
