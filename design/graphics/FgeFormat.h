#pragma once
// TFgeFormat: units and resolution of a design format (the base of the page and print formats).
// Every change is recorded in the history and updates with level 2; undo and redo restore the
// recorded values directly. No engine code reads units or resolution except persistence,
// assignment and the history.

#include "core/util/geometry/FloatGeometry.h"
#include "design/core/FgeObject4.h"

class TFgeFormat : public TFgeObject4 {
    FGE_CLASS(TFgeFormat, TFgeObject4)
  public:
    TFgeUnits Units() const { return mUnits; }
    void SetUnits(TFgeUnits Value);
    float Dpi() const { return mDpi; }
    void SetDpi(float Value);

    void HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) override;
    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Construct() override;
    void AssignData(TFgeObject* From, TFgeObject* Target) override;
    virtual void ChangeUnits(TFgeUnits Value, TFgeUnits Old);
    virtual void ChangeDpi(float Value, float Old);

  private:
    TFgeUnits mUnits = TFgeUnits::u_Px;
    float mDpi = 96;
};
