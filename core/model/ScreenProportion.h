#pragma once
// The slide canvas of each screen proportion and the proportion that suits the screen.
// Every coordinate of a project's objects lies in this canvas space.

#include <functional>

#include "core/model/ModelTypes.h"
#include "platform/gr32/Geometry.h"

// (1600, height): 4:3 1200, 5:4 1280, 16:9 900, 16:10 1000, 15:9 960, 15:10 1068; any other
// value 1200.
TPoint SlideCanvasSize(TScreenProportion proportion);

// The proportion whose ratio lies closest to the primary screen's; ties keep the earlier one.
// Without a known screen size (no source set, or a side below 1) the result is sp4_3.
TScreenProportion DetectScreenProportion();

// The windowing layer sets the source of the primary screen's size in pixels; none clears it.
// GUI thread only.
void SetScreenSizeSource(std::function<TPoint()> source);
