/*
 * Builds, stores and reads back a text overlay layer. RepaintText hands OriginalText to the text
 * object, measures it, asks TextRect for the bitmap size and the rectangle to draw into, draws,
 * and then places the location around the new bitmap. SaveToFile writes the element's children in
 * a fixed order, with the location and font height relative to the canvas. LoadFromFile reads them
 * back in the same terms and ends with a repaint, so the bitmap always matches the settings just
 * read.
 */
#include "core/imaging/overlays/TextLayer.h"

#include "platform/gr32/LinearResampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Stored angles beyond this many degrees are taken as this; every angle still draws.
constexpr double kMaxStoredAngle = 1e9;

// A stored enumeration; a value the enumeration lacks takes the reader's default.
template <class E>
E ReadEnum(const TProjectFile& file, const TElementDocXML* e, std::string_view tag, E def, E last) {
    // The raw integer is checked against 0 and last before it is converted, so a stored -1 or a
    // value above last gives def rather than a value the enumeration lacks.
    const int64_t v = file.ReadInteger(e, tag, def);
    return v >= 0 && v <= last ? E(v) : def;
}

double ReadFloat(const TProjectFile& file, const TElementDocXML* e, std::string_view tag,
                 double def, double low, double high) {
    // Values outside [low, high] stop at that range's ends; a missing value takes def, which is
    // then clamped like any other value.
    return std::clamp(file.ReadDouble(e, tag, def), low, high);
}

} // namespace

TTextLayer::TTextLayer() : FText(std::make_unique<TGR32_Text>()) {
    FText->SetCoreHAlign(tahLeft);
    FText->SetFontName("Arial");
    FText->SetFontHeight(72);
    FText->SetContureEnable(false);
    // The length is set even though the outline is off, so turning the outline on later starts
    // from 3.
    FText->SetContureLength(3);
    FText->SetFillMode(tfmSolid);
    FText->SetFillSolid(0xFFFFFFFF);
    // A bitmap drawn at another size than its own, for example after its location is stretched, is
    // resampled linearly.
    Bitmap().SetResampler(std::make_unique<TLinearResampler>());
    Bitmap().SetDrawMode(dmBlend);
}

void TTextLayer::AdaptiveText(const TFloatRect& location) {
    // The text object receives the ratio: a location 50 high over a bitmap 100 high gives 0.5.
    if (Bitmap().Height() > 0)
        FText->AdaptiveFontHeight(double(location.Height()) / Bitmap().Height());
}

TFloatRect TTextLayer::TextRect(double singleW, double singleH, double fullW, double fullH,
                                int32_t& bitmapW, int32_t& bitmapH) const {
    // At angle 0 the bitmap takes the full size and the text sits at its top-left corner. Any
    // other angle gives the turned bounding box with the text centred in it.
    const float angle = FText->CoreAngle();
    if (angle == 0) {
        bitmapW = RoundOverlay(fullW);
        bitmapH = RoundOverlay(fullH);
        return MakeFloatRect(0, 0, ToSingle(singleW), ToSingle(singleH));
    }
    const double a = angle * std::numbers::pi / 180;
    const double c = std::abs(std::cos(a)), s = std::abs(std::sin(a));
    // Example: a full size of 100 x 40 at 30 degrees gives about 86.6 + 20 = 107 wide and 50 +
    // 34.6 = 85 high.
    bitmapW = RoundOverlay(fullW * c + fullH * s);
    bitmapH = RoundOverlay(fullW * s + fullH * c);
    double left = (bitmapW - singleW) / 2, top = (bitmapH - singleH) / 2;
    // A text on its side starts at the turned outline's corner, not in the middle of it.
    const double dW = fullW - singleW, dH = fullH - singleH;
    // With fullW 100 and singleW 80 at 90 degrees, dW is 20, so left moves 10 to the left.
    if (angle == 90) {
        left -= dW / 2;
        top += dH / 2;
    } else if (angle == -90) {
        left += dW / 2;
        top -= dH / 2;
    }
    return MakeFloatRect(ToSingle(left), ToSingle(top), ToSingle(left + singleW),
                         ToSingle(top + singleH));
}

void TTextLayer::RepaintText() {
    // SetText must come before the measuring, or the sizes would be those of the previous text.
    FText->SetText(OriginalText);
    double singleW = 0, singleH = 0, fullW = 0, fullH = 0;
    FText->CallSize(singleW, singleH, true);
    FText->FullSize(fullW, fullH, true);
    // This is captured before SetSize, because after SetSize the bitmap is no longer empty and a
    // new layer could not be told apart from an old one.
    const bool hadBitmap = !Bitmap().Empty();
    const TFloatRect old = Location();

    int32_t bitmapW = 0, bitmapH = 0;
    const TFloatRect rect = TextRect(singleW, singleH, fullW, fullH, bitmapW, bitmapH);
    // A size no bitmap can have leaves it empty, and the text draws nowhere.
    if (Bitmap().SetSize(std::max(bitmapW, 0), std::max(bitmapH, 0)) && !Bitmap().Empty())
        FText->Draw(Bitmap(), rect);

    const double w = Bitmap().Width(), h = Bitmap().Height();
    // An old layer keeps its centre: a location spanning 100..200 with a new width of 80 becomes
    // 110..190.
    if (hadBitmap) {
        const double cx = (double(old.Left) + old.Right) / 2;
        const double cy = (double(old.Top) + old.Bottom) / 2;
        SetLocation(MakeFloatRect(ToSingle(cx - w / 2), ToSingle(cy - h / 2), ToSingle(cx + w / 2),
                                  ToSingle(cy + h / 2)));
    } else {
        // A new layer keeps its right edge and top: Right 200 and width 80 give Left 120.
        SetLocation(
            MakeFloatRect(ToSingle(old.Right - w), old.Top, old.Right, ToSingle(old.Top + h)));
    }
}

