#pragma once
// The player window's transition list (TransitionList1): a slide's EffectIndex picks an item;
// the cut and the mask transition are always the last two. It keeps the settings the playback
// engine gives each item before a run.
//
// FIXME: the items are still placeholders of the catalogue's 47 places; the transition control
// runs each as a cut until the effect classes and their catalogue table are here.

#include <vector>

#include "player/playback/ITransitionCatalogue.h"

class TPlayerTransitions : public ITransitionCatalogue {
public:
    static constexpr int KCatalogueCount = 47;

    struct TItem {
        int Milliseconds = 1000;
        bool TwoPasses = false;
    };

    TPlayerTransitions();

    int Count() const override { return int(FItems.size()); }
    void SetTiming(int Index, int Milliseconds, bool TwoPasses) override;
    void FitToControl(int Index, int ControlWidth) override;
    void SetMask(int Tag, int SmoothingLevel, const TGrayBitmap& Mask) override;

    const TItem& Item(int Index) const { return FItems[std::size_t(Index)]; }

private:
    std::vector<TItem> FItems;
    int FMaskTag = -1;
    int FMaskSmoothing = 5;
    TGrayBitmap FMask;
};
