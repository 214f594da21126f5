/*
 * A frame effect that owns three picture objects: an inner mask, an outer mask and the frame
 * picture. It also keeps a mode, an art rectangle, a segment width and a transparency. It draws
 * nothing itself: CalcBorder reserves SegmentWidth on every side, in segment mode only, and Apply
 * grows Rect by that same amount. The setters clamp their values and record them under their
 * property names, which HistoryApply restores. The notes carry Mode, ArtRect and the three
 * pictures as child elements.
 */
#include "design/graphics/effects/FgeEffectFrame.h"

#include "design/graphics/FgeRects.h"

void TFgeEffectFrame::Construct() {
    inherited::Construct();
    mMode = efm_Art;
    mArtRect = {0, 0, 0, 0};
    mSegmentWidth = 0;
    mTransparent = 0;
    // The three pictures are made with this frame as owner. The methods below use them without
    // checking for null, so they must exist from here until Destruct.
    mMaskInter = TFgeEffectFrameMaskInter::Create(this);
    mMaskOuter = TFgeEffectFrameMaskOuter::Create(this);
    mImage = TFgeEffectFrameImage::Create(this);
}

void TFgeEffectFrame::Destruct() {
    // They are freed in the reverse order of creation, and the pointers are cleared before the
    // base Destruct runs.
    FgeFree(mImage);
    FgeFree(mMaskOuter);
    FgeFree(mMaskInter);
    mImage = nullptr;
    mMaskOuter = nullptr;
    mMaskInter = nullptr;
    inherited::Destruct();
}

void TFgeEffectFrame::SetArtRect(const TFloatRect& Value) {
    const TFloatRect v = ClampFloatRect(Value, 0, 10000);
    if (!FgeSameRect(v, mArtRect))
        ChangeArtRect(v, mArtRect);
}

void TFgeEffectFrame::SetSegmentWidth(float Value) {
    const float v = ClampFloat(0, Value, 10000);
    if (v != mSegmentWidth)
        ChangeSegmentWidth(v, mSegmentWidth);
}

void TFgeEffectFrame::SetTransparent(float Value) {
    const float v = ClampFloat(0, Value, 1);
    if (v != mTransparent)
        ChangeTransparent(v, mTransparent);
}

void TFgeEffectFrame::ChangeArtRect(const TFloatRect& Value, const TFloatRect& Old) {
    ChangeProperty(mArtRect, Value, Old, "ArtRect", 2);
}

void TFgeEffectFrame::ChangeSegmentWidth(float Value, float Old) {
    ChangeProperty(mSegmentWidth, Value, Old, "SegmentWidth", 2);
}

void TFgeEffectFrame::ChangeTransparent(float Value, float Old) {
    ChangeProperty(mTransparent, Value, Old, "Transparent", 2);
}

TFloatRect TFgeEffectFrame::CalcBorder(TFgeObject*, const TFloatRect& Border) {
    if (mMode != efm_Segment)
        return Border;
    // For example, a width of 3 turns a border {0,0,0,0} into {-3,-3,3,3}.
    const float w = mSegmentWidth;
    return FgeGrowRect(Border, {w, w, w, w});
}

void TFgeEffectFrame::Apply(TFgeObject* Target, TBitmap32&, TFloatRect& Rect) {
    try {
        Rect = CalcBorder(Target, Rect);
    } catch (...) {
    }
}

void TFgeEffectFrame::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    const auto* from = dynamic_cast<const TFgeEffectFrame*>(From);
    if (!from)
        return;
    // The pictures are copied whenever From is a frame, even when Target is not.
    mMaskInter->Assign(from->mMaskInter);
    mMaskOuter->Assign(from->mMaskOuter);
    mImage->Assign(from->mImage);
    if (Target && !dynamic_cast<const TFgeEffectFrame*>(Target))
        return;
    // The mode is assigned directly and is not recorded, unlike ArtRect and Transparent.
    mMode = from->mMode;
    SetArtRect(from->mArtRect);
    SetTransparent(from->mTransparent);
}

void TFgeEffectFrame::HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) {
    HistoryRestore(Action, Note, "ArtRect", mArtRect);
    HistoryRestore(Action, Note, "SegmentWidth", mSegmentWidth);
    HistoryRestore(Action, Note, "Transparent", mTransparent);
    inherited::HistoryApply(Action, Note);
}

void TFgeEffectFrame::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    const int32_t mode = Note.GetProperty("Mode", int32_t(efm_Art));
    // Any stored mode other than segment reads as art.
    mMode = mode == efm_Segment ? efm_Segment : efm_Art;
    mArtRect = ClampFloatRect(Note.GetProperty("ArtRect", TFloatRect{}), 0, 10000);
    // The children load in the same order that SaveNoteProp writes them.
    mMaskInter->LoadNoteChild(Note, Pack);
    mMaskOuter->LoadNoteChild(Note, Pack);
    mImage->LoadNoteChild(Note, Pack);
}

void TFgeEffectFrame::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    Note.SetProperty("Mode", int32_t(mMode), int32_t(efm_Art));
    Note.SetProperty("ArtRect", mArtRect, TFloatRect{});
    mMaskInter->SaveNoteChild(Note, Pack);
    mMaskOuter->SaveNoteChild(Note, Pack);
    mImage->SaveNoteChild(Note, Pack);
}
