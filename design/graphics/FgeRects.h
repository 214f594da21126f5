#pragma once
// Small helpers on the float rectangles of the graphic classes.

#include "platform/gr32/Geometry.h"

// Equal to the bit: the test by which a property writer decides that a rectangle changed.
bool FgeSameRect(const TFloatRect& A, const TFloatRect& B);
// The size of a rectangle.
inline TFloatPoint FgeRectSize(const TFloatRect& R) {
    return {R.Right - R.Left, R.Bottom - R.Top};
}
// (width / height, height / width) of a size, each 1 when its divisor is 0.
TFloatPoint FgeSizeProp(TFloatPoint Size);
// The rectangle moved by (dx, dy).
inline TFloatRect FgeOffsetRect(const TFloatRect& R, float dx, float dy) {
    return {R.Left + dx, R.Top + dy, R.Right + dx, R.Bottom + dy};
}
// The rectangle grown outward by border's sides (Left and Top subtracted).
inline TFloatRect FgeGrowRect(const TFloatRect& R, const TFloatRect& Border) {
    return {R.Left - Border.Left, R.Top - Border.Top, R.Right + Border.Right,
            R.Bottom + Border.Bottom};
}
// The rectangle rounded to the nearest whole pixels (halves to even), and inward.
TRect FgeRoundRect(const TFloatRect& R);
TRect FgeRoundInward(const TFloatRect& R);
