#include "transitions/masked/CircleTransition.h"

#include "transitions/masked/ShapeMath.h"

TCircleTransition::TCircleTransition() {
    SetCountOfStyles(3);
}

std::unique_ptr<TTransitionEffect> TCircleTransition::NewInstance() const {
    return std::make_unique<TCircleTransition>();
}

uint16_t TCircleTransition::CountOfSubStyles(uint16_t Style) const {
    return Style == 0 ? 0 : Style == 1 ? 2 : Style <= 3 ? 8 : 1;
}

uint16_t TCircleTransition::ReversedStyle(uint16_t Style, uint16_t SubStyle) const {
    if (Style == 1)
        return SubStyle == 1 ? 2 : SubStyle == 2 ? 1 : SubStyle;
    if (Style == 2 || Style == 3)
        return SubStyle >= 1 && SubStyle <= 4   ? SubStyle + 4
               : SubStyle >= 5 && SubStyle <= 8 ? SubStyle - 4
                                                : SubStyle;
    return SubStyle;
}

TTEInfo TCircleTransition::GetInfo(const TTETransitionDevice* Device) const {
    return TTEInfo(TMaskedTransition::GetInfo(Device) | tiThreadSafe);
}

int32_t TCircleTransition::CalcTotalFrames(TTETransitionData& Data) {
    FStyle = StyleInUse();
    FShape = CircleShape(FStyle, SubStyleInUse(), Data.Width, Data.Height);
    return FShape.FrameCount();
}

void TCircleTransition::DrawShapes(TDib& Mask, int32_t Frame, bool, bool Draw,
                                   TTETransitionData& Data, int32_t, int32_t Step) {
    TCanvas& canvas = Mask.Canvas();
    if (!FShape.Shrinking) {
        Data.UpdateRect = FShape.Box(Frame);
        Data.UnUpdateRect = FShape.InscribedSquare(Frame - Step);
        if (Draw)
            canvas.Ellipse(FShape.Box(Frame));
        return;
    }
    // The circle shrinks over the frames of the shape itself; a smooth run's fading frames come
    // after it has vanished.
    const int32_t radius = TotalFramesNoSmooth - Frame;
    Data.UnUpdateRect = FShape.InscribedSquare(radius);
    Data.UpdateRect = InflateRect(FShape.Box(FStyle == 1 ? radius : radius + Step), Step, Step);
    if (!Draw)
        return;
    // What stays hidden inside the square needs no drawing (the centred circle): it is never
    // drawn, so it stays old.
    const bool clip = FStyle == 1 && IsSmooth && !Data.UnUpdateRect.IsEmpty();
    if (clip)
        canvas.ExcludeClipRect(InflateRect(Data.UnUpdateRect, -1, -1));
    // A smooth run fades in rings between one circle and the next; the first ring holds all that
    // lies outside the second circle, the farthest corners included.
    if (IsSmooth && Frame == 1)
        canvas.FillRect({0, 0, Data.Width, Data.Height});
    else
        canvas.Ellipse(FShape.Box(radius));
    if (clip)
        canvas.ResetClip();
}
