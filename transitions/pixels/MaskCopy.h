#pragma once
// The mask routines of the mask-driven transitions: where the work bitmap takes the new picture,
// decided per pixel by a mask of the same size, over the changed area of a frame.
//
// Pictures and masks are device-independent bitmaps (platform/gdi/DibView.h) of one size. 1-bit
// masks: bit 0 takes the new picture, 1 leaves the pixel (a frame's mask starts all 1). Grey
// masks: 8 bits, the index is the grey level m; for mixing, m = 255 is the old picture and 0 the
// new one. The changed area is an outer rectangle (the frame's update rectangle) minus an inner
// one that did not change (possibly empty), both in picture pixels.
//
// The area is split as the engine always split it (MaskRegionPieces): the outer rectangle's
// sides are widened and the inner one's narrowed to a multiple of the alignment (8 pixels for
// copies and mixes, 32 for the 1-bit mask combination), so a routine may touch a few pixels
// around the update rectangle; it never touches anything outside the bitmaps.
//
// Every routine does nothing when its bitmaps differ in size or have formats it does not serve.
// Stateless (the "procs" are plain values): any thread, one call per set of bitmaps at a time.

#include "platform/gdi/Dib.h"
#include "platform/gr32/Geometry.h"

#include <array>
#include <cstdint>

enum class TMaskLayout : uint8_t { mlWholeRows, mlOneRect, mlFourBands };
using enum TMaskLayout;

struct TMaskPieces {
    TMaskLayout Layout = mlOneRect;
    std::array<TRect, 4> Rects{}; // the pieces to process, none empty
    int32_t Count = 0;
};

// Aligns the rectangles and lays the region out: whole rows when Q x W / 100 >= W + Wi - Wo,
// otherwise four bands around the inner rectangle when Q x Wo / 100 < Wi, otherwise one
// rectangle (W the picture's width, Wo and Wi the aligned outer and inner widths, counted in
// bytes with bitUnit; an empty inner rectangle has width 0). Pieces are cut to width x height.
TMaskPieces MaskRegionPieces(int32_t width, int32_t height, int32_t percentage, int32_t alignment,
                             bool bitUnit, const TRect& inner, const TRect& outer);

// Copies new pixels into work where the 1-bit mask is 0: pf4bit, pf8bit, pf15bit, pf16bit,
// pf24bit and pf32bit (work and new in one format).
void CopyThroughMask(TDibView work, TConstDibView newPicture, TConstDibView mask,
                     const TRect& inner, const TRect& outer);

// For two 1-bit masks over the region (aligned to 32 pixels), with v the old bits of mask2:
// mask2 := mask1 and v; mask1 := mask1 or not v. Mask 1 then marks only pixels not taken before,
// mask 2 every pixel taken so far.
void CombineMasks(TDibView mask1, TDibView mask2, const TRect& inner, const TRect& outer);
// Complements every bit of a 1-bit mask.
void InvertMaskBits(TDibView mask);

// The mask ramp's routine for a run: chosen once (by the run's Initialize), used every frame.
struct TMaskRampProc {
    bool Valid = false;
};
TMaskRampProc BuildMaskRampProc();
// Mixes new and old into work through a grey mask over the region (32-bit pictures only):
// weight w = 0 for m = 0, else m + 1; each byte new + floor((old - new) x w / 256).
void ApplyMaskRamp(const TMaskRampProc& proc, TDibView work, TConstDibView newPicture,
                   const TRect& inner, const TRect& outer, TConstDibView greyMask,
                   TConstDibView oldPicture);

// Copies new pixels into work wherever low <= m <= high, over the whole picture: pf4bit, pf8bit,
// pf15bit, pf16bit, pf24bit and pf32bit.
void CopyMaskRange(TDibView work, TConstDibView newPicture, TConstDibView greyMask, int32_t high,
                   int32_t low);

// Over the region: every grey value below 255 becomes max(m - amount, 0), or 0 with toZero.
void FadeMaskInPlace(TDibView greyMask, const TRect& inner, const TRect& outer, bool toZero,
                     int32_t amount);
// Over the region: where the old mask's value m is below 255, the new mask's value becomes
// max(m - amount, 0) (0 with toZero); elsewhere the new mask keeps its value.
void FadeMaskInto(TDibView newMask, TConstDibView oldMask, const TRect& inner, const TRect& outer,
                  bool toZero, int32_t amount);

// A bitmap-mask smoothing routine: step S (8, 16, 32, 64 or 128; others are refused: Valid
// false) and whether it adds the level (for levels below 0) or subtracts it.
struct TBmpMaskProc {
    bool Valid = false;
    bool Add = false;
    uint8_t Step = 0;
    uint8_t Shift = 0; // log2(256 / Step)
};
TBmpMaskProc BuildBmpMaskProc(int32_t step, bool add);
// The smoothing mix over the region (32-bit pictures): for level L >= 0 the subtract routine
// with L, below 0 the add routine with -L; per pixel d = max(m - L, 0) (or min(m - L, 255)),
// w = min(d, S) x 256 / S, each byte old + floor((new - old) x w / 256).
void ApplyBmpMaskProc(const TBmpMaskProc& subtract, const TBmpMaskProc& add, TDibView work,
                      const TRect& inner, const TRect& outer, int32_t level, TConstDibView greyMask,
                      TConstDibView oldPicture, TConstDibView newPicture);
