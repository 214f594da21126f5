#include "core/imaging/composition/ThemeFrame.h"

#include "core/imaging/composition/SlideCoordinates.h"
#include "core/imaging/pictures/BitmapResize.h"
#include "core/imaging/pictures/PictureBudget.h"
#include "core/imaging/pictures/PictureLoader.h"
#include "core/model/FileArchive.h"
#include "core/model/ScreenProportion.h"
#include "core/util/files/FileSystem.h"
#include "core/util/files/IniFile.h"
#include "core/util/geometry/FitRect.h"
#include "core/util/language/BuiltinTexts.h"
#include "core/util/language/MessageBox.h"
#include "core/util/text/Strings.h"
#include "platform/gr32/DraftResampler.h"

#include <exception>
#include <memory>

namespace {

// The name less its last three characters (counted as the stored texts count them, in UTF-16
// units), followed by the suffix.
std::string ReplaceLastThree(const std::string& name, const char* suffix) {
    std::u16string wide = Utf8ToUtf16(name);
    wide.resize(wide.size() > 3 ? wide.size() - 3 : 0);
    return Utf16ToUtf8(wide) + suffix;
}

// The mask's luminance becomes the frame's alpha; colours stay. Both have the same size.
void TakeMaskAsAlpha(TBitmap32& frame, const TBitmap32& mask) {
    TColor32* pixels = frame.Bits();
    const TColor32* levels = mask.Bits();
    const size_t count = size_t(frame.Width()) * size_t(frame.Height());
    for (size_t i = 0; i < count; ++i)
        pixels[i] = SetAlpha(pixels[i], Luminance32(levels[i]));
}

// The window from the description, given in the picture's stored pixels. A missing edge is the
// picture's own, so a description without R and B covers the whole frame.
void ReadDescription(TThemeObject& theme, const std::string& path, TPoint stored, double sx,
                     double sy) {
    const TResult<TIniFile> loaded = TIniFile::LoadFromFile(path);
    const TIniFile ini = loaded ? loaded.Value() : TIniFile();
    const int left = ini.ReadInteger("Frame", "L", 0);
    const int top = ini.ReadInteger("Frame", "T", 0);
    const int right = ini.ReadInteger("Frame", "R", stored.X);
    const int bottom = ini.ReadInteger("Frame", "B", stored.Y);
    theme.FrameLocation =
        MakeFloatRect(float(left * sx), float(top * sy), float(right * sx), float(bottom * sy));
    theme.AllEffectsUsed = ini.ReadInteger("Frame", "E", 0) != 0;
}

// The frame stays in the picture budget for as long as the theme, or a slide drawing with it,
// holds it.
struct TCountedFrame {
    TBitmap32 Frame;
    TPictureHold Hold;
};

// The load itself; the box is the caller's. Empty errors: the frame loaded (or names nothing
// drawable), and the theme keeps it.
TThemeFrameErrors LoadFrameAndMask(TThemeObject& theme) {
    auto counted = std::make_shared<TCountedFrame>();
    const std::shared_ptr<TBitmap32> frame(counted, &counted->Frame);
    theme.Bitmap = frame;
    // The frame counts while its mask loads beside it, and then for as long as it is kept.
    TPicturesKept loading;
    TBitmap32 mask;
    TIOParamsVals params;
    const TPoint screen = PrimaryScreenSize();
    TThemeFrameErrors errors;
    errors.Frame = LoadPictureToBitmap32(frame.get(), theme.FileName, &params, screen.X, screen.Y);
    loading.Keep(counted->Hold, PixelBytes(*frame));
    errors.Mask = LoadPictureToBitmap32(&mask, ThemeMaskFileName(theme.FileName), &params, screen.X,
                                        screen.Y);
    if (errors.Failed()) {
        theme.FreeBitmap();
        return errors;
    }
    // params now holds the mask's stored size.
    const TPoint stored{params.OriginalWidth, params.OriginalHeight};
    if (frame->Empty() || stored.X <= 0 || stored.Y <= 0)
        return errors;
    frame->SetDrawMode(dmBlend);
    if (frame->Width() != mask.Width() || frame->Height() != mask.Height())
        ResizeBitmap32(frame.get(), mask.Width(), mask.Height(), false, rtDraft);
    // Taking the mask's size, the frame may have grown into what the mask counted.
    loading.Keep(counted->Hold, PixelBytes(*frame) - counted->Hold.Bytes());
    TakeMaskAsAlpha(*frame, mask);
    // The scale is taken from the frame as it finally is, so that the window lies in the pixels
    // of the bitmap the theme keeps even when the frame had to take the mask's size.
    const double sx = double(frame->Width()) / stored.X;
    const double sy = double(frame->Height()) / stored.Y;
    const std::string description = ThemeDescriptionFileName(theme.FileName);
    if (FileArchive == nullptr && FileExists(description))
        ReadDescription(theme, description, stored, sx, sy);
    return errors;
}

// A usable frame: loaded and not empty, for a theme that names one.
TBitmap32* DrawableFrame(const TThemeObject& theme) {
    TBitmap32* frame = theme.Bitmap.get();
    if (frame == nullptr || theme.FileName.empty() || frame->Empty())
        return nullptr;
    return frame;
}

} // namespace

