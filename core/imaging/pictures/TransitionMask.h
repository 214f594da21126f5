#pragma once
// What a transition mask may cost. A mask is drawn stretched over the picture, so it is decoded
// at about the size it is drawn at: a JPEG at the smallest scale that still covers the draw
// size, a JPEG 2000 at the smallest resolution level that does, and the other formats reduced
// as their rows are read, so a mask made from a photo (up to a photo's 100 megapixels) or in a
// paint program costs about what the screen's pixels cost. The decoded mask may have four times
// the pixels drawn, counted for a screen of at least 1920 x 1080 so that a mask made for a larger
// screen than the one it plays on still plays. What the decoder keeps besides (the coefficients
// of a progressive JPEG, a TIFF's strip) has the decoder's own bound, as for a photo, and the
// whole decode must fit in the memory all masks decoding at once may take. A mask whose data
// ends before its last pixel is refused: its bytes do not hold the picture it claims.

#include <algorithm>
#include <cstdint>
#include <fmt/format.h>
#include <functional>
#include <string>

#include "core/imaging/pictures/PictureLoader.h"
#include "core/util/files/Stream.h"
#include "platform/gr32/Geometry.h"
#include "platform/imageio/PictureDecoder.h"

// What the masks being decoded at once may take: their files, their pixels and their decoders'
// own memory.
inline constexpr int64_t KMaskBytes = int64_t(256) << 20;
// A mask file larger than this is not read. The file is held while it decodes, so it leaves the
// rest for the decode of a mask drawn on a 4K screen; a photo of 100 megapixels kept as a PNG
// still fits.
inline constexpr int64_t KMaxMaskFileBytes = KMaskBytes - (int64_t(48) << 20);
// The least draw size a mask's budget is counted for.
inline constexpr TPoint KLeastMaskScreen{1920, 1080};

// The decode of a mask drawn at DrawSize (none or empty: the least screen).
inline TDecodeRequest TransitionMaskRequest(TPoint DrawSize) {
    constexpr int64_t KPixelsPerDrawn = 4;
    const int64_t drawn = int64_t(std::max(DrawSize.X, 0)) * int64_t(std::max(DrawSize.Y, 0));
    TDecodeRequest request;
    request.MaxWidth = DrawSize.X > 0 ? DrawSize.X : KLeastMaskScreen.X;
    request.MaxHeight = DrawSize.Y > 0 ? DrawSize.Y : KLeastMaskScreen.Y;
    request.ReduceToBox = true;
    request.PixelBudget =
        KPixelsPerDrawn * std::max(drawn, int64_t(KLeastMaskScreen.X) * KLeastMaskScreen.Y);
    return request;
}

// Why a mask whose file and decode take Bytes is refused; empty when it may.
inline std::string TransitionMaskRefusal(int64_t Bytes) {
    if (Bytes <= KMaskBytes)
        return {};
    return fmt::format("decoding it takes {} MB, more than the {} MB masks may take", Bytes >> 20,
                       KMaskBytes >> 20);
}

// Decodes the mask file held in Stream as grey levels (LoadGrayBitmap) for drawing at DrawSize,
// under the rules above and then Admit, when given; empty on success, else why not.
inline std::string LoadTransitionMask(const TMemoryStream& Stream, TGrayBitmap& Mask,
                                      TPoint DrawSize,
                                      const std::function<bool(int64_t Bytes)>& Admit = {}) {
    std::string refusal;
    TDecodeRequest request = TransitionMaskRequest(DrawSize);
    // The file is held while it decodes, so it counts with what the decode takes.
    request.Admit = [&refusal, &Admit, file = Stream.Size()](int64_t Bytes) {
        refusal = TransitionMaskRefusal(file + Bytes);
        return refusal.empty() && (!Admit || Admit(Bytes));
    };
    TGrayBitmap decoded;
    std::string broken;
    std::string error = LoadGrayBitmap(Stream, decoded, request, &broken);
    if (!error.empty())
        return refusal.empty() ? error : refusal;
    if (!broken.empty())
        return fmt::format("its data ends before its last pixel ({})", broken);
    Mask = std::move(decoded);
    return {};
}
