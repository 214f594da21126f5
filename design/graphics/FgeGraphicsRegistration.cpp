/*
 * Each function hands the StaticClass of its module's classes to RegisterFgeClass, one call per
 * class, in the order listed.
 */
#include "design/graphics/FgeGraphicsRegistration.h"

#include "design/core/FgeClass.h"
#include "design/graphics/FgeFormatPrint.h"
#include "design/graphics/FgeGraphic3.h"
#include "design/graphics/FgeGraphicList.h"
#include "design/graphics/FgeGridAngle.h"
#include "design/graphics/FgeGridRect.h"

void RegisterFgeGeometryClasses() {
    RegisterFgeClass(TFgeGraphic1::StaticClass());
    RegisterFgeClass(TFgeGraphic2::StaticClass());
    // TFgeGraphic3 derives from TFgeGraphic2 and is registered after it.
    RegisterFgeClass(TFgeGraphic3::StaticClass());
}

void RegisterFgeGraphicClasses() {
    RegisterFgeClass(TFgeGraphic::StaticClass());
    RegisterFgeClass(TFgeGraphicList::StaticClass());
}

void RegisterFgeGridClasses() {
    RegisterFgeClass(TFgeGridRect::StaticClass());
    RegisterFgeClass(TFgeGridAngle::StaticClass());
}

void RegisterFgeFormatClasses() {
    RegisterFgeClass(TFgeFormat::StaticClass());
    RegisterFgeClass(TFgeFormatPage::StaticClass());
    RegisterFgeClass(TFgeFormatPrint::StaticClass());
}
