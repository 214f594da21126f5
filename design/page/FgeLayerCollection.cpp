/*
 * Restricts a page's list to TFgeLayer items, bottom to top.
 */
#include "design/page/FgeLayerCollection.h"

#include "design/page/layers/FgeLayer.h"

void TFgeLayerCollection::Construct() {
    inherited::Construct();
    SetItemClass(TFgeLayer::StaticClass());
}
