#pragma once
// The player's list of transitions as the playback engine sets them up before a run: its items
// are the catalogue's (TransitionCatalogue.h), which the engine picks from a slide's EffectIndex
// with PickCatalogueItem; KCatalogueCut is the cut and KCatalogueMask the mask transition.
// Indices outside the catalogue are ignored. GUI thread only; the picture control runs the
// items.

#include "core/imaging/pictures/PictureLoader.h"

class ITransitionCatalogue {
  public:
    virtual ~ITransitionCatalogue() = default;
    // The run time of the item, and whether it runs in two passes.
    virtual void SetTiming(int Index, int Milliseconds, bool TwoPasses) = 0;
    // Lets the item size itself from the control's width (the block transitions' blocks).
    virtual void FitToControl(int Index, int ControlWidth) = 0;
    // The mask transition's mask number (its Tag), smoothing level and mask picture; an empty
    // picture runs it without a mask.
    virtual void SetMask(int Tag, int SmoothingLevel, const TGrayBitmap& Mask) = 0;
};
