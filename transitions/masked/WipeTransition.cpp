#include "transitions/masked/WipeTransition.h"

#include <algorithm>
#include <fmt/format.h>

#include "core/util/basics/Random.h"
#include "core/util/text/Strings.h"
#include "transitions/engine/TransitionDevice.h"
#include "transitions/masked/ShapeMath.h"
#include "transitions/masked/WipeBand.h"

namespace {

// Offsets along the dither pattern each frame takes its band from.
constexpr int32_t kBandOffsets = 75;

// How a straight wipe moves: the axis, the sense, and where its band hangs.
struct TStraightWipe {
    bool Vertical; // the edge is a column moving sideways
    bool Forward;  // toward larger coordinates (right, down)
    // The band ends one pixel before the new edge (left) or before the old one (up); forward
    // bands start one pixel after the new edge.
    bool BandAtOldEdge;
};

bool IsStraight(TTEEffectDirection d) {
    return d >= tedRight && d <= tedUp;
}

TStraightWipe StraightWipe(TTEEffectDirection d) {
    constexpr TStraightWipe kStraight[4] = {
        {true, true, false}, {true, false, false}, {false, true, false}, {false, false, true}};
    return kStraight[d - tedRight];
}

bool IsCorner(TTEEffectDirection d) {
    return d >= tedDownRight && d <= tedUpLeft;
}

// What the run keeps from frame to frame.
class TWipeData : public TTECustomData {
  public:
    using TTECustomData::TTECustomData;

    TTEEffectDirection Direction = tedRight;
    // Uncovered so far (In: still covered), and the band of the current frame.
    TRect RVisible;
    TRect RBand;
    // The straight edge's position: the visible area's leading side.
    int32_t Edge = 0;
    int32_t BandOffset = 0;
    int32_t BandWidth = 0;
    bool SmoothBand = false;
    TWipeBand Band;
};

// Copies Rect of the new picture into the work bitmap (clipped to both).
void CopyNew(TTETransitionData& Data, const TRect& Rect) {
    if (!Rect.IsEmpty())
        Data.Bitmap()->Canvas().BitBlt(Rect.Left, Rect.Top, Rect.Width(), Rect.Height(),
                                       Data.DstBmp->View(), Rect.Left, Rect.Top, SRCCOPY);
}

// Outer minus Inner (Inner inside Outer) as four bands: above, left, right, below.
void CopyFrame(TTETransitionData& Data, const TRect& Outer, const TRect& Inner) {
    CopyNew(Data, {Outer.Left, Outer.Top, Outer.Right, Inner.Top});
    CopyNew(Data, {Outer.Left, Inner.Top, Inner.Left, Inner.Bottom});
    CopyNew(Data, {Inner.Right, Inner.Top, Outer.Right, Inner.Bottom});
    CopyNew(Data, {Outer.Left, Inner.Bottom, Outer.Right, Outer.Bottom});
}

// A side of the picture grown in proportion to the frame: Round(Side / (Frames + 1) * Frame).
int32_t Grown(int32_t Side, int32_t Frames, int32_t Frame) {
    return int32_t(RoundRatio(int64_t(Side) * Frame, int64_t(Frames) + 1));
}

} // namespace

TWipeTransition::TWipeTransition() {
    SetAllowedDirections({tedRight, tedLeft, tedDown, tedUp, tedDownRight, tedDownLeft, tedUpRight,
                          tedUpLeft, tedIn, tedOut, tedRandom});
    SetDirection(tedRight);
}

std::unique_ptr<TTransitionEffect> TWipeTransition::NewInstance() const {
    return std::make_unique<TWipeTransition>();
}

bool TWipeTransition::IsSmoothBand(const TTETransitionDevice* Device) const {
    const bool rgb = Device ? Device->IsRGB() : IsTrueColor(ScreenPixelFormat(false));
    return FSmoothBand && FBandWidth > 0 && MMXAvailable() && rgb;
}

