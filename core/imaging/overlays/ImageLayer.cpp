/*
 * TImageLayer shows a picture file as an overlay, cropped, colour-adjusted, optionally masked,
 * bordered, framed and shadowed. Setters mostly record changes in ChangeFileName and ChangeCrop,
 * and Repaint does the work. It reloads FSourceBitmap at the layer's pixel size when needed,
 * applies the crop, and FinishBitmap rebuilds the shown Bitmap from the source before the base
 * class repaints. Sx, Sy, OldW, OldH, OldOriginalW and OldOriginalH carry scale and size between
 * reloads. They are written to the project XML and read back, rescaled for a changed canvas.
 */
#include "core/imaging/overlays/ImageLayer.h"

#include "core/imaging/filters/SoftShadow.h"
#include "core/imaging/overlays/BitmapFinishing.h"
#include "core/imaging/pictures/BitmapResize.h"
#include "core/imaging/pictures/PictureLoader.h"
#include "core/util/geometry/FloatGeometry.h"
#include "platform/gr32/DraftResampler.h"

#include <algorithm>
#include <memory>

namespace {

// Relative crop covering the whole picture; CropSource does nothing for it.
constexpr TFloatRect kWholePicture = {0, 0, 1, 1};
// Upper bound for both sides of a loaded mask or frame picture.
constexpr int32_t kMaxPictureSide = 4096;

// Loads a helper picture (mask, frame); one that cannot be loaded leaves the bitmap empty.
void LoadHelperPicture(TBitmap32& bitmap, const std::string& fileName) {
    // Emptied first, so a failed load leaves an empty bitmap, which FinishBitmap and
    // DrawPictureFrame then skip.
    bitmap.SetSize(0, 0);
    (void)LoadPictureToBitmap32(&bitmap, fileName, nullptr, kMaxPictureSide, kMaxPictureSide);
}

// The crop of a fit-sized part of a width x height picture, centred at (cx, cy) in relative
// coordinates.
TFloatRect CropAround(float cx, float cy, TFloatSize fit, float width, float height) {
    // Example: a 100 x 50 fit in a 400 x 200 picture, centred at 0.5, gives half sizes of 0.125,
    // so the crop is {0.375, 0.375, 0.625, 0.625}.
    const float halfW = fit.Width / width / 2, halfH = fit.Height / height / 2;
    return MakeFloatRect(cx - halfW, cy - halfH, cx + halfW, cy + halfH);
}

// Copies part of source over the whole of target, source's own alpha kept rather than blended.
void CopyStretched(TBitmap32& target, const TRect& part, TBitmap32& source) {
    // Opaque mode copies the source alpha into target instead of blending it; afterwards the
    // source is left in blend mode.
    source.SetDrawMode(dmOpaque);
    target.Draw(target.BoundsRect(), part, source);
    source.SetDrawMode(dmBlend);
}

// old / current when both are sizes, else 1: a canvas of no size rescales nothing.
double CanvasRatio(int64_t old, int32_t current) {
    // Example: saved on a 2000 wide canvas and loaded on a 1000 wide one gives 2, and the stored
    // scale and sizes are divided by it.
    return old > 0 && current > 0 ? double(old) / current : 1.0;
}

// A picture side scaled to the canvas: side * canvas, rounded and kept within what a bitmap
// can be.
int32_t StoredSide(double relative, int32_t canvas) {
    return std::clamp(RoundOverlay(relative * canvas), 0, kMaxBitmapSide);
}

} // namespace

// Every bitmap the layer owns resamples with the draft resampler; the shown and source bitmaps
// blend when drawn.
TImageLayer::TImageLayer() {
    Bitmap().SetDrawMode(dmBlend);
    FSourceBitmap.SetDrawMode(dmBlend);
    for (TBitmap32* bitmap : {&Bitmap(), &FSourceBitmap, &MaskBitmap, &BorderBitmap})
        bitmap->SetResampler(std::make_unique<TDraftResampler>());
}

