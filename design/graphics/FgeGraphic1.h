#pragma once
// TFgeGraphic1: a graphic object with a location rectangle.
//
// The location is stored without the design scale; Location and its derived properties read and
// write it multiplied by the scale. A written or loaded location is clamped to -kLocationLimit ..
// kLocationLimit per coordinate; a written one is recorded in the history under "Location". Its
// update ends with level 2 when the rounded width or height changed (the picture must be rendered
// again), else with level 0 (a plain move).

#include "design/graphics/FgeGraphic.h"
#include "design/graphics/FgeRects.h"

class TFgeGraphic1 : public TFgeGraphic {
    FGE_CLASS(TFgeGraphic1, TFgeGraphic)
  public:
    static constexpr float kLocationLimit = 10000;

    TFloatRect Location() const { return OrigToDesign(mLocation); }
    void SetLocation(const TFloatRect& Value);
    TFloatPoint LocationSize() const;
    // Keeps Left and Top.
    void SetLocationSize(TFloatPoint Value);
    float LocationWidth() const { return LocationSize().X; }
    void SetLocationWidth(float Value);
    float LocationHeight() const { return LocationSize().Y; }
    void SetLocationHeight(float Value);
    // (width / height, height / width), each 1 when its divisor is 0.
    TFloatPoint LocationProp() const;
    // The stored rectangle, without the design scale.
    const TFloatRect& StoredLocation() const { return mLocation; }

    void HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) override;
    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Construct() override;
    void AssignData(TFgeObject* From, TFgeObject* Target) override;
    // Value and Old are stored rectangles.
    virtual void ChangeLocation(const TFloatRect& Value, const TFloatRect& Old);
    // Stores a rectangle (without the design scale): clamped, and changed when it differs.
    void StoreLocation(const TFloatRect& Value);

    TFloatRect mLocation{0, 0, 100, 100};
};
