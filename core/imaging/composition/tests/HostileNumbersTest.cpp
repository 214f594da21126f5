// A slide of each project holding numbers no authoring tool writes (tests/HostileProjects.h) is
// composed as the renderer composes it, in layers at the canvas size and flat at a screen's size:
// every picture comes out at its size, and the sanitizers see no overflow.

#include "core/imaging/composition/SlideLayers.h"
#include "core/imaging/composition/SlideView.h"

#include "ComposeFixtures.h"
#include "core/model/SlideShow.h"
#include "core/model/ThemeObject.h"
#include "tests/HostileProjects.h"

#include <gtest/gtest.h>

TEST(HostileNumbers, EveryProjectComposesInLayersAndFlat) {
    InstallSlideComposition();
    TTestFolder folder;
    folder.Write("photo.png", PngOf(Filled(40, 30, 0xFFFF0000)));
    for (const THostileProject& project : HostileProjects()) {
        SCOPED_TRACE(project.Name);
        TSlideShow show;
        show.LoadFromText(project.Text(), folder.Path(), smxFileProject);
        // The theme's frame is given, not loaded: its window is the project's.
        show.Theme().FileName = "frame.png";
        show.Theme().Bitmap = std::make_shared<TBitmap32>(Filled(16, 16, 0xFF20C020));
        // The slides of a project hold the same numbers: one of them shows what they all do.
        TSlide* slide = show.GetSlide(0);
        PrepareSlideLayers(show, slide, show.CountSlides(), false, 0, 0, nullptr);
        EXPECT_EQ(SlideLayers()[LayerBackground].Width(), 1600);
        EXPECT_EQ(SlideLayers()[LayerBackground].Height(), 900);
        EXPECT_FALSE(SlideLayers()[LayerPhoto].Empty());
        TBitmap32 flat;
        ASSERT_TRUE(show.DrawSlide(flat, 0, 320, 180, true));
        EXPECT_EQ(flat.Width(), 320);
        EXPECT_EQ(flat.Height(), 180);
    }
    SetSlideDrawer(nullptr);
    SetThemeFrameLoader(nullptr);
}
