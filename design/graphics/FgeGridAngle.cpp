#include "design/graphics/FgeGridAngle.h"

#include <cmath>

void TFgeGridAngle::Construct() {
    inherited::Construct();
    mStep = 90;
    mNoise = 5;
}

void TFgeGridAngle::SetStep(float Value) {
    if (Value != mStep)
        ChangeStep(Value, mStep);
}

void TFgeGridAngle::SetNoise(float Value) {
    if (Value != mNoise)
        ChangeNoise(Value, mNoise);
}

void TFgeGridAngle::ChangeStep(float Value, float) {
    BeginUpdate();
    mStep = Value;
    EndUpdate(0);
}

void TFgeGridAngle::ChangeNoise(float Value, float) {
    BeginUpdate();
    mNoise = Value;
    EndUpdate(0);
}

// The multiples within reach form one run of k; its first member is found directly rather than
// by walking every multiple, which a tiny step would make endless.
float TFgeGridAngle::Align(float Value) const {
    if (mStep == 0 || !(mStep > 0) || !std::isfinite(Value))
        return Value;
    const double last = std::floor(360.0 / mStep);
    double k = std::max(0.0, std::floor((double(Value) - mNoise) / mStep));
    // floor(...) lies at or below the lower bound, the next one above it.
    if (k * mStep <= double(Value) - mNoise)
        k += 1;
    if (k <= last && k * mStep < double(Value) + mNoise && k * mStep > double(Value) - mNoise)
        return float(k * mStep);
    return Value;
}

void TFgeGridAngle::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    if (!AssignsLevel<TFgeGridAngle>(From, Target))
        return;
    const auto* from = static_cast<const TFgeGridAngle*>(From);
    SetStep(from->mStep);
    SetNoise(from->mNoise);
}

void TFgeGridAngle::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    SetStep(Note.GetProperty("Step", 90.0f));
    SetNoise(Note.GetProperty("Noise", 5.0f));
}

void TFgeGridAngle::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    Note.SetProperty("Step", mStep, 90.0f);
    Note.SetProperty("Noise", mNoise, 5.0f);
}