int32_t TWipeTransition::EffectiveBandWidth(const TTETransitionData* Data) const {
    const TTEEffectDirection direction = DirectionInUse();
    if (!IsStraight(direction))
        return 0;
    if (!Data)
        return FBandWidth;
    return std::min<int32_t>(FBandWidth,
                             StraightWipe(direction).Vertical ? Data->Width : Data->Height);
}

TPixelFormat TWipeTransition::GetPixelFormat(const TTETransitionDevice* Device) const {
    return IsSmoothBand(Device) ? pf32bit : TTimedTransitionEffect::GetPixelFormat(Device);
}

int32_t TWipeTransition::GetBitmapsWidth(const TTETransitionData& Data) const {
    return IsSmoothBand(&Data.Device) ? (Data.Width + 7) / 8 * 8
                                      : TTimedTransitionEffect::GetBitmapsWidth(Data);
}

TTEInfo TWipeTransition::GetInfo(const TTETransitionDevice* Device) const {
    TTEInfo info = TTEInfo((TTimedTransitionEffect::GetInfo(Device) | 0x0131) & ~tiSeedFromSource);
    if (Device && EffectiveBandWidth(nullptr) > 0)
        info |= tiDrawsWithoutWork | tiSeedFromSource;
    return info;
}

void TWipeTransition::Initialize(TTETransitionData& Data, int32_t& Frames) {
    const int32_t w = Data.Width, h = Data.Height;
    const int32_t bw = EffectiveBandWidth(&Data);
    auto data = std::make_unique<TWipeData>(Data);
    data->Direction = DirectionInUse();
    data->BandWidth = bw;
    data->SmoothBand = IsSmoothBand(&Data.Device);
    const TTEEffectDirection d = data->Direction;
    if (IsStraight(d)) {
        const TStraightWipe straight = StraightWipe(d);
        Frames = (straight.Vertical ? w : h) + bw - 1;
        data->Edge = straight.Forward ? -bw : (straight.Vertical ? w : h) + bw;
        if (bw > 0)
            data->Band = data->SmoothBand ? TWipeBand::Grey(straight.Vertical, straight.Forward, bw)
                                          : TWipeBand::Dithered(straight.Vertical, straight.Forward,
                                                                bw, straight.Vertical ? h : w);
    } else if (IsCorner(d)) {
        Frames = d == tedDownRight ? w + h - 1 : std::max(w, h) - 1;
        const bool right = d == tedDownLeft || d == tedUpLeft,
                   bottom = d == tedUpRight || d == tedUpLeft;
        data->RVisible = {right ? w : 0, bottom ? h : 0, right ? w : 0, bottom ? h : 0};
    } else {
        Frames = std::max(w, h) / 2 - 1;
        data->RVisible = d == tedIn ? TRect{0, 0, w, h} : TRect{w / 2, h / 2, w / 2, h / 2};
    }
    Data.Custom = std::move(data);
}

