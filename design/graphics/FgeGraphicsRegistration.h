#pragma once
// Start-up registration of the graphic base classes, one function per module; the engine's
// start-up calls each once, in the order of the engine's modules.

// TFgeGraphic1, TFgeGraphic2, TFgeGraphic3.
void RegisterFgeGeometryClasses();
// TFgeGraphic, TFgeGraphicList.
void RegisterFgeGraphicClasses();
// TFgeGridRect, TFgeGridAngle.
void RegisterFgeGridClasses();
// TFgeFormat, TFgeFormatPage, TFgeFormatPrint.
void RegisterFgeFormatClasses();
