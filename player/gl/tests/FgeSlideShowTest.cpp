/*
 * Checks TFgeSlideShow, which keeps a list of layers, each moving and turning between a start and
 * an end place over a span of frames, draws them with GL and can capture a frame into a TBitmap32.
 * Most tests use a fixture that makes an offscreen context and hands it to the animator without a
 * window, with a black clear colour and a full viewport; those tests are skipped where no context
 * can be made. Frames are captured inside a BeginPrint, PrintFrame32, EndPrint bracket and judged
 * by the bounding boxes of their colours. The last tests run the animator's timers against a
 * message loop, some without any context.
 */
#include "player/gl/FgeSlideShow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/gl/GLContext.h"
#include "platform/gl/GLFramebuffer.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "tests/TestSupport.h"

namespace {

// The offscreen context, the fixture's viewport and most captures use this size.
constexpr int kWidth = 64;
constexpr int kHeight = 48;
// BoxOf and the pixel checks compare only the low 24 bits, so the alpha a capture reads back does
// not matter.
constexpr TColor32 kRed = Color32(255, 0, 0);
constexpr TColor32 kGreen = Color32(0, 255, 0);
constexpr TColor32 kBlue = Color32(0, 0, 255);
constexpr TColor32 kYellow = Color32(255, 255, 0);
constexpr TColor32 kWhite = Color32(255, 255, 255);
constexpr TColor32 kBlack = Color32(0, 0, 0);

// A bitmap of one colour; sizes of 0 give the empty picture the texture test uploads.
TBitmap32 Solid(int width, int height, TColor32 color) {
    TBitmap32 bitmap;
    bitmap.SetSize(width, height);
    bitmap.Clear(color);
    return bitmap;
}

// Red, green / blue, yellow quarters: shows a flip, a turn or a shift at a glance.
TBitmap32 Quarters(int width, int height) {
    // The split lies at width / 2 and height / 2, so with odd sizes the right and bottom quarters
    // get the extra pixel.
    TBitmap32 bitmap = Solid(width, height, kRed);
    bitmap.FillRect({width / 2, 0, width, height / 2}, kGreen);
    bitmap.FillRect({0, height / 2, width / 2, height}, kBlue);
    bitmap.FillRect({width / 2, height / 2, width, height}, kYellow);
    return bitmap;
}

// The bounding box of the pixels of one colour.
TRect BoxOf(const TBitmap32& bitmap, TColor32 color) {
    // The box starts inverted, left at the width and right at 0, so the first match sets it; a
    // colour that never occurs comes back as {width, height, 0, 0}.
    TRect box{bitmap.Width(), bitmap.Height(), 0, 0};
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if ((bitmap.Pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF))
                box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                       std::max(box.Bottom, y + 1)};
    return box;
}

// Each test gets a fresh animator; when SetUp skips, the test body does not run.
class FgeSlideShowGL : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        std::shared_ptr<TGLContext> context = TGLContext::CreateOffscreen(kWidth, kHeight, error);
        if (!context)
            GTEST_SKIP() << "no OpenGL here (" << error << ")";
        // Window handle 0: the fixture's tests draw only into the offscreen context, read back
        // through captures or straight from its framebuffer.
        ASSERT_TRUE(Animator.Init(0, context));
        Animator.SetClearColor(FgeSlideShowColor(0, 0, 0, 255));
        Animator.SetViewport({0, 0, kWidth, kHeight});
    }

    // Start and end places are set the same, so the layer stays put in every frame unless the test
    // changes its end. Without a picture the layer gets no texture and draws plain white.
    TFgeSlideShowLayer* AddLayer(const TRect& where, const TBitmap32* picture) {
        TFgeSlideShowLayer* layer = Animator.Layers().Add();
        layer->LocationStart = layer->LocationEnd = where;
        if (picture) {
            TFgeSlideShowTexture* texture = Animator.Textures().Add();
            EXPECT_TRUE(texture && texture->SetBitmap(*picture));
            layer->Texture = texture;
        }
        return layer;
    }

    // Opens and closes a bracket for each shot, so a test can capture several frames in turn; the
    // bracket's size matches the context.
    TBitmap32 Capture(int frame) {
        TBitmap32 shot;
        EXPECT_TRUE(Animator.BeginPrint({kWidth, kHeight}));
        Animator.PrintFrame32(shot, frame, {0, 0, kWidth, kHeight});
        Animator.EndPrint();
        return shot;
    }

    TFgeSlideShow Animator;
};

} // namespace

