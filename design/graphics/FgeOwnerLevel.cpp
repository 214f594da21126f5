/*
 * Raises an owner that is a TFgeObject2 or TFgeObjectList2 to update level 2; a null owner,
 * another type or a level of 0 or less changes nothing.
 */
#include "design/graphics/FgeOwnerLevel.h"

#include "design/core/FgeObject2.h"
#include "design/core/FgeObjectList2.h"

void FgeRaiseOwnerLevel(TFgeObject* Owner, int Level) {
    if (Level <= 0)
        return;
    if (auto* object = dynamic_cast<TFgeObject2*>(Owner))
        object->SetUpdateLevel(2);
    else if (auto* list = dynamic_cast<TFgeObjectList2*>(Owner))
        list->SetUpdateLevel(2);
}
