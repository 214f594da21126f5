/*
 * A glow effect: a soft shadow of Color with no offset, blurred by Smooth and weakened by
 * Transparent. Smooth goes through WriteSize and ReadSize, as pixels or, with Persent, as a
 * fraction; Transparent is clamped to 0..1. CalcBorder reserves the blur's reach on every side.
 * Apply grows Rect by that reach only without Persent, because with Persent the soft shadow grows
 * the bitmap itself. Changes are recorded under "Color", "Smooth" and "Transparent", the names
 * HistoryApply restores.
 */
#include "design/graphics/effects/FgeEffectGlow.h"

#include "design/graphics/effects/EffectKernels.h"
#include "design/graphics/effects/FgeEffectShadow.h"

void TFgeEffectGlow::Construct() {
    inherited::Construct();
    mColor = 0xFFFFFF00;
    mSmooth = 2;
    mTransparent = 0;
}

void TFgeEffectGlow::SetColor(TColor32 Value) {
    if (Value != mColor)
        ChangeColor(Value, mColor);
}

void TFgeEffectGlow::SetSmooth(float Value) {
    // Without Persent the value is clamped to 0..10000 design units and stored in pixels; with it,
    // the value is clamped to 0..1.
    const float v = WriteSize(Value, 0, 10000);
    if (v != mSmooth)
        ChangeSmooth(v, mSmooth);
}

void TFgeEffectGlow::SetTransparent(float Value) {
    const float v = ClampFloat(0, Value, 1);
    if (v != mTransparent)
        ChangeTransparent(v, mTransparent);
}

void TFgeEffectGlow::ChangeColor(TColor32 Value, TColor32 Old) {
    ChangeProperty(mColor, Value, Old, "Color", 2);
}

void TFgeEffectGlow::ChangeSmooth(float Value, float Old) {
    ChangeProperty(mSmooth, Value, Old, "Smooth", 2);
}

void TFgeEffectGlow::ChangeTransparent(float Value, float Old) {
    ChangeProperty(mTransparent, Value, Old, "Transparent", 2);
}

TFloatRect TFgeEffectGlow::CalcBorder(TFgeObject*, const TFloatRect& Border) {
    // The header gives this reach as Round(Smooth) * 1.5, so a Smooth of 2 reserves 3 on each
    // side.
    const float k = FgeBlurRoom(mSmooth);
    return FgeGrowRect(Border, {k, k, k, k});
}

void TFgeEffectGlow::Apply(TFgeObject* Target, TBitmap32& Buffer, TFloatRect& Rect) {
    try {
        // mPersent is the adapt flag: with it the kernel reads mSmooth as a fraction and enlarges
        // the buffer. Transparency stays 0..1 here and is rounded to whole percent by the kernel.
        FgeSoftShadow(Buffer, mColor, {0, 0}, mPersent, mTransparent, mSmooth);
        if (!mPersent)
            Rect = CalcBorder(Target, Rect);
    } catch (...) {
    }
}

void TFgeEffectGlow::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    if (!AssignsLevel<TFgeEffectGlow>(From, Target))
        return;
    const auto* from = static_cast<const TFgeEffectGlow*>(From);
    SetColor(from->mColor);
    // ChangeSmooth copies the stored pixel value directly, where SetSmooth would first convert it
    // through WriteSize.
    if (from->mSmooth != mSmooth)
        ChangeSmooth(from->mSmooth, mSmooth);
    SetTransparent(from->mTransparent);
}

void TFgeEffectGlow::HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) {
    HistoryRestore(Action, Note, "Color", mColor);
    HistoryRestore(Action, Note, "Smooth", mSmooth);
    HistoryRestore(Action, Note, "Transparent", mTransparent);
    inherited::HistoryApply(Action, Note);
}

void TFgeEffectGlow::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    mColor = Note.GetProperty("Color", TColor32(0xFF000000));
    // Loaded values are clamped to their ranges and set directly, without being recorded.
    mSmooth = ClampFloat(0, Note.GetProperty("Smooth", 2.0f), 10000);
    mTransparent = ClampFloat(0, Note.GetProperty("Transparent", 0.0f), 1);
}

void TFgeEffectGlow::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    Note.SetProperty("Color", mColor, TColor32(0xFF000000));
    Note.SetProperty("Smooth", mSmooth, 2.0f);
    Note.SetProperty("Transparent", mTransparent, 0.0f);
}