// The result is the smallest power of two not below the value, counting from 2, so 0 gives 2, 17
// gives 32 and 1016 gives 1024. Past the limit the result is the limit, so 5016 gives 4096 under
// 4096 and 8192 under 8192.
TEST(FgeSlideShowTextures, NextPowerOfTwoCountsFromTwoAndStopsAtTheLimit) {
    struct {
        int Value, Max, Expected;
    } cases[] = {{0, 4096, 2},   {2, 4096, 2},       {3, 4096, 4},       {16, 4096, 16},
                 {17, 4096, 32}, {1016, 4096, 1024}, {5016, 4096, 4096}, {5016, 8192, 8192}};
    for (const auto& c : cases)
        EXPECT_EQ(NextPowerOfTwo(c.Value, c.Max), c.Expected) << c.Value;
}

// The texture image holds its picture inside 8 transparent pixels on every side. Where GL takes
// any size the image is the picture plus 16: 1000 x 600 becomes 1016 x 616. Where GL wants powers
// of two that sum is rounded up: 1016 and 616 both become 1024. The 5000 x 10 picture is shrunk to
// 4080 wide, so that 4080 + 16 fills 4096, and 10 x 4080 / 5000 = 8.16 is cut to 8. Rect is the
// picture's place in texture coordinates, such as 8/1024 to 1008/1024 across.
TEST_F(FgeSlideShowGL, TexturesHoldThePictureInsideATransparentBorder) {
    struct {
        int Width, Height;
        TPoint Size;       // of the picture inside the texture
        TPoint PowerOfTwo; // the texture image where GL wants powers of two
        TPoint AnySize;    // where it takes any size
    } cases[] = {
        {1000, 600, {1000, 600}, {1024, 1024}, {1016, 616}},
        {1920, 1080, {1920, 1080}, {2048, 2048}, {1936, 1096}},
        {3, 5, {3, 5}, {32, 32}, {19, 21}},
        {17, 1, {17, 1}, {64, 32}, {33, 17}},
        {0, 0, {0, 0}, {16, 16}, {16, 16}},
        // Too long for the 4096 limit: shrunk into 4080 x 16 with its aspect kept.
        {5000, 10, {4080, 8}, {4096, 32}, {4096, 26}},
    };
    // Which expected image column applies depends on the GL the test runs on.
    const bool anySize = GLCurrentCaps().NonPowerOfTwo;
    for (const auto& c : cases) {
        TFgeSlideShowTexture texture;
        // A texture has a nonzero id as soon as it is built, before any picture is set.
        ASSERT_GT(texture.Id(), 0);
        ASSERT_TRUE(texture.SetBitmap(Solid(c.Width, c.Height, kRed))) << c.Width;
        EXPECT_EQ(texture.Size(), c.Size) << c.Width << " x " << c.Height;
        const TPoint image = anySize ? c.AnySize : c.PowerOfTwo;
        const TFloatRect expected{8.0f / image.X, 8.0f / image.Y, float(c.Size.X + 8) / image.X,
                                  float(c.Size.Y + 8) / image.Y};
        EXPECT_EQ(texture.Rect(), expected) << c.Width << " x " << c.Height;
    }
}

