/*
 * Implements TFgeImage and two bitmap helpers that fills and images share. LoadImageEn decodes a
 * picture file, optionally crops it by mCrop, and stores the pixels in mBitmap. BeginCache and
 * EndCache load those pixels and free them again around drawing, so mBitmap only holds pixels
 * inside that bracket. ApplyTo uses mImageSize, read from the file once per name, to fit either
 * the crop or the owner's location. Property changes pass through the Change methods into the
 * history; loading from notes and undo/redo write the fields directly.
 */
#include "design/graphics/paint/FgeImage.h"

#include "design/graphics/FgeRects.h"

#include <algorithm>
#include <cmath>

#include "core/util/basics/Numbers.h"
#include "core/util/files/FileSystem.h"
#include "core/util/files/FolderUtils.h"
#include "core/util/files/Stream.h"
#include "core/util/text/Strings.h"
#include "design/graphics/FgeGraphic1.h"
#include "design/graphics/FgeOwnerLevel.h"
#include "design/graphics/paint/FgeFileNames.h"
#include "design/graphics/paint/PictureFiles.h"
#include "platform/gr32/NearestResampler.h"
#include "platform/imageio/PictureEncoder.h"

namespace {

// The identity crop: the whole picture, as fractions of its width and height.
const TFloatRect kWholeCrop{0, 0, 1, 1};

// Returns the text from the last dot on, only when that dot lies in the final path part: "a.b/c"
// gives "", "x.PNG" gives ".PNG".
std::string Extension(const std::string& path) {
    const size_t slash = path.find_last_of("/\\"), dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return path.substr(dot);
}

// Rounds a computed side and keeps it within 0..kMaxBitmapSide, so a huge or negative product
// cannot overflow int32_t.
int32_t RoundSide(double v) {
    return int32_t(std::clamp<int64_t>(Round(v), 0, kMaxBitmapSide));
}

} // namespace

// Source is switched to nearest-neighbour and opaque drawing only for the stretch, so its alpha is
// copied unblended. The clip is lifted so the stretch covers the whole surface, then restored.
// Afterwards Source takes on Surface's resampler and draw mode.
void FgePrepareSurface(TBitmap32& Surface, TBitmap32& Source) {
    Source.SetResampler(std::make_unique<TNearestResampler>());
    Source.SetDrawMode(dmOpaque);
    Surface.Clear(0);
    const TRect keep = Surface.ClipRect();
    Surface.ResetClipRect();
    Surface.Draw(Surface.BoundsRect(), Source.BoundsRect(), Source);
    Surface.SetClipRect(keep);
    Surface.ResetAlpha(0);
    Source.SetResampler(Surface.Resampler().Clone());
    Source.SetDrawMode(Surface.DrawMode());
}

// The access mode is changed on Source's own resampler, so it is restored on every exit, including
// through the rethrown exception.
void FgeStretchFill(TBitmap32& Target, const TRect& Dest, TBitmap32& Source) {
    TBitmap32Resampler& resampler = Source.Resampler();
    const TPixelAccessMode mode = resampler.PixelAccessMode();
    resampler.SetPixelAccessMode(pamClamp);
    try {
        Target.Draw(Dest, Source.BoundsRect(), Source);
    } catch (...) {
        resampler.SetPixelAccessMode(mode);
        throw;
    }
    resampler.SetPixelAccessMode(mode);
}

// Resets every field to the defaults that LoadNoteProp and SaveNoteProp also use.
void TFgeImage::Construct() {
    inherited::Construct();
    mFileName.clear();
    mCrop = kWholeCrop;
    mAutoCrop = false;
    mAutoProp = true;
    mImageSize = {0, 0};
}

// Passes this image's update level up, so a change here makes the owner render again.
void TFgeImage::AfterUpdate() {
    FgeRaiseOwnerLevel(Owner(), UpdateLevel());
    inherited::AfterUpdate();
}

void TFgeImage::SetFileName(const std::string& Value) {
    if (Value != mFileName)
        ChangeFileName(Value, mFileName);
}

