/*
 * Keeps one process-wide theme frame loader, which CreateBitmap calls to load a theme's frame
 * picture.
 */
#include "core/model/ThemeObject.h"

#include <utility>

namespace {

TThemeFrameLoader& FrameLoader() {
    static TThemeFrameLoader loader;
    return loader;
}

} // namespace

void TThemeObject::CreateBitmap() {
    if (FileName.empty() || !FrameLoader())
        FreeBitmap();
    else
        FrameLoader()(*this);
}

void SetThemeFrameLoader(TThemeFrameLoader loader) {
    FrameLoader() = std::move(loader);
}
