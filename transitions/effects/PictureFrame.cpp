/*
 * Picks the picture a pixelate or blur frame draws from, but only when the work bitmap and both
 * pictures share Format and layout.
 */
#include "transitions/effects/PictureFrame.h"

std::optional<TPictureFrame> PictureOfFrame(const TTETransitionData& Data, int32_t CurrentFrame,
                                            int32_t FirstNewFrame, TPixelFormat Format) {
    TDib* work = Data.Bitmap();
    const TDib* source = Data.SrcBmp();
    const TDib* destination = Data.DstBmp;
    if (!work || !source || !destination || work->Format() != Format ||
        source->Info() != work->Info() || destination->Info() != work->Info())
        return std::nullopt;
    // With FirstNewFrame 50, frames up to 49 draw the old picture and frame 50 on the new one.
    const bool old = CurrentFrame < FirstNewFrame;
    return TPictureFrame{work->View(), (old ? source : destination)->View(), old};
}
