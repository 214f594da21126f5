// The text half of SlideObjectsDraw.h.

#include "core/imaging/composition/SlideObjectsDraw.h"

#include "core/imaging/composition/SlideCoordinates.h"
#include "core/imaging/composition/SlideLayers.h"
#include "core/imaging/pictures/PictureLoader.h"
#include "core/imaging/text/StrLayer.h"
#include "core/model/ImageObject.h"
#include "core/model/TextObject.h"
#include "core/util/language/AutoText.h"
#include "platform/gr32/LinearResampler.h"

#include <exception>
#include <memory>

namespace {

// Textures are decoded into a box of at most this side on each axis.
constexpr int32_t KMaxTextureSide = 4096;
// How far left and right aligned texts keep from the canvas edge.
constexpr int32_t KTextMargin = 10;

// The three flags become one style set; bold with underline gives fsBold | fsUnderline.
TFontStyles FontStyle(const TTextObject& text) {
    return (text.FontBold ? fsBold : 0) | (text.FontItalic ? fsItalic : 0) |
           (text.FontUnderline ? fsUnderline : 0);
}

void SetUpLayer(TstrLayer& layer, const TTextObject& text, const TSlide& slide, int slideCount,
                const TIOParamsVals* params) {
    // Auto-text receives the file name of the image object slide.ImageObject() returns, or an
    // empty name when there is none.
    const TImageObject* image = slide.ImageObject();
    layer.OriginalText = text.Text;
    layer.CalcText = ExpandAutoText(text.Text, slide.IndexSlide(), slideCount, params,
                                    image != nullptr ? image->FileName : "", slide.Name);
    layer.AlignHor = text.AlignHorz;
    layer.FontName = text.FontName;
    layer.FontHeight = text.Height;
    // The object's styles are OR-ed into the layer's existing style rather than replacing it.
    layer.style |= FontStyle(text);
    layer.Angle = text.Angle;
    layer.BackGround = text.BkgndStyle;
    layer.BackColor = text.Color2;
    layer.TextureName = text.TextureName;
    layer.GradIndex = text.IndexGradient;
    layer.isshadow = text.Shadow;
    layer.Iscontur = text.DrawContur;
    layer.cnThick = text.ConturWidth;
    layer.CnColor = text.ColorContur;
}

// The fill picture of a textured text; opaque white when there is none or it cannot be read.
void LoadTexture(TstrLayer& layer) {
    // The texture is cleared to white before the load is tried, so an empty texture name leaves it
    // opaque white.
    layer.texture.Clear(0xFFFFFFFF);
    if (layer.TextureName.empty())
        return;
    try {
        const std::string error = LoadPictureToBitmap32(&layer.texture, layer.TextureName, nullptr,
                                                        KMaxTextureSide, KMaxTextureSide);
        if (error.empty())
            return;
    } catch (const std::exception&) {
    }
    // Reached on an error string or a thrown std::exception, and it overwrites whatever the failed
    // load left in the texture.
    layer.texture.Clear(0xFFFFFFFF);
}

// Where a text of w x h lies on a canvas canvasWidth wide; a centred text's Left is written
// back into the object.
TRect Placement(TTextObject& text, TAlignH align, int64_t w, int64_t h, int64_t canvasWidth) {
    // Justified text keeps the object's own Left.
    int64_t left = text.Left;
    switch (align) {
    case aLeft:
        left = KTextMargin;
        break;
    case aRight:
        // On a 1600 wide canvas a 300 wide text gets left 1290 when right aligned, and 650 when
        // centred.
        left = canvasWidth - w - KTextMargin;
        break;
    case aCenter:
        // The arithmetic is in int64_t and the division truncates: a 2001 wide text on a 1600 wide
        // canvas gives (1600 - 2001) / 2 = -200.
        left = (canvasWidth - w) / 2;
        text.Left = int32_t(left);
        break;
    case aJustify:
        break;
    }
    const int64_t top = text.Top;
    return {RoundCoordinate(double(left)), RoundCoordinate(double(top)),
            RoundCoordinate(double(left + w)), RoundCoordinate(double(top + h))};
}

// The text onto the view, or onto target, which shows a canvas of canvas size scaled to its own
// size.
void DrawText(TImgView32* view, TBitmap32* target, TPoint canvasSize, const TSlide& slide,
              int slideCount, TIOParamsVals* params, int index) {
    // Null for an index that holds no text object, and then no layer is created.
    TTextObject* text = slide.TextAt(index);
    if (text == nullptr)
        return;
    std::unique_ptr<TstrLayer> standalone;
    TstrLayer* layer = nullptr;
    if (view != nullptr) {
        // With a view, the view owns the layer; otherwise standalone owns it and frees it on
        // return, after it has been drawn onto target.
        auto added = std::make_unique<TstrLayer>();
        layer = added.get();
        view->AddLayer(std::move(added));
    } else {
        standalone = std::make_unique<TstrLayer>();
        layer = standalone.get();
    }
    const TRect canvas = {0, 0, canvasSize.X, canvasSize.Y};

    SetUpLayer(*layer, *text, slide, slideCount, params);
    LoadTexture(*layer);
    // Measuring sets w and h, which Placement needs before anything is drawn.
    layer->measure();
    const TRect at = Placement(*text, layer->AlignHor, layer->w, layer->h, canvas.Width());
    // Only the part of the text that meets the canvas is rendered: a text of any size costs no
    // more than the canvas.
    TRect shown = IntersectRect(at, canvas);
    // A text wholly off the canvas gets a zero-size rectangle at its own top-left corner, so draw
    // and SetLocation still receive a rectangle.
    if (shown.IsEmpty())
        shown = {at.Left, at.Top, at.Left, at.Top};
    // The visible part is given in the text's own coordinates: a text at x -100 gives shown.Left
    // 0, so rendering starts 100 pixels into the text.
    layer->draw(
        {shown.Left - at.Left, shown.Top - at.Top, shown.Right - at.Left, shown.Bottom - at.Top});
    layer->SetLocation(
        {float(shown.Left), float(shown.Top), float(shown.Right), float(shown.Bottom)});
    if (text->AutoText)
        layer->SetTag(KTagAutoTextLayer);
    layer->Bitmap().SetResampler(std::make_unique<TLinearResampler>());
    // Canvas coordinates are scaled to the target: a 1600 wide canvas on an 800 wide target gives
    // sx 0.5, so the span from x 0 to 300 lands on 0 to 150.
    if (target != nullptr && !layer->Bitmap().Empty() && !canvas.IsEmpty()) {
        const double sx = double(target->Width()) / canvas.Width();
        const double sy = double(target->Height()) / canvas.Height();
        const TRect into = {RoundCoordinate(shown.Left * sx), RoundCoordinate(shown.Top * sy),
                            RoundCoordinate(shown.Right * sx), RoundCoordinate(shown.Bottom * sy)};
        target->Draw(into, layer->Bitmap().ClipRect(), layer->Bitmap());
    }
}

} // namespace

void DrawTextObject(TImgView32* view, const TSlide& slide, int slideCount, TIOParamsVals* params,
                    int index) {
    if (view != nullptr) {
        const TPoint canvas = {view->Bitmap().Width(), view->Bitmap().Height()};
        DrawText(view, nullptr, canvas, slide, slideCount, params, index);
    } else {
        TBitmap32& layerText = SlideLayers()[LayerText];
        // Without a view, LayerText's own size is the canvas, so the text is drawn onto it
        // unscaled.
        const TPoint canvas = {layerText.Width(), layerText.Height()};
        DrawText(nullptr, &layerText, canvas, slide, slideCount, params, index);
    }
}

void DrawTextObjectScaled(const TSlide& slide, int slideCount, TIOParamsVals* params, int index,
                          TPoint canvas) {
    DrawText(nullptr, &SlideLayers()[LayerText], canvas, slide, slideCount, params, index);
}
