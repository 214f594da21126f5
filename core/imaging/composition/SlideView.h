#pragma once
// The flat picture of a slide: a picture view whose bitmap is the slide canvas, with the
// background, every photo and text, and the theme frame as layers, painted into one bitmap at
// the size asked for.
//
// Threads: GUI thread only (the layer bitmaps serve as scratch). Failure: as for the slide
// objects (SlideObjectsDraw.h).

#include "core/imaging/pictures/PicturesAhead.h"
#include "core/model/BackgroundObject.h"
#include "core/model/Slide.h"
#include "core/model/SlideShow.h"
#include "core/util/language/IOParamsVals.h"
#include "platform/gr32/ImgView32.h"

#include <cstdint>
#include <vector>

// Without a background object: the slide's background becomes a new layer over the whole view
// bitmap (tag KTagBackgroundLayer). With one: it paints the background into the existing
// background layer, when the view's first layer is one; else nothing more. The background is
// painted at the view's control size (the view bitmap's without one), the size it is shown at,
// as the view bitmap, the slide canvas, looks at that size (a texture's tiles scaled alike), and
// moves out of LayerBackground (left empty) into the layer.
void DrawBackgroundLayer(TImgView32& view, const TSlideShow& show, const TSlide* slide,
                         const TBackgroundObject* background);

// Nothing without a slide. Otherwise the view is emptied (bitmap and layers), its bitmap made
// 1600 x height (height >= 1) or the canvas of the show's screen proportion, drawn opaque, and
// the background layer added.
void PrepareSlideView(TImgView32& view, int32_t height, const TSlideShow& show,
                      const TSlide* slide);

// Nothing without a slide. Every image and text object in list order becomes a layer (photos
// no larger than the view's control size when limitSize), then, when the slide shows the theme
// and drawTheme is on, the show's theme frame is laid over them all.
void DrawSlideObjects(TImgView32& view, const TSlideShow& show, const TSlide* slide, int slideCount,
                      bool limitSize, bool drawTheme, TIOParamsVals* params);

// The whole slide flat into bitmap at width x height, opaque: the slide canvas with its layers,
// scaled to that size. preview decodes photos no larger than width x height. Errors while the
// objects are drawn leave what was drawn before them. Without a slide the result is opaque
// black. False only when bitmap cannot take the size.
bool DrawSlideFlat(TBitmap32& bitmap, const TSlideShow& show, const TSlide* slide, int32_t width,
                   int32_t height, bool preview, bool drawTheme);
// The photos DrawSlideFlat reads with these arguments (see PicturesAhead.h).
std::vector<TPictureLoadPlan> PlanSlideFlatLoads(const TSlide* slide, int32_t width, int32_t height,
                                                 bool preview);

// Makes DrawSlideFlat the model's slide drawer (TSlideShow::DrawSlide) and LoadThemeFrame its
// theme frame loader. Programs call it once at start-up, before a show is loaded.
void InstallSlideComposition();
