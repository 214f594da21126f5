#include "transitions/masked/WipeBand.h"

#include <algorithm>
#include <new>

#include "core/util/Random.h"
#include "platform/gdi/PixelCodec.h"
#include "transitions/masked/ShapeMath.h"

namespace {

// The seed of every dithered band, so the grain and what follows it repeat from run to run.
constexpr uint32_t kBandSeed = 1642000;
// Lines of pattern beyond the band's length, for the per-frame offset.
constexpr int32_t kBandSlack = 75;

// The band over pixels [x0, x1) of a row: a pixel takes New where its pattern bit (starting at
// bit b0 of Bits) is 0 (black), otherwise Old.
template <TPixelFormat F>
void SelectRow(uint8_t* dst, const uint8_t* old, const uint8_t* neu, int32_t x0, int32_t x1,
               const uint8_t* bits, int32_t b0) {
    using A = TPixelAccess<F>;
    for (int32_t x = x0, b = b0; x < x1; ++x, ++b) {
        const bool isNew = ((bits[b >> 3] >> (7 - (b & 7))) & 1) == 0;
        A::Write(dst, x, A::Read(isNew ? neu : old, x));
    }
}

using TSelectRow = void (*)(uint8_t*, const uint8_t*, const uint8_t*, int32_t, int32_t, const uint8_t*, int32_t);

TSelectRow SelectRowFor(TPixelFormat format) {
    switch (format) {
    case pf1bit: return SelectRow<pf1bit>;
    case pf4bit: return SelectRow<pf4bit>;
    case pf8bit: return SelectRow<pf8bit>;
    case pf15bit: return SelectRow<pf15bit>;
    case pf16bit: return SelectRow<pf16bit>;
    case pf24bit: return SelectRow<pf24bit>;
    case pf32bit: return SelectRow<pf32bit>;
    default: return nullptr;
    }
}

// The grey mix over pixels [x0, x1) of a 32-bit row, the level of pixel x at levels[(x - x0) *
// levelStep]: weight w = 0 for level 0, else level + 1, and each byte becomes
// new + floor((old - new) * w / 256), so level 0 is the new pixel and 255 the old one exactly.
void RampRow32(uint8_t* dst, const uint8_t* old, const uint8_t* neu, int32_t x0, int32_t x1,
               const uint8_t* levels, int32_t levelStep) {
    for (int32_t x = x0; x < x1; ++x, levels += levelStep) {
        const int32_t w = *levels == 0 ? 0 : *levels + 1;
        for (int32_t k = 4 * x; k < 4 * x + 4; ++k)
            dst[k] = uint8_t(neu[k] + (((int32_t(old[k]) - neu[k]) * w) >> 8));
    }
}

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
                     int32_t Offset) const {
    const TRect area = IntersectRect(Band, Work.BoundsRect());
    if (area.IsEmpty())
        return;
    if (IsDithered()) {
        const TSelectRow select = SelectRowFor(Work.Format());
        if (!select)
            return;
        const TConstDibView pattern = FPattern.View();
        for (int32_t y = area.Top; y < area.Bottom; ++y) {
            // Vertical bands read pattern row y + Offset from column (x - Band.Left); the others
            // pattern row (y - Band.Top) from column x + Offset.
            const int32_t row = FVertical ? y + Offset : y - Band.Top;
            const int32_t bit0 = FVertical ? area.Left - Band.Left : area.Left + Offset;
            select(Work.Row(y), Old.Row(y), New.Row(y), area.Left, area.Right, pattern.Row(row), bit0);
        }
        return;
    }
    if (Work.Format() != pf32bit)
        return;
    for (int32_t y = area.Top; y < area.Bottom; ++y) {
        const uint8_t* levels = FVertical ? &FLevels[size_t(area.Left - Band.Left)] : &FLevels[size_t(y - Band.Top)];
        RampRow32(Work.Row(y), Old.Row(y), New.Row(y), area.Left, area.Right, levels, FVertical ? 1 : 0);
    }
}
