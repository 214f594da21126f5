/*
 * Registers each effect class and each filter class with the class registry through its
 * StaticClass descriptor. This includes the base TFgeEffect and TFgeFilter classes, with one
 * function for the effects and one for the filters.
 */
#include "design/graphics/effects/FgeEffectsRegistration.h"

#include "design/core/FgeClass.h"
#include "design/graphics/effects/FgeEffectBleed.h"
#include "design/graphics/effects/FgeEffectConture.h"
#include "design/graphics/effects/FgeEffectFrame.h"
#include "design/graphics/effects/FgeEffectGlow.h"
#include "design/graphics/effects/FgeEffectReflect.h"
#include "design/graphics/effects/FgeEffectShadow.h"
#include "design/graphics/effects/FgeFilterMask.h"

void RegisterFgeEffectClasses() {
    // The base classes are registered along with their subclasses, so a plain effect or filter can
    // also be created by class.
    RegisterFgeClass(TFgeEffect::StaticClass());
    RegisterFgeClass(TFgeEffectConture::StaticClass());
    RegisterFgeClass(TFgeEffectFrame::StaticClass());
    RegisterFgeClass(TFgeEffectShadow::StaticClass());
    RegisterFgeClass(TFgeEffectGlow::StaticClass());
    RegisterFgeClass(TFgeEffectReflect::StaticClass());
    RegisterFgeClass(TFgeEffectBleed::StaticClass());
}

void RegisterFgeFilterClasses() {
    RegisterFgeClass(TFgeFilter::StaticClass());
    RegisterFgeClass(TFgeFilterMask::StaticClass());
}
