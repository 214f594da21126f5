#include "player/ui/OpenGLPlayerPort.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>

#include "platform/gdi/Presenter.h"
#include "platform/gl/GLContext.h"
#include "platform/win/MessageLoop.h"
#include "player/gl/OpenGLPlayer.h"
#include "player/gl/tests/OffscreenContext.h"
#include "player/ui/TransitionListPort.h"
#include "tests/TestSupport.h"
#include "transitions/catalogue/TransitionCatalogue.h"

using namespace std::chrono_literals;

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr TColor32 kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;
constexpr int kBlend = 0;

TBitmap32 Solid(TColor32 Colour, int Width = kWidth, int Height = kHeight) {
    TBitmap32 bitmap;
    EXPECT_TRUE(bitmap.SetSize(Width, Height));
    bitmap.Clear(Colour);
    return bitmap;
}

// The bounding box of the white pixels.
TRect WhiteBox(const TBitmap32& Bitmap) {
    TRect box{Bitmap.Width(), Bitmap.Height(), 0, 0};
    for (int y = 0; y < Bitmap.Height(); ++y)
        for (int x = 0; x < Bitmap.Width(); ++x)
            if ((Bitmap.Pixel(x, y) & 0xFFFFFF) == (kWhite & 0xFFFFFF))
                box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                       std::max(box.Bottom, y + 1)};
    return box;
}

class OpenGLPlayerPortTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto presenter =
            std::make_unique<TRecordingPresenter>([this](const TBitmap32& Surface, const TRect&) {
                const TColor32 centre = Surface.Pixel(kWidth / 2, kHeight / 2);
                const int r = centre >> 16 & 0xFF, b = centre & 0xFF;
                if (r > 0x40 && r < 0xC0 && b > 0x40 && b < 0xC0)
                    ++Mixed;
            });
        Presenter = presenter.get();
        Control = std::make_unique<TOpenGLPlayer>(Loop, std::move(presenter));
        Control->SetSize(kWidth, kHeight);
        Port = std::make_unique<TOpenGLPlayerPort>(*Control, Transitions.List(),
                                                   [this] { ++Changes; });
    }

    // Runs the loop until the run's end came or Timeout passed: a run that must end has the
    // tests' patience, one that must not is watched for a while well beyond its time.
    void RunUntilEnded(std::chrono::milliseconds Timeout = KPatience) {
        const auto deadline = std::chrono::steady_clock::now() + Timeout;
        while (Ended == 0 && std::chrono::steady_clock::now() < deadline)
            Loop.HandleMessage(20ms);
    }

    // Red to blue through item Index of Time ms.
    void StartRun(int Index, int Time) {
        Port->SetPicture(Solid(kRed));
        Loop.ProcessMessages();
        Transitions.SetTiming(Index, Time, false);
        Port->PrepareTransition(Index);
        Port->SetPicture(Solid(kBlue));
        Port->ExecuteTransition([this] { ++Ended; });
    }

    TMessageLoop Loop;
    TTransitionListPort Transitions;
    TRecordingPresenter* Presenter = nullptr;
    std::unique_ptr<TOpenGLPlayer> Control;
    std::unique_ptr<TOpenGLPlayerPort> Port;
    std::atomic<int> Mixed{0};
    int Ended = 0;
    int Changes = 0;
    std::string Skipped;
};

} // namespace

TEST_F(OpenGLPlayerPortTest, ACatalogueItemRunsFromThePictureShownToTheNextAndEndsOnce) {
    StartRun(kBlend, 300);
    RunUntilEnded();
    EXPECT_EQ(Ended, 1);
    EXPECT_GT(Mixed.load(), 0) << "no frame between red and blue";
    EXPECT_EQ(Presenter->Snapshot().Pixel(kWidth / 2, kHeight / 2), kBlue);
    Loop.ProcessMessages();
    EXPECT_EQ(Ended, 1);
}

TEST_F(OpenGLPlayerPortTest, AnAbortedRunNeverEnds) {
    StartRun(kBlend, 1000);
    Port->AbortTransition();
    RunUntilEnded(2s);
    EXPECT_EQ(Ended, 0);
}

// A run the control cannot start would otherwise leave the show waiting for an end that never
// comes: its slide would not animate.
TEST_F(OpenGLPlayerPortTest, ARunTheControlCannotStartEndsAtOnceThroughTheLoop) {
    Port->SetVisible(false);
    EXPECT_EQ(Changes, 1);
    StartRun(kBlend, 300);
    EXPECT_EQ(Ended, 0) << "not inside the engine's own step";
    RunUntilEnded();
    EXPECT_EQ(Ended, 1);

    // Nor does such an end reach a later run.
    Port->BringToFront();
    StartRun(KCatalogueCount, 300); // no such item
    Port->PrepareTransition(kBlend);
    Port->AbortTransition();
    RunUntilEnded(2s);
    EXPECT_EQ(Ended, 1);
}

