#pragma once
// The two named clipboard formats under which the editor view carries selected pages or layers
// between views and programs: an XML document (UTF-8) whose root TFgeObjectList2 holds one
// element per page or layer. Registered at start-up; 0 before.

#include "platform/ui/Clipboard.h"

extern TClipboardFormat PageCollectionFormat;  // "RarIze - Page Collection"
extern TClipboardFormat LayerCollectionFormat; // "RarIze - Layer Collection"

void RegisterFgeClipboardFormats();