// Transparent holds while every uploaded pixel has alpha 0: one pixel at alpha 1 is enough to
// clear it, and uploading an empty bitmap sets it again.
TEST_F(FgeSlideShowGL, TexturesKnowWhenTheirPictureIsInvisible) {
    TFgeSlideShowTexture texture;
    EXPECT_TRUE(texture.Transparent()); // nothing uploaded yet
    TBitmap32 picture = Solid(40, 30, Color32(255, 255, 255, 0));
    ASSERT_TRUE(texture.SetBitmap(picture));
    EXPECT_TRUE(texture.Transparent());
    picture.Pixel(39, 29) = Color32(0, 0, 0, 1);
    ASSERT_TRUE(texture.SetBitmap(picture));
    EXPECT_FALSE(texture.Transparent());
    ASSERT_TRUE(texture.SetBitmap(TBitmap32()));
    EXPECT_TRUE(texture.Transparent());
}

// A layer whose picture has no pixels leaves the whole capture at the black clear colour.
TEST_F(FgeSlideShowGL, AnEmptyPictureDrawsNothing) {
    const TBitmap32 empty;
    AddLayer({0, 0, kWidth, kHeight}, &empty);
    const TBitmap32 shot = Capture(0);
    EXPECT_EQ(BoxOf(shot, kBlack), (TRect{0, 0, kWidth, kHeight}));
}

// Later layers lie over earlier ones, and the capture comes out with its top row first. The
// quarters picture keeps green at its top right and blue at its bottom left inside 16, 12 .. 48,
// 36, and the white layer added last covers the red at the top left.
TEST_F(FgeSlideShowGL, LayersLieInListOrderWithTheirPicturesUpright) {
    const TBitmap32 red = Solid(kWidth, kHeight, kRed);
    const TBitmap32 quarters = Quarters(32, 24);
    AddLayer({0, 0, kWidth, kHeight}, &red);
    AddLayer({16, 12, 48, 36}, &quarters);
    AddLayer({0, 0, 8, 8}, nullptr); // untextured: white
    const TBitmap32 shot = Capture(0);
    EXPECT_EQ(BoxOf(shot, kWhite), (TRect{0, 0, 8, 8}));
    EXPECT_EQ(BoxOf(shot, kGreen), (TRect{32, 12, 48, 24}));
    EXPECT_EQ(BoxOf(shot, kBlue), (TRect{16, 24, 32, 36}));
    EXPECT_EQ(BoxOf(shot, kYellow), (TRect{32, 24, 48, 36}));
    EXPECT_EQ(shot.Pixel(20, 15) & 0xFFFFFF, kRed & 0xFFFFFF);
    EXPECT_EQ(shot.Pixel(60, 40) & 0xFFFFFF, kRed & 0xFFFFFF);
    EXPECT_EQ(shot.Pixel(10, 2) & 0xFFFFFF, kRed & 0xFFFFFF);
}

