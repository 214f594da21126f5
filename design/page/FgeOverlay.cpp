#include "design/page/FgeOverlay.h"

#include <algorithm>

#include "platform/gr32/PathCanvas.h"

namespace {

// Pixels as they are, whatever the bitmaps' draw modes: from Source at (sx, sy) to Target at
// (tx, ty), as much as both hold.
void CopyRows(TBitmap32& Target, int32_t tx, int32_t ty, const TBitmap32& Source, int32_t sx,
              int32_t sy) {
    const int32_t w = std::min(Target.Width() - tx, Source.Width() - sx);
    const int32_t h = std::min(Target.Height() - ty, Source.Height() - sy);
    for (int32_t y = 0; y < h; ++y)
        std::copy_n(Source.Row(sy + y).data() + sx, w, Target.Row(ty + y).data() + tx);
}

} // namespace

void FgeFrame(TBitmap32& Buffer, const TRect& Rect, TColor32 Color) {
    FgeDottedFrame(Buffer, Rect, Color, Color);
}

void FgeDottedFrame(TBitmap32& Buffer, const TRect& Rect, TColor32 First, TColor32 Second) {
    if (Rect.Right <= Rect.Left || Rect.Bottom <= Rect.Top)
        return;
    // The frame's pixels clockwise from the top-left corner, each once; the pattern runs on
    // round the corners.
    const int32_t r = Rect.Right - 1, b = Rect.Bottom - 1;
    int64_t k = 0;
    auto put = [&](int32_t x, int32_t y) {
        Buffer.FillRectBlend({x, y, x + 1, y + 1}, (k++ / 3) % 2 ? Second : First);
    };
    for (int32_t x = Rect.Left; x <= r; ++x)
        put(x, Rect.Top);
    for (int32_t y = Rect.Top + 1; y <= b; ++y)
        put(r, y);
    if (b > Rect.Top)
        for (int32_t x = r - 1; x >= Rect.Left; --x)
            put(x, b);
    if (r > Rect.Left)
        for (int32_t y = b - 1; y > Rect.Top; --y)
            put(Rect.Left, y);
}

void FgeLines(TBitmap32& Buffer, std::span<const TFgeOverlayLine> Lines) {
    if (Lines.empty() || Buffer.Empty())
        return;
    // The canvas draws over the whole bitmap; the clip rectangle is honoured by drawing on a copy
    // of the clipped part only.
    const TRect clip = Buffer.ClipRect();
    if (clip.IsEmpty())
        return;
    TBitmap32 part;
    if (!part.SetSize(clip.Right - clip.Left, clip.Bottom - clip.Top))
        return;
    CopyRows(part, 0, 0, Buffer, clip.Left, clip.Top);
    {
        TPathCanvas canvas(part, {double(clip.Left), double(clip.Top)});
        for (const TFgeOverlayLine& line : Lines) {
            // A closed two-point contour is the segment gone over twice: a line as wide as
            // the stroke.
            const TPolygons segment{{{line.From.X, line.From.Y}, {line.To.X, line.To.Y}}};
            canvas.Stroke(segment, 1, line.Color);
        }
    }
    CopyRows(Buffer, clip.Left, clip.Top, part, 0, 0);
}
