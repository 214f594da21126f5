/*
 * Draws a slide's background and image objects into the process-wide slide layer bitmaps, and for
 * a picture view moves those bitmaps into view layers. DrawSlideBackground sizes LayerBackground
 * and then paints it from the slide's own background object, or else from one filled from the
 * show's settings. An image object is first read into LayerPhoto by LoadPhoto. With a view,
 * AddPhotoLayers shrinks it to its shown size, applies its effects and moves it into a new top
 * layer, with an optional border layer just below it. Without a view, PaintPhotoLayers fills
 * LayerPhoto and LayerPhotoPre with the effect stages. PlanPhotoLoads lists the same file names
 * and boxes, because both use DrawableImage and PhotoBox.
 */
#include "core/imaging/composition/SlideObjectsDraw.h"

#include "core/imaging/composition/BackgroundDraw.h"
#include "core/imaging/composition/PlaceholderCard.h"
#include "core/imaging/composition/SlideCoordinates.h"
#include "core/imaging/composition/SlideLayers.h"
#include "core/imaging/effects/SlidePhotoEffects.h"
#include "core/imaging/pictures/BitmapResize.h"
#include "core/imaging/pictures/PictureLoader.h"
#include "core/model/ImageObject.h"
#include "core/util/geometry/FitRect.h"
#include "platform/gr32/DraftResampler.h"

#include <memory>

namespace {

// When the size is not limited, every photo is decoded into a box of this side on both axes.
constexpr int32_t KMaxPhotoSide = 4096;
// The border layer holds a small bitmap of one colour, which the layer's location stretches over
// the grown photo rectangle.
constexpr int32_t KImageBorderBitmapSide = 10;

// Null when the slide has no image object at index or its file name is empty, so planning and
// drawing skip the same objects.
TImageObject* DrawableImage(const TSlide& slide, int index) {
    TImageObject* image = slide.ImageAt(index);
    return image != nullptr && !image->FileName.empty() ? image : nullptr;
}

// The decode box shared by loading and planning; with limitSize false it is 4096 x 4096 whatever
// maxWidth and maxHeight are.
TPoint PhotoBox(bool limitSize, int32_t maxWidth, int32_t maxHeight) {
    return limitSize ? TPoint{maxWidth, maxHeight} : TPoint{KMaxPhotoSide, KMaxPhotoSide};
}

// LayerPhoto gets the picture, upright as the object turns it, or the failed-photo card.
void LoadPhoto(const TImageObject& image, bool limitSize, TIOParamsVals* params, int32_t maxWidth,
               int32_t maxHeight) {
    TBitmap32& photo = SlideLayers()[LayerPhoto];
    const TPoint box = PhotoBox(limitSize, maxWidth, maxHeight);
    const std::string error = LoadPictureToBitmap32(&photo, image.FileName, params, box.X, box.Y);
    if (!error.empty() || photo.Empty()) {
        DrawFailedPhotoCard(photo, image.FileName);
        return;
    }
    // The remainder keeps the sign, so an angle of -90 matches no case and the photo stays
    // unturned, while 450 gives 90 and turns it.
    switch (image.Angle % 360) {
    case 90:
        photo.Rotate90();
        break;
    case 180:
        photo.Rotate180();
        break;
    case 270:
        photo.Rotate270();
        break;
    default:
        break;
    }
}

// A negative d shrinks the rectangle: Grown({0,0,100,50}, -5) gives {5,5,95,45}.
TFloatRect Grown(const TFloatRect& r, float d) {
    return {r.Left - d, r.Top - d, r.Right + d, r.Bottom + d};
}

// Where the photo lies on the view's canvas.
TFloatRect PhotoLocation(const TImgView32& view, const TSlideShow* show, const TImageObject& image,
                         float photoWidth, float photoHeight) {
    // The right and bottom edges are summed in double, so that Left + Width is not computed in
    // int.
    if (image.UserPosition) {
        const TFloatRect area = {float(image.Left), float(image.Top),
                                 float(double(image.Left) + image.Width),
                                 float(double(image.Top) + image.Height)};
        return FitRectCenteredF(area, photoWidth, photoHeight);
    }
    TFloatRect area = {0, 0, float(view.Bitmap().Width()), float(view.Bitmap().Height())};
    if (image.Stretch)
        return FitRectCenteredF(area, photoWidth, photoHeight);
    // Only this case is inset by the border width, so the border later grown by the same width
    // around the fitted photo stays within the canvas.
    if (show != nullptr && show->ImageBorder)
        area = Grown(area, -float(show->ImageBorderWidth));
    return FitRectAlignedF(area, photoWidth, photoHeight, faCenter, faCenter);
}

// The size of the photo's location once the view is painted at its control size (as the view
// rounds it); nothing without a control size or a canvas.
TPoint ShownSize(const TImgView32& view, const TFloatRect& location) {
    const TBitmap32& canvas = view.Bitmap();
    if (canvas.Empty() || view.Width() < 1 || view.Height() < 1)
        return {};
    // A 1600 x 900 canvas shown in an 800 x 450 control gives sx = sy = 0.5, so a location from x
    // 100 to 900 is shown 400 pixels wide.
    const double sx = double(view.Width()) / canvas.Width();
    const double sy = double(view.Height()) / canvas.Height();
    return {RoundCoordinate(location.Right * sx) - RoundCoordinate(location.Left * sx),
            RoundCoordinate(location.Bottom * sy) - RoundCoordinate(location.Top * sy)};
}

void AddPhotoLayers(TImgView32& view, const TSlideShow* show, TImageObject& image) {
    TBitmap32& photo = SlideLayers()[LayerPhoto];
    const TFloatRect location =
        PhotoLocation(view, show, image, float(photo.Width()), float(photo.Height()));
    // A photo larger than it will be shown is first scaled down to that size, as painting the
    // view would scale it, so that its filters and the painting work on those pixels only.
    const TPoint shown = ShownSize(view, location);
    // The photo is only ever shrunk: a shown size of 400 x 300 resizes a 2000 x 1500 photo, while
    // a shown side larger than the photo's leaves it unchanged.
    if (shown.X >= 1 && shown.Y >= 1 && shown.X <= photo.Width() && shown.Y <= photo.Height())
        ResizeBitmap32(&photo, shown.X, shown.Y, false, rtDraft);
    if (!image.EffectsObject().EffectsValues.empty())
        PaintPhotoEffects(image.EffectsObject(), photo, nullptr);

    TBitmapLayer& layer = view.AddLayer();
    // The photo moves out of LayerPhoto here, so the next image object is loaded into an empty
    // bitmap.
    TakeSlideLayer(LayerPhoto, layer.Bitmap());
    layer.Bitmap().SetResampler(std::make_unique<TDraftResampler>());
    layer.SetTag(KTagPhotoLayer);
    layer.SetLocation(location);

    if (show == nullptr || !show->ImageBorder)
        return;
    auto border = std::make_unique<TBitmapLayer>();
    // When the small bitmap cannot be sized it stays empty, but the layer is still inserted.
    if (border->Bitmap().SetSize(KImageBorderBitmapSide, KImageBorderBitmapSide))
        border->Bitmap().Clear(StoredColorToColor32(show->ImageBorderColor));
    border->SetLocation(Grown(location, float(show->ImageBorderWidth)));
    border->SetTag(KTagImageBorderLayer);
    // At LayerCount() - 1 the border goes just below the photo layer added above, so the photo
    // covers its middle and only the grown rim shows.
    view.InsertLayer(view.LayerCount() - 1, std::move(border));
}

void PaintPhotoLayers(TImageObject& image) {
    TSlideLayers& layers = SlideLayers();
    // Emptying LayerPhotoPre keeps a previous image object's end-stage copy from remaining.
    if (image.EffectsObject().EffectsValues.empty()) {
        layers[LayerPhotoPre].SetSize(0, 0);
        return;
    }
    // LayerPhotoPre starts as a copy of the unfiltered photo, so both stages are computed from the
    // same pixels.
    layers[LayerPhotoPre].Assign(layers[LayerPhoto]);
    PaintPhotoEffects(image.EffectsObject(), layers[LayerPhoto], &layers[LayerPhotoPre]);
}

} // namespace