TEST_F(FgeSlideShowGL, SparingDrawingGivesTheSamePixelsAsTheWholeQuad) {
    // Over a grainy background: a grainy photo, opaque throughout; the same with a soft edge and
    // clear corners; a mostly transparent picture with soft blobs and a caption band. Each is
    // shown turned and unturned, at its size on whole and on fractional pixels, minified,
    // magnified and mirrored, at full and at partial opacity, in a window and under a capture's
    // scissor; drawn sparingly it must give the pixels of the one whole quad.
    constexpr int width = 256, height = 192;
    // Colours made from the coordinates through wrapping byte casts, so neighbouring pixels differ
    // and any shift or difference in resampling shows.
    const auto grain = [](int x, int y) {
        return Color32(uint8_t(x * 37 + y * 11), uint8_t(y * 53 + x * 3), uint8_t(x * 7 ^ y * 5));
    };
    TBitmap32 background;
    background.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            background.Pixel(x, y) = grain(x, y);
    TBitmap32 pictures[3];
    for (TBitmap32& picture : pictures)
        picture.SetSize(300, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            const TColor32 photo = grain(x * 3 + 1, y * 7 + 2);
            pictures[0].Pixel(x, y) = photo;
            // edge is the distance to the nearest side and corner the city-block distance into the
            // nearest corner. Alpha is 0 within 40 of a corner; elsewhere it rises by 16 per pixel
            // from the side and is full from 16 pixels in.
            const int edge = std::min({x, y, 299 - x, 199 - y});
            const int corner = std::min(x, 299 - x) + std::min(y, 199 - y);
            const int soft = corner < 40 ? 0 : std::min(255, edge * 16);
            pictures[1].Pixel(x, y) = (photo & 0xFFFFFF) | TColor32(soft) << 24;
            const int dx = x - 70, dy = y - 60;
            // A soft blob around (70, 60): alpha 255 at the centre falls by a quarter of the
            // squared distance and reaches 0 about 32 pixels out.
            const int a = std::max(0, 255 - (dx * dx + dy * dy) / 4);
            pictures[2].Pixel(x, y) = Color32(uint8_t(x), uint8_t(y), 200, uint8_t(a));
        }
    // A nearly opaque caption band and one fully opaque pixel in the top right corner, apart from
    // everything else.
    pictures[2].FillRect({100, 150, 260, 175}, Color32(255, 255, 255, 230));
    pictures[2].FillRect({299, 0, 300, 1}, Color32(0, 0, 255, 255));
    AddLayer({0, 0, width, height}, &background);
    TFgeSlideShowLayer* layer = Animator.Layers().Add();
    TFgeSlideShowTexture* texture = Animator.Textures().Add();
    ASSERT_TRUE(texture);
    layer->Texture = texture;
    // The frame halfway from each place to the same moved by (3, 1) is on fractional pixels.
    struct TPlace {
        // The first place magnifies the picture past the window's edges, the fourth halves it to
        // 150 x 100, and the last has its right and bottom before its left and top, which mirrors
        // it.
        TRect Where;
        int Frame;
    } const places[] = {{{-20, -30, 330, 250}, 0},
                        {{30, 20, 330, 220}, 0},
                        {{30, 20, 330, 220}, 1},
                        {{10, 4, 160, 104}, 0},
                        {{240, 180, 40, 10}, 0}};
    const float angles[] = {0, 10, -33, 90};
    const float opacities[] = {1, 0.8f};
    // Every other case under a capture's scissor.
    const TRect scissors[] = {{0, 0, width, height}, {17, 9, 200, 131}};
    // turn counts cases across all three pictures, so the scissor alternates case by case.
    int turn = 0;
    // One bracket at the background's size serves all 120 cases: three pictures, five places, four
    // angles and two opacities.
    ASSERT_TRUE(Animator.BeginPrint({width, height}));
    for (int p = 0; p < 3; ++p) {
        ASSERT_TRUE(texture->SetBitmap(pictures[p]));
        for (const TPlace& place : places)
            for (const float angle : angles)
                for (const float opacity : opacities) {
                    const TRect& scissor = scissors[turn++ % 2];
                    layer->LocationStart = place.Where;
                    layer->LocationEnd = {place.Where.Left + 3, place.Where.Top + 1,
                                          place.Where.Right + 3, place.Where.Bottom + 1};
                    layer->FrameEnd = 2;
                    layer->AngleStart = layer->AngleEnd = FgeSlideShowVector3(0, 0, angle);
                    layer->OpacityStart = layer->OpacityEnd = opacity;
                    TBitmap32 sparing, whole;
                    // Sparing is the only thing that changes between the two captures of a case.
                    layer->Sparing = true;
                    Animator.PrintFrame32(sparing, place.Frame, scissor);
                    layer->Sparing = false;
                    Animator.PrintFrame32(whole, place.Frame, scissor);
                    // Rows are compared whole, bit for bit; only the count of differing rows is
                    // reported.
                    int differ = 0;
                    for (int y = 0; y < height; ++y)
                        differ += !std::equal(sparing.Row(y).begin(), sparing.Row(y).end(),
                                              whole.Row(y).begin());
                    EXPECT_EQ(differ, 0)
                        << "rows differ: "
                        << "picture " << p << " at " << place.Where.Left << ", " << place.Where.Top
                        << " frame " << place.Frame << " turned " << angle << " opacity " << opacity
                        << " scissor " << scissor.Left;
                }
    }
    Animator.EndPrint();
}

