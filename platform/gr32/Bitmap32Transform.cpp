// Quarter turns and mirrors: pixels move, none is recomputed.

#include "platform/gr32/Bitmap32.h"

#include <algorithm>
#include <utility>

void TBitmap32::QuarterTurn(bool clockwise) {
    if (Empty())
        return;
    const int32_t w = FWidth, h = FHeight;
    TPixelBuffer turned = NewPixels(ByteSize());
    if (!turned)
        return;
    const TColor32* from = FBits.get();
    TColor32* to = turned.get();
    // Tiles keep both the reads and the scattered writes in cache.
    constexpr int32_t kTile = 32;
    for (int32_t ty = 0; ty < h; ty += kTile) {
        for (int32_t tx = 0; tx < w; tx += kTile) {
            const int32_t yEnd = std::min(ty + kTile, h), xEnd = std::min(tx + kTile, w);
            for (int32_t y = ty; y < yEnd; ++y) {
                const TColor32* row = from + ptrdiff_t(y) * w;
                for (int32_t x = tx; x < xEnd; ++x) {
                    // Clockwise (x, y) goes to (h - 1 - y, x); counter-clockwise to (y, w - 1 - x).
                    const ptrdiff_t at =
                        clockwise ? ptrdiff_t(x) * h + (h - 1 - y) : ptrdiff_t(w - 1 - x) * h + y;
                    to[at] = row[x];
                }
            }
        }
    }
    FBits = std::move(turned);
    std::swap(FWidth, FHeight);
    ResetClipRect();
}

void TBitmap32::Rotate90() {
    QuarterTurn(true);
}

void TBitmap32::Rotate270() {
    QuarterTurn(false);
}

void TBitmap32::Rotate180() {
    std::reverse(FBits.get(), FBits.get() + size_t(FWidth) * size_t(FHeight));
    ResetClipRect();
}

void TBitmap32::FlipHorz() {
    for (int32_t y = 0; y < FHeight; ++y)
        std::reverse(Row(y).begin(), Row(y).end());
    ResetClipRect();
}

void TBitmap32::FlipVert() {
    for (int32_t y = 0; y < FHeight / 2; ++y)
        std::swap_ranges(Row(y).begin(), Row(y).end(), Row(FHeight - 1 - y).begin());
    ResetClipRect();
}