// A new file drops the crop back to the whole picture. ChangeFileName takes CalcCrop, so only with
// CalcCrop does the next repaint force a reload and a centred crop.
void TImageLayer::SetFileName(const std::string& value) {
    if (value == FFileName)
        return;
    FCropLocation = kWholePicture;
    FFileName = value;
    ChangeFileName = CalcCrop;
}

// The mask is loaded at once; setting the same name again loads nothing.
void TImageLayer::SetMaskFileName(const std::string& value) {
    if (value == FMaskFileName)
        return;
    FMaskFileName = value;
    LoadHelperPicture(MaskBitmap, value);
}

void TImageLayer::SetBorderFileName(const std::string& value) {
    if (value == FBorderFileName)
        return;
    FBorderFileName = value;
    LoadHelperPicture(BorderBitmap, value);
}

// Forces a reload and re-crop on the next repaint.
void TImageLayer::SetCropLocation(const TFloatRect& value) {
    if (value == FCropLocation)
        return;
    FCropLocation = value;
    ChangeCrop = true;
}

// Keeps the crop's centre but gives it the size FitSizeInside finds for the layer's shape within
// the original picture. Any part outside 0..1 is clamped later by CropSource. Zero or negative
// sizes leave the crop as it is.
void TImageLayer::CalcAutoCrop() {
    const TFloatRect& at = Location();
    if (OldOriginalW <= 0 || OldOriginalH <= 0 || at.Width() <= 0 || at.Height() <= 0)
        return;
    const TFloatSize fit =
        FitSizeInside(float(OldOriginalW), float(OldOriginalH), at.Width(), at.Height());
    const float cx = (FCropLocation.Left + FCropLocation.Right) / 2;
    const float cy = (FCropLocation.Top + FCropLocation.Bottom) / 2;
    FCropLocation = CropAround(cx, cy, fit, float(OldOriginalW), float(OldOriginalH));
}

void TImageLayer::RepaintBitmap() {
    Repaint(Bitmap().Width(), Bitmap().Height());
}

// Sx and Sy become location size over bitmap size, and are left unchanged when either side is not
// positive.
void TImageLayer::Repaint(int32_t bitmapWidth, int32_t bitmapHeight) {
    const TFloatRect at = Location();
    if (bitmapWidth > 0 && bitmapHeight > 0) {
        Sx = double(at.Width()) / bitmapWidth;
        Sy = double(at.Height()) / bitmapHeight;
    }
    // The master alpha is saved before the rebuild and put back after the base repaint.
    const uint8_t masterAlpha = Bitmap().MasterAlpha();
    // Read before ReloadSource clears the flag, so the location can still be set again after a
    // file change.
    const bool fileChanged = ChangeFileName;
    const int32_t width = RoundOverlay(at.Width()), height = RoundOverlay(at.Height());
    if (SourceNeedsReload(width, height))
        ReloadSource(width, height);
    FinishBitmap();
    TKdBitmapLayer::RepaintBitmap();
    Bitmap().SetMasterAlpha(masterAlpha);
    if (fileChanged)
        SetLocation(at);
}

// Example: for a layer 300 pixels wide, a source from 300 to 600 wide is kept. Anything narrower,
// wider, or with a changed crop or file is reloaded.
bool TImageLayer::SourceNeedsReload(int32_t width, int32_t height) const {
    const int64_t sw = FSourceBitmap.Width(), sh = FSourceBitmap.Height();
    return sw < width || sw > 2 * int64_t(width) || sh < height || sh > 2 * int64_t(height) ||
           ChangeCrop || ChangeFileName;
}

