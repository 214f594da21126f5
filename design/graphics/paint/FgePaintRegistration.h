#pragma once
// Start-up registration of the paint classes, one function per module; the engine's start-up
// calls each once, in the order of the engine's modules.

// TFgeImageParam, TFgeImage, TFgeTexture, TFgePicture.
void RegisterFgeImageClasses();
// TFgeGradientData, TFgeGradient.
void RegisterFgeGradientClasses();
// TFgeFill, TFgeFillPolygon.
void RegisterFgeFillClasses();
// TFgeStrokePolygon.
void RegisterFgeStrokeClasses();
