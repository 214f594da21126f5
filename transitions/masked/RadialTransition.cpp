#include "transitions/masked/RadialTransition.h"

#include <algorithm>
#include <climits>

#include "transitions/masked/ShapeMath.h"

TRadialTransition::TRadialTransition() {
    SetCountOfStyles(7);
}

std::unique_ptr<TTransitionEffect> TRadialTransition::NewInstance() const {
    return std::make_unique<TRadialTransition>();
}

uint16_t TRadialTransition::CountOfSubStyles(uint16_t Style) const {
    if (Style == 0)
        return 0;
    if (Style == 5 || Style == 7)
        return 16;
    return Style <= 6 ? 8 : 1;
}

uint16_t TRadialTransition::ReversedStyle(uint16_t Style, uint16_t SubStyle) const {
    if (SubStyle < 1 || SubStyle > CountOfSubStyles(Style) || CountOfSubStyles(Style) < 2)
        return SubStyle;
    return SubStyle & 1 ? SubStyle + 1 : SubStyle - 1;
}

TTEInfo TRadialTransition::GetInfo(const TTETransitionDevice* Device) const {
    return TTEInfo(TMaskedTransition::GetInfo(Device) | tiDirtyRects | tiThreadSafe);
}

void TRadialTransition::Initialize(TTETransitionData& Data, int32_t& Frames) {
    TMaskedTransition::Initialize(Data, Frames);
    BoundDirtyRectsToPicture(Data);
}

int32_t TRadialTransition::CalcTotalFrames(TTETransitionData& Data) {
    FPlan.emplace(StyleInUse(), SubStyleInUse(), Data.Width, Data.Height, IsSmooth);
    return FPlan->FrameCount();
}

void TRadialTransition::DrawShapes(TDib& Mask, int32_t Frame, bool SetRects, bool Draw,
                                   TTETransitionData& Data, int32_t, int32_t Step) {
    TCanvas& canvas = Mask.Canvas();
    Data.UpdateRect = {};
    for (const TRayStep& step : FPlan->Steps(Frame, Step)) {
        const std::vector<TPoint> points = FPlan->Wedge(step);
        if (Draw) {
            if (points.size() > 2)
                canvas.Polygon(points);
            // The fill takes pixels by their centres and its outline runs back from the rim, so
            // between two wedges lie pixels that the one-position steps' lines from the centre
            // draw and neither wedge takes. Those lines are drawn too: a late frame reveals all
            // that the frames it stands for would have. Over a pass they cost what the lines of
            // a run that keeps up cost.
            const int32_t count =
                points.size() > 2 ? std::min(step.Step, FPlan->Perimeter().MaxFrames()) : 1;
            for (int32_t i = 0; i < count; ++i) {
                const TPoint rim = FPlan->Perimeter().Point(step.Position - i);
                canvas.MoveTo(step.Centre.X, step.Centre.Y);
                canvas.LineTo(rim.X, rim.Y);
            }
        }
        TRect bounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (const TPoint& p : points)
            bounds = {std::min(bounds.Left, p.X), std::min(bounds.Top, p.Y),
                      std::max(bounds.Right, p.X + 1), std::max(bounds.Bottom, p.Y + 1)};
        Data.UpdateRect = UnionRect(Data.UpdateRect, bounds);
        if (SetRects && Data.DirtyRects)
            Data.DirtyRects->AddRect(bounds);
    }
}
