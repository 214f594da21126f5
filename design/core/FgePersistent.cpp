/*
 * Builds the persistence entry points on top of TFgeXml. File operations parse or build a whole
 * document, and document operations take its root. Note operations check or set the element's
 * class name before passing the element to LoadNoteContent or SaveNoteProp. Each one catches every
 * exception and returns False instead.
 */
#include "design/core/FgePersistent.h"

#include "core/util/files/FileSystem.h"
#include "core/util/files/PathUtils.h"
#include "design/core/FgePacked.h"
#include "design/core/FgePackedBlockFile.h"

bool TFgePersistent::Load(const std::string& FileName, TFgePacked* Pack) {
    try {
        // A missing file fails before a document is built, and LoadFromFile parses the whole text
        // before the object is touched.
        if (!FileExists(FileName))
            return false;
        TFgeXml xml;
        return xml.LoadFromFile(FileName) && Load(xml, Pack);
    } catch (...) {
        return false;
    }
}

bool TFgePersistent::Save(const std::string& FileName, TFgePacked* Pack) {
    try {
        TFgeXml xml;
        // The document is built completely before the file is touched, so a failing property
        // writer leaves the old file in place.
        if (!Save(xml, Pack))
            return false;
        // The document itself travels in the packed file, under its bare name.
        if (Pack && !Pack->FindBlockFile(FileName)) {
            TFgePackedBlockFile* block = TFgePackedBlockFile::Create(Pack);
            block->SetSrcName(FileName);
            block->SetDstName(FileNameOf(FileName, psStored));
        }
        return xml.SaveToFile(FileName);
    } catch (...) {
        return false;
    }
}

bool TFgePersistent::Load(const TFgeXml& Xml, TFgePacked* Pack) {
    try {
        const TFgeXmlNote root = Xml.Root();
        return root.Valid() && LoadNote(root, Pack);
    } catch (...) {
        return false;
    }
}

bool TFgePersistent::Save(TFgeXml& Xml, TFgePacked* Pack) {
    try {
        const TFgeXmlNote root = Xml.Root();
        return root.Valid() && SaveNote(root, Pack);
    } catch (...) {
        return false;
    }
}

bool TFgePersistent::LoadNote(TFgeXmlNote Note, TFgePacked* Pack) {
    try {
        if (!Note.Valid() || Note.Name() != PersistentClassName())
            return false;
        // When LoadNoteContent throws, nothing here undoes what it already read; the result is
        // then False.
        LoadNoteContent(Note, Pack);
        return true;
    } catch (...) {
        return false;
    }
}

bool TFgePersistent::SaveNote(TFgeXmlNote Note, TFgePacked* Pack) {
    try {
        if (!Note.Valid())
            return false;
        // Naming the note here is what gives a new document's unnamed root its class.
        Note.SetName(PersistentClassName());
        SaveNoteProp(Note, Pack);
        return true;
    } catch (...) {
        return false;
    }
}

bool TFgePersistent::LoadNoteChild(TFgeXmlNote Note, TFgePacked* Pack) {
    try {
        const TFgeXmlNote child = Note.FindNote(PersistentClassName());
        return child.Valid() && LoadNote(child, Pack);
    } catch (...) {
        return false;
    }
}

bool TFgePersistent::SaveNoteChild(TFgeXmlNote Note, TFgePacked* Pack) {
    try {
        // CreateNote always appends, so two calls on one note leave two children of the class.
        return SaveNote(Note.CreateNote(PersistentClassName()), Pack);
    } catch (...) {
        return false;
    }
}