void TTextLayer::CopyFrom(const TKdBitmapLayer& layer, bool noRepaint) {
    // A layer of another kind leaves this one unchanged.
    const auto* source = dynamic_cast<const TTextLayer*>(&layer);
    if (!source)
        return;
    OriginalText = source->OriginalText;
    FText->Assign(*source->FText);
    // The master alpha belongs to the bitmap, not to the text object, so Assign does not carry it.
    Bitmap().SetMasterAlpha(source->Bitmap().MasterAlpha());
    if (!noRepaint)
        RepaintText();
}

void TTextLayer::SaveToFile(TProjectFile& file, TElementDocXML* root, TPoint canvasSize,
                            const std::string& tagName) const {
    TElementDocXML* e = file.AddElementXML(tagName, root);
    const TGR32_Text& text = *FText;
    file.WriteInteger(e, "Type", 2);
    WritePlacement(file, e, canvasSize);
    file.WriteString(e, "Text", OriginalText);
    file.WriteString(e, "FontName", text.FontName());
    // A font 72 high on a canvas 1080 high is stored as about 0.0667. A canvas with no height
    // stores 0.
    file.WriteDouble(e, "FontH", canvasSize.Y > 0 ? text.FontHeight() / canvasSize.Y : 0.0);
    file.WriteInteger(e, "FontStyle", text.FontStyle());
    file.WriteInteger(e, "CoreHAlign", text.CoreHAlign());
    file.WriteInteger(e, "CoreVAlign", text.CoreVAlign());
    file.WriteBoolean(e, "ShadowEnable", text.ShadowEnable());
    file.WriteInteger(e, "FillMode", text.FillMode());
    file.WriteInteger(e, "FillSolid", text.FillSolid());
    file.WriteInteger(e, "FillGradientCount", 2);
    file.WriteInteger(e, "FillGradientColor1", text.FillGradient().Color1());
    file.WriteInteger(e, "FillGradientColor2", text.FillGradient().Color2());
    // Only a document kept in a file can carry the texture picture; others store no reference.
    (void)file.WriteFile(e, "FillTextureName", text.FillTextureName());
    file.WriteBoolean(e, "ContureEnable", text.ContureEnable());
    file.WriteDouble(e, "ContureLength", text.ContureLength());
    file.WriteInteger(e, "ContureColor", text.ContureColor());
    file.WriteDouble(e, "CoreAngle", text.CoreAngle());
    file.WriteInteger(e, "Alpha", Bitmap().MasterAlpha());
}

void TTextLayer::LoadFromFile(TProjectFile& file, const TElementDocXML* root, TPoint canvasSize,
                              const std::string& tagName) {
    const TElementDocXML* e = file.GetElementXML(tagName, root);
    if (!e)
        return;
    TGR32_Text& text = *FText;
    ReadLocation(file, e, canvasSize);
    OriginalText = file.ReadString(e, "Text", "");
    text.SetFontName(file.ReadString(e, "FontName", "Arial"));
    // A height below 0 is no height; the text stops large ones itself.
    text.SetFontHeight(ToSingle(std::max(0.0, file.ReadDouble(e, "FontH", 0.005) * canvasSize.Y)));
    text.SetFontStyle(TFontStyles(file.ReadInteger(e, "FontStyle", 0)));
    text.SetCoreHAlign(ReadEnum(file, e, "CoreHAlign", tahCenter, tahRight));
    text.SetCoreVAlign(ReadEnum(file, e, "CoreVAlign", tavCenter, tavBottom));
    text.SetShadowEnable(file.ReadBoolean(e, "ShadowEnable", false));
    text.SetFillMode(ReadEnum(file, e, "FillMode", tfmSolid, tfmTexture));
    text.SetFillSolid(ReadColor32(file, e, "FillSolid", 0xFF000000));
    text.FillGradient().SetColor1(ReadColor32(file, e, "FillGradientColor1", 0xFFFFFFFF));
    text.FillGradient().SetColor2(ReadColor32(file, e, "FillGradientColor2", 0xFF7F7F7F));
    text.SetFillTextureName(file.ReadFile(e, "FillTextureName", ""));
    text.SetContureEnable(file.ReadBoolean(e, "ContureEnable", false));
    text.SetContureLength(ToSingle(file.ReadDouble(e, "ContureLength", 1)));
    text.SetContureColor(ReadColor32(file, e, "ContureColor", 0xFF000000));
    // The stored angle is clamped as a double before it is narrowed to float.
    text.SetCoreAngle(float(ReadFloat(file, e, "CoreAngle", 0, -kMaxStoredAngle, kMaxStoredAngle)));
    Bitmap().SetMasterAlpha(ReadAlpha(file, e, "Alpha", 255));
    // For a fresh layer the bitmap is still empty, so the repaint keeps the right edge and top of
    // the location read above.
    RepaintText();
}
