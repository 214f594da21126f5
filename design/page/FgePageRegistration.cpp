/*
 * Registers the collection, page, layer and view classes with the class registry; each function
 * passes every class it covers to RegisterFgeClass once, in the listed order.
 */
#include "design/page/FgePageRegistration.h"

#include "design/core/FgeClass.h"
#include "design/page/FgePage.h"
#include "design/page/FgePageCollection.h"
#include "design/page/layers/FgeLayerCurve.h"
#include "design/page/layers/FgeLayerImageKinds.h"
#include "design/page/layers/FgeLayerText.h"
#include "design/page/view/FgeView.h"

void RegisterFgeCollectionClasses() {
    RegisterFgeClass(TFgePageCollection::StaticClass());
    RegisterFgeClass(TFgeLayerCollection::StaticClass());
    RegisterFgeClass(TFgeEffectCollection::StaticClass());
    RegisterFgeClass(TFgeFilterCollection::StaticClass());
}

void RegisterFgePageClasses() {
    RegisterFgeClass(TFgePage::StaticClass());
}

void RegisterFgeLayerClasses() {
    // The list holds the base layer class and each concrete layer kind named here; a layer class
    // left out of it is not registered by this function.
    for (const TFgeClass* cls : {&TFgeLayer::StaticClass(), &TFgeLayerBitmap::StaticClass(),
                                 &TFgeLayerImage::StaticClass(), &TFgeLayerLogo::StaticClass(),
                                 &TFgeLayerPicture::StaticClass(), &TFgeLayerClipart::StaticClass(),
                                 &TFgeLayerPolygon::StaticClass(), &TFgeLayerText::StaticClass(),
                                 &TFgeLayerCurve::StaticClass()})
        RegisterFgeClass(*cls);
}

void RegisterFgeViewClasses() {
    RegisterFgeClass(TFgeView::StaticClass());
    // Registered with the view because the view's corners, which layers reach through Corners, are
    // of this class.
    RegisterFgeClass(TFgeViewCorner::StaticClass());
}
