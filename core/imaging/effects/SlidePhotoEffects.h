#pragma once
// The photo filters of a slide picture, as the composition applies them: the effect string is
// read into a chain of filters prepared for the picture's size, the pictures are painted with
// the filters of their animation stages, and the string is written back in its normal form
// (empty when no filter is enabled). Overlay layers kept in the string are never drawn here.
// GUI thread only. Text that cannot be read leaves the filters read before it; nothing throws
// but bad_alloc.

#include "core/model/EffectsObject.h"
#include "platform/gr32/Bitmap32.h"

// start gets the filters of the stages esNoDynamic and esPostDynamic (the picture at the start
// of the slide); end, when given, those of esNoDynamic and esPreDynamic (at its end). Both
// pictures have the same size.
void PaintPhotoEffects(TEffectsObject& effects, TBitmap32& start, TBitmap32* end);
