#pragma once
// Mixing two pictures for the cross-fade, the 8 x 8 dither order of pattern dissolves, and the
// colour tint of a glass background.
//
// Pictures are device-independent bitmaps (platform/gdi/DibView.h): one contiguous block each,
// starting at the bottom row. The callers own all pictures; nothing here allocates pixels except
// TintPicture's small helper bitmap. Stateless apart from TTintTables: any thread, one call per
// set of pictures at a time.

#include "platform/gdi/Dib.h"
#include "platform/gr32/Geometry.h"

#include <array>
#include <cstdint>

// The 64 pattern positions (x, y) of an 8 x 8 pattern in the order a dissolve sets them.
extern const std::array<TPoint, 64> DitherOrder;

// Pixel DitherOrder[i - 1] of an 8 x 8 1-bit pattern set black; other i are ignored.
void SetDitherPixel(TDib& pattern, int32_t i);

// Sets the first count dither positions of the pattern black, then copies the new picture onto
// the output where the pattern (tiled from the top-left corner) is black and keeps the output
// where it is white.
void BlendDithered(TDibView output, TConstDibView newPicture, int32_t count, TDib& pattern);

// The output becomes the mix of the old and the new picture at a level: 0..255 for 24- and
// 32-bit pictures, 0..31 for 15- and 16-bit ones (level 0 is the old picture; levels beyond are
// clamped). The three pictures have the size and format given (other formats do nothing; so do
// pictures that differ); output may be old or new itself.
//
// Which loop runs decides the result: 24- and 32-bit blocks above 4095 bytes on a processor with
// MMXAvailable() mix with weight L / 256; otherwise the general loop mixes with L / 256 up to
// level 128 and (L + 1) / 256 above (BlendRows.h), and, when equalPercent is at least 10, leaves
// alone the output words where old and new are equal (callers start the output as a copy of the
// old picture, so that skip changes nothing). 15- and 16-bit pictures always take the general
// loop. With a pattern: BlendDithered with level as the count instead.
void BlendPictures(TDibView output, TConstDibView newPicture, TConstDibView oldPicture,
                   int32_t equalPercent, int32_t level, TPixelFormat format,
                   TDib* pattern = nullptr);

// The tables of the last tint, rebuilt only when the colour, the translucency or the format
// changes. One per caller; not shared between threads.
class TTintTables {
  public:
    const std::array<uint8_t, 256>& Channel(int32_t i) const { return FTables[size_t(i)]; }

  private:
    friend void TintPicture(TDibView, TDib*, TPixelFormat, int32_t, const TRect&, TColor,
                            TTintTables&);
    std::array<std::array<uint8_t, 256>, 3> FTables{}; // red, green, blue
    bool FValid = false;
    TColor FColor = 0;
    int32_t FTranslucency = 0;
    TPixelFormat FFormat = pfDevice;
};

// Tints a rectangle of the picture toward a colour: translucency 255 leaves it, 0 gives the
// colour (24 and 32 bits; 15 and 16 bits in 32 and 64 steps; 15-bit results get their unused
// top bit set). With a pattern: the first 64 - translucency dither positions of the pattern are
// set black and the colour is copied in where the pattern is black, in any format. Without one,
// paletted pictures and the part of the rectangle outside the picture are left alone.
void TintPicture(TDibView picture, TDib* pattern, TPixelFormat format, int32_t translucency,
                 const TRect& rect, TColor color, TTintTables& tables);