// Clamping comes before the comparison, so a value that clamps to the current crop counts as no
// change and records nothing.
void TFgeImage::SetCrop(const TFloatRect& Value) {
    const TFloatRect v = ClampFloatRect(Value, 0, 1);
    if (!FgeSameRect(v, mCrop))
        ChangeCrop(v, mCrop);
}

void TFgeImage::SetAutoCrop(bool Value) {
    if (Value != mAutoCrop)
        ChangeAutoCrop(Value, mAutoCrop);
}

void TFgeImage::SetAutoProp(bool Value) {
    if (Value != mAutoProp)
        ChangeAutoProp(Value, mAutoProp);
}

// The cached picture size belongs to the old file, so it is cleared and ApplyTo reads it again.
void TFgeImage::ChangeFileName(const std::string& Value, const std::string& Old) {
    ChangeProperty(mFileName, Value, Old, "FileName", 2);
    mImageSize = {0, 0};
}

void TFgeImage::ChangeCrop(const TFloatRect& Value, const TFloatRect& Old) {
    ChangeProperty(mCrop, Value, Old, "Crop", 2);
}

void TFgeImage::ChangeAutoCrop(bool Value, bool Old) {
    ChangeProperty(mAutoCrop, Value, Old, "AutoCrop", 2);
}

void TFgeImage::ChangeAutoProp(bool Value, bool Old) {
    ChangeProperty(mAutoProp, Value, Old, "AutoProp", 2);
}

// With Cropped, the requested size is scaled by 2 minus the crop's extent per axis: a crop of
// 0.25..0.75 (extent 0.5) and a width of 400 ask for 600.
bool TFgeImage::LoadImageEn(const std::string& FileName, TPoint Size, bool Cropped) {
    if (Cropped)
        Size = {RoundSide((2 - (mCrop.Right - mCrop.Left)) * double(Size.X)),
                RoundSide((2 - (mCrop.Bottom - mCrop.Top)) * double(Size.Y))};
    TDecodeResult decoded = FgeDecodePictureFile(FileName, Size);
    // A failed or zero-sized decode empties the bitmap and returns before SetFileName, so the file
    // name is left unchanged.
    if (!decoded.Ok() || decoded.Bitmap.Width() < 1 || decoded.Bitmap.Height() < 1) {
        mBitmap.SetSize(0, 0);
        return false;
    }
    SetFileName(FileName);
    // The pixels come with their alpha; the bitmap keeps its own settings.
    mBitmap.Assign(decoded.Bitmap.View());
    // The crop fractions are applied to the decoded size: a 600x400 bitmap with crop (0.25, 0,
    // 0.75, 1) keeps pixels 150..450 by 0..400. A crop covering the whole bitmap skips the copy.
    if (Cropped) {
        const double w = mBitmap.Width(), h = mBitmap.Height();
        TRect part{int32_t(Round(mCrop.Left * w)), int32_t(Round(mCrop.Top * h)),
                   int32_t(Round(mCrop.Right * w)), int32_t(Round(mCrop.Bottom * h))};
        part = IntersectRect(part, mBitmap.BoundsRect());
        if (part.IsEmpty()) {
            mBitmap.SetSize(0, 0);
            return false;
        }
        if (!(part == mBitmap.BoundsRect())) {
            TBitmap32 cropped;
            if (!cropped.Assign(mBitmap.View().Sub(part))) {
                mBitmap.SetSize(0, 0);
                return false;
            }
            mBitmap.Assign(cropped.View());
        }
    }
    return true;
}

bool TFgeImage::LoadImageEn(const std::string& FileName, bool Cropped) {
    return LoadImageEn(FileName, TPoint{0, 0}, Cropped);
}

bool TFgeImage::ReloadImageEn(TPoint Size, bool Cropped) {
    return !mFileName.empty() && LoadImageEn(mFileName, Size, Cropped);
}

bool TFgeImage::ReloadImageEn(bool Cropped) {
    return ReloadImageEn(TPoint{0, 0}, Cropped);
}

TPoint TFgeImage::LoadImageEnSize(const std::string& FileName) const {
    return FgePictureFileSize(FileName);
}