// Clamps the crop, then loads the file bounded by the layer size. A failed load gives a 5 x 5
// bitmap cleared to a fixed colour.
void TImageLayer::ReloadSource(int32_t width, int32_t height) {
    FCropLocation = ClampFloatRect(FCropLocation, 0, 1);
    FSourceBitmap.SetSize(0, 0);
    (void)LoadPictureToBitmap32(&FSourceBitmap, FFileName, nullptr, width, height);
    if (FSourceBitmap.Empty()) {
        FSourceBitmap.SetSize(5, 5);
        FSourceBitmap.Clear(0xFF000000);
    }
    if (ChangeFileName) {
        // After a new file, the crop is centred and takes the aspect of the previous OldW x OldH.
        FCropLocation = CenteredCropOfAspect(OldW, OldH);
        ChangeFileName = false;
    }
    // A changed crop resets OldW and OldH to the size FitSizeInside finds for the crop's pixel
    // size in the previous original.
    if (ChangeCrop) {
        const TFloatSize fit = FitSizeInside(float(OldOriginalW), float(OldOriginalH),
                                             FCropLocation.Width() * OldOriginalW,
                                             FCropLocation.Height() * OldOriginalH);
        OldW = RoundOverlay(fit.Width);
        OldH = RoundOverlay(fit.Height);
    }
    // Recorded from the loaded picture before cropping; CalcAutoCrop reads them next.
    OldOriginalW = FSourceBitmap.Width();
    OldOriginalH = FSourceBitmap.Height();
    // AND-assigned, so once the layer is turned or is clip art, auto-crop stays off.
    AutoCrop = AutoCrop && Angle() == 0 && !IsClipart;
    if (AutoCrop)
        CalcAutoCrop();
    CropSource();
    ChangeCrop = false;
    // Keeps the shown size across a change in pixel count. Example: OldW 200 and a new source 400
    // wide halve Sx.
    if (OldW != 0 && OldH != 0) {
        Sx /= double(FSourceBitmap.Width()) / OldW;
        Sy /= double(FSourceBitmap.Height()) / OldH;
    }
    OldW = FSourceBitmap.Width();
    OldH = FSourceBitmap.Height();
}

// Returns the whole picture when the wanted size is not positive.
TFloatRect TImageLayer::CenteredCropOfAspect(int32_t width, int32_t height) const {
    const float sw = float(FSourceBitmap.Width()), sh = float(FSourceBitmap.Height());
    if (width <= 0 || height <= 0)
        return kWholePicture;
    const TFloatSize fit = FitSizeInside(sw, sh, float(width), float(height));
    return CropAround(0.5f, 0.5f, fit, sw, sh);
}

// Cuts the crop out of FSourceBitmap and stretches it into a bitmap sized by FitSizeInside. The
// pixel rectangle is at least one pixel each way and limited to the source. If it is empty, or the
// bitmap cannot be allocated, the source stays as it is.
void TImageLayer::CropSource() {
    const TFloatRect crop = ClampFloatRect(FCropLocation, 0, 1);
    if (crop == kWholePicture)
        return;
    const float sw = float(FSourceBitmap.Width()), sh = float(FSourceBitmap.Height());
    TRect part = RoundOverlayRect(ScaleFloatRect(crop, sw, sh));
    part.Right = std::max(part.Right, part.Left + 1);
    part.Bottom = std::max(part.Bottom, part.Top + 1);
    part = IntersectRect(part, FSourceBitmap.BoundsRect());
    if (part.IsEmpty())
        return;
    const TFloatSize fit = FitSizeInside(sw, sh, float(part.Width()), float(part.Height()));
    TBitmap32 cropped;
    if (!cropped.SetSize(std::max(1, RoundOverlay(fit.Width)),
                         std::max(1, RoundOverlay(fit.Height))))
        return;
    CopyStretched(cropped, part, FSourceBitmap);
    FSourceBitmap.Assign(cropped.View());
}

// The steps run in a set order. The mask is stretched to the uncropped-border size and applied
// before the border and the frame enlarge the bitmap. The frame therefore surrounds the solid
// border.
void TImageLayer::FinishBitmap() {
    TBitmap32& bitmap = Bitmap();
    bitmap.Assign(FSourceBitmap);
    ImageBcsAdjust(bitmap, Brightness, Contrast, Saturation);
    if (MaskEnabled && !MaskBitmap.Empty()) {
        TBitmap32 mask;
        if (mask.SetSize(bitmap.Width(), bitmap.Height())) {
            CopyStretched(mask, MaskBitmap.BoundsRect(), MaskBitmap);
            ApplyMaskAlpha(bitmap, mask, false);
        }
    }
    if (ContureEnabled)
        DrawSolidBorder(bitmap, ContureColor, float(ContureSize));
    if (BorderEnabled)
        DrawPictureFrame(bitmap, BorderBitmap, float(BorderSize));
    if (ShadowEnabled) {
        const double sh = FSourceBitmap.Height();
        // Shadow sizes scale with the source height: a height of 1000 gives 17 and 8.
        AddSoftShadow32(bitmap, 0xFF000000, RoundOverlay(sh * 0.017), RoundOverlay(sh * 0.008));
    }
}

