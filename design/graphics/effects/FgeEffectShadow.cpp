/*
 * Draws a shadow of the layer's content into its render buffer, either outside the shape (soft) or
 * inside it (inner). Setters clamp and convert each value, then pass it to a virtual Change
 * method. That method records the value through ChangeProperty under a name, and HistoryApply,
 * LoadNoteProp and SaveNoteProp use the same names. CalcBorder works out how far a soft shadow
 * reaches past a rectangle. Apply calls the drawing kernel for the current mode and then widens
 * Rect by that reach.
 */
#include "design/graphics/effects/FgeEffectShadow.h"

#include "core/util/basics/Numbers.h"
#include "design/graphics/effects/EffectKernels.h"

float FgeBlurRoom(float Smooth) {
    // Smooth is rounded before scaling, so 2 gives 3, 3 gives 4.5, and the default 0.5 rounds to 0
    // and adds no room.
    return float(double(Round(Smooth)) * 1.5);
}

void TFgeEffectShadow::Construct() {
    inherited::Construct();
    mMode = esm_Soft;
    mColor = 0xFF000000;
    mSmooth = 0.5f;
    mOffset = {2, 2};
    mTransparent = 0;
}

void TFgeEffectShadow::SetMode(TFgeEffectShadowMode Value) {
    if (Value != mMode)
        ChangeMode(Value, mMode);
}

void TFgeEffectShadow::SetColor(TColor32 Value) {
    if (Value != mColor)
        ChangeColor(Value, mColor);
}

void TFgeEffectShadow::SetSmooth(float Value) {
    // The value is clamped to 0..10000 and converted by WriteSize before the comparison, so a
    // value that converts to what is already stored records no change.
    const float v = WriteSize(Value, 0, 10000);
    if (v != mSmooth)
        ChangeSmooth(v, mSmooth);
}

void TFgeEffectShadow::SetOffset(TFloatPoint Value) {
    // Each axis is clamped and converted on its own; in the tests, an X of -20000 set at design
    // scale 2 reads back as -5000 at scale 1.
    const TFloatPoint v{WriteSize(Value.X, -10000, 10000), WriteSize(Value.Y, -10000, 10000)};
    if (!(v == mOffset))
        ChangeOffset(v, mOffset);
}

void TFgeEffectShadow::SetTransparent(float Value) {
    // Transparent is a plain fraction with no size conversion, so it is only clamped; -1 becomes
    // 0.
    const float v = ClampFloat(0, Value, 1);
    if (v != mTransparent)
        ChangeTransparent(v, mTransparent);
}

void TFgeEffectShadow::ChangeMode(TFgeEffectShadowMode Value, TFgeEffectShadowMode Old) {
    // The name "Mode" must be the one HistoryApply restores and the notes use; the same holds for
    // the four methods below.
    ChangeProperty(mMode, Value, Old, "Mode", 2);
}

void TFgeEffectShadow::ChangeColor(TColor32 Value, TColor32 Old) {
    ChangeProperty(mColor, Value, Old, "Color", 2);
}

void TFgeEffectShadow::ChangeSmooth(float Value, float Old) {
    ChangeProperty(mSmooth, Value, Old, "Smooth", 2);
}

void TFgeEffectShadow::ChangeOffset(TFloatPoint Value, TFloatPoint Old) {
    ChangeProperty(mOffset, Value, Old, "Offset", 2);
}

void TFgeEffectShadow::ChangeTransparent(float Value, float Old) {
    ChangeProperty(mTransparent, Value, Old, "Transparent", 2);
}

