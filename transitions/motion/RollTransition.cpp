#include "transitions/motion/RollTransition.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <new>

#include "transitions/engine/TransitionDevice.h"
#include "transitions/motion/MotionPixels.h"
#include "transitions/motion/MotionSettings.h"
#include "transitions/motion/Travel.h"

// Offsets per pixel across the roll: both edges -110, the middle pixel (both middle pixels of an
// even width) +110, and in between a ramp of step x = 220 / ((w - 1) div 2): the pixels i away
// from an edge get -Round(110 - i x), those i away from the middle +Round(110 - i x), for
// i = 1 .. (w - 1) div 4. The two ramps meet with equal values, so every pixel gets one.
std::vector<int8_t> RollLightMap(int32_t Width) {
    if (Width <= 0)
        return {};
    if (Width == 1)
        return {110};
    if (Width == 2)
        return {-110, 110};
    std::vector<int8_t> map(size_t(Width), 0);
    const size_t last = size_t(Width) - 1;
    map[0] = map[last] = -110;
    // The middle pixel, or the two middle pixels: [lowMiddle, highMiddle].
    const size_t highMiddle = size_t(Width) / 2;
    const size_t lowMiddle = Width % 2 ? highMiddle : highMiddle - 1;
    map[lowMiddle] = map[highMiddle] = 110;
    if (Width - 1 > 3) {
        const long double x = 220.0L / ((Width - 1) / 2);
        for (size_t i = 1; i <= size_t((Width - 1) / 4); ++i) {
            const auto value = int8_t(std::nearbyint(110.0L - static_cast<long double>(i) * x));
            map[i] = map[last - i] = int8_t(-value);
            if (Width > 6)
                map[lowMiddle - i] = map[highMiddle + i] = value;
        }
    }
    return map;
}

namespace {

// Count 32-bit pixels from Source to Target, lit by Light[i * LightStep].
void LightPixels(uint8_t* Target, const uint8_t* Source, int32_t Count, const int8_t* Light,
                 int32_t LightStep) {
    for (int32_t i = 0; i < Count; ++i)
        LightPixel(Target + 4 * size_t(i), Source + 4 * size_t(i), Light[i * LightStep]);
}

} // namespace

TRollTransition::TRollTransition() {
    SetAllowedDirections({tedRight, tedLeft, tedDown, tedUp, tedRandom});
    SetDirection(tedDown);
}

std::unique_ptr<TTransitionEffect> TRollTransition::NewInstance() const {
    return std::make_unique<TRollTransition>();
}

TTEInfo TRollTransition::GetInfo(const TTETransitionDevice* Device) const {
    return TTimedTransitionEffect::GetInfo(Device) | 0x0111;
}

bool TRollTransition::Is3D(const TTETransitionDevice& Device) const {
    return MMXAvailable() && FUse3D && FSize > 0 && Device.IsRGB();
}

void TRollTransition::Initialize(TTETransitionData& Data, int32_t& Frames) {
    TTimedTransitionEffect::Initialize(Data, Frames);
    const TTravel travel = TTravel::Toward(DirectionInUse(), Data.Width, Data.Height);
    Frames = std::max(travel.Length - 1, 0);
    // The roll redraws what it changes every frame: it never scrolls.
    FSurface.Begin(Data, GetBitmapsWidth(Data));
    FRun3D = Is3D(Data.Device);
    FRunUnrolls = FUnroll != Reversed();
    // A roll wider than the picture never shows more than the picture.
    const int32_t size = std::clamp(FSize, 0, travel.Length);

    auto roll = std::make_unique<TRollData>(Data);
    roll->RollEnd = 0;
    roll->RollStart = FRunUnrolls ? -size : 0;
    roll->VisibleEnd = 0;
    if (FRun3D && FRunUnrolls) {
        roll->LightMap = RollLightMap(size);
        roll->LightMapSize = size;
    }
    const TDib& rolling = FRunUnrolls ? *Data.DstBmp : *Data.SrcBmp();
    const int32_t width = Data.Width;
    const int32_t height = Data.Height;
    const TRect across = travel.Horizontal ? TRect{0, 0, size, height} : TRect{0, 0, width, size};
    if (!AdjustBitmap(roll->ReversedBmp, nullptr, width, pf32bit, height) ||
        !AdjustBitmap(roll->RollBmp, nullptr, std::max(across.Width(), 1), pf32bit,
                      std::max(across.Height(), 1)))
        throw std::bad_alloc();
    const TRect mirrored =
        travel.Horizontal ? TRect{width, 0, 0, height} : TRect{0, height, width, 0};
    roll->ReversedBmp.Canvas().StretchBlt(mirrored, rolling.View(), rolling.BoundsRect(), SRCCOPY);
    Data.Custom = std::move(roll);
}

