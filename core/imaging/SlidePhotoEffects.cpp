#include "core/imaging/SlidePhotoEffects.h"

void PaintPhotoEffects(TEffectsObject& /*effects*/, TBitmap32& /*start*/, TBitmap32* /*end*/) {
    // FIXME: the chain of photo filters is not in the imaging library yet; until it is, the
    // pictures keep their pixels and the string stays as stored.
}
