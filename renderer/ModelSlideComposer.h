#pragma once
// The composition the framefeeder program uses: the core's slide composition. Layers come from
// PrepareSlideLayers through the process-wide SlideLayers, flat pictures from
// TSlideShow::DrawSlide and the drawer the composition installs there (InstallSlideComposition,
// which the program runs at start-up; without it flat pictures stay empty).

#include "renderer/SlideComposer.h"

class TModelSlideComposer : public ISlideComposer {
  public:
    // The layers are moved out of SlideLayers, which are left empty: nothing else in the
    // renderer reads them, and a queue of copies would double the work of every slide.
    TLayerPictures ComposeLayers(TSlideShow& show, int slideIndex, bool resize, int width,
                                 int height, TIOParamsVals& params) override;
    TBitmap32 ComposeFlat(TSlideShow& show, int slideIndex, int width, int height) override;
    std::vector<TPictureLoadPlan> PlanLoads(const TSlideShow& show, int slideIndex, bool layers,
                                            bool resize, int width, int height) override;
};
