#pragma once
// The five layer bitmaps of the slide being composed, which the renderer hands to the player's
// layer animator in index order:
//   LayerBackground  canvas size; the slide's background alone when its picture has active
//                    effects, otherwise the whole slide flattened (background, pictures, texts,
//                    no theme frame), opaque;
//   LayerPhoto       the photo at its decoded size, turned by its angle, with the filters of the
//                    start stages; empty when the slide has no photo or no active effects;
//   LayerPhotoPre    the same photo with the filters of the end stages, shown as LayerPhoto
//                    fades out; empty when the photo has no effect string or no active effects;
//   LayerText        canvas size, transparent white, every text drawn at its place; empty when
//                    the slide has no active effects;
//   LayerFrame       canvas size, the theme frame over transparent black (transparent white when
//                    the frame could not be loaded); empty when the slide shows no theme.
// An empty layer has size 0 x 0.
//
// Threads: GUI thread only. The layers are process-wide and keep the last composed slide until
// the next composition; callers copy what they need. Failure: as for the slide objects
// (SlideObjectsDraw.h); nothing throws but bad_alloc.

#include "core/imaging/pictures/PicturesAhead.h"
#include "core/model/Slide.h"
#include "core/model/SlideShow.h"
#include "core/util/language/IOParamsVals.h"
#include "platform/gr32/Bitmap32.h"

#include <array>
#include <cstdint>
#include <vector>

enum TSlideLayerIndex : int {
    LayerBackground,
    LayerPhoto,
    LayerPhotoPre,
    LayerText,
    LayerFrame,
};
inline constexpr int KSlideLayerCount = 5;
using TSlideLayers = std::array<TBitmap32, KSlideLayerCount>;

// The process-wide layers, made on first use, each with a linear resampler.
TSlideLayers& SlideLayers();

// Moves a layer's picture into target (pixels and settings); the layer is left empty with a
// linear resampler. Cheaper than a copy where the layer only served as scratch.
void TakeSlideLayer(TSlideLayerIndex index, TBitmap32& target);

// Composes the slide (nothing without one) at the canvas size of the show's screen proportion.
// slideCount is what auto-text counts; params, when given, receives the values of the last photo
// read. With resize, photos are decoded no larger than width x height and every non-empty layer
// is then scaled to fit width x height keeping its aspect (even sides) with the show's
// resampler; without it, photos are decoded up to 4096 x 4096 and the layers keep their sizes.
void PrepareSlideLayers(const TSlideShow& show, const TSlide* slide, int slideCount, bool resize,
                        int32_t width, int32_t height, TIOParamsVals* params);
// The photos PrepareSlideLayers reads with these arguments (see PicturesAhead.h).
std::vector<TPictureLoadPlan> PlanSlideLayerLoads(const TSlideShow& show, const TSlide* slide,
                                                  bool resize, int32_t width, int32_t height);
