#pragma once
// TFgeObject4: a design object that saves and loads itself (FgePersistent.h). Loading a note runs
// inside one update bracket closed with level 2, so the object updates once after all its
// attributes are read.

#include "design/core/FgeObject3.h"
#include "design/core/FgePersistent.h"

class TFgeObject4 : public TFgeObject3, public TFgePersistent {
    FGE_CLASS(TFgeObject4, TFgeObject3)
  public:
    void LoadNoteProp(TFgeXmlNote, TFgePacked*) override {}
    void SaveNoteProp(TFgeXmlNote, TFgePacked*) override {}

  protected:
    const std::string& PersistentClassName() const override { return ClassName(); }
    void LoadNoteContent(TFgeXmlNote Note, TFgePacked* Pack) override;
};
