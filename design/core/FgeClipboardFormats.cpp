/*
 * Holds the two clipboard format ids, which stay 0 until RegisterFgeClipboardFormats asks the
 * platform clipboard for them by name.
 */
#include "design/core/FgeClipboardFormats.h"

TClipboardFormat PageCollectionFormat = 0;
TClipboardFormat LayerCollectionFormat = 0;

void RegisterFgeClipboardFormats() {
    PageCollectionFormat = RegisterClipboardFormat("RarIze - Page Collection");
    LayerCollectionFormat = RegisterClipboardFormat("RarIze - Layer Collection");
}
