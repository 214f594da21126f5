#pragma once
// The frames of the effects that show the old picture for the first part of a run and the new
// one for the rest (pixelate, blur): which picture a frame draws from, into which work bitmap.

#include <cstdint>
#include <optional>

#include "platform/gdi/DibView.h"
#include "transitions/engine/TransitionData.h"

struct TPictureFrame {
    TDibView Work;
    TConstDibView Picture;
    // The picture is the old one.
    bool OldPicture;
};

// Frame CurrentFrame draws the old picture up to FirstNewFrame - 1 and the new one from it.
// Nothing unless the work bitmap and both pictures are in Format and of one size.
std::optional<TPictureFrame> PictureOfFrame(const TTETransitionData& Data, int32_t CurrentFrame,
                                            int32_t FirstNewFrame, TPixelFormat Format);