TEST_F(OpenGLPlayerPortTest, FiveLayersDrawFiveTexturesFromTheStartToTheEndTheEngineSet) {
    if (!GiveOffscreenContext(*Control, kWidth, kHeight, Skipped))
        GTEST_SKIP() << Skipped;
    ASSERT_TRUE(Port->InitOpenGL());
    ASSERT_TRUE(Port->InitOpenGL()); // a later start keeps them
    TFgeSlideShow& animator = Control->OpenGL();
    ASSERT_EQ(animator.Textures().Count(), KSlideLayerCount);
    ASSERT_EQ(animator.Layers().Count(), KSlideLayerCount);
    for (int i = 0; i < KSlideLayerCount; ++i)
        EXPECT_EQ(animator.Layers()[i]->Texture, animator.Textures()[i]) << i;

    // Only the top layer has a picture, and it moves; a layer without one turns and fades.
    TSlideLayerSetup setup;
    setup.Textures[4] = Solid(kWhite, 10, 10);
    setup.Layers[4].LocationStart = {0, 0, 10, 10};
    setup.Layers[4].LocationEnd = {40, 30, 50, 40};
    setup.Layers[1].AngleStart = {0, 0, 8};
    setup.Layers[1].OpacityEnd = 0;
    Port->SetLayers(std::move(setup));
    Port->SetFrameCount(12);
    EXPECT_EQ(animator.FrameCount(), 12);
    for (int i = 0; i < KSlideLayerCount; ++i) {
        EXPECT_EQ(animator.Layers()[i]->FrameStart, 0) << i;
        EXPECT_EQ(animator.Layers()[i]->FrameEnd, 12) << i;
    }
    EXPECT_EQ(animator.Layers()[1]->AngleStart, FgeSlideShowVector3(0, 0, 8));
    EXPECT_EQ(animator.Layers()[1]->OpacityEnd, 0);

    TBitmap32 first, last;
    Port->BeginDraw();
    Port->Draw(first, 0);
    Port->Draw(last, 12);
    Port->EndDraw();
    EXPECT_EQ(WhiteBox(first), (TRect{0, 0, 10, 10}));
    EXPECT_EQ(WhiteBox(last), (TRect{40, 30, 50, 40}));
}

// The window shows the animation's frames while the control says so and its surface otherwise
// (the player window composes it from there): from the animation's last frame it must go
// straight into the transition, never through the surface's older picture (black at first).
TEST_F(OpenGLPlayerPortTest, TheWindowGoesFromTheAnimationsLastFrameStraightIntoTheTransition) {
    if (!GiveOffscreenContext(*Control, kWidth, kHeight, Skipped))
        GTEST_SKIP() << Skipped;
    ASSERT_TRUE(Port->InitOpenGL());
    // A red slide whose white square comes to rest over its middle.
    TSlideLayerSetup setup;
    setup.Textures[0] = Solid(kRed);
    setup.Layers[0].LocationStart = setup.Layers[0].LocationEnd = {0, 0, kWidth, kHeight};
    setup.Textures[4] = Solid(kWhite, 10, 10);
    setup.Layers[4].LocationStart = {0, 0, 10, 10};
    setup.Layers[4].LocationEnd = {27, 19, 37, 29};
    Port->SetLayers(std::move(setup));
    Port->SetFrameCount(12);

    // The middle of what the window shows whenever it may be composed from the surface.
    std::vector<TColor32> shown;
    const auto look = [&] {
        if (!Control->AnimationShown())
            shown.push_back(Presenter->Snapshot().Pixel(kWidth / 2, kHeight / 2));
    };
    Port->StartAnimation();
    Port->SetCurrentFrame(12);
    Port->DrawCurrentFrame();
    Loop.ProcessMessages();
    look();
    // The next slide comes as the engine brings it.
    Port->StopAnimation();
    look();
    Port->BeginDraw();
    TBitmap32 last;
    Port->Draw(last, -1);
    last.ResetAlpha(255);
    Port->SetPicture(last);
    look();
    Port->BringToFront();
    Transitions.SetTiming(kBlend, 300, false);
    Port->PrepareTransition(kBlend);
    look();
    Loop.ProcessMessages(); // while the renderer brings the next slide's pictures
    look();
    Port->SetPicture(Solid(kBlue));
    Port->EndDraw();
    Port->ExecuteTransition([this] { ++Ended; });
    const auto deadline = std::chrono::steady_clock::now() + KPatience;
    while (Ended == 0 && std::chrono::steady_clock::now() < deadline) {
        Loop.HandleMessage(10ms);
        look();
    }
    ASSERT_EQ(Ended, 1);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), kWhite) << "the animation's last frame";
    EXPECT_EQ(shown.back(), kBlue);
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_NE(shown[i] & 0xFFFFFF, 0u) << "a black frame at " << i << " of " << shown.size();
}
