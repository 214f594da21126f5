#pragma once
// Mirroring a bitmap's clip rectangle and copying out a part of a picture given relative to its
// size. Pure functions of their arguments: any thread, one thread per bitmap at a time.

#include "platform/gr32/Bitmap32.h"

// Each row of the clip rectangle is refilled from a copy of the bitmap taken first: horizontally,
// the same row read from the clip's right edge leftwards; vertically, row (height - 1 - y) of the
// whole bitmap (mirrored over the bitmap's height, not the clip's) read from the clip's left edge;
// both, that row read from the right edge. Neither changes nothing; so does lack of memory for the
// copy.
void FlipBitmap(TBitmap32& bitmap, bool horizontal, bool vertical);

// relative is scaled by the source's width (left, right) and height (top, bottom), rounded to the
// nearest integers and cut to the source's bounds; target is resized to that part (0 x 0 when
// nothing is left) and the part is drawn into it in the source's draw mode. Coordinates that are
// not numbers count as 0.
void DrawToRect(TBitmap32& target, const TBitmap32& source, const TFloatRect& relative);