bool TFgeImage::SaveImageEn(const std::string& FileName, const TFgeImageParam* Param) const {
    if (mBitmap.Empty())
        return false;
    // The format depends only on the extension; an unknown one fails before anything is encoded or
    // written.
    const TPictureFormat format = EncodableFormatOfExtension(Extension(FileName));
    if (format == pfUnknown)
        return false;
    TEncodeOptions options;
    // Without Param, the encoder's default options apply.
    if (Param) {
        options.JpegQuality = Param->JPEG.Quality;
        options.JpegSmoothing = Param->JPEG.Smoothing;
        options.JpegOptimize = Param->JPEG.Optimal;
        options.Alpha = Param->Alpha;
    }
    const TEncodeResult encoded = EncodePicture(mBitmap, format, options);
    if (!encoded.Ok())
        return false;
    // The folders are made first; the file itself is written whole once the picture is encoded.
    if (!FileExists(FileName))
        (void)ForceCreateFile(FileName);
    return WriteWholeFile(FileName, encoded.Bytes.data(), encoded.Bytes.size()).Ok();
}

// A 800x600 bitmap with Size 200 is saved at 200x150. The smaller side never drops below 1 pixel.
bool TFgeImage::SaveImageEn(const std::string& FileName, int32_t Size,
                            const TFgeImageParam* Param) const {
    if (mBitmap.Empty() || Size < 1)
        return false;
    const double w = mBitmap.Width(), h = mBitmap.Height();
    const int32_t width = w >= h ? Size : std::max(1, RoundSide(Size * w / h));
    const int32_t height = h >= w ? Size : std::max(1, RoundSide(Size * h / w));
    // The scaled copy briefly takes mBitmap's place, so the one-file overload encodes it. The
    // original pixels are moved back on every path, including when an exception is rethrown.
    TFgeImage& self = const_cast<TFgeImage&>(*this);
    TBitmap32 own = std::move(self.mBitmap);
    bool saved = false;
    try {
        self.mBitmap.SetResampler(own.Resampler().Clone());
        if (self.mBitmap.SetSize(width, height)) {
            self.mBitmap.Draw(self.mBitmap.BoundsRect(), own.BoundsRect(), own);
            saved = SaveImageEn(FileName, Param);
        }
    } catch (...) {
        self.mBitmap = std::move(own);
        throw;
    }
    self.mBitmap = std::move(own);
    return saved;
}

void TFgeImage::Unload() {
    mBitmap.SetSize(0, 0);
}

// Only the outermost bracket (count 1 after the inherited call) loads pixels. The surface's
// resampler, draw mode and combine mode are copied first, because loading keeps the bitmap's own
// settings. The picture is decoded, cropped, for Rect's size; if that fails, the bitmap is left
// empty.
void TFgeImage::BeginCache(TBitmap32* Surface, const TRect& Rect) {
    inherited::BeginCache(Surface, Rect);
    if (mCacheRef != 1 || !Surface)
        return;
    mBitmap.SetResampler(Surface->Resampler().Clone());
    mBitmap.SetDrawMode(Surface->DrawMode());
    mBitmap.SetCombineMode(Surface->CombineMode());
    if (!ReloadImageEn({Rect.Width(), Rect.Height()}, true))
        Unload();
}

// The count is tested before the inherited EndCache runs, matching the test in BeginCache that
// comes after its inherited call.
void TFgeImage::EndCache() {
    if (mCacheRef == 1)
        Unload();
    inherited::EndCache();
}

void TFgeImage::PrepareSurface(TBitmap32& Surface, const TRect&) {
    if (!Enable() || mBitmap.Empty())
        return;
    // FgePrepareSurface switches the bitmap to nearest-neighbour and opaque drawing while it
    // works, so if it throws, the surface's settings are copied back onto the bitmap here.
    try {
        FgePrepareSurface(Surface, mBitmap);
    } catch (...) {
        mBitmap.SetResampler(Surface.Resampler().Clone());
        mBitmap.SetDrawMode(Surface.DrawMode());
    }
}

