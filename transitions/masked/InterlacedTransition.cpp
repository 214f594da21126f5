/*
 * Draws the interlaced effect's mask from a TInterlacedLayout that CalcTotalFrames builds for the
 * run's style, sub-style and size; DrawShapes reads that layout, so CalcTotalFrames must run
 * first. Each call draws the lines or outlines of frames PrevFrame + 1 .. Frame, sets the update
 * rectangle to their union and narrows the unchanged rectangle to what they left alone.
 */
#include "transitions/masked/InterlacedTransition.h"

#include <algorithm>

#include "transitions/masked/ShapeMath.h"

TInterlacedTransition::TInterlacedTransition() {
    SetCountOfStyles(2);
}

std::unique_ptr<TTransitionEffect> TInterlacedTransition::NewInstance() const {
    return std::make_unique<TInterlacedTransition>();
}

uint16_t TInterlacedTransition::CountOfSubStyles(uint16_t Style) const {
    return Style == 0 ? 0 : Style == 1 ? 10 : 1;
}

uint16_t TInterlacedTransition::ReversedStyle(uint16_t Style, uint16_t SubStyle) const {
    // Style 2 has only sub-style 1.
    if (Style == 2)
        return 1;
    if (Style == 1 && SubStyle >= 3 && SubStyle <= 10)
        return SubStyle & 1 ? SubStyle + 1 : SubStyle - 1; // 3-4, 5-6, 7-8, 9-10
    return SubStyle;
}

TTEInfo TInterlacedTransition::GetInfo(const TTETransitionDevice* Device) const {
    return TTEInfo(TMaskedTransition::GetInfo(Device) | tiThreadSafe);
}

int32_t TInterlacedTransition::CalcTotalFrames(TTETransitionData& Data) {
    FLayout.emplace(StyleInUse(), SubStyleInUse(), Data.Width, Data.Height);
    return FLayout->FrameCount(IsSmooth);
}

void TInterlacedTransition::DrawOutline(TCanvas& Canvas, int32_t Inset, int32_t Width,
                                        int32_t Height) const {
    // Inclusive corners: inset 1 on a 5 x 4 picture gives l = 1, r = 3, b = 2.
    const int32_t l = Inset, r = Width - Inset - 1, b = Height - Inset - 1;
    Canvas.MoveTo(l, l);
    if (r == l && b == l) { // a closed outline of one pixel is that pixel
        // LineTo leaves its end point out, so this sets just (l, l).
        Canvas.LineTo(l + 1, l);
        return;
    }
    Canvas.LineTo(r, l);
    Canvas.LineTo(r, b);
    Canvas.LineTo(l, b);
    Canvas.LineTo(l, l);
}

void TInterlacedTransition::DrawShapes(TDib& Mask, int32_t Frame, bool, bool Draw,
                                       TTETransitionData& Data, int32_t PrevFrame, int32_t) {
    const TInterlacedLayout& layout = *FLayout;
    const int32_t w = Data.Width, h = Data.Height;
    TCanvas& canvas = Mask.Canvas();
    // A smooth run handles two lines per frame.
    if (IsSmooth && layout.DoublesFrames()) {
        Frame *= 2;
        PrevFrame *= 2;
    }
    Data.UpdateRect = {};
    // Starts as the whole picture; each drawn shape narrows it.
    Data.UnUpdateRect = {0, 0, w, h};
    if (layout.Style() == 2) {
        for (int32_t j = PrevFrame + 1; j <= Frame; ++j) {
            const int32_t l = layout.Inset(j);
            // Skips outlines past the centre: w = 5, inset 3 gives 5 - 3 - 1 = 1 < 3.
            if (w - l - 1 < l || h - l - 1 < l)
                continue;
            if (Draw)
                DrawOutline(canvas, l, w, h);
            Data.UpdateRect = UnionRect(Data.UpdateRect, {l, l, w - l, h - l});
            // Only pixels strictly inside every outline of the call stay unchanged.
            Data.UnUpdateRect =
                IntersectRect(Data.UnUpdateRect, {l + 1, l + 1, w - l - 1, h - l - 1});
        }
        return;
    }
    for (int32_t j = PrevFrame + 1; j <= Frame; ++j) {
        const TInterlacedLine line = layout.Line(j);
        if (line.IsRow) {
            if (Draw) {
                canvas.MoveTo(0, line.Index);
                canvas.LineTo(w, line.Index);
            }
            Data.UpdateRect = UnionRect(Data.UpdateRect, {0, line.Index, w, line.Index + 1});
        } else {
            if (Draw) {
                canvas.MoveTo(line.Index, 0);
                canvas.LineTo(line.Index, h);
            }
            Data.UpdateRect = UnionRect(Data.UpdateRect, {line.Index, 0, line.Index + 1, h});
        }
    }
    if (!layout.HasUnchangedBand()) {
        // Sub-styles 3 to 10 report no unchanged area.
        Data.UnUpdateRect = {};
        return;
    }
    // The combs' own lines changed; what lies between them (or behind both) did not.
    const TLineBand band = layout.Unchanged(PrevFrame, Frame);
    const bool rows = layout.Line(1).IsRow;
    Data.UnUpdateRect = IntersectRect(Data.UnUpdateRect, rows ? TRect{0, band.Start, w, band.End}
                                                              : TRect{band.Start, 0, band.End, h});
}
