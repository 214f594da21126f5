/*
 * Tests loading of theme frames and drawing them. The loading tests cover the mask and description
 * file names, loading from the disk or an archive, failures reported through the message sink, and
 * how a kept frame counts in the picture budget. The drawing tests cover painting a frame into a
 * bitmap and into a view. WindowedTheme builds a frame in memory, so the drawing tests need no
 * files. TFrameFiles writes a 40 x 30 frame and its mask to a temporary folder for the loading
 * tests.
 */
#include "core/imaging/composition/ThemeFrame.h"

#include "ComposeFixtures.h"
#include "core/imaging/pictures/PictureBudget.h"
#include "core/model/SlideShow.h"
#include "core/util/language/MessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

constexpr TColor32 KFrameColor = 0xFFC02010;

// A theme whose frame is a picture of 16 x 12 with a transparent window (4, 3, 12, 9).
TThemeObject WindowedTheme() {
    TThemeObject theme;
    theme.FileName = "frame.png";
    theme.Bitmap = std::make_shared<TBitmap32>(Filled(16, 12, KFrameColor));
    theme.Bitmap->FillRect({4, 3, 12, 9}, 0x00000000);
    theme.Bitmap->SetDrawMode(dmBlend);
    theme.FrameLocation = MakeFloatRect(4, 3, 12, 9);
    return theme;
}

// A frame picture on the disk with its mask (window (10, 8, 30, 22) of 40 x 30).
struct TFrameFiles {
    TTestFolder Folder;
    // Members are initialised in declaration order, so Folder exists before the two files are
    // written into it.
    std::string Frame = Folder.Write("frame.png", PngOf(Filled(40, 30, KFrameColor)));
    std::string Mask = Folder.Write("frame.mask", WindowMask(40, 30, {10, 8, 30, 22}));
};

} // namespace

// The cases include an extension other than png, a non-ASCII name, a name without a dot and an
// empty name; the last two give just the bare suffixes.
TEST(ThemeFrame, MaskAndDescriptionNames) {
    const struct {
        const char* Frame;
        const char* Mask;
        const char* Description;
    } cases[] = {
        {"frame.png", "frame.mask", "frame.ini"},
        {"Themes/Gold/frame.jpeg", "Themes/Gold/frame.jmask", "Themes/Gold/frame.jini"},
        {"рамка.png", "рамка.mask", "рамка.ini"},
        {"ab", "mask", "ini"},
        {"", "mask", "ini"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ThemeMaskFileName(c.Frame), c.Mask) << c.Frame;
        EXPECT_EQ(ThemeDescriptionFileName(c.Frame), c.Description) << c.Frame;
    }
}

TEST(ThemeFrame, LoadsFrameMaskAndDescriptionFromTheDisk) {
    TFrameFiles files;
    files.Folder.Write("frame.ini", "[Frame]\nL=10\nT=8\nR=30\nB=22\nE=1\n");
    // The loader is installed only around SetThemeName, which loads the frame. It is reset right
    // after so that other tests run without it.
    InstallThemeFrameLoader();
    TSlideShow show;
    show.SetThemeName(files.Frame);
    SetThemeFrameLoader(nullptr);

    const TThemeObject& theme = show.Theme();
    ASSERT_NE(theme.Bitmap, nullptr);
    EXPECT_EQ(theme.Bitmap->Width(), 40);
    EXPECT_EQ(theme.Bitmap->DrawMode(), dmBlend);
    EXPECT_TRUE(Near(theme.Bitmap->Pixel(2, 2), KFrameColor)) << "white in the mask: opaque frame";
    EXPECT_LE(AlphaComponent(theme.Bitmap->Pixel(20, 15)), 12) << "black: the window";
    EXPECT_EQ(theme.FrameLocation, MakeFloatRect(10, 8, 30, 22));
    // E=1 in the description turns AllEffectsUsed on, and L, T, R, B give the window that
    // FrameLocation takes.
    EXPECT_TRUE(theme.AllEffectsUsed);
}

TEST(ThemeFrame, DescriptionIsIgnoredWhenPicturesComeFromTheArchive) {
    TFrameFiles files;
    files.Folder.Write("frame.ini", "[Frame]\nL=10\nT=8\nR=30\nB=22\nE=1\n");
    // With both pictures coming from the archive, the description on the disk is not read. The
    // existing FrameLocation survives and AllEffectsUsed stays false.
    TArchiveOf archive({files.Frame, files.Mask});
    TThemeObject theme;
    theme.FileName = files.Frame;
    theme.FrameLocation = MakeFloatRect(1, 2, 3, 4);
    LoadThemeFrame(theme);
    ASSERT_NE(theme.Bitmap, nullptr);
    EXPECT_EQ(theme.Bitmap->Width(), 40);
    EXPECT_EQ(theme.FrameLocation, MakeFloatRect(1, 2, 3, 4));
    EXPECT_FALSE(theme.AllEffectsUsed);
}