// Only another TImageLayer is copied. The file names go through the setters, so unchanged names
// load nothing. ChangeFileName is cleared at the end, so the copied crop is kept rather than
// re-centred.
void TImageLayer::CopyFrom(const TKdBitmapLayer& layer, bool noRepaint) {
    const auto* source = dynamic_cast<const TImageLayer*>(&layer);
    if (!source)
        return;
    IsClipart = source->IsClipart;
    CalcCrop = source->CalcCrop;
    AutoCrop = source->AutoCrop;
    MaskEnabled = source->MaskEnabled;
    ShadowEnabled = source->ShadowEnabled;
    BorderEnabled = source->BorderEnabled;
    ContureEnabled = source->ContureEnabled;
    SetFileName(source->FFileName);
    SetMaskFileName(source->FMaskFileName);
    SetBorderFileName(source->FBorderFileName);
    BorderSize = source->BorderSize;
    ContureSize = source->ContureSize;
    ContureColor = source->ContureColor;
    Sx = source->Sx;
    Sy = source->Sy;
    OldW = source->OldW;
    OldH = source->OldH;
    OldOriginalW = source->OldOriginalW;
    OldOriginalH = source->OldOriginalH;
    SetAngle(source->Angle());
    Brightness = source->Brightness;
    Contrast = source->Contrast;
    Saturation = source->Saturation;
    Bitmap().SetMasterAlpha(source->Bitmap().MasterAlpha());
    // Set after SetFileName, which can reset the crop, so the source's crop wins.
    SetCropLocation(source->FCropLocation);
    ChangeFileName = false;
    if (!noRepaint)
        RepaintBitmap();
}

// The canvas size is stored with the settings, so LoadFromFile can rescale Sx, Sy, OldW and OldH
// for another canvas.
void TImageLayer::SaveToFile(TProjectFile& file, TElementDocXML* root, TPoint canvasSize,
                             const std::string& tagName) const {
    TElementDocXML* e = file.AddElementXML(tagName, root);
    file.WriteInteger(e, "Type", 3);
    file.WriteInteger(e, "OldCanvasX", canvasSize.X);
    file.WriteInteger(e, "OldCanvasY", canvasSize.Y);
    WritePlacement(file, e, canvasSize);
    file.WriteString(e, "FileName", FFileName);
    file.WriteString(e, "MaskFileName", FMaskFileName);
    file.WriteString(e, "BorderFileName", FBorderFileName);
    file.WriteBoolean(e, "MaskEnabled", MaskEnabled);
    file.WriteBoolean(e, "ShadowEnabled", ShadowEnabled);
    file.WriteBoolean(e, "BorderEnabled", BorderEnabled);
    file.WriteInteger(e, "BorderSize", BorderSize);
    file.WriteBoolean(e, "ContureEnabled", ContureEnabled);
    file.WriteInteger(e, "ContureColor", ContureColor);
    file.WriteInteger(e, "ContureSize", ContureSize);
    file.WriteBoolean(e, "AutoCrop", AutoCrop);
    file.WriteInteger(e, "Angle", Angle());
    file.WriteDouble(e, "Sx", Sx);
    file.WriteDouble(e, "Sy", Sy);
    file.WriteInteger(e, "OldW", OldW);
    file.WriteInteger(e, "OldH", OldH);
    file.WriteInteger(e, "OldOriginalW", OldOriginalW);
    file.WriteInteger(e, "OldOriginalH", OldOriginalH);
    file.WriteInteger(e, "MasterAlpha", Bitmap().MasterAlpha());
    file.WriteInteger(e, "Brightness", Brightness);
    file.WriteInteger(e, "Contrast", Contrast);
    file.WriteInteger(e, "Saturation", Saturation);
    file.WriteDouble(e, "CropL", FCropLocation.Left);
    file.WriteDouble(e, "CropT", FCropLocation.Top);
    file.WriteDouble(e, "CropR", FCropLocation.Right);
    file.WriteDouble(e, "CropB", FCropLocation.Bottom);
    file.WriteBoolean(e, "IsClipart", IsClipart);
}

