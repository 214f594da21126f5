#include "renderer/ModelSlideComposer.h"

#include "core/imaging/composition/SlideLayers.h"
#include "core/imaging/composition/SlideView.h"
#include "core/model/SlideShow.h"

static_assert(KSlideLayerCount == KLayerPictureCount,
              "the pictures of a slide are its composition layers");

TLayerPictures TModelSlideComposer::ComposeLayers(TSlideShow& show, int slideIndex, bool resize,
                                                  int width, int height, TIOParamsVals& params) {
    TLayerPictures layers;
    // Composing no slide would leave the last slide's layers in place; they are never handed
    // over again for a slide the show does not have.
    const TSlide* slide = show.GetSlide(slideIndex);
    if (slide == nullptr)
        return layers;
    PrepareSlideLayers(show, slide, show.CountSlides(), resize, width, height, &params);
    for (int i = 0; i < KSlideLayerCount; ++i)
        TakeSlideLayer(TSlideLayerIndex(i), layers[std::size_t(i)]);
    return layers;
}

TBitmap32 TModelSlideComposer::ComposeFlat(TSlideShow& show, int slideIndex, int width,
                                           int height) {
    TBitmap32 picture;
    // Without an installed drawer nothing is drawn and the picture stays empty.
    (void)show.DrawSlide(picture, slideIndex, width, height, true);
    return picture;
}

// Flat pictures are drawn with their size limited, as ComposeFlat asks TSlideShow::DrawSlide.
std::vector<TPictureLoadPlan> TModelSlideComposer::PlanLoads(const TSlideShow& show, int slideIndex,
                                                             bool layers, bool resize, int width,
                                                             int height) {
    const TSlide* slide = show.GetSlide(slideIndex);
    return layers ? PlanSlideLayerLoads(show, slide, resize, width, height)
                  : PlanSlideFlatLoads(slide, width, height, true);
}
