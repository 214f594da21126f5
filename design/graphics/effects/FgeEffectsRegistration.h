#pragma once
// Start-up registration of the effect and filter classes, one function per module; the engine's
// start-up calls each once, in the order of the engine's modules.

// TFgeEffect, TFgeEffectConture, TFgeEffectFrame, TFgeEffectShadow, TFgeEffectGlow,
// TFgeEffectReflect, TFgeEffectBleed.
void RegisterFgeEffectClasses();
// TFgeFilter, TFgeFilterMask.
void RegisterFgeFilterClasses();
