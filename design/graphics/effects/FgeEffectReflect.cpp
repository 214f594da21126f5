/*
 * A reflection effect: it mirrors the content's bottom rows below it, Offset below the bottom and
 * Depth rows deep, with a fixed start and fade. Offset, Depth and Smooth go through WriteSize and
 * ReadSize, while Transparent is clamped to 0..1. Without Persent, CalcBorder adds Offset + Depth
 * below the border only, and Apply mirrors rows into that room. With Persent the whole bitmap is
 * rebuilt with picture and reflection squeezed together, and Rect stays as it was. Offset and
 * Depth are assigned, loaded and saved, and history restores all four names.
 */
#include "design/graphics/effects/FgeEffectReflect.h"

#include "design/graphics/effects/EffectKernels.h"

namespace {

// The reflection starts at full strength and is gone two thirds of the way down.
constexpr double kStart = 0;
// The kernel lowers alpha by Round(fade * k / n * 255). With n = 30 and k = 20, that is 1.5 * 20 /
// 30 * 255 = 255, so row 20 and every row after it vanish.
constexpr double kFade = 1.5;

} // namespace

void TFgeEffectReflect::Construct() {
    inherited::Construct();
    mOffset = 1;
    mDepth = 2;
    mSmooth = 0;
    mTransparent = 0;
}

void TFgeEffectReflect::SetOffset(float Value) {
    const float v = WriteSize(Value, 0, 10000);
    if (v != mOffset)
        ChangeOffset(v, mOffset);
}

void TFgeEffectReflect::SetDepth(float Value) {
    const float v = WriteSize(Value, 0, 10000);
    if (v != mDepth)
        ChangeDepth(v, mDepth);
}

void TFgeEffectReflect::SetSmooth(float Value) {
    const float v = WriteSize(Value, 0, 10000);
    if (v != mSmooth)
        ChangeSmooth(v, mSmooth);
}

void TFgeEffectReflect::SetTransparent(float Value) {
    const float v = ClampFloat(0, Value, 1);
    if (v != mTransparent)
        ChangeTransparent(v, mTransparent);
}

void TFgeEffectReflect::ChangeOffset(float Value, float Old) {
    ChangeProperty(mOffset, Value, Old, "Offset", 2);
}

void TFgeEffectReflect::ChangeDepth(float Value, float Old) {
    ChangeProperty(mDepth, Value, Old, "Depth", 2);
}

void TFgeEffectReflect::ChangeSmooth(float Value, float Old) {
    ChangeProperty(mSmooth, Value, Old, "Smooth", 2);
}

void TFgeEffectReflect::ChangeTransparent(float Value, float Old) {
    ChangeProperty(mTransparent, Value, Old, "Transparent", 2);
}

TFloatRect TFgeEffectReflect::CalcBorder(TFgeObject*, const TFloatRect& Border) {
    TFloatRect r = Border;
    // Only Bottom moves. With Offset 1 and Depth 2 the border grows by 3 rows downward.
    r.Bottom += mOffset + mDepth;
    return r;
}

void TFgeEffectReflect::Apply(TFgeObject* Target, TBitmap32& Buffer, TFloatRect& Rect) {
    try {
        if (mPersent) {
            // Here mDepth and mOffset are fractions of the picture's height.
            FgeReflectBitmap(Buffer, kStart, kFade, mDepth, mOffset);
            return;
        }
        // At most min(rect height, Round(depth)) rows are mirrored, starting Round(offset) rows
        // below Rect's bottom.
        FgeReflectRows(Buffer, FgeRoundRect(Rect), kStart, kFade, mDepth, mOffset);
        Rect = CalcBorder(Target, Rect);
    } catch (...) {
    }
}

void TFgeEffectReflect::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    if (!AssignsLevel<TFgeEffectReflect>(From, Target))
        return;
    const auto* from = static_cast<const TFgeEffectReflect*>(From);
    // The values are compared and changed raw, so the stored pixel values are copied without
    // conversion.
    if (from->mOffset != mOffset)
        ChangeOffset(from->mOffset, mOffset);
    if (from->mDepth != mDepth)
        ChangeDepth(from->mDepth, mDepth);
}

void TFgeEffectReflect::HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) {
    HistoryRestore(Action, Note, "Offset", mOffset);
    HistoryRestore(Action, Note, "Depth", mDepth);
    HistoryRestore(Action, Note, "Smooth", mSmooth);
    HistoryRestore(Action, Note, "Transparent", mTransparent);
    inherited::HistoryApply(Action, Note);
}

void TFgeEffectReflect::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    // Absent values fall back to the constructor's defaults, 1 and 2, and are clamped to 0..10000.
    mOffset = ClampFloat(0, Note.GetProperty("Offset", 1.0f), 10000);
    mDepth = ClampFloat(0, Note.GetProperty("Depth", 2.0f), 10000);
}

void TFgeEffectReflect::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    Note.SetProperty("Offset", mOffset, 1.0f);
    Note.SetProperty("Depth", mDepth, 2.0f);
}