// The viewport's second value counts from the window's bottom, so 48 - 8 - 30 leaves 10 rows above
// it. Layer places count from the viewport's top left: the white 0..10 square lands at 10..20 in
// the window, and the blue block's corner at 30, 20 lands at 40, 30.
TEST_F(FgeSlideShowGL, LayersPlaceThemselvesInsideAViewportAwayFromTheWindowsCorner) {
    // A letterboxed picture control: its 40 x 30 pixels start 10 from the window's left and
    // top edges (8 from the bottom, as GL counts).
    Animator.SetViewport({10, 8, 40, 30});
    AddLayer({0, 0, 10, 10}, nullptr);
    TBitmap32 block;
    block.SetSize(40, 30);
    block.FillRect({30, 20, 35, 25}, kBlue); // the rest transparent: drawn in parts
    AddLayer({0, 0, 40, 30}, &block);
    // Frame 0 is drawn straight into the context's framebuffer with no capture bracket, and then
    // read back whole at the context's size.
    Animator.ClearBuffer(true, false, false, false);
    Animator.Layers().Draw(0);
    TBitmap32 window;
    ASSERT_TRUE(GLReadPixels(window, {kWidth, kHeight}));
    EXPECT_EQ(BoxOf(window, kWhite), (TRect{10, 10, 20, 20}));
    EXPECT_EQ(BoxOf(window, kBlue), (TRect{40, 30, 45, 35}));
}

// Half of 255 is 127.5, so either rounding is accepted in each of the three colour channels, for
// the textured and the plain layer alike.
TEST_F(FgeSlideShowGL, HalfOpaqueWhiteOverBlackIsMiddleGrey) {
    const TBitmap32 white = Solid(16, 16, kWhite);
    AddLayer({0, 0, 32, kHeight}, &white)->OpacityStart = 0.5f;       // textured
    AddLayer({32, 0, kWidth, kHeight}, nullptr)->OpacityStart = 0.5f; // plain
    const TBitmap32 shot = Capture(0);
    for (TPoint p : {TPoint{16, 24}, TPoint{48, 24}}) {
        const TColor32 c = shot.Pixel(p.X, p.Y);
        for (int shift : {0, 8, 16}) {
            const int channel = (c >> shift) & 0xFF;
            EXPECT_TRUE(channel == 127 || channel == 128) << channel << " at " << p.X;
        }
    }
}

TEST_F(FgeSlideShowGL, AQuarterTurnAboutZTurnsThePictureCounterClockwise) {
    // Red on the left, blue on the right; a quarter turn counter-clockwise puts red at the
    // bottom and blue at the top.
    TBitmap32 halves = Solid(20, 20, kRed);
    halves.FillRect({10, 0, 20, 20}, kBlue);
    TFgeSlideShowLayer* layer = AddLayer({22, 14, 42, 34}, &halves);
    layer->AngleStart = layer->AngleEnd = FgeSlideShowVector3(0, 0, 90);
    const TBitmap32 shot = Capture(0);
    // The picture is square and keeps its 22, 14 .. 42, 34 place when turned; blue takes the top
    // half and red the bottom.
    EXPECT_EQ(BoxOf(shot, kBlue), (TRect{22, 14, 42, 24}));
    EXPECT_EQ(BoxOf(shot, kRed), (TRect{22, 24, 42, 34}));
}

