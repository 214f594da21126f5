#pragma once
// Drawing the objects of one slide, either as layers of a picture view (the flat picture of a
// slide) or, without a view, into the process-wide layer bitmaps (SlideLayers.h).
//
// Composition changes the model: a photo's effect string is written back in its normal form
// (empty when no filter is enabled), and a centred text gets its computed Left. That is why the
// slide's objects are reached through the slide's own (non-const) pointers.
//
// Threads: GUI thread only; the layer bitmaps and the picture loader's archive are process-wide
// and admit one composition at a time. Failure: a photo that cannot be read becomes the
// failed-photo card, a text texture that cannot be read an opaque white one; nothing throws but
// bad_alloc and nothing is shown to the user.

#include "core/imaging/pictures/PicturesAhead.h"
#include "core/model/BackgroundObject.h"
#include "core/model/Slide.h"
#include "core/model/SlideShow.h"
#include "core/util/language/IOParamsVals.h"
#include "platform/gr32/ImgView32.h"

#include <cstdint>
#include <vector>

// Layer tags in a slide's picture view.
inline constexpr int32_t KTagBackgroundLayer = -1;
inline constexpr int32_t KTagImageBorderLayer = -2;
inline constexpr int32_t KTagPhotoLayer = 1;
inline constexpr int32_t KTagAutoTextLayer = 2;

// LayerBackground becomes width x height; with a slide it is painted by the slide's background
// object, else, with a show, by the show's background settings. It shows the background of a
// canvas of the given size (width x height when a side of it is not positive) stretched over
// it, so that it looks alike at every size it is painted at (see DrawToBitmap).
void DrawSlideBackground(const TSlideShow* show, const TSlide* slide, int32_t width, int32_t height,
                         TPoint canvas = {});
// LayerBackground painted by that background at width x height, for a canvas as above.
void DrawBackgroundObject(const TBackgroundObject& background, int32_t width, int32_t height,
                          TPoint canvas = {});

// The image object at index (nothing for another index, another kind of object or an empty
// file name). The picture is read into LayerPhoto (no larger than maxWidth x maxHeight when
// limitSize, else 4096 x 4096; params, when given, receives its values), turned clockwise by the
// object's angle when that is 90, 180 or 270 after the signed remainder by 360, and replaced by
// the failed-photo card when it cannot be read.
//
// With a view: a photo larger than it will be shown when the view is painted at its control
// size is scaled down to that size, the photo's filters of the start stages are applied, and the
// photo moves out of LayerPhoto (left empty) into a layer added on top, placed as the object asks
// (fitted into the canvas, less the show's image border; covering the canvas with Stretch; covering
// the object's rectangle with UserPosition), with the show's image border as a layer just below it.
//
// Without a view: with limitSize the photo is first scaled to fit maxWidth x maxHeight (even sides)
// with the show's resampler, as the layer will be shown; then LayerPhoto gets the start stages and
// LayerPhotoPre a copy with the end stages, or is emptied when the photo has no effect string. A
// second image object on a slide replaces both.
void DrawImageObject(TImgView32* view, const TSlideShow* show, const TSlide& slide, int index,
                     bool limitSize, TIOParamsVals* params, int32_t maxWidth, int32_t maxHeight);

// The photos DrawImageObject reads for the slide's image objects with these arguments, in the
// slide's order, each with the box it is decoded for (see PicturesAhead.h).
void PlanPhotoLoads(const TSlide& slide, bool limitSize, int32_t maxWidth, int32_t maxHeight,
                    std::vector<TPictureLoadPlan>& plan);

// The text object at index (nothing for another index or another kind of object), auto-text
// expanded for the slide among slideCount slides and the last photo's params. With a view it
// becomes a text layer on top of the view; without one it is drawn onto LayerText. Placed at
// the object's Top: left aligned 10 pixels from the left edge, right aligned 10 from the right,
// centred (Left is written back), or justified at the object's Left. Only the part of the text
// that meets the canvas is rendered, so a text far larger than the canvas costs no more than the
// canvas.
void DrawTextObject(TImgView32* view, const TSlide& slide, int slideCount, TIOParamsVals* params,
                    int index);
// DrawTextObject without a view, onto a LayerText that shows a canvas of the given size scaled
// to its own size: the text is placed on the canvas and its picture stretched to the layer.
void DrawTextObjectScaled(const TSlide& slide, int slideCount, TIOParamsVals* params, int index,
                          TPoint canvas);
