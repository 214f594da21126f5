#pragma once
// How the render server has a slide composed: the one seam between the server and the slide
// composition of the core. The server never draws by itself.
//
// Threads: called on the server's GUI thread, one composition at a time. Exceptions thrown
// here reach the player as REPLY_ERROR.

#include <array>
#include <vector>

#include "core/imaging/pictures/PicturesAhead.h"
#include "core/util/language/IOParamsVals.h"
#include "platform/gr32/Bitmap32.h"
#include "renderer/protocol/RendererProtocol.h"

class TSlideShow;

using TLayerPictures = std::array<TBitmap32, KLayerPictureCount>;

class ISlideComposer {
  public:
    virtual ~ISlideComposer() = default;

    // The five layer pictures of the slide at slideIndex of the show, in transfer order
    // (background, photo, photo before its effects, texts, frame); a layer the slide does not
    // use is an empty bitmap. Resize scales every layer to fit width x height. Params receives
    // what the picture loader learns about the slide's photo. An index outside the show's
    // slides composes no slide: five empty layers.
    virtual TLayerPictures ComposeLayers(TSlideShow& show, int slideIndex, bool resize, int width,
                                         int height, TIOParamsVals& params) = 0;

    // The whole slide flat in one picture of width x height, pictures decoded no larger than
    // that. An index outside the show's slides draws no slide content.
    virtual TBitmap32 ComposeFlat(TSlideShow& show, int slideIndex, int width, int height) = 0;

    // The photos that composing the slide so (in layers or flat, with the arguments above) will
    // read, for decoding them ahead (PicturesAhead.h). None by default: everything then loads as
    // it is composed.
    virtual std::vector<TPictureLoadPlan> PlanLoads(const TSlideShow& /*show*/, int /*slideIndex*/,
                                                    bool /*layers*/, bool /*resize*/, int /*width*/,
                                                    int /*height*/) {
        return {};
    }
};
