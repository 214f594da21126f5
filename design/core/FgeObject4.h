#pragma once
// TFgeObject4: a design object that saves and loads itself (FgePersistent.h). Loading a note runs
// inside one update bracket closed with level 2, so the object updates once after all its
// attributes are read.

#include "design/core/FgeObject3.h"
#include "design/core/FgePersistent.h"

class TFgeObject4 : public TFgeObject3, public TFgePersistent {
    FGE_CLASS(TFgeObject4, TFgeObject3)
  public:
    using TFgePersistent::Load;
    using TFgePersistent::Save;
    bool LoadNote(TFgeXmlNote Note, TFgePacked* Pack) override;
    bool SaveNote(TFgeXmlNote Note, TFgePacked* Pack) override;
    bool LoadNoteChild(TFgeXmlNote Note, TFgePacked* Pack) override;
    bool SaveNoteChild(TFgeXmlNote Note, TFgePacked* Pack) override;
    void LoadNoteProp(TFgeXmlNote, TFgePacked*) override {}
    void SaveNoteProp(TFgeXmlNote, TFgePacked*) override {}

  protected:
    const std::string& PersistentClassName() const override { return ClassName(); }
};