TEST_F(FgeSlideShowGL, FirstAndLastFramesShowTheStartAndEndRectangles) {
    TFgeSlideShowLayer* layer = AddLayer({0, 0, 20, 16}, nullptr);
    layer->LocationEnd = {30, 20, 64, 48};
    layer->FrameStart = 0;
    layer->FrameEnd = 240;
    EXPECT_EQ(BoxOf(Capture(0), kWhite), (TRect{0, 0, 20, 16}));
    EXPECT_EQ(BoxOf(Capture(240), kWhite), (TRect{30, 20, 64, 48}));
    // Frames past FrameEnd keep the end place. Frame 120 of 0..240 is the middle: left 0 to 30
    // gives 15, top 0 to 20 gives 10, right 20 to 64 gives 42 and bottom 16 to 48 gives 32.
    EXPECT_EQ(BoxOf(Capture(1000), kWhite), (TRect{30, 20, 64, 48}));
    // Half way along the default sine curve the sides are half way too.
    EXPECT_EQ(BoxOf(Capture(120), kWhite), (TRect{15, 10, 42, 32}));
}

// With FrameStart equal to FrameEnd the layer has no movement, yet frame 5 still shows the start
// place and frame 6 the end place.
TEST_F(FgeSlideShowGL, ALayerWithoutMovementShowsItsStartUpToItsFrameAndItsEndAfter) {
    TFgeSlideShowLayer* layer = AddLayer({0, 0, 10, 10}, nullptr);
    layer->LocationEnd = {50, 30, 60, 40};
    layer->FrameStart = layer->FrameEnd = 5;
    EXPECT_EQ(BoxOf(Capture(5), kWhite), (TRect{0, 0, 10, 10}));
    EXPECT_EQ(BoxOf(Capture(6), kWhite), (TRect{50, 30, 60, 40}));
}

TEST_F(FgeSlideShowGL, CapturesLeaveTheWindowAndItsViewportAlone) {
    Animator.SetViewport({0, 0, 40, 30});
    AddLayer({0, 0, 8, 8}, nullptr);
    ASSERT_TRUE(Animator.BeginPrint({kWidth, kHeight}));
    TBitmap32 shot;
    Animator.PrintFrame32(shot, 0, {0, 0, kWidth, kHeight});
    // The capture takes the bracket's size, 64 x 48, not the viewport's 40 x 30, and the viewport
    // reads the same during and after the bracket.
    EXPECT_EQ(shot.Width(), kWidth);
    EXPECT_EQ(shot.Height(), kHeight);
    EXPECT_EQ(Animator.Viewport(), (TRect{0, 0, 40, 30}));
    // A second capture of the bracket takes another frame at the same size.
    Animator.PrintFrame32(shot, 1, {0, 0, kWidth, kHeight});
    EXPECT_EQ(BoxOf(shot, kWhite), (TRect{0, 0, 8, 8}));
    Animator.EndPrint();
    EXPECT_FALSE(Animator.Printing());
    EXPECT_EQ(Animator.Viewport(), (TRect{0, 0, 40, 30}));
    // Without a bracket a capture leaves the bitmap as it was.
    TBitmap32 untouched = Solid(3, 3, kRed);
    Animator.PrintFrame32(untouched, 0, {0, 0, 3, 3});
    EXPECT_EQ(untouched.Width(), 3);
    EXPECT_EQ(untouched.Pixel(1, 1), kRed);
}

// With a frame count of 10, frame 10 is still part of the animation. Frame 11 calls
// OnFinishAnimate and stops playing, and each later DrawFrame past the count calls it once more.
TEST_F(FgeSlideShowGL, AFrameAboveTheCountIsDrawnThenFinishesTheAnimation) {
    int finished = 0;
    Animator.SetOnFinishAnimate([&] { ++finished; });
    Animator.SetFrameCount(10);
    Animator.Play(60);
    Animator.DrawFrame(10);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(Animator.Playing());
    Animator.DrawFrame(11);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(Animator.Playing());
    Animator.DrawFrame(12); // a later repaint of a finished animation tells again
    EXPECT_EQ(finished, 2);
}

