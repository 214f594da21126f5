#pragma once
// TFgeLayerCollection: the layers of a page, bottom to top. Stored data makes only layers in it.

#include "design/graphics/FgeGraphicList.h"

class TFgeLayerCollection : public TFgeGraphicList {
    FGE_CLASS(TFgeLayerCollection, TFgeGraphicList)
  protected:
    void Construct() override;
};
