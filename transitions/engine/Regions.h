#pragma once
// The area of a frame that changed: an outer rectangle less an inner one that did not.

#include <cstdint>

#include "platform/gr32/Geometry.h"

// The parts of Outer outside Inner, at most four (above, left, right, below); their count.
int32_t RegionRects(const TRect& Outer, const TRect& Inner, TRect (&Parts)[4]);
