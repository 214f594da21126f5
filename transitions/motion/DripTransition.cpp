/*
 * Reveals the destination picture band by band from one edge, while the part not yet revealed
 * shows the band's leading line of the destination stretched across it. Initialize puts R as an
 * empty band on the starting edge and RemainingRect over the whole picture. Each ExecuteFrame
 * moves R on by Step from where the last frame left it, so frames must follow Initialize in order,
 * with R carrying the state between them.
 */
#include "transitions/motion/DripTransition.h"

#include <algorithm>

#include "transitions/motion/MotionPixels.h"

TDripTransition::TDripTransition() {
    SetAllowedDirections({tedRight, tedLeft, tedDown, tedUp, tedRandom});
    SetDirection(tedLeft);
}

std::unique_ptr<TTransitionEffect> TDripTransition::NewInstance() const {
    return std::make_unique<TDripTransition>();
}

TTEInfo TDripTransition::GetInfo(const TTETransitionDevice* Device) const {
    TTEInfo info = TTEInfo((TTimedTransitionEffect::GetInfo(Device) | 0x0131) & ~0x0008);
    const TTEEffectDirection direction = DirectionInUse();
    if (direction == tedDown || direction == tedUp)
        info |= 0x0004;
    return info;
}

void TDripTransition::Initialize(TTETransitionData& Data, int32_t& Frames) {
    TTimedTransitionEffect::Initialize(Data, Frames);
    // Begin makes sure Data has a bitmap, which ExecuteFrame reads through Data.Bitmap(); its
    // return value is not used here.
    FSurface.Begin(Data, GetBitmapsWidth(Data));
    const int32_t w = Data.Width;
    const int32_t h = Data.Height;
    switch (DirectionInUse()) {
    case tedRight:
        R = {w, 0, w, h};
        break;
    case tedDown:
        R = {0, h, w, h};
        break;
    case tedUp:
        R = {0, 0, w, 0};
        break;
    default:
        R = {0, 0, 0, h};
        break;
    }
    const bool vertical = DirectionInUse() == tedDown || DirectionInUse() == tedUp;
    // Clamped so that an empty picture gives no frames rather than -1.
    Frames = std::max((vertical ? h : w) - 1, 0);
    RemainingRect = {0, 0, w, h};
}

void TDripTransition::ExecuteFrame(TTETransitionData& Data, int32_t, int32_t, int32_t Step) {
    // The band moves on by the step; what lies beyond it is the part not yet revealed.
    switch (DirectionInUse()) {
    case tedRight:
        // Example, width 37 and step 1 from the initial {37, 0, 37, h}: R becomes {36, 0, 37, h}
        // and the unrevealed part ends at column 36.
        R = {R.Left - Step, R.Top, R.Left, R.Bottom};
        RemainingRect.Right = R.Left;
        break;
    case tedDown:
        R = {R.Left, R.Top - Step, R.Right, R.Top};
        RemainingRect.Bottom = R.Top;
        break;
    case tedUp:
        R = {R.Left, R.Bottom, R.Right, R.Bottom + Step};
        RemainingRect.Top = R.Bottom;
        break;
    default:
        R = {R.Right, R.Top, R.Right + Step, R.Bottom};
        RemainingRect.Left = R.Right;
        break;
    }
    TDib& work = *Data.Bitmap();
    const TConstDibView destination = Data.DstBmp->View();
    work.Canvas().BitBlt(R.Left, R.Top, R.Width(), R.Height(), destination, R.Left, R.Top, SRCCOPY);
    // The smear line is the band's first column (row), whichever way the band moves.
    const TTEEffectDirection direction = DirectionInUse();
    if (direction == tedDown || direction == tedUp)
        SmearRow(work, RemainingRect, destination, R.Top);
    else
        SmearColumn(work, RemainingRect, destination, R.Left);
    // The new band and the smeared remainder both changed, so both join the update area.
    Data.UpdateRect = UnionRect(UnionRect(Data.UpdateRect, R), RemainingRect);
}
