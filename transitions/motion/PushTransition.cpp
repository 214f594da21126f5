/*
 * Moves the old and new pictures together along the travel, one line per frame. Initialize sets
 * the frame count and decides, through the motion surface, whether the work bitmap can be
 * scrolled. ExecuteFrame then either scrolls what is already drawn and copies in the new stripe,
 * or redraws both parts in full.
 */
#include "transitions/motion/PushTransition.h"

#include <algorithm>

#include "transitions/motion/Travel.h"

TPushTransition::TPushTransition() {
    SetAllowedDirections({tedRight, tedLeft, tedDown, tedUp, tedRandom});
    SetDirection(tedDown);
}

std::unique_ptr<TTransitionEffect> TPushTransition::NewInstance() const {
    return std::make_unique<TPushTransition>();
}

TTEInfo TPushTransition::GetInfo(const TTETransitionDevice* Device) const {
    return TTimedTransitionEffect::GetInfo(Device) | 0x0111;
}

void TPushTransition::Initialize(TTETransitionData& Data, int32_t& Frames) {
    TTimedTransitionEffect::Initialize(Data, Frames);
    const TTravel travel = TTravel::Toward(DirectionInUse(), Data.Width, Data.Height);
    // A travel of L lines gives L - 1 frames; an empty picture gives 0 rather than -1.
    Frames = std::max(travel.Length - 1, 0);
    DoScroll = FSurface.Begin(Data, GetBitmapsWidth(Data));
}

// In travel coordinates after F lines of travel: the old picture's lines 0 .. L - F - 1 stand at
// F .. L - 1, the new picture's lines L - F .. L - 1 at 0 .. F - 1.
void TPushTransition::ExecuteFrame(TTETransitionData& Data, int32_t CurrentFrame, int32_t,
                                   int32_t Step) {
    const TTravel travel = TTravel::Toward(DirectionInUse(), Data.Width, Data.Height);
    const int32_t length = travel.Length;
    const int32_t f = CurrentFrame;
    TCanvas& canvas = Data.Bitmap()->Canvas();
    if (DoScroll) {
        travel.ScrollLines(canvas, 0, length, Step);
        travel.CopyLines(canvas, 0, Data.DstBmp->View(), length - f, Step);
    } else {
        // Without a scrollable work bitmap, each frame rebuilds both parts from the source
        // bitmaps.
        travel.CopyLines(canvas, f, Data.SrcBmp()->View(), 0, length - f);
        travel.CopyLines(canvas, 0, Data.DstBmp->View(), length - f, f);
    }
    Data.UpdateRect = {0, 0, Data.Width, Data.Height};
}