std::string ThemeMaskFileName(const std::string& frameName) {
    return ReplaceLastThree(frameName, "mask");
}

std::string ThemeDescriptionFileName(const std::string& frameName) {
    return ReplaceLastThree(frameName, "ini");
}

TThemeFrameErrors LoadThemeFrameQuietly(TThemeObject& theme) {
    try {
        return LoadFrameAndMask(theme);
    } catch (const std::exception&) {
        theme.FreeBitmap();
        return {};
    }
}

void LoadThemeFrame(TThemeObject& theme) {
    if (const TThemeFrameErrors errors = LoadThemeFrameQuietly(theme); errors.Failed())
        ShowMessageBox(std::string(BuiltinText(kTextCannotLoadTheme)) + "\r\n" + errors.Frame +
                           "\r\n" + errors.Mask,
                       mbIconWarning);
}

void DrawThemeFrame(const TThemeObject& theme, TImgView32& view) {
    const TBitmap32* frame = DrawableFrame(theme);
    if (frame == nullptr)
        return;
    const int32_t width = view.Bitmap().Width();
    const int32_t height = view.Bitmap().Height();
    const double a = double(width) / frame->Width();
    const double b = double(height) / frame->Height();
    const TFloatRect& at = theme.FrameLocation;
    const TFloatRect window = MakeFloatRect(float(at.Left * a), float(at.Top * b),
                                            float(at.Right * a), float(at.Bottom * b));

    TBitmap32 snapshot;
    if (!snapshot.SetSize(width, height))
        return;
    view.PaintTo(snapshot, snapshot.BoundsRect());
    view.ClearLayers();

    TBitmapLayer& slide = view.AddLayer();
    slide.Bitmap() = std::move(snapshot);
    slide.Bitmap().SetResampler(std::make_unique<TDraftResampler>());
    slide.SetLocation(FitRectCenteredF(window, float(width), float(height)));

    TBitmapLayer& over = view.AddLayer();
    over.Bitmap().Assign(*frame);
    over.Bitmap().SetResampler(std::make_unique<TDraftResampler>());
    over.SetLocation(MakeFloatRect(0, 0, float(width), float(height)));
}

void DrawThemeFrame(const TThemeObject& theme, TBitmap32& target) {
    TBitmap32* frame = DrawableFrame(theme);
    if (frame == nullptr)
        return;
    frame->SetDrawMode(dmBlend);
    frame->SetCombineMode(cmMerge);
    target.Clear(0);
    target.Draw(target.BoundsRect(), frame->BoundsRect(), *frame);
}

bool GetEffectRect(const TThemeObject& theme, const TImgView32* view, int32_t bitmapW,
                   int32_t bitmapH, TRect& rect) {
    const TBitmap32* frame = theme.Bitmap.get();
    if (frame == nullptr || frame->Empty())
        return false;
    const double a = double(bitmapW) / frame->Width();
    const double c = double(bitmapH) / frame->Height();
    const TFloatRect& at = theme.FrameLocation;
    rect = {RoundCoordinate(at.Left * a), RoundCoordinate(at.Top * c),
            RoundCoordinate(at.Right * a), RoundCoordinate(at.Bottom * c)};
    const TBitmap32* shown = view != nullptr ? &view->Bitmap() : nullptr;
    if (shown != nullptr && !shown->Empty()) {
        // The view shows its bitmap stretched over the control.
        const double kx = double(view->Width()) / shown->Width();
        const double ky = double(view->Height()) / shown->Height();
        rect = {RoundCoordinate(rect.Left * kx), RoundCoordinate(rect.Top * ky),
                RoundCoordinate(rect.Right * kx), RoundCoordinate(rect.Bottom * ky)};
    }
    return true;
}

void InstallThemeFrameLoader() {
    SetThemeFrameLoader(LoadThemeFrame);
}