// Without a mask the frame is dropped and the theme keeps its file name. Exactly one warning is
// shown, joining the theme message with the loader's own error text.
TEST(ThemeFrame, FrameWithoutItsMaskIsNotShownAndTheUserIsTold) {
    TTestFolder folder;
    TThemeObject theme;
    theme.FileName = folder.Write("frame.png", PngOf(Filled(8, 8, KFrameColor)));
    TRecordingSink sink;
    {
        TScopedMessageSink scoped(sink);
        LoadThemeFrame(theme);
    }
    EXPECT_EQ(theme.Bitmap, nullptr);
    EXPECT_EQ(theme.FileName, folder.Path() + "frame.png") << "the theme keeps its name";
    ASSERT_EQ(sink.Messages.size(), 1u);
    EXPECT_EQ(sink.Messages[0].Text, "Невозможно загрузить тему оформления!\r\n\r\n"
                                     "File not found for LoadPictureToBitmap32");
    EXPECT_EQ(sink.Messages[0].Flags, mbIconWarning);
}

// The frame a theme keeps counts in the process's picture budget for as long as it is kept, and
// a frame whose pictures find no room under the ceiling is not shown.
TEST(ThemeFrame, AKeptFrameCountsInThePictureBudget) {
    TFrameFiles files;
    TPictureBudget& budget = TPictureBudget::Process();
    ASSERT_EQ(budget.Held(), 0);
    TThemeObject theme;
    theme.FileName = files.Frame;
    LoadThemeFrame(theme);
    ASSERT_NE(theme.Bitmap, nullptr);
    // Four bytes per kept pixel: 40 * 30 * 4 = 4800, released again by FreeBitmap.
    EXPECT_EQ(budget.Held(), 40 * 30 * 4);
    theme.FreeBitmap();
    EXPECT_EQ(budget.Held(), 0);

    // Room for the frame's file and pixels, not for the mask's beside the frame's pixels.
    const int64_t before =
        budget.SetCeiling(int64_t(std::filesystem::file_size(files.Frame)) + 40 * 30 * 4);
    TRecordingSink sink;
    {
        TScopedMessageSink scoped(sink);
        LoadThemeFrame(theme);
    }
    budget.SetCeiling(before);
    EXPECT_EQ(theme.Bitmap, nullptr) << "no room for the mask beside the frame";
    ASSERT_EQ(sink.Messages.size(), 1u);
    EXPECT_EQ(sink.Messages[0].Text, "Невозможно загрузить тему оформления!\r\n\r\n"
                                     "Invalid image format for LoadPictureToBitmap32")
        << "the frame loaded, its mask found no room";
    // The failed load leaves nothing held in the budget.
    EXPECT_EQ(budget.Held(), 0);
}

// A frame that cannot be decoded as small as its mask takes the mask's size; the window of the
// description is scaled to the frame as kept, and missing edges are the picture's own.
TEST(ThemeFrame, WindowLiesInThePixelsOfTheFrameAsKept) {
    TTestFolder folder;
    const std::string frame = folder.Write("frame.png", PngOf(Filled(80, 60, KFrameColor)));
    folder.Write("frame.mask", WindowMask(80, 60, {20, 10, 60, 50}));
    folder.Write("frame.ini", "[Frame]\nL=20\nT=10\n");
    TScreenOf screen(40, 30); // the mask decodes at half its size, the PNG at full size
    TThemeObject theme;
    theme.FileName = frame;
    LoadThemeFrame(theme);
    ASSERT_NE(theme.Bitmap, nullptr);
    EXPECT_EQ(theme.Bitmap->Width(), 40);
    EXPECT_EQ(theme.Bitmap->Height(), 30);
    EXPECT_EQ(theme.FrameLocation, MakeFloatRect(10, 5, 40, 30));
    EXPECT_LE(AlphaComponent(theme.Bitmap->Pixel(20, 15)), 12);
}

