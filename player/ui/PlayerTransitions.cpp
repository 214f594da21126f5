/*
 * Keeps each catalogue item's timing in a vector sized to the catalogue, plus the last mask given;
 * fitting to the control changes nothing.
 */
#include "player/ui/PlayerTransitions.h"

TPlayerTransitions::TPlayerTransitions() : FItems(KCatalogueCount) {}

void TPlayerTransitions::SetTiming(int Index, int Milliseconds, bool TwoPasses) {
    // Indices such as -1 or 47 are ignored.
    if (Index < 0 || Index >= Count())
        return;
    FItems[std::size_t(Index)] = {Milliseconds, TwoPasses};
}

void TPlayerTransitions::FitToControl(int, int) {}

void TPlayerTransitions::SetMask(int Tag, int SmoothingLevel, const TGrayBitmap& Mask) {
    FMaskTag = Tag;
    FMaskSmoothing = SmoothingLevel;
    FMask = Mask;
}
