#pragma once
// Colour filters that change the pixels of a bitmap's clip rectangle in place: a colour blended
// in, sepia with a tone, grey, negative. Alpha stays as it is unless a routine says otherwise.
// The arithmetic is exact integer arithmetic, the same on every machine (ColorFilters.cpp).
//
// Every routine is a pure function of its arguments: any thread, one thread per bitmap at a time.
// Nothing fails; an empty bitmap or clip rectangle is left alone.

#include "platform/gr32/Bitmap32.h"

#include <array>
#include <cstdint>

// Blends color into pixel with weight w := clamp(alpha(color) - transparency, 0, 255): w = 255
// makes the pixel color (its alpha included), w = 0 leaves it, otherwise each of R, G, B becomes
// ((255 - w) * c) shr 8 + (w * c_color) shr 8 and alpha stays.
void BlendPixel(TColor32& pixel, TColor32 color, int32_t transparency);
// BlendPixel on every pixel of the clip rectangle.
void FillBlend(TBitmap32& bitmap, TColor32 color, int32_t transparency);

// Sepia from the luminance, then lightened (amount > 0) or darkened (amount < 0) by
// min(|amount|, 255) / 256 of the way to white or black; amount 0 is plain sepia.
void ToneBitmap(TBitmap32& bitmap, int32_t amount);
// R, G and B become the luminance.
void GrayscaleBitmap(TBitmap32& bitmap);
// R, G and B become 255 - value.
void NegativeBitmap(TBitmap32& bitmap);

// The colour (0x00RRGGBB) that ToneBitmap gives each luminance 0..255.
using TToneTable = std::array<uint32_t, 256>;
TToneTable ToneTable(int32_t amount);

// Row loops over width pixels; dst may equal src. Each fast loop gives exactly what its plain
// loop gives.
// Weight 1..254 only: the two ends are a copy and a fill.
void FillBlendRow(TColor32* dst, const TColor32* src, int32_t width, TColor32 color,
                  uint32_t weight);
void FillBlendRowPlain(TColor32* dst, const TColor32* src, int32_t width, TColor32 color,
                       uint32_t weight);
void ToneRow(TColor32* dst, const TColor32* src, int32_t width, const TToneTable& table);
void ToneRowPlain(TColor32* dst, const TColor32* src, int32_t width, const TToneTable& table);
void GrayscaleRow(TColor32* dst, const TColor32* src, int32_t width);
void GrayscaleRowPlain(TColor32* dst, const TColor32* src, int32_t width);
void NegativeRow(TColor32* dst, const TColor32* src, int32_t width);
