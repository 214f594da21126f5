/*
 * Builds a fresh chain from the string on each call and prepares it for the start picture's size.
 * It paints start with KPostStages and end with KPreStages, then writes the string back.
 */
#include "core/imaging/effects/SlidePhotoEffects.h"

#include "core/imaging/effects/EffectsManager.h"

void PaintPhotoEffects(TEffectsObject& effects, TBitmap32& start, TBitmap32* end) {
    TEffectsManager chain;
    chain.LoadFromString(effects.EffectsValues);
    chain.Prepare({start.Width(), start.Height()});
    chain.OnPaint(start, KPostStages, false);
    if (end != nullptr)
        chain.OnPaint(*end, KPreStages, false);
    effects.EffectsValues = chain.SaveToString();
}
