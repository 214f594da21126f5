#pragma once
// The composition the framefeeder program uses: the core's slide composition, reached through
// the project model (TSlideShow::DrawSlide and the drawer the composition installs there).

#include "renderer/SlideComposer.h"

class TModelSlideComposer : public ISlideComposer {
  public:
    TLayerPictures ComposeLayers(TSlideShow& show, int slideIndex, bool resize, int width,
                                 int height, TIOParamsVals& params) override;
    TBitmap32 ComposeFlat(TSlideShow& show, int slideIndex, int width, int height) override;
};
