#pragma once
// Placing a box of a given aspect ratio in a rectangle. Every routine returns the rectangle
// itself when the box's width or height is below 1.

#include "platform/gr32/Geometry.h"

// Horizontal alignment 0 left, 1 right; vertical alignment 0 top, 1 bottom; any other value
// centres on that axis.
enum : int { faLeftTop = 0, faRightBottom = 1, faCenter = 2 };

// The largest rectangle of the box's aspect inside r, placed by the alignments.
TFloatRect FitRectAlignedF(const TFloatRect& r, float width, float height, int hAlign, int vAlign);
// The same in whole pixels: the fitted side and the centring offset are rounded, halves to even.
TRect FitRectAligned(const TRect& r, int width, int height, int hAlign, int vAlign);

// The smallest rectangle of the box's aspect that covers r, centred on r (it reaches beyond r on
// one axis).
TFloatRect FitRectCenteredF(const TFloatRect& r, float width, float height);
TRect FitRectCentered(const TRect& r, int width, int height);