// An inner shadow stays inside the shape, so it takes no room and the border comes back unchanged.
TFloatRect TFgeEffectShadow::CalcBorder(TFgeObject*, const TFloatRect& Border) {
    if (mMode != esm_Soft)
        return Border;
    const float k = FgeBlurRoom(mSmooth);
    // Example: Smooth 2 and Offset {-4, 1} grow an empty border by 3 on every side to {-3, -3, 3,
    // 3}. The negative X then moves Left to -7 and the positive Y moves Bottom to 4, giving {-7,
    // -3, 3, 4}.
    TFloatRect r = FgeGrowRect(Border, {k, k, k, k});
    // The offset adds room only on the side the shadow moves towards; the other side keeps the
    // blur room alone.
    if (mOffset.X >= 0)
        r.Right += mOffset.X;
    else
        r.Left += mOffset.X;
    if (mOffset.Y >= 0)
        r.Bottom += mOffset.Y;
    else
        r.Top += mOffset.Y;
    return r;
}

void TFgeEffectShadow::Apply(TFgeObject* Target, TBitmap32& Buffer, TFloatRect& Rect) {
    // Any exception from the kernels is swallowed, so Apply never throws; Rect is left unchanged
    // if the throw came before the border step.
    try {
        if (mMode == esm_Soft)
            FgeSoftShadow(Buffer, mColor, mOffset, mPersent, mTransparent, mSmooth);
        else
            FgeInnerShadow(Buffer, mColor, mOffset, mPersent, mSmooth);
        // With Persent the sizes are fractions, and the tests show the bitmap itself growing while
        // Rect stays put, so Rect is widened only for design-unit sizes. Example: Smooth 2 and
        // Offset {4, 4} turn {10, 10, 30, 30} into {7, 7, 37, 37}.
        if (!mPersent)
            Rect = CalcBorder(Target, Rect);
    } catch (...) {
    }
}

// Smooth and Offset are copied straight through the Change methods because From already holds them
// in stored form, and SetSmooth or SetOffset would convert them a second time. Mode, Color and
// Transparent are not converted, so their setters are used.
void TFgeEffectShadow::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    if (!AssignsLevel<TFgeEffectShadow>(From, Target))
        return;
    const auto* from = static_cast<const TFgeEffectShadow*>(From);
    SetMode(from->mMode);
    SetColor(from->mColor);
    if (from->mSmooth != mSmooth)
        ChangeSmooth(from->mSmooth, mSmooth);
    if (!(from->mOffset == mOffset))
        ChangeOffset(from->mOffset, mOffset);
    SetTransparent(from->mTransparent);
}

void TFgeEffectShadow::HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) {
    HistoryRestore(Action, Note, "Mode", mMode);
    HistoryRestore(Action, Note, "Color", mColor);
    HistoryRestore(Action, Note, "Smooth", mSmooth);
    HistoryRestore(Action, Note, "Offset", mOffset);
    HistoryRestore(Action, Note, "Transparent", mTransparent);
    inherited::HistoryApply(Action, Note);
}

void TFgeEffectShadow::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    // Any stored mode other than esm_Inner reads as soft. The other values are clamped to the
    // setters' ranges but not converted, because the note holds the stored form.
    mMode = Note.GetProperty("Mode", int32_t(esm_Soft)) == esm_Inner ? esm_Inner : esm_Soft;
    mColor = Note.GetProperty("Color", TColor32(0xFF000000));
    mSmooth = ClampFloat(0, Note.GetProperty("Smooth", 0.5f), 10000);
    mOffset = ClampFloatPoint(Note.GetProperty("Offset", TFloatPoint{2, 2}), -10000, 10000);
    mTransparent = ClampFloat(0, Note.GetProperty("Transparent", 0.0f), 1);
}

void TFgeEffectShadow::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    // The defaults here match those in LoadNoteProp and Construct, so a value saved and loaded
    // again keeps its meaning.
    Note.SetProperty("Mode", int32_t(mMode), int32_t(esm_Soft));
    Note.SetProperty("Color", mColor, TColor32(0xFF000000));
    Note.SetProperty("Smooth", mSmooth, 0.5f);
    Note.SetProperty("Offset", mOffset, TFloatPoint{2, 2});
    Note.SetProperty("Transparent", mTransparent, 0.0f);
}