void DrawSlideBackground(const TSlideShow* show, const TSlide* slide, int32_t width, int32_t height,
                         TPoint canvas) {
    TBitmap32& background = SlideLayers()[LayerBackground];
    // The bitmap is sized before the null-slide return, so without a slide LayerBackground still
    // gets the requested size but is not painted.
    background.SetSize(width, height);
    if (slide == nullptr)
        return;
    const auto* own =
        dynamic_cast<const TBackgroundObject*>(slide->GetObject(slide->FindObject(sotBackground)));
    if (own != nullptr) {
        DrawToBitmap(*own, background, width, height, canvas);
    } else if (show != nullptr) {
        // A temporary background object carries the show's settings, so that both cases paint
        // through DrawToBitmap.
        TBackgroundObject settings;
        settings.AssignBgnd(*show);
        DrawToBitmap(settings, background, width, height, canvas);
    }
}

void DrawBackgroundObject(const TBackgroundObject& background, int32_t width, int32_t height,
                          TPoint canvas) {
    DrawToBitmap(background, SlideLayers()[LayerBackground], width, height, canvas);
}

void PlanPhotoLoads(const TSlide& slide, bool limitSize, int32_t maxWidth, int32_t maxHeight,
                    std::vector<TPictureLoadPlan>& plan) {
    const TPoint box = PhotoBox(limitSize, maxWidth, maxHeight);
    for (int i = 0; i < slide.GetCountObjects(); ++i)
        if (slide.GetObject(i)->ObjectType() == sotImage)
            if (const TImageObject* image = DrawableImage(slide, i))
                plan.push_back({image->FileName, box.X, box.Y});
}

void DrawImageObject(TImgView32* view, const TSlideShow* show, const TSlide& slide, int index,
                     bool limitSize, TIOParamsVals* params, int32_t maxWidth, int32_t maxHeight) {
    TImageObject* image = DrawableImage(slide, index);
    if (image == nullptr)
        return;
    LoadPhoto(*image, limitSize, params, maxWidth, maxHeight);
    // With a view the photo ends up in a layer and nothing else in this function runs.
    if (view != nullptr) {
        AddPhotoLayers(*view, show, *image);
        return;
    }
    // The filters then work on the pixels that will be shown, and the photo is scaled once.
    if (limitSize && show != nullptr)
        ResizeBitmap32(&SlideLayers()[LayerPhoto], maxWidth, maxHeight, true,
                       show->OpenGLResampler);
    // Runs after any resize, so the effects work on the scaled pixels.
    PaintPhotoLayers(*image);
}
