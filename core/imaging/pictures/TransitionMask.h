#pragma once
// What a transition mask may cost. A mask is drawn stretched over the picture, so it may cost
// what a picture of about that size costs: a JPEG decodes at the smallest scale that still covers
// the draw size, and a mask whose decoding would take more than four times the pixels drawn
// (what the decoder keeps of the stored picture counted too) is refused before the decoder reads
// its pixels. The pixels drawn are counted for a screen of at least 1920 x 1080, so a mask made
// for a larger screen than the one it plays on still plays.

#include <algorithm>
#include <cstdint>

#include "platform/gr32/Geometry.h"
#include "platform/imageio/PictureDecoder.h"

// A mask file larger than this is not read: a mask at the largest budget is far smaller in any
// format the player decodes.
inline constexpr int64_t KMaxMaskFileBytes = int64_t(64) << 20;
// The least draw size a mask's budget is counted for.
inline constexpr TPoint KLeastMaskScreen{1920, 1080};

// The decode of a mask drawn at DrawSize (none or empty: the least screen).
inline TDecodeRequest TransitionMaskRequest(TPoint DrawSize) {
    constexpr int64_t KPixelsPerDrawn = 4;
    const int64_t drawn = int64_t(std::max(DrawSize.X, 0)) * int64_t(std::max(DrawSize.Y, 0));
    TDecodeRequest request;
    request.MaxWidth = DrawSize.X > 0 ? DrawSize.X : KLeastMaskScreen.X;
    request.MaxHeight = DrawSize.Y > 0 ? DrawSize.Y : KLeastMaskScreen.Y;
    request.PixelBudget =
        KPixelsPerDrawn * std::max(drawn, int64_t(KLeastMaskScreen.X) * KLeastMaskScreen.Y);
    return request;
}
