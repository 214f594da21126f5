#pragma once
// The player window's transition list (TransitionList1, the catalogue's 47 items) as the playback
// engine sets it up before each run: a run's time and passes, the block items' block size, the
// mask transition's mask. The picture control runs the items of List().
//
// Ownership: the port owns the list. GUI thread only, like the list.

#include <memory>

#include "player/playback/ITransitionCatalogue.h"

class TTransitionList;

class TTransitionListPort : public ITransitionCatalogue {
  public:
    TTransitionListPort();
    ~TTransitionListPort() override;

    TTransitionList& List() const { return *FList; }

    // Indices outside the list are ignored by all three.
    void SetTiming(int Index, int Milliseconds, bool TwoPasses) override;
    // Block items get square blocks of a 24th of the control's width.
    void FitToControl(int Index, int ControlWidth) override;
    // A mask the transition cannot take leaves it without one (the run is then a cut).
    void SetMask(int Tag, int SmoothingLevel, const TGrayBitmap& Mask) override;

    // The mask number the mask transition runs with (-1 before the first).
    int MaskTag() const { return FMaskTag; }

  private:
    std::unique_ptr<TTransitionList> FList;
    int FMaskTag = -1;
};
