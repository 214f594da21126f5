#pragma once
// Start-up registration of the page, layer and view classes, one function per module; the
// engine's start-up calls each once, in the order of the engine's modules.

// TFgePageCollection, TFgeLayerCollection, TFgeEffectCollection, TFgeFilterCollection.
void RegisterFgeCollectionClasses();
// TFgePage.
void RegisterFgePageClasses();
// TFgeLayer, TFgeLayerBitmap, the image layers, TFgeLayerPolygon, TFgeLayerText,
// TFgeLayerCurve.
void RegisterFgeLayerClasses();
// TFgeView, TFgeViewCorner.
void RegisterFgeViewClasses();