void TWipeTransition::ExecuteFrame(TTETransitionData& Data, int32_t CurrentFrame, int32_t,
                                   int32_t Step) {
    auto& data = static_cast<TWipeData&>(*Data.Custom);
    if (!Data.Bitmap())
        return;
    const int32_t w = Data.Width, h = Data.Height;
    const TTEEffectDirection d = data.Direction;
    if (IsStraight(d)) {
        const TStraightWipe straight = StraightWipe(d);
        // The visible area's new part [lo, hi] along the axis; the band beside it.
        const int32_t old = data.Edge;
        data.Edge = straight.Forward ? old + Step : old - Step;
        const int32_t lo = std::min(old, data.Edge), hi = std::max(old, data.Edge);
        auto across = [&](int32_t a, int32_t b) {
            return straight.Vertical ? TRect{a, 0, b, h} : TRect{0, a, w, b};
        };
        data.RVisible = across(lo, hi);
        const int32_t bw = data.BandWidth;
        if (bw > 0) {
            const int32_t bandEnd = straight.BandAtOldEdge ? hi - 1 : lo - 1;
            data.RBand =
                straight.Forward ? across(hi + 1, hi + 1 + bw) : across(bandEnd - bw, bandEnd);
            // The dither moves its grain by a random offset each frame.
            if (!data.SmoothBand || d != tedRight)
                data.BandOffset = GlobalRandom().Random(kBandOffsets);
            data.Band.Draw(Data.Bitmap()->View(), Data.SrcBmp()->View(), Data.DstBmp->View(),
                           data.RBand, data.SmoothBand ? 0 : data.BandOffset);
            Data.UpdateRect = UnionRect(Data.UpdateRect, data.RBand);
            // The edge's own line is new too, next to the band.
            CopyNew(Data,
                    straight.Vertical ? TRect{lo, 0, hi + 1, h + 1} : TRect{0, lo, w + 1, hi + 1});
        } else {
            CopyNew(Data, data.RVisible);
        }
    } else if (IsCorner(d)) {
        const int32_t x = Grown(w, Data.Frames, CurrentFrame),
                      y = Grown(h, Data.Frames, CurrentFrame);
        const bool right = d == tedDownLeft || d == tedUpLeft,
                   bottom = d == tedUpRight || d == tedUpLeft;
        const TRect was = data.RVisible;
        const TRect now{right ? w - x : 0, bottom ? h - y : 0, right ? w : x, bottom ? h : y};
        // The rectangle grows by a strip along its free horizontal side and one along its free
        // vertical side (within the old rows).
        CopyNew(Data, bottom ? TRect{now.Left, now.Top, now.Right, was.Top}
                             : TRect{now.Left, was.Bottom, now.Right, now.Bottom});
        CopyNew(Data, right ? TRect{now.Left, was.Top, was.Left, was.Bottom}
                            : TRect{was.Right, was.Top, now.Right, was.Bottom});
        data.RVisible = now;
    } else if (d == tedIn) {
        const int32_t hw = Grown(w, Data.Frames, CurrentFrame) / 2,
                      hh = Grown(h, Data.Frames, CurrentFrame) / 2;
        const TRect covered{hw, hh, w - hw, h - hh};
        CopyFrame(Data, data.RVisible, covered);
        Data.UpdateRect = data.RVisible;
        Data.UnUpdateRect = covered;
        data.RVisible = covered;
    } else {
        const int32_t hw = (w - Grown(w, Data.Frames, CurrentFrame)) / 2;
        const int32_t hh = (h - Grown(h, Data.Frames, CurrentFrame)) / 2;
        const TRect uncovered{hw, hh, w - hw, h - hh};
        CopyFrame(Data, uncovered, data.RVisible);
        Data.UnUpdateRect = data.RVisible;
        data.RVisible = uncovered;
    }
    Data.UpdateRect = IntersectRect(UnionRect(Data.UpdateRect, data.RVisible), {0, 0, w, h});
}

void TWipeTransition::Assign(const TTransitionEffect& Source) {
    TTimedTransitionEffect::Assign(Source);
    if (const auto* wipe = dynamic_cast<const TWipeTransition*>(&Source)) {
        FBandWidth = wipe->FBandWidth;
        FSmoothBand = wipe->FSmoothBand;
    }
}

void TWipeTransition::LoadFromStrings(const TTEStrings& List, std::string_view Prefix) {
    TTimedTransitionEffect::LoadFromStrings(List, Prefix);
    if (const auto width = ReadIntValue(List, fmt::format("{}BandWidth", Prefix)))
        FBandWidth = uint16_t(std::clamp(*width, 0, 65535));
    if (const auto smooth = ReadValue(List, fmt::format("{}SmoothBand", Prefix)))
        FSmoothBand = SameText(*smooth, "True");
}

void TWipeTransition::SaveToStrings(TTEStrings& List, bool OmitDefaults,
                                    std::string_view Prefix) const {
    TTimedTransitionEffect::SaveToStrings(List, OmitDefaults, Prefix);
    if (!OmitDefaults || FBandWidth != 50)
        WriteValue(List, fmt::format("{}BandWidth", Prefix), std::to_string(FBandWidth));
    if (!OmitDefaults || FSmoothBand)
        WriteValue(List, fmt::format("{}SmoothBand", Prefix), BooleanText(FSmoothBand));
}
