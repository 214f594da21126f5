#pragma once
// What a transition mask may cost. A mask is drawn stretched over the picture, so it may cost
// what a picture of about that size costs: a JPEG decodes at the smallest scale that still covers
// the draw size, and a mask of more than four times the pixels drawn, or whose decoding would
// take more than four bytes for each of those (what the decoder keeps of the stored picture
// counted too), is refused before the decoder reads its pixels. The pixels drawn are counted for
// a screen of at least 1920 x 1080, so a mask made for a larger screen than the one it plays on
// still plays.

#include <algorithm>
#include <cstdint>
#include <fmt/format.h>
#include <functional>
#include <string>

#include "core/imaging/pictures/PictureLoader.h"
#include "core/util/files/Stream.h"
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

// The most a mask's decode may take at once, its pixels and its decoder's own memory.
inline int64_t TransitionMaskBytes(TPoint DrawSize) {
    return 4 * TransitionMaskRequest(DrawSize).PixelBudget;
}

// Why a decode that asks for Bytes is refused as a mask drawn at DrawSize; empty when it may.
inline std::string TransitionMaskRefusal(TPoint DrawSize, int64_t Bytes) {
    const int64_t most = TransitionMaskBytes(DrawSize);
    if (Bytes <= most)
        return {};
    return fmt::format("decoding it takes {} MB, more than the {} MB a mask may take", Bytes >> 20,
                       most >> 20);
}

// Decodes the mask file held in Stream as grey levels (LoadGrayBitmap) for drawing at DrawSize,
// under the rules above and then Admit, when given; empty on success, else why not.
inline std::string LoadTransitionMask(const TMemoryStream& Stream, TGrayBitmap& Mask,
                                      TPoint DrawSize,
                                      const std::function<bool(int64_t Bytes)>& Admit = {}) {
    std::string refusal;
    TDecodeRequest request = TransitionMaskRequest(DrawSize);
    request.Admit = [&refusal, &Admit, DrawSize](int64_t Bytes) {
        refusal = TransitionMaskRefusal(DrawSize, Bytes);
        return refusal.empty() && (!Admit || Admit(Bytes));
    };
    std::string error = LoadGrayBitmap(Stream, Mask, request);
    return error.empty() || refusal.empty() ? error : refusal;
}
