/*
 * Fills the buffer beyond the rounded content rectangle with that rectangle's edge pixels and
 * leaves Rect as it is; nothing is drawn when the two already match.
 */
#include "design/graphics/effects/FgeEffectBleed.h"

#include "design/graphics/effects/EffectKernels.h"

void TFgeEffectBleed::Construct() {
    inherited::Construct();
    mEnable = true;
}

void TFgeEffectBleed::Apply(TFgeObject*, TBitmap32& Buffer, TFloatRect& Rect) {
    try {
        const TRect inner = FgeRoundRect(Rect);
        if (!(inner == Buffer.BoundsRect()))
            FgeExtendEdges(Buffer, Buffer.BoundsRect(), inner);
    } catch (...) {
    }
}
