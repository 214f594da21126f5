/*
 * Exercises TOpenGLPlayer against a recording presenter and a message loop, with the control sized
 * 64 x 48 in SetUp. Tests that need GL call WithContext first. WithContext hands the control an
 * offscreen context, then calls InitOpenGL and Init, and skips the test when no context can be
 * made. The checks cover the following: a repeated InitOpenGL keeps textures and layers; Paint
 * presents the transition picture outside OpenGL mode and renders frames inside it; Draw captures
 * frames inside the BeginDraw/EndDraw bracket; size and origin set the viewport; and without a
 * context the control still behaves as a transition control.
 */
#include "player/gl/OpenGLPlayer.h"

#include <gtest/gtest.h>

#include "platform/gdi/Presenter.h"
#include "platform/gl/GLContext.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/win/MessageLoop.h"
#include "player/gl/tests/OffscreenContext.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr TColor32 kWhite = Color32(255, 255, 255);

// The bounding box of the white pixels.
TRect WhiteBox(const TBitmap32& bitmap) {
    // The box starts inverted (left at the width, top at the height, right and bottom at 0), so
    // the first white pixel sets all four edges; a bitmap with no white pixel yields {64, 48, 0,
    // 0}.
    TRect box{bitmap.Width(), bitmap.Height(), 0, 0};
    // Only the low 24 bits are compared, so whatever the top byte holds does not matter.
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if ((bitmap.Pixel(x, y) & 0xFFFFFF) == (kWhite & 0xFFFFFF))
                box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                       std::max(box.Bottom, y + 1)};
    return box;
}

class OpenGLPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto presenter = std::make_unique<TRecordingPresenter>();
        // The raw pointer must be taken before the move, since the control owns the presenter
        // afterwards and the test reads PresentCount through this pointer.
        Presenter = presenter.get();
        Control = std::make_unique<TOpenGLPlayer>(Loop, std::move(presenter));
        // Set before any context exists, so a test can check that an earlier size and origin carry
        // over to the viewport.
        Control->SetSize(kWidth, kHeight);
    }

    // The control with a context on an offscreen window of its size, or a skip.
    bool WithContext() {
        // The order is context, then InitOpenGL, then Init; Skipped holds the reason when this
        // returns false.
        if (!GiveOffscreenContext(*Control, kWidth, kHeight, Skipped))
            return false;
        Control->InitOpenGL();
        return Control->Init();
    }

    // A white layer moving from the top left to the bottom right over frames 0..10.
    void AddMovingLayer() {
        // The layer moves from {0,0,10,10} at frame 0 to {40,30,50,40} at frame 10, which is also
        // the frame count, so frame 10 shows the end state.
        TFgeSlideShowLayer* layer = Control->OpenGL().Layers().Add();
        layer->LocationStart = {0, 0, 10, 10};
        layer->LocationEnd = {40, 30, 50, 40};
        layer->FrameEnd = 10;
        Control->OpenGL().SetFrameCount(10);
    }

    TMessageLoop Loop;
    TRecordingPresenter* Presenter = nullptr;
    std::unique_ptr<TOpenGLPlayer> Control;
    std::string Skipped;
};

// GTEST_SKIP returns from the enclosing function, so this macro only skips when it is written
// directly in a test body.
#define WITH_CONTEXT_OR_SKIP()                                                                     \
    if (!WithContext())                                                                            \
        GTEST_SKIP() << Skipped;

} // namespace

TEST_F(OpenGLPlayerTest, InitOpenGLMakesTheContextOnceAndKeepsWhatItHolds) {
    WITH_CONTEXT_OR_SKIP();
    EXPECT_TRUE(Control->EnableTEImage());
    const TFgeSlideShowColor clear = Control->OpenGL().ClearColor();
    EXPECT_EQ(clear.R, 0);
    EXPECT_EQ(clear.A, 1);
    ASSERT_TRUE(Control->OpenGL().Textures().Add(5));
    Control->OpenGL().Layers().Add(5);
    // Textures and layers added after the first InitOpenGL must survive this second call; the
    // counts below check 5 of each.
    Control->InitOpenGL(); // a later playback start
    EXPECT_TRUE(Control->Init());
    EXPECT_EQ(Control->OpenGL().Textures().Count(), 5);
    EXPECT_EQ(Control->OpenGL().Layers().Count(), 5);
}

