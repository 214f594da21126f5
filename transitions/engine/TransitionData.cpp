/*
 * Keeps the work bitmap, the source picture and the current-frame pointer consistent as the device
 * changes pictures between passes.
 */
#include "transitions/engine/TransitionData.h"

TTETransitionData::TTETransitionData(TTETransitionDevice& Device) : Device(Device) {}

TTETransitionData::~TTETransitionData() = default;

void TTETransitionData::SetOwnedBitmap(std::unique_ptr<TDib> Owned) {
    FOwnedBitmap = std::move(Owned);
    FBitmap = FOwnedBitmap.get();
    CurFrameBmp = FBitmap;
}

void TTETransitionData::SetBitmapToSource() {
    FOwnedBitmap.reset();
    FBitmap = FSrcBmp;
    CurFrameBmp = FBitmap;
}

void TTETransitionData::SetSrcBmp(TDib* Value) {
    // The current frame follows a new source only when it showed the old one, so a frame already
    // drawn stays shown.
    if (CurFrameBmp == FSrcBmp)
        CurFrameBmp = Value;
    FSrcBmp = Value;
}

TCanvas* TTETransitionData::Canvas() const {
    return FBitmap ? &FBitmap->Canvas() : nullptr;
}
