#pragma once
// TFgeObject2: a design object with an update bracket (FgeUpdateBracket.h) and the Force flag.
// An assignment runs inside one bracket closed with level 2. While Force is True a graphic object
// skips expensive re-rendering in Update (it tests mForce) and every change joins one history
// note (TFgeObject3); interactive dragging sets Force at its start and clears it at its end.

#include "design/core/FgeObject.h"
#include "design/core/FgeUpdateBracket.h"

class TFgeObject2 : public TFgeObject, public TFgeUpdateBracket {
    FGE_CLASS(TFgeObject2, TFgeObject)
  public:
    bool Force() const { return mForce; }
    void SetForce(bool Value) {
        if (Value != mForce)
            ChangeForce(Value, mForce);
    }

  protected:
    void AssignBegin(TFgeObject* From, TFgeObject* Target) override;
    void AssignEnd(TFgeObject* From, TFgeObject* Target) override;
    TFgeObject* BracketOwner() const override { return Owner(); }
    const char* EndUpdateError() const override { return "ERROR: TFgeObject2.EndUpdate"; }

    virtual void BeginForce() {}
    virtual void EndForce() {}
    virtual void ChangeForce(bool Value, bool Old);

    bool mForce = false;
};
