#pragma once
// Drawing the editing overlay of pages and layers onto the view's screen copy: frames, dotted
// frames and thin lines. Everything is blended in and clipped to the buffer's clip rectangle.

#include <span>

#include "platform/gr32/Bitmap32.h"

// A one-pixel frame just inside Rect.
void FgeFrame(TBitmap32& Buffer, const TRect& Rect, TColor32 Color);
// The same in runs of three pixels of First and three of Second, round the frame.
void FgeDottedFrame(TBitmap32& Buffer, const TRect& Rect, TColor32 First, TColor32 Second);

// A straight line one pixel wide between two screen points, anti-aliased.
struct TFgeOverlayLine {
    TFloatPoint From;
    TFloatPoint To;
    TColor32 Color = 0;
};
void FgeLines(TBitmap32& Buffer, std::span<const TFgeOverlayLine> Lines);
