#include "transitions/engine/tests/EngineTestSupport.h"

#include "transitions/pixels/BitmapSetup.h"

TDib SolidDib(int32_t Width, int32_t Height, TPixelFormat Format, TColor Color) {
    TDib dib;
    if (!FillBitmap(dib, Width, Height, Format, nullptr, Color))
        return {};
    return dib;
}
