#include "transitions/masked/WipeBand.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/util/basics/Random.h"
#include "platform/gdi/PixelCodec.h"
#include "transitions/masked/ShapeMath.h"
#include "transitions/pixels/MaskCopy.h"

namespace {

// The seed of every dithered band, so the grain and what follows it repeat from run to run.
constexpr uint32_t kBandSeed = 1642000;
// Lines of pattern beyond the band's length, for the per-frame offset.
constexpr int32_t kBandSlack = 75;
// Pixels the grey mix works on at once.
constexpr int32_t kGroup = 8;

// The row loop of a format: TLoop<F>::Row for a stored format F, null for the others, chosen
// once per band, never per pixel.
template <template <TPixelFormat> class TLoop>
auto RowLoopFor(TPixelFormat Format) -> decltype(&TLoop<pf8bit>::Row) {
    switch (Format) {
    case pf1bit:
        return &TLoop<pf1bit>::Row;
    case pf4bit:
        return &TLoop<pf4bit>::Row;
    case pf8bit:
        return &TLoop<pf8bit>::Row;
    case pf15bit:
        return &TLoop<pf15bit>::Row;
    case pf16bit:
        return &TLoop<pf16bit>::Row;
    case pf24bit:
        return &TLoop<pf24bit>::Row;
    case pf32bit:
        return &TLoop<pf32bit>::Row;
    default:
        return nullptr;
    }
}

// The band over pixels [x0, x1) of a row: a pixel takes New where its pattern bit (starting at
// bit b0 of Bits) is 0 (black), otherwise Old.
template <TPixelFormat F> struct TSelectByPattern {
    static void Row(uint8_t* dst, const uint8_t* old, const uint8_t* neu, int32_t x0, int32_t x1,
                    const uint8_t* bits, int32_t b0) {
        using A = TPixelAccess<F>;
        for (int32_t x = x0, b = b0; x < x1; ++x, ++b) {
            const bool isNew = ((bits[b >> 3] >> (7 - (b & 7))) & 1) == 0;
            A::Write(dst, x, A::Read(isNew ? neu : old, x));
        }
    }
};

} // namespace

TWipeBand TWipeBand::Dithered(bool Vertical, bool NewFirst, int32_t BandWidth, int32_t Length) {
    TWipeBand band;
    band.FVertical = Vertical;
    const int32_t along = Length + kBandSlack;
    if (!band.FPattern.Setup({Vertical ? BandWidth : along, Vertical ? along : BandWidth, pf1bit}))
        throw std::bad_alloc();
    TSharedRandom& random = GlobalRandom();
    random.SetSeed(kBandSeed);
    TDibView view = band.FPattern.View();
    for (int32_t i = 0; i < BandWidth; ++i) {
        int32_t p = i * 100 / BandWidth;
        p = NewFirst ? 100 - p : std::max(p, 1);
        for (int32_t a = 0; a < along; ++a) {
            const bool black = p >= random.Random(100);
            if (Vertical)
                TPixelAccess<pf1bit>::Write(view.Row(a), i, black ? 0 : 1);
            else
                TPixelAccess<pf1bit>::Write(view.Row(i), a, black ? 0 : 1);
        }
    }
    return band;
}

TWipeBand TWipeBand::Grey(bool Vertical, bool NewFirst, int32_t BandWidth) {
    TWipeBand band;
    band.FVertical = Vertical;
    band.FNewFirst = NewFirst;
    band.FLevels.resize(size_t(BandWidth));
    for (int32_t i = 0; i < BandWidth; ++i) {
        const int32_t c = NewFirst ? i : BandWidth - 1 - i;
        band.FLevels[size_t(i)] = uint8_t(RoundRatio(253 * int64_t(c), BandWidth + 1) + 1);
    }
    return band;
}

bool TWipeBand::IsNew(int32_t i, int32_t a) const {
    const TConstDibView view = FPattern.View();
    return FVertical ? TPixelAccess<pf1bit>::Read(view.Row(a), i) == 0
                     : TPixelAccess<pf1bit>::Read(view.Row(i), a) == 0;
}

void TWipeBand::Draw(TDibView Work, TConstDibView Old, TConstDibView New, const TRect& Band,
                     int32_t Offset) {
    const TRect area = IntersectRect(Band, Work.BoundsRect());
    if (area.IsEmpty())
        return;
    if (IsDithered()) {
        const auto select = RowLoopFor<TSelectByPattern>(Work.Format());
        if (!select)
            return;
        const TConstDibView pattern = FPattern.View();
        for (int32_t y = area.Top; y < area.Bottom; ++y) {
            // Vertical bands read pattern row y + Offset from column (x - Band.Left); the others
            // pattern row (y - Band.Top) from column x + Offset.
            const int32_t row = FVertical ? y + Offset : y - Band.Top;
            const int32_t bit0 = FVertical ? area.Left - Band.Left : area.Left + Offset;
            select(Work.Row(y), Old.Row(y), New.Row(y), area.Left, area.Right, pattern.Row(row),
                   bit0);
        }
        return;
    }
    if (Work.Format() != pf32bit)
        return;
    // The ramp's levels go into a grey mask of the picture's size at the band's place, through
    // which the new and the old picture mix. The mix works on whole groups of 8 pixels, so the
    // mask also says "new" for a group's width behind the band and "old" ahead of it.
    if (FGreyMask.Width() != Work.Width() || FGreyMask.Height() != Work.Height()) {
        if (!FGreyMask.Setup({Work.Width(), Work.Height(), pf8bit}, &GreyPalette()))
            throw std::bad_alloc();
        std::memset(FGreyMask.Bits(), 255, FGreyMask.ByteSize());
    }
    // Left of the band lies the uncovered area when position 0 is new (right wipes), the covered
    // one otherwise; a band of rows spans whole rows already.
    const int32_t leftSide = FNewFirst ? 0 : 255, rightSide = 255 - leftSide;
    const int32_t left = FVertical ? std::max(area.Left - kGroup, 0) : area.Left;
    const int32_t right = FVertical ? std::min(area.Right + kGroup, Work.Width()) : area.Right;
    for (int32_t y = area.Top; y < area.Bottom; ++y) {
        uint8_t* row = FGreyMask.Row(y);
        if (FVertical)
            std::memcpy(row + area.Left, &FLevels[size_t(area.Left - Band.Left)],
                        size_t(area.Width()));
        else
            std::memset(row + area.Left, FLevels[size_t(y - Band.Top)], size_t(area.Width()));
        std::memset(row + left, leftSide, size_t(area.Left - left));
        std::memset(row + area.Right, rightSide, size_t(right - area.Right));
    }
    ApplyMaskRamp(BuildMaskRampProc(), Work, New, {}, area, FGreyMask.View(), Old);
}