void TFgeImage::ApplyTo(TFgeObject* Obj) {
    auto* located = dynamic_cast<TFgeGraphic1*>(Obj);
    if (!located)
        return;
    // Both sides at 0 means the size was not read for this file name yet. If either side is still
    // 0 after reading, the file gave no size and nothing is adjusted.
    if (mImageSize.X == 0 && mImageSize.Y == 0)
        mImageSize = LoadImageEnSize(mFileName);
    if (mImageSize.X == 0 || mImageSize.Y == 0)
        return;
    const float pw = float(mImageSize.X), ph = float(mImageSize.Y);
    const TFloatRect location = located->Location();
    const TFloatSize own{location.Right - location.Left, location.Bottom - location.Top};
    // Example: a 400x200 picture on a 100x100 owner gives a 200x200 part, rect (100, 0, 300, 200),
    // crop (0.25, 0, 0.75, 1).
    if (mAutoCrop) {
        const TFloatSize part = FitSizeToBounds({pw, ph}, own, 0);
        const TFloatRect rect{(pw - part.Width) / 2, (ph - part.Height) / 2, (pw + part.Width) / 2,
                              (ph + part.Height) / 2};
        // Recorded with the step that reshaped the owner: undo and redo give the crop back
        // with the shape, and a replay never has to work it out again.
        const TFloatRect crop = ClampFloatRect(UnscaleFloatRect(rect, pw, ph), 0, 1);
        if (!FgeSameRect(crop, mCrop)) {
            HistoryRecord("Crop", crop, mCrop);
            mCrop = crop;
        }
    } else if (mAutoProp) {
        // Example: a 200x100 location with a 100x100 picture fits to 100x100, recentred on the old
        // centre.
        const TFloatSize fit = FitSizeToBounds(own, {pw, ph}, 0);
        // A location of the picture's proportions already stays as it is: fitted again, its
        // corners would move by the rounding of the centre every time the layer renders, and
        // undo and redo could not give them back.
        const auto near = [](float a, float b) {
            return std::abs(a - b) <= 1e-5f * std::max({std::abs(a), std::abs(b), 1.f});
        };
        if (near(fit.Width, own.Width) && near(fit.Height, own.Height))
            return;
        const float cx = (location.Left + location.Right) / 2;
        const float cy = (location.Top + location.Bottom) / 2;
        located->SetLocation(
            {cx - fit.Width / 2, cy - fit.Height / 2, cx + fit.Width / 2, cy + fit.Height / 2});
    }
}

// Goes through the setters, so each value that differs is recorded and raises the update level
// like an edit.
void TFgeImage::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    if (!AssignsLevel<TFgeImage>(From, Target))
        return;
    const auto* from = static_cast<const TFgeImage*>(From);
    SetFileName(from->mFileName);
    SetCrop(from->mCrop);
    SetAutoCrop(from->mAutoCrop);
}

// Restoring the file name also forgets the picture size, so ApplyTo reads the size of the restored
// file.
void TFgeImage::HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) {
    if (HistoryRestore(Action, Note, "FileName", mFileName))
        mImageSize = {0, 0};
    HistoryRestore(Action, Note, "Crop", mCrop);
    HistoryRestore(Action, Note, "AutoCrop", mAutoCrop);
    HistoryRestore(Action, Note, "AutoProp", mAutoProp);
    inherited::HistoryApply(Action, Note);
}

// Fields are set directly, without history. A stored name is resolved back to a usable file path,
// the crop is clamped as SetCrop would clamp it, and each missing value takes the default that
// Construct sets.
void TFgeImage::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    const std::string stored = Note.GetProperty("FileName", std::string());
    mFileName = stored.empty() ? std::string() : FgeRestoreFileName(stored, TFgeFileKind::Picture);
    mImageSize = {0, 0};
    mCrop = ClampFloatRect(Note.GetProperty("Crop", kWholeCrop), 0, 1);
    mAutoCrop = Note.GetProperty("AutoCrop", false);
    mAutoProp = Note.GetProperty("AutoProp", true);
}

// Each property is written with the same default that LoadNoteProp reads back; the file name goes
// through FgeStoreFileName with Pack.
void TFgeImage::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    if (!mFileName.empty())
        Note.SetProperty("FileName", FgeStoreFileName(mFileName, Pack, TFgeFileKind::Picture),
                         std::string());
    Note.SetProperty("Crop", mCrop, kWholeCrop);
    Note.SetProperty("AutoCrop", mAutoCrop, false);
    Note.SetProperty("AutoProp", mAutoProp, true);
}