// Returns false, leaving rect untouched, when the frame bitmap is missing or empty. Otherwise it
// scales FrameLocation from the frame's size to the output. For 800 -> 1600 the factor is 2,
// giving (100, 50, 700, 550) -> (200, 100, 1400, 1100). At factor 0.125, 700 gives 87.5, which
// goes to even (88).
TEST(ThemeFrame, EffectRect) {
    TThemeObject theme;
    theme.FileName = "frame.png";
    theme.FrameLocation = MakeFloatRect(100, 50, 700, 550);
    TRect rect{-1, -1, -1, -1};
    EXPECT_FALSE(GetEffectRect(theme, nullptr, 1600, 1200, rect)) << "no frame";
    theme.Bitmap = std::make_shared<TBitmap32>();
    EXPECT_FALSE(GetEffectRect(theme, nullptr, 1600, 1200, rect)) << "an empty frame";
    EXPECT_EQ(rect, (TRect{-1, -1, -1, -1}));

    theme.Bitmap->SetSize(800, 600);
    ASSERT_TRUE(GetEffectRect(theme, nullptr, 1600, 1200, rect));
    EXPECT_EQ(rect, (TRect{200, 100, 1400, 1100}));
    // Halves go to even: 100 * 0.125 = 12.5, 50 * 0.125 = 6.25.
    ASSERT_TRUE(GetEffectRect(theme, nullptr, 100, 75, rect));
    EXPECT_EQ(rect, (TRect{12, 6, 88, 69}));

    TImgView32 view(800, 600); // shows a 1600 x 1200 bitmap at half size
    view.Bitmap().SetSize(1600, 1200);
    ASSERT_TRUE(GetEffectRect(theme, &view, 1600, 1200, rect));
    // With a view, the rectangle comes out in the view's pixels: the 1600-wide bitmap is shown 800
    // wide, so the factor is 1.
    EXPECT_EQ(rect, (TRect{100, 50, 700, 550}));
}

// The 16 x 12 frame is stretched over the 160 x 120 layer, and the layer keeps its size. The
// window becomes transparent black 0, replacing the layer's transparent white.
TEST(ThemeFrame, FrameLayerIsTransparentInTheWindow) {
    TThemeObject theme = WindowedTheme();
    TBitmap32 layer = Filled(160, 120, 0x00FFFFFF);
    DrawThemeFrame(theme, layer);
    EXPECT_EQ(layer.Width(), 160);
    EXPECT_EQ(layer.Pixel(80, 60), 0x00000000u) << "transparent black in the window";
    EXPECT_EQ(layer.Pixel(5, 5), KFrameColor);
    EXPECT_EQ(layer.Pixel(155, 115), KFrameColor);

    TThemeObject unnamed = WindowedTheme();
    unnamed.FileName.clear();
    TBitmap32 untouched = Filled(4, 4, 0x00FFFFFF);
    DrawThemeFrame(unnamed, untouched);
    // The same bitmap is reused by the empty-frame case below, so both checks expect its original
    // colour.
    EXPECT_EQ(untouched.Pixel(1, 1), 0x00FFFFFFu) << "a theme without a name draws nothing";

    TThemeObject empty = WindowedTheme();
    empty.Bitmap = std::make_shared<TBitmap32>();
    DrawThemeFrame(empty, untouched);
    EXPECT_EQ(untouched.Pixel(1, 1), 0x00FFFFFFu) << "an empty frame draws nothing";
    TImgView32 view(16, 16);
    view.Bitmap().SetSize(16, 16);
    DrawThemeFrame(empty, view);
    EXPECT_EQ(view.LayerCount(), 0);
}

// The slide layer is moved into the window scaled by 10, (4, 3, 12, 9) -> (40, 30, 120, 90), and
// the frame is added above it covering the whole view.
TEST(ThemeFrame, ViewIsShrunkIntoTheWindowUnderTheFrame) {
    TImgView32 view(160, 120);
    view.Bitmap().SetSize(160, 120);
    TBitmapLayer& slide = view.AddLayer();
    slide.Bitmap() = Filled(160, 120, 0xFF0000FF);
    slide.Bitmap().FillRect({80, 0, 160, 120}, 0xFF00FF00);
    slide.SetLocation(MakeFloatRect(0, 0, 160, 120));

    DrawThemeFrame(WindowedTheme(), view);
    ASSERT_EQ(view.LayerCount(), 2);
    EXPECT_EQ(view.Layer(0).Location(), MakeFloatRect(40, 30, 120, 90));
    EXPECT_EQ(view.Layer(1).Location(), MakeFloatRect(0, 0, 160, 120));

    TBitmap32 painted = Filled(160, 120, 0);
    view.PaintTo(painted, painted.BoundsRect());
    // Painted x = 50 maps back to slide x = (50 - 40) * 2 = 20, in the blue left half; x = 110
    // maps to 140, in the green right half.
    EXPECT_EQ(painted.Pixel(50, 60), 0xFF0000FFu) << "the slide's left half, shrunk";
    EXPECT_EQ(painted.Pixel(110, 60), 0xFF00FF00u) << "its right half";
    EXPECT_EQ(painted.Pixel(5, 5), KFrameColor);
    EXPECT_EQ(painted.Pixel(150, 100), KFrameColor);
}
