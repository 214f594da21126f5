/*
 * A contour effect with a colour and a width for each side, kept in pixels or, with Persent, as
 * fractions. CalcBorder reserves that room, and Apply draws bands into it or, with Persent, an
 * inset frame. The setters clamp and convert through WriteSize and record changes under "Color" or
 * "Size". HistoryApply restores those two names, and the notes write each one only when it differs
 * from its default.
 */
#include "design/graphics/effects/FgeEffectConture.h"

#include "design/graphics/FgeRects.h"

#include "design/graphics/effects/EffectKernels.h"

namespace {

// This is the default for the "Size" note on load and save: a size equal to it is not written, and
// an absent one reads back as it.
const TFloatRect kNoteSize{10, 10, 10, 10};

TRect Widths(const TFloatRect& size) {
    return FgeRoundRect(size);
}

} // namespace

void TFgeEffectConture::Construct() {
    inherited::Construct();
    mColor = 0xFFFFFFFF;
    mSize = {2, 2, 2, 2};
}

TFloatRect TFgeEffectConture::Size() const {
    return {ReadSize(mSize.Left), ReadSize(mSize.Top), ReadSize(mSize.Right),
            ReadSize(mSize.Bottom)};
}

void TFgeEffectConture::SetColor(TColor32 Value) {
    if (Value != mColor)
        ChangeColor(Value, mColor);
}

void TFgeEffectConture::SetSize(const TFloatRect& Value) {
    // Each side is clamped on its own, to 0..10000 design units or to 0..1 with Persent, and then
    // converted.
    const TFloatRect v{WriteSize(Value.Left, 0, 10000), WriteSize(Value.Top, 0, 10000),
                       WriteSize(Value.Right, 0, 10000), WriteSize(Value.Bottom, 0, 10000)};
    if (!FgeSameRect(v, mSize))
        ChangeSize(v, mSize);
}

void TFgeEffectConture::ChangeColor(TColor32 Value, TColor32 Old) {
    ChangeProperty(mColor, Value, Old, "Color", 2);
}

void TFgeEffectConture::ChangeSize(const TFloatRect& Value, const TFloatRect& Old) {
    ChangeProperty(mSize, Value, Old, "Size", 2);
}

TFloatRect TFgeEffectConture::CalcBorder(TFgeObject*, const TFloatRect& Border) {
    // The stored value is used directly. For example, a size of 2 on every side turns a border
    // {0,0,0,0} into {-2,-2,2,2}.
    return FgeGrowRect(Border, mSize);
}

void TFgeEffectConture::Apply(TFgeObject* Target, TBitmap32& Buffer, TFloatRect& Rect) {
    try {
        // With Persent the frame lies inside the picture, so Rect is not grown and mSize counts as
        // fractions of the smaller side.
        if (mPersent) {
            FgeDrawInsetFrame(Buffer, mSize, mColor, 0);
            return;
        }
        // Transparency 0 gives the colour an alpha of 255, and the widths are rounded to whole
        // pixels.
        FgeDrawBands(Buffer, FgeRoundInward(Rect), Widths(mSize), mColor, 0);
        Rect = CalcBorder(Target, Rect);
    } catch (...) {
    }
}

// The colour travels with the size: a copy of a contour keeps its colour.
void TFgeEffectConture::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    if (!AssignsLevel<TFgeEffectConture>(From, Target))
        return;
    const auto* from = static_cast<const TFgeEffectConture*>(From);
    // The size goes through ChangeSize and not SetSize, so the stored value is copied as it is,
    // without WriteSize converting it again.
    if (!FgeSameRect(from->mSize, mSize))
        ChangeSize(from->mSize, mSize);
    SetColor(from->mColor);
}

void TFgeEffectConture::HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) {
    HistoryRestore(Action, Note, "Color", mColor);
    HistoryRestore(Action, Note, "Size", mSize);
    inherited::HistoryApply(Action, Note);
}

void TFgeEffectConture::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    mColor = Note.GetProperty("Color", TColor32(0xFFFFFFFF));
    // Each side is clamped to 0..10000 and set directly, without being recorded.
    mSize = ClampFloatRect(Note.GetProperty("Size", kNoteSize), 0, 10000);
}

void TFgeEffectConture::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    Note.SetProperty("Color", mColor, TColor32(0xFFFFFFFF));
    Note.SetProperty("Size", mSize, kNoteSize);
}
