#include "renderer/ModelSlideComposer.h"

#include "core/model/SlideShow.h"

TLayerPictures TModelSlideComposer::ComposeLayers(TSlideShow& /*show*/, int /*slideIndex*/,
                                                  bool /*resize*/, int /*width*/, int /*height*/,
                                                  TIOParamsVals& /*params*/) {
    // FIXME: the core has no layer composition yet; until PrepareSlideLayers fills SlideLayers
    // (and this copies them out in index order), every layer is handed over empty.
    return {};
}

TBitmap32 TModelSlideComposer::ComposeFlat(TSlideShow& show, int slideIndex, int width,
                                           int height) {
    TBitmap32 picture;
    // Without an installed drawer nothing is drawn and the picture stays empty.
    (void)show.DrawSlide(picture, slideIndex, width, height, true);
    return picture;
}
