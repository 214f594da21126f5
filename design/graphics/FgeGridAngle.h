#pragma once
// TFgeGridAngle: a page's angle snap: an angle within Noise degrees (exclusive) of a multiple of
// Step from 0 to 360 becomes that multiple. It snaps whether enabled or not and paints nothing;
// its settings are stored as given (no clamping) and not recorded in the history.

#include "design/graphics/FgeGraphic.h"

class TFgeGridAngle : public TFgeGraphic {
    FGE_CLASS(TFgeGridAngle, TFgeGraphic)
  public:
    float Step() const { return mStep; }
    void SetStep(float Value);
    float Noise() const { return mNoise; }
    void SetNoise(float Value);

    // The first multiple k * Step (k = 0 .. floor(360 / Step)) that Value lies strictly within
    // Noise of; Value itself when there is none or Step is 0.
    float Align(float Value) const;

    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Construct() override;
    void AssignData(TFgeObject* From, TFgeObject* Target) override;
    virtual void ChangeStep(float Value, float Old);
    virtual void ChangeNoise(float Value, float Old);

  private:
    float mStep = 90;
    float mNoise = 5;
};
