#pragma once
// The persistence operations that TFgeObject4 and TFgeObjectList2 share: an object stored as an
// XML element named after its class, its properties the element's attributes (TFgeXmlNote),
// owned sub-objects and lists its child elements. Unique names are never stored.
//
// Every operation reports failure by its result and never throws: a missing file, a text that
// does not parse, a root element of another class, an exception of a property reader. The whole
// file is read and parsed, and the root's class checked, before the object changes, so a file
// that cannot be loaded leaves the object as it was; saving replaces the file only once the new
// document has been written completely.
//
// Pack, when given, travels down to every LoadNoteProp / SaveNoteProp: objects whose properties
// name files register those files in it, and a document saved to a file registers itself, so
// that the packed file carries the design with everything it refers to.

#include <string>

#include "design/core/FgeXml.h"
#include "design/core/FgeXmlNote.h"

class TFgePacked;

class TFgePersistent {
  public:
    bool Load(const std::string& FileName) { return Load(FileName, nullptr); }
    bool Save(const std::string& FileName) { return Save(FileName, nullptr); }
    virtual bool Load(const std::string& FileName, TFgePacked* Pack);
    virtual bool Save(const std::string& FileName, TFgePacked* Pack);
    // The document's root as this object.
    virtual bool Load(const TFgeXml& Xml, TFgePacked* Pack);
    virtual bool Save(TFgeXml& Xml, TFgePacked* Pack);
    // Note itself as this object; False, changing nothing, when Note is named after another class
    // (letter case counts).
    virtual bool LoadNote(TFgeXmlNote Note, TFgePacked* Pack);
    virtual bool SaveNote(TFgeXmlNote Note, TFgePacked* Pack);
    // The first child of Note named after this object's class (found without regard to letter
    // case, then loaded as LoadNote does) / a new such child of Note.
    virtual bool LoadNoteChild(TFgeXmlNote Note, TFgePacked* Pack);
    virtual bool SaveNoteChild(TFgeXmlNote Note, TFgePacked* Pack);
    // The object's own attributes and children. Every class with data overrides both and calls
    // the inherited ones first. They may throw; the operations above catch.
    virtual void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) = 0;
    virtual void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) = 0;

  protected:
    TFgePersistent() = default;
    virtual ~TFgePersistent() = default;
    virtual const std::string& PersistentClassName() const = 0;
    // How LoadNote reads a note of the right class: LoadNoteProp here; a design object reads it
    // inside one update bracket.
    virtual void LoadNoteContent(TFgeXmlNote Note, TFgePacked* Pack) { LoadNoteProp(Note, Pack); }
};
