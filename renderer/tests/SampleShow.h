#pragma once
// A show of three slides with real pictures, for the tests and benchmarks that run the real
// composition. Its canvas is 16:9 (1600 x 900):
//   0 flat     a background and a 4:3 JPEG photo fitted in the middle, no effects: one flat
//              picture even in OpenGL mode;
//   1 layered  another background and a 4:3 PNG photo with a static grey filter, so it takes
//              the five-layer path, and two texts of the same letters, one in the font
//              KPrivateFontName (which only the renderer's fonts folder can provide) and one in
//              the installed font that font is copied from;
//   2 themed   a third background and the JPEG photo, under the show's theme frame: a picture
//              with a mask whose black window lets the slide show through.
// Only the themed slide shows the theme. The pictures are made here and stored in the archive
// under the names the project gives them (lower-cased there).

#include <string>
#include <utility>
#include <vector>

#include "core/model/BackgroundObject.h"
#include "core/model/ImageObject.h"
#include "core/model/SlideShow.h"
#include "core/model/TextObject.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/imageio/fixtures/PictureFixtures.h"

namespace sampleshow {

constexpr TScreenProportion KProportion = sp16_9;
constexpr int KCanvasWidth = 1600;
constexpr int KCanvasHeight = 900;
constexpr int KSlideCount = 3;
enum : int { KFlatSlide, KLayeredSlide, KThemedSlide };

constexpr TColor32 KBackground[KSlideCount] = {0xFF2040C0, 0xFF20A040, 0xFFE0C020};
constexpr TColor32 KJpegPhoto = 0xFFE02020;
constexpr TColor32 KPngPhoto = 0xFF3080F0;
// KPngPhoto through the grey filter: (R x 61 + G x 174 + B x 21) shr 8 = 118.
constexpr TColor32 KGreyPhoto = 0xFF767676;
constexpr TColor32 KFrameColor = 0xFFC020C0;
constexpr TColor32 KTextColor = 0xFFFFFFFF;

// The photos are 4:3, so fitted into the canvas they cover x 200 .. 1400.
constexpr int KPhotoWidth = 64, KPhotoHeight = 48;
constexpr int KPhotoLeft = 200, KPhotoRight = 1400;

// The frame picture and its window, in frame pixels; on the canvas the window is
// (400, 200) - (1200, 700).
constexpr int KFrameWidth = 160, KFrameHeight = 90;
constexpr TRect KFrameWindow = {40, 20, 120, 70};

// The texts: left-aligned, KTextHeight canvas pixels high, one at each top.
constexpr const char* KPrivateFontName = "Reelrunner Mono";
constexpr const char* KInstalledFontName = "Liberation Mono";
constexpr const char* KText = "iiiiiiii";
constexpr int KTextHeight = 100;
constexpr int KPrivateTextTop = 40, KInstalledTextTop = 660;

constexpr const char* KJpegName = "Photos\\Sea.JPG";
constexpr const char* KPngName = "Photos\\Sky.png";
constexpr const char* KFrameName = "Themes\\Frame.png";
constexpr const char* KMaskName = "Themes\\Frame.mask";

// One enabled grey filter of the static stage, as a photo-effect string stores it.
constexpr const char* KGreyFilter =
    "&#60;?xml version=\"1.0\" encoding=\"UTF-16\"?&#62;&#60;Settings&#62;&#60;Effects&#62;"
    "&#60;TGrayScaleEffect&#62;&#60;E&#62;-1&#60;/E&#62;&#60;D&#62;0&#60;/D&#62;"
    "&#60;/TGrayScaleEffect&#62;&#60;/Effects&#62;&#60;/Settings&#62;";

struct TSampleShow {
    std::string ProjectText;
    // Stored name and the file's bytes.
    std::vector<std::pair<std::string, std::string>> Media;
};

inline TBitmap32 SolidPicture(int width, int height, TColor32 color) {
    TBitmap32 picture;
    if (picture.SetSize(width, height))
        picture.Clear(color);
    return picture;
}

inline std::string AsText(const TFileBytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

inline TFileBytes PngOf(const TBitmap32& picture) {
    TPngSpec spec{picture.Width(), picture.Height(), 6, 8, {}, {}, {}, false};
    for (int y = 0; y < picture.Height(); ++y)
        for (const TColor32 c : picture.Row(y))
            spec.Pixels.insert(spec.Pixels.end(), {RedComponent(c), GreenComponent(c),
                                                   BlueComponent(c), AlphaComponent(c)});
    return EncodePng(spec);
}

// Backgrounds store their colour as $00BBGGRR.
inline int32_t StoredColor(TColor32 color) {
    return int32_t(BlueComponent(color)) << 16 | int32_t(GreenComponent(color)) << 8 |
           int32_t(RedComponent(color));
}

inline void AddText(TSlide& slide, const char* font, int top) {
    auto text = std::make_unique<TTextObject>();
    text->Text = KText;
    text->FontName = font;
    text->Height = KTextHeight;
    text->Top = top;
    text->AlignHorz = aLeft;
    text->Color2 = KTextColor;
    text->Shadow = false;
    slide.AddObject(std::move(text));
}

inline TSlide& AddSlide(TSlideShow& show, TColor32 background, const char* photo,
                        const char* filter) {
    auto slide = std::make_unique<TSlide>(&show);
    auto fill = std::make_unique<TBackgroundObject>();
    fill->FillColor1 = StoredColor(background);
    slide->AddObject(std::move(fill));
    auto image = std::make_unique<TImageObject>();
    image->FileName = photo;
    image->EffectsObject().IsDefault = false;
    image->EffectsObject().EffectsValues = filter;
    slide->AddObject(std::move(image));
    slide->ThemeEnabled = false;
    TSlide& added = *slide;
    show.AddSlide(std::move(slide), false);
    return added;
}

// photoWidth x photoHeight (4:3) is the size of both photos; tests keep them small, benchmarks
// take a camera's.
inline TSampleShow MakeSampleShow(TEventEndShow end, int photoWidth = KPhotoWidth,
                                  int photoHeight = KPhotoHeight) {
    TSlideShow show;
    show.SetScreenProportion(KProportion);
    show.EventEndShow = end;
    show.SetThemeName(KFrameName);
    show.Theme().FrameLocation =
        MakeFloatRect(float(KFrameWindow.Left), float(KFrameWindow.Top), float(KFrameWindow.Right),
                      float(KFrameWindow.Bottom));
    AddSlide(show, KBackground[KFlatSlide], KJpegName, "");
    TSlide& layered = AddSlide(show, KBackground[KLayeredSlide], KPngName, KGreyFilter);
    AddText(layered, KPrivateFontName, KPrivateTextTop);
    AddText(layered, KInstalledFontName, KInstalledTextTop);
    AddSlide(show, KBackground[KThemedSlide], KJpegName, "").ThemeEnabled = true;

    TBitmap32 mask = SolidPicture(KFrameWidth, KFrameHeight, 0xFFFFFFFF);
    mask.FillRect(KFrameWindow, 0xFF000000);
    TSampleShow sample;
    sample.ProjectText = show.SaveToText("", smxFileProject);
    sample.Media = {
        {KJpegName, AsText(EncodeJpeg(SolidPicture(photoWidth, photoHeight, KJpegPhoto), 95))},
        {KPngName, AsText(PngOf(SolidPicture(photoWidth, photoHeight, KPngPhoto)))},
        {KFrameName, AsText(PngOf(SolidPicture(KFrameWidth, KFrameHeight, KFrameColor)))},
        {KMaskName, AsText(EncodeJpeg(mask, 95, jcGrey))},
    };
    return sample;
}

} // namespace sampleshow