// The window's paint handler draws the current frame, so the paint count shows how many repaints
// the animator asked for. Init gives the animator this window along with the fixture's context.
TEST_F(FgeSlideShowGL, RepaintsComeOnlyForAFrameTheWindowHasNotShown) {
    TMessageLoop loop;
    int paints = 0;
    TWindow window(loop, [&](const TMessage& m) -> LRESULT {
        if (m.Msg == WM_PAINT) {
            ++paints;
            Animator.DrawFrame();
        }
        return 0;
    });
    ASSERT_TRUE(Animator.Init(window.Handle(), Animator.Context()));
    // Until Done holds, then Quiet longer, ten periods of the repaint timer.
    const auto serve = [&](const std::function<bool()>& Done) {
        const auto until = std::chrono::steady_clock::now() + KPatience;
        while (!Done() && std::chrono::steady_clock::now() < until)
            loop.HandleMessage(std::chrono::milliseconds(5));
        const auto quiet = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        while (std::chrono::steady_clock::now() < quiet)
            loop.HandleMessage(std::chrono::milliseconds(5));
    };
    // Drawn before playing, frame 0 is still painted once: something else may have been shown.
    Animator.DrawFrame(0);
    // No frame timer: the frame stays until it is set.
    Animator.Play(0);
    serve([&] { return paints == 1; });
    EXPECT_EQ(paints, 1);
    // Only a change of frame brings the second repaint; while the frame stays, no further paint
    // comes.
    Animator.SetCurrentFrame(7);
    serve([&] { return paints == 2; });
    EXPECT_EQ(paints, 2);
    Animator.Stop();
}

// Init fails without a context and BeginPrint fails with it. DrawFrame past a frame count of 0
// then draws nothing and, unlike the case with a context, does not call OnFinishAnimate.
TEST(FgeSlideShow, WithoutAContextNothingIsDrawnOrCaptured) {
    TFgeSlideShow animator;
    EXPECT_FALSE(animator.Init(0, nullptr));
    EXPECT_FALSE(animator.BeginPrint({10, 10}));
    int finished = 0;
    animator.SetOnFinishAnimate([&] { ++finished; });
    animator.SetFrameCount(0);
    animator.DrawFrame(5);
    EXPECT_EQ(finished, 0);
}

// Play sets the frame back below the 500 set before it and keeps its rate, and the frame timer
// then advances the frame while the loop runs. Stop freezes the frame, which the 50 ms sleep
// checks, and Play(0) sets it to 0 and leaves it there.
TEST(FgeSlideShow, PlayRestartsTheFrameCounterWhichItsTimerAdvances) {
    TMessageLoop loop;
    int paints = 0;
    TWindow window(loop, [&](const TMessage& m) -> LRESULT {
        if (m.Msg == WM_PAINT)
            ++paints;
        return 0;
    });
    TFgeSlideShow animator;
    // No context: the timers run all the same, and the repaints reach the window.
    ASSERT_FALSE(animator.Init(window.Handle(), nullptr));
    animator.SetCurrentFrame(500);
    animator.Play(60);
    EXPECT_LT(animator.CurrentFrame(), 500);
    EXPECT_FLOAT_EQ(animator.FPS(), 60);
    const auto deadline = std::chrono::steady_clock::now() + KPatience;
    while (animator.CurrentFrame() < 3 && std::chrono::steady_clock::now() < deadline)
        loop.HandleMessage(std::chrono::milliseconds(20));
    EXPECT_GE(animator.CurrentFrame(), 3);
    // The repaints reach the window even though Init failed.
    EXPECT_GT(paints, 0);
    animator.Stop();
    const int stopped = animator.CurrentFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(animator.CurrentFrame(), stopped);
    EXPECT_FALSE(animator.Playing());
    // No frame rate, no frame period: nothing advances, nothing divides by zero.
    animator.Play(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(animator.CurrentFrame(), 0);
    animator.Stop();
}
