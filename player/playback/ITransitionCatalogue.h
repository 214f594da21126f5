#pragma once
// The player's list of transitions as the playback engine sets them up before a run: a slide's
// EffectIndex picks an item; the last two items are the cut (Count() - 2) and the mask transition
// (Count() - 1). GUI thread only; the picture control runs the items.

#include "core/imaging/pictures/PictureLoader.h"

class ITransitionCatalogue {
  public:
    virtual ~ITransitionCatalogue() = default;
    virtual int Count() const = 0;
    // The run time of the item, and whether it runs in two passes.
    virtual void SetTiming(int Index, int Milliseconds, bool TwoPasses) = 0;
    // Lets the item size itself from the control's width (the block transitions' blocks).
    virtual void FitToControl(int Index, int ControlWidth) = 0;
    // The mask transition's mask number (its Tag), smoothing level and mask picture; an empty
    // picture runs it without a mask.
    virtual void SetMask(int Tag, int SmoothingLevel, const TGrayBitmap& Mask) = 0;
};
