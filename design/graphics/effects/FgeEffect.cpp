/*
 * Holds the Persent switch that every effect shares. The switch decides whether sizes are
 * fractions or design values, and ReadSize and WriteSize convert sizes through it. A change ends
 * its update at level 2, and AfterUpdate passes the update level on to the owner. The base Apply
 * only grows Rect by CalcBorder, which returns the border unchanged.
 */
#include "design/graphics/effects/FgeEffect.h"

#include <cmath>

#include "core/util/basics/Numbers.h"
#include "design/graphics/FgeOwnerLevel.h"

void TFgeEffect::Construct() {
    inherited::Construct();
    mPersent = false;
    mEnable = false;
}

void TFgeEffect::AfterUpdate() {
    // The owner is raised to this update's level before the inherited after-update work runs.
    FgeRaiseOwnerLevel(Owner(), UpdateLevel());
    inherited::AfterUpdate();
}

void TFgeEffect::SetPersent(bool Value) {
    if (Value != mPersent)
        ChangePersent(Value, mPersent);
}

// The flag is set inside an update that ends with level 2; Old is not used here.
void TFgeEffect::ChangePersent(bool Value, bool) {
    BeginUpdate();
    mPersent = Value;
    EndUpdate(2);
}

// With Persent the stored value is already the fraction; otherwise stored pixels come back through
// OrigToDesign.
float TFgeEffect::ReadSize(float Stored) const {
    return mPersent ? Stored : OrigToDesign(Stored);
}

// With Persent the value is clamped to 0..1 and Low and High are ignored, so 1.4 becomes 1.
// Otherwise it is clamped to Low..High and then turned into pixels.
float TFgeEffect::WriteSize(float Value, float Low, float High) const {
    return mPersent ? ClampFloat(0, Value, 1) : DesignToOrig(ClampFloat(Low, Value, High));
}

TFloatRect TFgeEffect::CalcBorder(TFgeObject*, const TFloatRect& Border) {
    return Border;
}

void TFgeEffect::Apply(TFgeObject* Target, TBitmap32&, TFloatRect& Rect) {
    // A throwing CalcBorder leaves Rect unchanged, and the exception goes no further.
    try {
        Rect = CalcBorder(Target, Rect);
    } catch (...) {
    }
}

void TFgeEffect::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    // This goes through SetPersent, so an equal value changes nothing.
    if (const auto* from = dynamic_cast<const TFgeEffect*>(From))
        SetPersent(from->mPersent);
}

void TFgeEffect::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    // It reads as false when absent and is set directly, outside any update.
    mPersent = Note.GetProperty("Persent", false);
}

void TFgeEffect::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    Note.SetProperty("Persent", mPersent, false);
}
