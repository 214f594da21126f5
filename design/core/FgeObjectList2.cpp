#include "design/core/FgeObjectList2.h"

#include "design/core/FgeObject4.h"

void TFgeObjectList2::Construct() {
    inherited::Construct();
    if (auto* object = dynamic_cast<TFgeObject3*>(Owner()))
        SetHistory(object->History());
    else if (auto* list = dynamic_cast<TFgeObjectList2*>(Owner()))
        SetHistory(list->History());
}

bool TFgeObjectList2::LoadNote(TFgeXmlNote Note, TFgePacked* Pack) {
    try {
        if (!Note.Valid() || Note.Name() != ClassName())
            return false;
        LoadNoteProp(Note, Pack);
        return true;
    } catch (...) {
        return false;
    }
}

bool TFgeObjectList2::SaveNote(TFgeXmlNote Note, TFgePacked* Pack) {
    try {
        if (!Note.Valid())
            return false;
        Note.SetName(ClassName());
        SaveNoteProp(Note, Pack);
        return true;
    } catch (...) {
        return false;
    }
}

bool TFgeObjectList2::LoadNoteChild(TFgeXmlNote Note, TFgePacked* Pack) {
    try {
        const TFgeXmlNote child = Note.FindNote(ClassName());
        if (!child.Valid())
            return false;
        LoadNoteProp(child, Pack);
        return true;
    } catch (...) {
        return false;
    }
}

bool TFgeObjectList2::SaveNoteChild(TFgeXmlNote Note, TFgePacked* Pack) {
    try {
        SaveNoteProp(Note.CreateNote(ClassName()), Pack);
        return true;
    } catch (...) {
        return false;
    }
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

void TFgeObjectList2::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    for (TFgeObject* item : Items())
        if (auto* persistent = dynamic_cast<TFgeObject4*>(item))
            (void)persistent->SaveNoteChild(Note, Pack);
}
