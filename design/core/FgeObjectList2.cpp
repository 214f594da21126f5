#include "design/core/FgeObjectList2.h"

#include "design/core/FgeObject4.h"

void TFgeObjectList2::Construct() {
    inherited::Construct();
    if (auto* object = dynamic_cast<TFgeObject3*>(Owner()))
        SetHistory(object->History());
    else if (auto* list = dynamic_cast<TFgeObjectList2*>(Owner()))
        SetHistory(list->History());
}

void TFgeObjectList2::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    Clear(true);
    for (const TFgeXmlNote child : Note.Notes()) {
        try {
            // Stored data names the class; only a kind this list holds is ever made from it.
            const TFgeClass* cls = FindFgeClassOf(child.Name(), ItemClass());
            if (!cls)
                continue;
            TFgeObject* item = cls->Create(this);
            if (auto* persistent = dynamic_cast<TFgeObject4*>(item))
                (void)persistent->LoadNote(child, Pack);
        } catch (...) {
            // The next child is read all the same.
        }
    }
}

// A deleted item lives on only for the history's undo; stored, it would come back as an ordinary
// one (notes hold no deleted flag).
void TFgeObjectList2::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    for (TFgeObject* item : Items())
        if (item->Delete())
            continue;
        else if (auto* persistent = dynamic_cast<TFgeObject4*>(item))
            (void)persistent->SaveNoteChild(Note, Pack);
}
