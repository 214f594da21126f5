// The picture control: placement, the area a run covers, and painting during a run.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/gdi/PixelCodec.h"
#include "platform/win/MessageLoop.h"
#include "transitions/engine/TEImage.h"
#include "transitions/engine/tests/EngineTestSupport.h"

namespace {

using namespace std::chrono_literals;

// Worked cases in a 400 × 400 client: a centred 100 × 50 picture starts at (400 − 100) / 2 = 150
// and (400 − 50) / 2 = 175; centre-stretch with margin 10 scales it to 380 × 190 and places its
// top at (400 − 190) / 2 = 105. Top-left with a 500-wide picture stops at the margin, 397; a
// zero-width picture gives an empty rectangle.
TEST(PicturePlacement, ModesPlaceThePictureAsTheControlDraws) {
    struct TCase {
        TFCPictureMode Mode;
        TPoint Graphic;
        int32_t Margin;
        TRect Expected;
    };
    const TPoint client{400, 400};
    const TCase cases[] = {
        {fcpmCenter, {100, 50}, 0, {150, 175, 250, 225}},
        {fcpmCenterStretch, {100, 50}, 0, {0, 100, 400, 300}},
        {fcpmCenterStretch, {50, 100}, 0, {100, 0, 300, 400}},
        {fcpmCenterStretch, {100, 50}, 10, {10, 105, 390, 295}},
        {fcpmStretch, {100, 50}, 5, {5, 5, 395, 395}},
        {fcpmTile, {100, 50}, 0, {0, 0, 400, 400}},
        {fcpmZoom, {100, 50}, 0, {0, 0, 400, 400}},
        {fcpmTopLeft, {500, 50}, 3, {3, 3, 397, 53}},
        {fcpmCenter, {0, 50}, 0, {}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(PicturePlacementRect(c.Graphic, c.Mode, c.Margin, client), c.Expected)
            << PictureModeName(c.Mode);
    // Lowercase "zoom" does not match a mode name and falls back to fcpmCenter.
    EXPECT_EQ(PictureModeFromName("Center stretch"), fcpmCenterStretch);
    EXPECT_EQ(PictureModeFromName("zoom"), fcpmCenter);
}

TEST(PicturePlacement, ZoomCoversThePlacementAndSplitsTheOverflow) {
    TDib picture = SolidDib(2, 1, pf24bit, RGBColor(255, 0, 0));
    picture.Canvas().SetPixel(1, 0, RGBColor(0, 0, 255));
    TDib target = SolidDib(4, 4, pf24bit, clWhite);
    DrawPictureMode(picture, fcpmZoom, 0, {0, 0, 4, 4}, {0, 0, 4, 4}, {0, 0, 4, 4}, target);
    // Scaled by 4 to 8 x 4 and centred: two columns of each colour show.
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(GetDibPixel(target.View(), x, y),
                      x < 2 ? RGBColor(255, 0, 0) : RGBColor(0, 0, 255));
}

// A 40 × 20 control on a dark blue background with a three-frame effect; with no picture set, only
// the background shows.
class PictureControl : public ::testing::Test {
  protected:
    PictureControl() : FImage(FLoop, MakePresenter()) {
        FImage.SetSize(40, 20);
        FImage.SetColor(KBackground);
        FEffect.FrameCount = 3;
    }
    TColor32 SurfaceAt(int32_t X, int32_t Y) const { return FPresenter->Snapshot().Pixel(X, Y); }
    // The area comes from the first recorded frame, and at() throws if the run drew no frame.
    TRect RunArea() const { return FEffect.Log->Frames.at(0).Area; }

    static constexpr TColor KBackground = RGBColor(0, 0, 90);
    TMessageLoop FLoop;
    // FPresenter is declared before FImage, so its nullptr initialiser runs before MakePresenter
    // stores the pointer; declared after FImage, it would wipe that pointer.
    TRecordingPresenter* FPresenter = nullptr;
    TTEImage FImage;
    TScriptedEffect FEffect;

  private:
    std::unique_ptr<TPresenter> MakePresenter() {
        auto presenter = std::make_unique<TRecordingPresenter>();
        FPresenter = presenter.get();
        return presenter;
    }
};

TEST_F(PictureControl, AnInvisibleControlCannotBePrepared) {
    FImage.SetVisible(false);
    EXPECT_FALSE(FImage.PrepareTransition(FEffect, true));
    EXPECT_FALSE(FImage.TransitionPrepared());
}

// A zero-width control leaves nothing prepared after Execute.
TEST_F(PictureControl, AControlWithoutAreaHasNothingToRun) {
    FImage.SetSize(0, 20);
    FImage.PrepareTransition(FEffect, true);
    FImage.ExecuteTransition(true);
    EXPECT_FALSE(FImage.TransitionPrepared());
    FImage.SetSize(40, 20);
    // Nothing placed before or after: the run covers nothing and ends at once.
    ASSERT_TRUE(FImage.PrepareTransition(FEffect, false));
    FImage.ExecuteTransition(true);
    EXPECT_FALSE(FImage.TransitionPrepared());
    EXPECT_TRUE(FEffect.Log->Frames.empty());
}

// The 10 × 4 picture centred in 40 × 20 lands at {15, 8, 25, 12}; the 20 × 2 one lands at {10, 9,
// 30, 11}, and the union of both is {10, 8, 30, 12}.
TEST_F(PictureControl, ARunCoversThePicturesOldAndNewPlaces) {
    // Prepared without a picture: the run covers only where the new picture lands.
    ASSERT_TRUE(FImage.PrepareTransition(FEffect, false));
    FImage.SetPicture(SolidDib(10, 4, pf24bit, clWhite));
    FImage.ExecuteTransition(true);
    EXPECT_EQ(RunArea(), (TRect{15, 8, 25, 12}));

    // From that picture to a wider one: the union of both places.
    FEffect.Log = std::make_shared<TEffectLog>();
    ASSERT_TRUE(FImage.PrepareTransition(FEffect, false));
    FImage.SetPicture(SolidDib(20, 2, pf24bit, clWhite));
    FImage.ExecuteTransition(true);
    EXPECT_EQ(RunArea(), (TRect{10, 8, 30, 12}));
}

// Changing the glass translucency between Prepare and Execute makes the run cover the whole client
// instead of the picture's place.
TEST_F(PictureControl, ABackgroundChangeMakesTheRunCoverTheWholeControl) {
    FImage.SetPicture(SolidDib(10, 4, pf24bit, clWhite));
    ASSERT_TRUE(FImage.PrepareTransition(FEffect, false));
    FImage.BackgroundOptions().SetGlassTranslucency(100);
    FImage.ExecuteTransition(true);
    EXPECT_EQ(RunArea(), FImage.ClientRect());
}

// The same picture before and after still gives a run that draws frames over the picture's place
// {15, 8, 25, 12}.
TEST_F(PictureControl, PaintingDuringARunShowsTheFrameInsideAndTheBackgroundOutside) {
    // A long run: after its first frame the worker sleeps, and this thread paints meanwhile.
    std::atomic<int32_t> drawn{0};
    FEffect.SetMilliseconds(60000);
    FEffect.OnFrame = [&](int32_t) { ++drawn; };
    FImage.SetPicture(SolidDib(10, 4, pf24bit, clWhite));
    ASSERT_TRUE(FImage.PrepareTransition(FEffect, false));
    FImage.SetPicture(SolidDib(10, 4, pf24bit, clWhite));
    FImage.ExecuteTransition(false);
    while (drawn == 0)
        std::this_thread::sleep_for(1ms);
    FImage.SetColor(RGBColor(0, 90, 0)); // painted over everything unless a frame is shown
    FImage.Paint({});
    const TColor32 frame = ColorToColor32(RGBColor(85, 85, 85)); // frame 1 of 3
    // Pixels (15, 8) and (24, 11) are the corners of the picture's place, and (14, 8) lies just
    // left of it.
    EXPECT_EQ(SurfaceAt(15, 8), frame);
    EXPECT_EQ(SurfaceAt(24, 11), frame);
    EXPECT_EQ(SurfaceAt(0, 0), ColorToColor32(RGBColor(0, 90, 0)));
    EXPECT_EQ(SurfaceAt(14, 8), ColorToColor32(RGBColor(0, 90, 0)));
    // The count staying 1 shows the worker drew no further frame between the paint and the abort.
    FImage.AbortTransition();
    EXPECT_EQ(drawn, 1);
}

} // namespace
