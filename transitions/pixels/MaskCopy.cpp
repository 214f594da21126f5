/*
 * Applies masks and pictures over the region that lies inside an outer rectangle and outside an
 * inner one. MaskRegionPieces aligns both rectangles and splits the region into whole rows, one
 * rectangle, or up to four bands around the hole. ForEachRegionRow walks those pieces row by row
 * and hands each span to a loop from FastMaskLoops. Each operation on a bitmap first checks
 * formats, sizes or emptiness and returns without change when they don't fit. CopyMaskRange works
 * on the whole picture rather than a region.
 */
#include "transitions/pixels/MaskCopy.h"

#include "transitions/pixels/MaskRows.h"

#include <algorithm>

namespace {

// Rounds down to a multiple of a, including negatives: with a 8, 13 gives 8 and -5 gives -8.
int32_t AlignDown(int32_t v, int32_t a) {
    const int32_t r = v % a;
    return r < 0 ? v - r - a : v - r;
}

// Rounds up by rounding the negation down: with a 8, 13 gives 16.
int32_t AlignUp(int32_t v, int32_t a) {
    return -AlignDown(-v, a);
}

bool SameSize(TConstDibView a, TConstDibView b) {
    // Two empty bitmaps do not count as the same size.
    return a.Width() == b.Width() && a.Height() == b.Height() && !a.IsEmpty() && !b.IsEmpty();
}

// Calls row(y, x0, x1) for every row of every piece of the region.
template <class F>
void ForEachRegionRow(int32_t width, int32_t height, int32_t alignment, bool bitUnit,
                      const TRect& inner, const TRect& outer, F&& row) {
    // With percentage 0, whole rows are chosen only when the outer rectangle spans the full width
    // with no hole. Four bands are chosen whenever an aligned hole remains.
    const TMaskPieces pieces = MaskRegionPieces(width, height, 0, alignment, bitUnit, inner, outer);
    for (int32_t i = 0; i < pieces.Count; ++i) {
        const TRect& r = pieces.Rects[size_t(i)];
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            row(y, r.Left, r.Right);
    }
}

} // namespace

TMaskPieces MaskRegionPieces(int32_t width, int32_t height, int32_t percentage, int32_t alignment,
                             bool bitUnit, const TRect& inner, const TRect& outer) {
    TMaskPieces pieces;
    alignment = std::max(alignment, 1);
    const TRect bounds{0, 0, width, height};
    // The outer rectangle widens horizontally to the alignment and is clipped to the bitmap; rows
    // are not aligned.
    const TRect o = IntersectRect({AlignDown(outer.Left, alignment), outer.Top,
                                   AlignUp(outer.Right, alignment), outer.Bottom},
                                  bounds);
    if (o.IsEmpty())
        return pieces;
    // The hole narrows to the alignment and is clipped to the outer rectangle, so aligning can
    // only enlarge the region.
    const TRect in = IntersectRect({AlignUp(inner.Left, alignment), inner.Top,
                                    AlignDown(inner.Right, alignment), inner.Bottom},
                                   o);
    // With bitUnit, widths are counted in bytes of 8 pixels.
    const int64_t unit = bitUnit ? 8 : 1;
    const int64_t w = width / unit, wo = o.Width() / unit,
                  wi = in.IsEmpty() ? 0 : in.Width() / unit;
    auto add = [&](const TRect& r) {
        if (!r.IsEmpty())
            pieces.Rects[size_t(pieces.Count++)] = r;
    };
    // Whole rows are chosen when copying the full width adds no more than percentage% of the
    // width. For example, w 100, wo 80, wi 10 and percentage 30 give 30 >= 30.
    if (percentage * w / 100 >= w + wi - wo) {
        pieces.Layout = mlWholeRows;
        add({0, o.Top, width, o.Bottom});
    } else if (percentage * wo / 100 < wi) {
        pieces.Layout = mlFourBands;
        // Top, right, left and bottom bands; those with no area are dropped.
        add({o.Left, o.Top, o.Right, in.Top});
        add({in.Right, in.Top, o.Right, in.Bottom});
        add({o.Left, in.Top, in.Left, in.Bottom});
        add({o.Left, in.Bottom, o.Right, o.Bottom});
    } else {
        pieces.Layout = mlOneRect;
        add(o);
    }
    return pieces;
}