TEST_F(OpenGLPlayerTest, PaintsTheTransitionPictureOutsideOpenGLModeAndFramesInIt) {
    WITH_CONTEXT_OR_SKIP();
    AddMovingLayer();
    int finished = 0;
    Control->SetOnFinishOpenGL([&] { ++finished; });
    Control->Paint({});
    const int presented = Presenter->PresentCount();
    EXPECT_GT(presented, 0); // the transition control's picture, though a context exists

    Control->Start();
    EXPECT_TRUE(Control->OpenGLMode());
    EXPECT_TRUE(Control->OpenGL().Playing());
    Control->Paint({});
    // No new present: once Start has switched on OpenGL mode, Paint draws a GL frame instead.
    EXPECT_EQ(Presenter->PresentCount(), presented); // an animation frame instead
    // Frame 11 lies past the frame count of 10, so the next Paint fires the finish callback once
    // and stops playback.
    Control->OpenGL().SetCurrentFrame(11);
    Control->Paint({});
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(Control->OpenGL().Playing());

    Control->Stop();
    EXPECT_FALSE(Control->OpenGLMode());
    Control->SetEnableTEImage(false);
    Control->Paint({});
    EXPECT_EQ(Presenter->PresentCount(), presented);
    EXPECT_EQ(finished, 2); // frame 11 is still past the end
}

TEST_F(OpenGLPlayerTest, DrawCapturesTheCurrentOrTheFirstFrameAtTheClientSize) {
    WITH_CONTEXT_OR_SKIP();
    AddMovingLayer();
    Control->OpenGL().SetCurrentFrame(10);
    TBitmap32 shot;
    Control->BeginDraw();
    // With -1 the current frame is drawn, which is frame 10 and so the end rectangle; with 0 the
    // first frame is drawn, giving the start rectangle.
    Control->Draw(&shot, -1);
    EXPECT_EQ(shot.Width(), kWidth);
    EXPECT_EQ(shot.Height(), kHeight);
    EXPECT_EQ(WhiteBox(shot), (TRect{40, 30, 50, 40}));
    Control->Draw(&shot, 0);
    EXPECT_EQ(WhiteBox(shot), (TRect{0, 0, 10, 10}));
    Control->EndDraw();
    Control->Draw(nullptr, 0); // nothing to draw into: nothing happens
}

TEST_F(OpenGLPlayerTest, DrawWithoutABracketOnlySizesTheBitmap) {
    WITH_CONTEXT_OR_SKIP();
    AddMovingLayer();
    TBitmap32 shot;
    shot.SetSize(3, 3);
    shot.Clear(kWhite);
    // Outside the bracket the bitmap is only resized to the client size; (5, 5) lies inside the
    // frame-0 layer yet holds 0.
    Control->Draw(&shot, 0);
    EXPECT_EQ(shot.Width(), kWidth);
    EXPECT_EQ(shot.Pixel(5, 5), 0u);
}

TEST_F(OpenGLPlayerTest, SizeAndPlaceMoveTheViewportOnceThereIsAContext) {
    WITH_CONTEXT_OR_SKIP();
    Control->SetSize(40, 30);
    // The offscreen window is 48 high: 48 - 30 = 18, and after the origin (12, 4), 48 - 4 - 30 =
    // 14.
    EXPECT_EQ(Control->OpenGL().Viewport(), (TRect{0, 18, 40, 30}));
    Control->SetOrigin({12, 4});
    EXPECT_EQ(Control->OpenGL().Viewport(), (TRect{12, 14, 40, 30}));
}

TEST_F(OpenGLPlayerTest, APlaceGivenBeforeTheContextIsTheViewportFromTheStart) {
    Control->SetSize(40, 30);
    Control->SetOrigin({12, 4});
    WITH_CONTEXT_OR_SKIP();
    EXPECT_EQ(Control->OpenGL().Viewport(), (TRect{12, 14, 40, 30}));
}

TEST_F(OpenGLPlayerTest, WithoutAContextItIsATransitionControlWhoseTimersStillRun) {
    // No context was given, so Init fails; Draw inside the bracket leaves the 3 x 3 white bitmap
    // untouched, while Start still sets Playing and Paint still presents.
    Control->InitOpenGL();
    EXPECT_FALSE(Control->Init());
    TBitmap32 shot;
    shot.SetSize(3, 3);
    shot.Clear(kWhite);
    Control->BeginDraw();
    Control->Draw(&shot, 0);
    Control->EndDraw();
    EXPECT_EQ(shot.Width(), 3);
    EXPECT_EQ(shot.Pixel(1, 1), kWhite);
    Control->Start();
    EXPECT_TRUE(Control->OpenGL().Playing());
    const int presented = Presenter->PresentCount();
    Control->Paint({});
    EXPECT_GT(Presenter->PresentCount(), presented);
    Control->Stop();
}
