#pragma once
// TFgePageCollection: the pages of a view, in their order. Stored data makes only pages in it.

#include "design/graphics/FgeGraphicList.h"

class TFgePageCollection : public TFgeGraphicList {
    FGE_CLASS(TFgePageCollection, TFgeGraphicList)
  protected:
    void Construct() override;
};