void CopyThroughMask(TDibView work, TConstDibView newPicture, TConstDibView mask,
                     const TRect& inner, const TRect& outer) {
    const TPixelFormat format = work.Format();
    // Work and new picture must share size and format, and the mask must be a 1-bit bitmap of the
    // same size. 1-bit and unstorable work formats are refused.
    if (work.Info() != newPicture.Info() || !SameSize(work, mask) || mask.Format() != pf1bit ||
        format == pf1bit || !IsStorable(format))
        return;
    const TMaskRowLoops& loops = FastMaskLoops();
    const int32_t bytesPerPixel = BitsPerPixel(format) / 8;
    // Alignment 8 with bitUnit makes each span start at the beginning of a mask byte.
    ForEachRegionRow(
        work.Width(), work.Height(), 8, true, inner, outer, [&](int32_t y, int32_t x0, int32_t x1) {
            // 4-bit pictures pack two pixels per byte and use their own loop.
            if (format == pf4bit)
                loops.CopyThroughMask4(work.Row(y), newPicture.Row(y), mask.Row(y), x0, x1);
            else
                loops.CopyThroughMask(work.Row(y), newPicture.Row(y), mask.Row(y), x0, x1,
                                      bytesPerPixel);
        });
}

void CombineMasks(TDibView mask1, TDibView mask2, const TRect& inner, const TRect& outer) {
    if (mask1.Info() != mask2.Info() || mask1.Format() != pf1bit || mask1.IsEmpty() ||
        mask2.IsEmpty())
        return;
    // Alignment 32 keeps spans on whole 32-bit words of mask bits.
    ForEachRegionRow(mask1.Width(), mask1.Height(), 32, true, inner, outer,
                     [&](int32_t y, int32_t x0, int32_t x1) {
                         uint8_t* m1 = mask1.Row(y);
                         uint8_t* m2 = mask2.Row(y);
                         // x0 is a multiple of 32; the last byte may hold padding bits, which are
                         // no pixels.
                         for (int32_t b = x0 / 8; b < (x1 + 7) / 8; ++b) {
                             // mask2 becomes mask1 AND mask2, and mask1 becomes mask1 OR NOT
                             // mask2, both using the original mask2. For example, 0xF0 and 0xCC
                             // give 0xC0 and 0xF3.
                             const uint8_t v = m2[b];
                             m2[b] = uint8_t(m1[b] & v);
                             m1[b] = uint8_t(m1[b] | ~v);
                         }
                     });
}

void InvertMaskBits(TDibView mask) {
    if (mask.Format() != pf1bit || mask.IsEmpty())
        return;
    uint8_t* bits = mask.Bits();
    // Inverts every byte of the buffer, row padding included.
    for (size_t i = 0; i < mask.ByteSize(); ++i)
        bits[i] = uint8_t(~bits[i]);
}

TMaskRampProc BuildMaskRampProc() {
    // The ramp takes no parameters; the proc only marks that it may run.
    return {.Valid = true};
}

void ApplyMaskRamp(const TMaskRampProc& proc, TDibView work, TConstDibView newPicture,
                   const TRect& inner, const TRect& outer, TConstDibView greyMask,
                   TConstDibView oldPicture) {
    // Needs 32-bit work, old and new pictures in the same format, and a same-sized 8-bit grey
    // mask.
    if (!proc.Valid || work.Format() != pf32bit || work.Info() != newPicture.Info() ||
        work.Info() != oldPicture.Info() || !SameSize(work, greyMask) ||
        greyMask.Format() != pf8bit || work.IsEmpty() || newPicture.IsEmpty() ||
        oldPicture.IsEmpty())
        return;
    const TMaskRowLoops& loops = FastMaskLoops();
    // Spans are in pixel units here, aligned to 8 pixels.
    ForEachRegionRow(work.Width(), work.Height(), 8, false, inner, outer,
                     [&](int32_t y, int32_t x0, int32_t x1) {
                         loops.MaskRamp(work.Row(y), newPicture.Row(y), oldPicture.Row(y),
                                        greyMask.Row(y), x0, x1);
                     });
}

