/*
 * Registers the paint classes with the design class registry, in four groups (images, gradients,
 * fills and strokes), each through its class's StaticClass().
 */
#include "design/graphics/paint/FgePaintRegistration.h"

#include "design/core/FgeClass.h"
#include "design/graphics/paint/FgeFillPolygon.h"
#include "design/graphics/paint/FgeStrokePolygon.h"

void RegisterFgeImageClasses() {
    RegisterFgeClass(TFgeImageParam::StaticClass());
    RegisterFgeClass(TFgeImage::StaticClass());
    RegisterFgeClass(TFgeTexture::StaticClass());
    RegisterFgeClass(TFgePicture::StaticClass());
}

void RegisterFgeGradientClasses() {
    RegisterFgeClass(TFgeGradientData::StaticClass());
    RegisterFgeClass(TFgeGradient::StaticClass());
}

void RegisterFgeFillClasses() {
    RegisterFgeClass(TFgeFill::StaticClass());
    RegisterFgeClass(TFgeFillPolygon::StaticClass());
}

void RegisterFgeStrokeClasses() {
    RegisterFgeClass(TFgeStrokePolygon::StaticClass());
}
