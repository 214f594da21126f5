// The layer animator draws the layers the engine plans for projects holding numbers no
// authoring tool writes (tests/HostileProjects.h): a slide draws at its start, on its way and at
// its end, and the sanitizers see no overflow.

#include <gtest/gtest.h>

#include "core/model/SlideShow.h"
#include "core/model/ThemeObject.h"
#include "platform/gdi/Presenter.h"
#include "platform/win/MessageLoop.h"
#include "player/gl/OpenGLPlayer.h"
#include "player/gl/tests/OffscreenContext.h"
#include "player/playback/LayerGeometry.h"
#include "player/ui/OpenGLPlayerPort.h"
#include "player/ui/TransitionListPort.h"
#include "tests/HostileProjects.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

TBitmap32 Solid(TColor32 Colour, int Width, int Height) {
    TBitmap32 bitmap;
    EXPECT_TRUE(bitmap.SetSize(Width, Height));
    bitmap.Clear(Colour);
    return bitmap;
}

} // namespace

TEST(HostileNumbers, TheAnimatorDrawsTheLayersPlannedForEveryProject) {
    TMessageLoop loop;
    TTransitionListPort transitions;
    TOpenGLPlayer control(loop, std::make_unique<TRecordingPresenter>());
    control.SetSize(kWidth, kHeight);
    TOpenGLPlayerPort port(control, transitions.List(), [] {});
    std::string skipped;
    if (!GiveOffscreenContext(control, kWidth, kHeight, skipped))
        GTEST_SKIP() << skipped;
    ASSERT_TRUE(port.InitOpenGL());
    for (const THostileProject& project : HostileProjects()) {
        SCOPED_TRACE(project.Name);
        TSlideShow show;
        show.LoadFromText(project.Text(), "", smxFileProject);
        show.Theme().FileName = "frame.png";
        show.Theme().Bitmap = std::make_shared<TBitmap32>(Solid(0xFF20C020, 16, 16));
        // The slides of a project hold the same numbers: one of them shows what they all do.
        const TSlide& slide = *show.GetSlide(0);
        TSlideLayerSetup setup;
        setup.Layers = PlanSlideLayers(slide, show, {kWidth, kHeight}, {40, 30}, true);
        setup.Textures = {Solid(0xFF0000FF, kWidth, kHeight), Solid(0xFF00FF00, 40, 30),
                          Solid(0xFFFF0000, 40, 30), Solid(0x80FFFFFF, kWidth, kHeight),
                          Solid(0x40000000, kWidth, kHeight)};
        port.SetLayers(std::move(setup));
        const int time = slide.TimeDelay == -1 ? show.DefaultInterval : slide.TimeDelay;
        const int frames = SlideFrameCount(time, 0);
        port.SetFrameCount(frames);
        port.BeginDraw();
        for (const int frame : {0, frames / 2, frames, frames + 1}) {
            TBitmap32 drawn;
            port.Draw(drawn, frame);
            EXPECT_EQ(drawn.Width(), kWidth) << frame;
            EXPECT_EQ(drawn.Height(), kHeight) << frame;
        }
        port.EndDraw();
        port.SetCurrentFrame(frames / 3);
        port.DrawCurrentFrame();
    }
}
