/*
 * Draws the diagonal effect's mask: each frame adds one diagonal line of pixels through
 * DrawDiagonalSweep, widening the update rectangle and, when dirty rectangles are on, adding
 * 16-pixel squares. Style 1 runs one sweep whose sub-style picks the slope and the mirroring;
 * style 2 splits the frames between two opposing sweeps with SplitFrames. Initialize sets the
 * dirty list's bounds before drawing starts.
 */
#include "transitions/masked/DiagonalTransition.h"

#include "transitions/masked/DiagonalSweep.h"
#include "transitions/masked/ShapeMath.h"

TDiagonalTransition::TDiagonalTransition() {
    SetCountOfStyles(2);
}

std::unique_ptr<TTransitionEffect> TDiagonalTransition::NewInstance() const {
    return std::make_unique<TDiagonalTransition>();
}

uint16_t TDiagonalTransition::CountOfSubStyles(uint16_t Style) const {
    // Style 0 has none; styles 1 and 2 have four each.
    return Style == 0 ? 0 : Style <= 2 ? 4 : 1;
}

uint16_t TDiagonalTransition::ReversedStyle(uint16_t Style, uint16_t SubStyle) const {
    // Sub-styles outside 1..4 map to themselves.
    if (SubStyle < 1 || SubStyle > 4)
        return SubStyle;
    if (Style == 1)
        return SubStyle & 1 ? SubStyle + 1 : SubStyle - 1; // 1-2, 3-4
    if (Style == 2)
        return SubStyle <= 2 ? SubStyle + 2 : SubStyle - 2; // 1-3, 2-4
    return SubStyle;
}

bool TDiagonalTransition::UsesSmoothing(const TTETransitionDevice* Device) const {
    // The style in use is drawn once per run when random: asking for it changes no setting.
    return const_cast<TDiagonalTransition*>(this)->StyleInUse() == 1 &&
           TMaskedTransition::UsesSmoothing(Device);
}

TTEInfo TDiagonalTransition::GetInfo(const TTETransitionDevice* Device) const {
    return TTEInfo(TMaskedTransition::GetInfo(Device) | tiDirtyRects | tiThreadSafe);
}

void TDiagonalTransition::Initialize(TTETransitionData& Data, int32_t& Frames) {
    TMaskedTransition::Initialize(Data, Frames);
    // The sweep's squares can reach past the picture; these bounds cut them as they are added.
    BoundDirtyRectsToPicture(Data);
}

int32_t TDiagonalTransition::CalcTotalFrames(TTETransitionData& Data) {
    // One frame per diagonal: W = 4, H = 3 gives 6 lines.
    return Data.Width + Data.Height - 1;
}

void TDiagonalTransition::DrawShapes(TDib& Mask, int32_t Frame, bool SetRects, bool Draw,
                                     TTETransitionData& Data, int32_t, int32_t Step) {
    const int32_t w = Data.Width, h = Data.Height;
    const uint16_t sub = SubStyleInUse();
    TCanvas& canvas = Mask.Canvas();
    Data.UpdateRect = {};
    auto sweep = [&](TDiagonalSweep s, int32_t frame, int32_t step) {
        const TRect area = DrawDiagonalSweep(
            s, frame, step, w, h, SetRects && Data.DirtyRects,
            [&](const TDiagonalLine& line) {
                if (Draw) {
                    canvas.MoveTo(line.X0, line.Y0);
                    // The pen leaves its end point out, hence PenEnd one step past the last pixel.
                    canvas.LineTo(line.PenEnd().X, line.PenEnd().Y);
                }
            },
            [&](const TRect& square) { Data.DirtyRects->AddRect(square); });
        Data.UpdateRect = UnionRect(Data.UpdateRect, area);
    };
    const bool rising = sub == 2 || sub == 4;
    if (StyleInUse() == 1) {
        // Sub-style 1 falls, 2 falls mirrored, 3 rises, 4 rises mirrored.
        sweep({sub >= 3, sub == 2 || sub == 4}, Frame, Step);
        return;
    }
    // Two sweeps toward each other take turns; sub-styles 3 and 4 run them from the middle out.
    if (sub >= 3)
        Frame = w + h + Step - Frame - 1;
    TSweepFrames parts[2];
    const int32_t count = SplitFrames(Frame, Step, parts);
    for (int32_t i = 0; i < count; ++i)
        sweep({rising, parts[i].Sweep == 1}, parts[i].Frame, parts[i].Step);
}
