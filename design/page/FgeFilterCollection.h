#pragma once
// TFgeFilterCollection: the filters of a page or layer, applied in list order. Stored data makes
// only filters in it. A change of a filter, or of the list, makes the owner render again.

#include "design/graphics/FgeGraphicList.h"
#include "design/graphics/effects/FgeFilter.h"

class TFgeFilterCollection : public TFgeGraphicList {
    FGE_CLASS(TFgeFilterCollection, TFgeGraphicList)
  public:
    // Applies every enabled filter of the pass Types to Buffer within Rect.
    virtual void Apply(TBitmap32& Buffer, const TFloatRect& Rect, TFgeFilterType Types);

  protected:
    void Construct() override;
    void AfterUpdate() override;
};
