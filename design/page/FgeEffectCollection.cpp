/*
 * Holds the effects of a page or layer as a list of TFgeEffect items. CalcBorder chains the border
 * needs of the enabled effects that lack Persent. Apply runs every enabled effect in list order on
 * one buffer. Each update raises the owner's level, so the owner renders again.
 */
#include "design/page/FgeEffectCollection.h"

#include <cmath>

#include "design/graphics/FgeOwnerLevel.h"
#include "design/graphics/effects/FgeEffectBleed.h"

void TFgeEffectCollection::Construct() {
    inherited::Construct();
    SetItemClass(TFgeEffect::StaticClass());
}

void TFgeEffectCollection::AfterUpdate() {
    FgeRaiseOwnerLevel(Owner(), UpdateLevel());
    inherited::AfterUpdate();
}

TFloatRect TFgeEffectCollection::CalcBorder(TFgeObject* Target) {
    TFloatRect border{0, 0, 0, 0};
    for (TFgeObject* item : Items())
        if (auto* effect = dynamic_cast<TFgeEffect*>(item);
            effect && effect->Enable() && !effect->Persent())
            border = effect->CalcBorder(Target, border);
    border.Left = std::abs(border.Left);
    border.Top = std::abs(border.Top);
    return border;
}

void TFgeEffectCollection::Apply(TFgeObject* Target, TBitmap32& Buffer, const TFloatRect& Rect) {
    // Each effect draws round what the ones before it drew.
    TFloatRect rect = Rect;
    int applied = 0;
    for (TFgeObject* item : Items()) {
        auto* effect = dynamic_cast<TFgeEffect*>(item);
        if (!effect || !effect->Enable())
            continue;
        // applied counts every enabled effect, bleeds included, so a bleed is skipped only while
        // no other enabled effect has come before it; a second bleed does run.
        if (!dynamic_cast<TFgeEffectBleed*>(effect) || applied > 0)
            effect->Apply(Target, Buffer, rect);
        ++applied;
    }
}
