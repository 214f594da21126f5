/*
 * Holds the filters of a page or layer and applies the enabled ones of one pass. Each update
 * raises the owner's level.
 */
#include "design/page/FgeFilterCollection.h"

#include "design/graphics/FgeOwnerLevel.h"

void TFgeFilterCollection::Construct() {
    inherited::Construct();
    SetItemClass(TFgeFilter::StaticClass());
}

void TFgeFilterCollection::AfterUpdate() {
    FgeRaiseOwnerLevel(Owner(), UpdateLevel());
    inherited::AfterUpdate();
}

void TFgeFilterCollection::Apply(TBitmap32& Buffer, const TFloatRect& Rect, TFgeFilterType Types) {
    // Types must equal the filter's pass exactly; a filter of any other pass is left out.
    for (TFgeObject* item : Items())
        if (auto* filter = dynamic_cast<TFgeFilter*>(item);
            filter && filter->Enable() && filter->Types() == Types)
            filter->Apply(Buffer, Rect);
}