// Travel coordinates, the travel toward larger line numbers. Rolling up, the uncovered part
// grows by the step and the roll (w = min(Size, F)) lies just ahead of it, showing the lines
// already rolled, mirrored. Unrolling, the roll's far end moves by the step, the roll shrinks to
// nothing at the far edge (w = min(Size, N - F + 1)) and the new picture lies flat behind it.
void TRollTransition::ExecuteFrame(TTETransitionData& Data, int32_t CurrentFrame, int32_t,
                                   int32_t Step) {
    TRollData& roll = static_cast<TRollData&>(*Data.Custom);
    const TTravel travel = TTravel::Toward(DirectionInUse(), Data.Width, Data.Height);
    const int32_t length = travel.Length;
    const int32_t size = std::clamp(FSize, 0, length);
    const int32_t uncoveredFrom = roll.VisibleEnd;
    int32_t sourceStart = 0;
    if (FRunUnrolls) {
        const int32_t w = std::min(size, Data.Frames - CurrentFrame + 1);
        roll.RollEnd += Step;
        roll.RollStart = roll.RollEnd - w;
        roll.VisibleEnd = roll.RollStart;
        sourceStart = length - roll.RollEnd - w;
    } else {
        const int32_t w = std::min(size, CurrentFrame);
        roll.VisibleEnd = uncoveredFrom + Step;
        roll.RollStart = roll.VisibleEnd;
        roll.RollEnd = roll.VisibleEnd + w;
        sourceStart = length - roll.VisibleEnd - 1;
    }
    const TRect whole{0, 0, Data.Width, Data.Height};
    roll.RVisible = IntersectRect(travel.Lines(std::max(uncoveredFrom, 0), roll.VisibleEnd), whole);
    roll.RRoll = travel.Lines(roll.RollStart, roll.RollEnd);

    TCanvas& canvas = Data.Bitmap()->Canvas();
    if (!roll.RVisible.IsEmpty())
        canvas.BitBlt(roll.RVisible.Left, roll.RVisible.Top, roll.RVisible.Width(),
                      roll.RVisible.Height(), Data.DstBmp->View(), roll.RVisible.Left,
                      roll.RVisible.Top, SRCCOPY);
    DrawRoll(Data, roll, roll.RollEnd - roll.RollStart, sourceStart);
    Data.UpdateRect = UnionRect(roll.RVisible, IntersectRect(roll.RRoll, whole));
}

// The roll's lines show lines SourceStart .. of the mirrored picture (travel coordinates), in
// 3-D runs lit by the light map across the roll.
void TRollTransition::DrawRoll(TTETransitionData& Data, TRollData& Roll, int32_t Width,
                               int32_t SourceStart) {
    if (Width <= 0)
        return;
    const TTravel travel = TTravel::Toward(DirectionInUse(), Data.Width, Data.Height);
    const TRect target = Roll.RRoll;
    const TRect source = travel.Lines(SourceStart, SourceStart + Width);
    const TRect visible = IntersectRect(target, {0, 0, Data.Width, Data.Height});
    if (visible.IsEmpty())
        return;
    const int32_t dx = source.Left - target.Left;
    const int32_t dy = source.Top - target.Top;
    TCanvas& canvas = Data.Bitmap()->Canvas();
    if (!FRun3D) {
        canvas.BitBlt(visible.Left, visible.Top, visible.Width(), visible.Height(),
                      Roll.ReversedBmp.View(), visible.Left + dx, visible.Top + dy, SRCCOPY);
        return;
    }
    if (Width != Roll.LightMapSize) {
        Roll.LightMap = RollLightMap(Width);
        Roll.LightMapSize = Width;
    }
    // The light of a pixel is that of its column (row) of the whole roll, in picture order.
    const TConstDibView reversed = Roll.ReversedBmp.View();
    const TDibView lit = Roll.RollBmp.View();
    for (int32_t y = visible.Top; y < visible.Bottom; ++y) {
        const uint8_t* from = reversed.Row(y + dy) + 4 * size_t(visible.Left + dx);
        uint8_t* to = lit.Row(y - visible.Top);
        if (travel.Horizontal)
            LightPixels(to, from, visible.Width(),
                        Roll.LightMap.data() + (visible.Left - target.Left), 1);
        else
            LightPixels(to, from, visible.Width(), Roll.LightMap.data() + (y - target.Top), 0);
    }
    canvas.BitBlt(visible.Left, visible.Top, visible.Width(), visible.Height(), lit, 0, 0, SRCCOPY);
}

void TRollTransition::Assign(const TTransitionEffect& Source) {
    TTimedTransitionEffect::Assign(Source);
    if (const auto* roll = dynamic_cast<const TRollTransition*>(&Source)) {
        FUse3D = roll->FUse3D;
        FUnroll = roll->FUnroll;
        FSize = roll->FSize;
    }
}

void TRollTransition::LoadFromStrings(const TTEStrings& List, std::string_view Prefix) {
    TTimedTransitionEffect::LoadFromStrings(List, Prefix);
    if (const auto size = ReadIntValue(List, fmt::format("{}Size", Prefix)))
        FSize = *size;
    if (const auto unroll = ReadBooleanValue(List, fmt::format("{}Unroll", Prefix)))
        FUnroll = *unroll;
    if (const auto use3D = ReadBooleanValue(List, fmt::format("{}Use3D", Prefix)))
        FUse3D = *use3D;
}

void TRollTransition::SaveToStrings(TTEStrings& List, bool OmitDefaults,
                                    std::string_view Prefix) const {
    TTimedTransitionEffect::SaveToStrings(List, OmitDefaults, Prefix);
    if (!OmitDefaults || FSize != 60)
        WriteValue(List, fmt::format("{}Size", Prefix), std::to_string(FSize));
    if (!OmitDefaults || !FUnroll)
        WriteValue(List, fmt::format("{}Unroll", Prefix), BooleanText(FUnroll));
    if (!OmitDefaults || !FUse3D)
        WriteValue(List, fmt::format("{}Use3D", Prefix), BooleanText(FUse3D));
}