// Does nothing when the element is missing. The file name is set before the crop, because
// SetFileName resets the crop.
void TImageLayer::LoadFromFile(TProjectFile& file, const TElementDocXML* root, TPoint canvasSize,
                               const std::string& tagName) {
    const TElementDocXML* e = file.GetElementXML(tagName, root);
    if (!e)
        return;
    // Example: OldCanvasX 2000 read on a 1000 canvas gives a ratio of 2, so a stored OldW of 800
    // becomes 400.
    const double ratioX =
        CanvasRatio(file.ReadInteger(e, "OldCanvasX", canvasSize.X), canvasSize.X);
    const double ratioY =
        CanvasRatio(file.ReadInteger(e, "OldCanvasY", canvasSize.Y), canvasSize.Y);
    // The stored bitmap size only sets the scale of the first repaint, so no pixels are made
    // for it.
    const int32_t storedWidth = StoredSide(file.ReadDouble(e, "W", 0.1), canvasSize.X);
    const int32_t storedHeight = StoredSide(file.ReadDouble(e, "H", 0.1), canvasSize.Y);
    ReadLocation(file, e, canvasSize);
    SetFileName(file.ReadString(e, "FileName", ""));
    SetMaskFileName(file.ReadString(e, "MaskFileName", ""));
    SetBorderFileName(file.ReadString(e, "BorderFileName", ""));
    MaskEnabled = file.ReadBoolean(e, "MaskEnabled", false);
    ShadowEnabled = file.ReadBoolean(e, "ShadowEnabled", false);
    BorderEnabled = file.ReadBoolean(e, "BorderEnabled", false);
    BorderSize = ReadInt32(file, e, "BorderSize", 5);
    ContureEnabled = file.ReadBoolean(e, "ContureEnabled", false);
    ContureColor = ReadColor32(file, e, "ContureColor", 0xFFFFFFFF);
    ContureSize = ReadInt32(file, e, "ContureSize", 1);
    AutoCrop = file.ReadBoolean(e, "AutoCrop", true);
    SetAngle(ReadInt32(file, e, "Angle", 0));
    Sx = file.ReadDouble(e, "Sx", 0.5) / ratioX;
    Sy = file.ReadDouble(e, "Sy", 0.5) / ratioY;
    OldW = RoundOverlay(double(file.ReadInteger(e, "OldW", 0)) / ratioX);
    OldH = RoundOverlay(double(file.ReadInteger(e, "OldH", 0)) / ratioY);
    OldOriginalW = ReadInt32(file, e, "OldOriginalW", 0);
    OldOriginalH = ReadInt32(file, e, "OldOriginalH", 0);
    Bitmap().SetMasterAlpha(ReadAlpha(file, e, "MasterAlpha", 255));
    Brightness = ReadInt32(file, e, "Brightness", 0);
    Contrast = ReadInt32(file, e, "Contrast", 0);
    Saturation = ReadInt32(file, e, "Saturation", 0);
    SetCropLocation(MakeFloatRect(
        ToSingle(file.ReadDouble(e, "CropL", 0)), ToSingle(file.ReadDouble(e, "CropT", 0)),
        ToSingle(file.ReadDouble(e, "CropR", 1)), ToSingle(file.ReadDouble(e, "CropB", 1))));
    // Read before Repaint, whose reload uses it to decide about auto-crop.
    IsClipart = file.ReadBoolean(e, "IsClipart", false);
    // When both stored sides are positive, Repaint replaces the Sx and Sy read above with location
    // size over those sides.
    Repaint(storedWidth, storedHeight);
}
