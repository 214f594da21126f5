/*
 * Fixes the item class to TFgePage once the inherited construction has run.
 */
#include "design/page/FgePageCollection.h"

#include "design/page/FgePage.h"

void TFgePageCollection::Construct() {
    inherited::Construct();
    SetItemClass(TFgePage::StaticClass());
}