void CopyMaskRange(TDibView work, TConstDibView newPicture, TConstDibView greyMask, int32_t high,
                   int32_t low) {
    const TPixelFormat format = work.Format();
    if (work.Info() != newPicture.Info() || !SameSize(work, greyMask) ||
        greyMask.Format() != pf8bit || format == pf1bit || !IsStorable(format) ||
        newPicture.IsEmpty())
        return;
    // The range is clamped to 0..255. A range that is empty after clamping, such as low 300 and
    // high 400, copies nothing.
    low = std::max(low, 0);
    high = std::min(high, 255);
    if (low > high)
        return;
    const TMaskRowLoops& loops = FastMaskLoops();
    const int32_t bytesPerPixel = BitsPerPixel(format) / 8;
    // Every row at full width; this operation takes no region.
    for (int32_t y = 0; y < work.Height(); ++y) {
        if (format == pf4bit)
            loops.CopyMaskRange4(work.Row(y), newPicture.Row(y), greyMask.Row(y), 0, work.Width(),
                                 uint8_t(low), uint8_t(high));
        else
            loops.CopyMaskRange(work.Row(y), newPicture.Row(y), greyMask.Row(y), 0, work.Width(),
                                bytesPerPixel, uint8_t(low), uint8_t(high));
    }
}

namespace {

// toZero clears the value. Otherwise the value drops by amount and stops at 0, so 10 less 25 gives
// 0.
uint8_t Faded(uint8_t m, bool toZero, int32_t amount) {
    return toZero ? 0 : uint8_t(std::max(int32_t(m) - amount, 0));
}

} // namespace

void FadeMaskInPlace(TDibView greyMask, const TRect& inner, const TRect& outer, bool toZero,
                     int32_t amount) {
    if (greyMask.Format() != pf8bit || greyMask.IsEmpty())
        return;
    amount = std::clamp(amount, 0, 255);
    ForEachRegionRow(greyMask.Width(), greyMask.Height(), 8, false, inner, outer,
                     [&](int32_t y, int32_t x0, int32_t x1) {
                         uint8_t* row = greyMask.Row(y);
                         for (int32_t x = x0; x < x1; ++x)
                             if (row[x] < 255)
                                 row[x] = Faded(row[x], toZero, amount);
                     });
}

void FadeMaskInto(TDibView newMask, TConstDibView oldMask, const TRect& inner, const TRect& outer,
                  bool toZero, int32_t amount) {
    if (newMask.Format() != pf8bit || newMask.Info() != oldMask.Info() || newMask.IsEmpty() ||
        oldMask.IsEmpty())
        return;
    amount = std::clamp(amount, 0, 255);
    ForEachRegionRow(newMask.Width(), newMask.Height(), 8, false, inner, outer,
                     [&](int32_t y, int32_t x0, int32_t x1) {
                         uint8_t* to = newMask.Row(y);
                         const uint8_t* from = oldMask.Row(y);
                         for (int32_t x = x0; x < x1; ++x)
                             if (from[x] < 255)
                                 to[x] = Faded(from[x], toZero, amount);
                     });
}

TBmpMaskProc BuildBmpMaskProc(int32_t step, bool add) {
    // Accepts steps 128, 64, 32, 16 and 8, each stored with its shift as 256 >> shift. Any other
    // step gives {}.
    for (uint8_t shift = 1; shift <= 5; ++shift)
        if (step == (256 >> shift))
            return {.Valid = true, .Add = add, .Step = uint8_t(step), .Shift = shift};
    return {};
}

void ApplyBmpMaskProc(const TBmpMaskProc& subtract, const TBmpMaskProc& add, TDibView work,
                      const TRect& inner, const TRect& outer, int32_t level, TConstDibView greyMask,
                      TConstDibView oldPicture, TConstDibView newPicture) {
    // The level's sign picks the proc: 0 and above subtract, below 0 add.
    const TBmpMaskProc& proc = level >= 0 ? subtract : add;
    if (!proc.Valid || work.Format() != pf32bit || work.Info() != newPicture.Info() ||
        work.Info() != oldPicture.Info() || !SameSize(work, greyMask) ||
        greyMask.Format() != pf8bit || work.IsEmpty() || newPicture.IsEmpty() ||
        oldPicture.IsEmpty())
        return;
    // The level's magnitude, capped at 255, is negated in 64 bits so the lowest int32 still has
    // one. For example, -300 gives 255.
    const uint8_t l = uint8_t(std::min(level >= 0 ? level : -int64_t(level), int64_t(255)));
    const TMaskRowLoops& loops = FastMaskLoops();
    ForEachRegionRow(work.Width(), work.Height(), 8, false, inner, outer,
                     [&](int32_t y, int32_t x0, int32_t x1) {
                         loops.BmpMask(work.Row(y), oldPicture.Row(y), newPicture.Row(y),
                                       greyMask.Row(y), x0, x1, l, proc.Step, proc.Shift, proc.Add);
                     });
}
