#include "transitions/motion/MotionSurface.h"

#include <memory>
#include <new>

bool TMotionSurface::Begin(TTETransitionData& Data, int32_t Width) {
    TDib* current = Data.Bitmap();
    if (current && current != FStandIn)
        return true;
    if (!current) {
        // The pictures' own palette, so that copies between them stay index for index.
        const TDib* source = Data.SrcBmp();
        const TLogPalette* palette = source && source->Palette() ? source->Palette()
                                     : Data.Palette.IsEmpty()    ? nullptr
                                                                 : &Data.Palette;
        auto standIn = std::make_unique<TDib>();
        if (!AdjustBitmap(*standIn, palette, Width, Data.PixelFormat, Data.Height))
            throw std::bad_alloc();
        FStandIn = standIn.get();
        Data.SetOwnedBitmap(std::move(standIn));
        current = Data.Bitmap();
    }
    // Each pass starts from its own source picture, as the window did.
    if (const TDib* source = Data.SrcBmp())
        current->Canvas().BitBlt(0, 0, Width, Data.Height, source->View(), 0, 0, SRCCOPY);
    return false;
}
