#include "design/core/FgeObject4.h"

#include <exception>

bool TFgeObject4::LoadNote(TFgeXmlNote Note, TFgePacked* Pack) {
    try {
        if (!Note.Valid() || Note.Name() != ClassName())
            return false;
        BeginUpdate();
        std::exception_ptr failure;
        try {
            LoadNoteProp(Note, Pack);
        } catch (...) {
            failure = std::current_exception();
        }
        EndUpdate(2);
        return !failure;
    } catch (...) {
        return false;
    }
}

bool TFgeObject4::SaveNote(TFgeXmlNote Note, TFgePacked* Pack) {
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

bool TFgeObject4::LoadNoteChild(TFgeXmlNote Note, TFgePacked* Pack) {
    try {
        const TFgeXmlNote child = Note.FindNote(ClassName());
        return child.Valid() && LoadNote(child, Pack);
    } catch (...) {
        return false;
    }
}

bool TFgeObject4::SaveNoteChild(TFgeXmlNote Note, TFgePacked* Pack) {
    try {
        return SaveNote(Note.CreateNote(ClassName()), Pack);
    } catch (...) {
        return false;
    }
}
