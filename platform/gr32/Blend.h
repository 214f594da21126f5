#pragma once
// How a source pixel lands on a destination pixel, and the row loops that do it.
//
// Draw modes (set on the source bitmap): dmOpaque copies the source pixels, alpha included, and
// ignores the master alpha; dmBlend combines them by their alpha times the master alpha, in the
// source's combine mode:
//   cmBlend  colour lerped from the destination to the source by the weight; the destination is
//            taken as a backdrop, its alpha grows by the same weight towards opaque;
//   cmMerge  straight-alpha "over": the destination's own alpha weighs its colour, so drawing onto
//            transparent pixels keeps the source's colour and alpha.
// Where the destination is opaque both modes give the same pixel. The exact integer formulas are
// derived in Blend.cpp. Every loop here is a pure function of its arguments: safe on any thread.

#include "platform/gr32/Color32.h"

#include <cstdint>

enum TDrawMode : uint8_t { dmOpaque, dmBlend };
enum TCombineMode : uint8_t { cmBlend, cmMerge };

// Round(x / 255) for 0 <= x <= 255 * 255 (255 is odd, so there are no halves).
constexpr uint32_t Div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// The weight of a source pixel: its alpha scaled by the master alpha.
constexpr uint32_t SourceWeight(TColor32 src, uint8_t masterAlpha) {
    return Div255(AlphaComponent(src) * uint32_t(masterAlpha));
}

// cmBlend of src over dst with weight w (0..255).
TColor32 CombineBlend(TColor32 dst, TColor32 src, uint32_t w);
// cmMerge of src (its colour) over dst with weight w (0..255) standing for the source's alpha.
TColor32 CombineMerge(TColor32 dst, TColor32 src, uint32_t w);

// Row loops over width pixels; dst and src must not overlap unless they are equal.
using TCombineRowFn = void (*)(TColor32* dst, const TColor32* src, int32_t width,
                               uint8_t masterAlpha);

void CopyRow(TColor32* dst, const TColor32* src, int32_t width, uint8_t masterAlpha);
void BlendRow(TColor32* dst, const TColor32* src, int32_t width, uint8_t masterAlpha);
void MergeRow(TColor32* dst, const TColor32* src, int32_t width, uint8_t masterAlpha);

// The reference loops: the formulas pixel by pixel, nothing skipped. BlendRow and MergeRow give
// exactly what these give; the tests hold them to it.
void BlendRowPlain(TColor32* dst, const TColor32* src, int32_t width, uint8_t masterAlpha);
void MergeRowPlain(TColor32* dst, const TColor32* src, int32_t width, uint8_t masterAlpha);

// A row loop chosen once for a draw, so the pixel loops carry no mode branches.
struct TRowCombiner {
    TCombineRowFn Fn = CopyRow;
    uint8_t MasterAlpha = 255;

    void operator()(TColor32* dst, const TColor32* src, int32_t width) const {
        Fn(dst, src, width, MasterAlpha);
    }
};

TRowCombiner SelectRowCombiner(TDrawMode drawMode, TCombineMode combineMode, uint8_t masterAlpha);
