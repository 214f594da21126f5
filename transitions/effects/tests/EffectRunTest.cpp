// Blend and mask runs in every screen format, through the picture control: a run starts from
// the old picture, moves every pixel monotonically and ends exactly on the new one.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "platform/gdi/PixelCodec.h"
#include "platform/gdi/Presenter.h"
#include "platform/gdi/ScreenDevice.h"
#include "platform/win/MessageLoop.h"
#include "transitions/effects/BlendTransition.h"
#include "transitions/effects/BmpMaskTransition.h"
#include "transitions/engine/TEImage.h"
#include "transitions/engine/tests/EngineTestSupport.h"

namespace {

constexpr TProcessorFeatures KVectors{true, true, false};
constexpr TProcessorFeatures KNoVectors{false, false, false};

// A picture of noise from a seed.
TBitmap32 Noise(int32_t Width, int32_t Height, uint32_t Seed) {
    TBitmap32 picture;
    EXPECT_TRUE(picture.SetSize(Width, Height));
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x) {
            Seed = Seed * 1664525u + 1013904223u;
            picture.Pixel(x, y) = Seed | 0xFF000000u;
        }
    return picture;
}

TBitmap32 Solid(int32_t Width, int32_t Height, TColor32 Color) {
    TBitmap32 picture;
    EXPECT_TRUE(picture.SetSize(Width, Height));
    picture.Clear(Color);
    return picture;
}

// The picture as a run in Format holds it, seen through the presenter.
TBitmap32 AsRunSees(const TBitmap32& Picture, TPixelFormat Format) {
    TDib original;
    EXPECT_TRUE(original.Setup({Picture.Width(), Picture.Height(), pf24bit}));
    for (int32_t y = 0; y < Picture.Height(); ++y)
        WriteColors(original.View(), y, 0, Picture.Width(), Picture.Row(y).data());
    TDib run;
    EXPECT_TRUE(AdjustBitmap(run, nullptr, Picture.Width(), Format, Picture.Height()));
    run.Canvas().BitBlt(0, 0, Picture.Width(), Picture.Height(), original, 0, 0);
    TBitmap32 seen;
    EXPECT_TRUE(seen.SetSize(Picture.Width(), Picture.Height()));
    ConvertDibRect(run, run.BoundsRect(), {0, 0}, seen.View());
    return seen;
}

// Runs an effect over the whole of a control of the pictures' size on a screen of Format and
// keeps every frame the run presents.
std::vector<TBitmap32> RunFrames(TTransitionEffect& Effect, const TBitmap32& From,
                                 const TBitmap32& To, TPixelFormat Screen,
                                 TProcessorFeatures Features, bool Threaded = false) {
    TScreenDeviceScope scope(Screen, Features);
    ScreenPixelFormat(true);
    std::vector<TBitmap32> frames;
    bool recording = false;
    TMessageLoop loop;
    TTEImage image(loop, std::make_unique<TRecordingPresenter>(
                             [&](const TBitmap32& surface, const TRect&) {
                                 if (recording)
                                     frames.push_back(surface.Clone());
                             }));
    image.SetSize(From.Width(), From.Height());
    EXPECT_TRUE(image.SetPicture(From));
    loop.ProcessMessages();
    EXPECT_TRUE(image.PrepareTransition(Effect, true));
    EXPECT_TRUE(image.SetPicture(To));
    // The control's repaint after the run is not one of its frames.
    Effect.OnAfterTransition = [&](TTETransitionDevice*) { recording = false; };
    recording = true;
    image.ExecuteTransition(!Threaded);
    while (image.TransitionPrepared())
        loop.HandleMessage(std::chrono::milliseconds(10));
    recording = false;
    ScreenPixelFormat(true);
    return frames;
}

// Every channel of every pixel moves from its value in From to its value in To without turning
// back, and the last frame is To exactly.
void ExpectMonotonicRun(const std::vector<TBitmap32>& Frames, const TBitmap32& From,
                        const TBitmap32& To) {
    ASSERT_FALSE(Frames.empty());
    for (int32_t y = 0; y < From.Height(); ++y)
        for (int32_t x = 0; x < From.Width(); ++x)
            for (int shift : {0, 8, 16}) {
                const auto channel = [&](const TBitmap32& b) { return (b.Pixel(x, y) >> shift) & 255; };
                const uint32_t from = channel(From);
                const uint32_t to = channel(To);
                uint32_t previous = from;
                for (size_t f = 0; f < Frames.size(); ++f) {
                    const uint32_t now = channel(Frames[f]);
                    const bool ok = to >= from ? previous <= now && now <= to
                                               : previous >= now && now >= to;
                    if (!ok) {
                        ADD_FAILURE() << "pixel " << x << "," << y << " channel " << shift / 8
                                      << " frame " << f << ": " << previous << " -> " << now
                                      << " on the way from " << from << " to " << to;
                        return;
                    }
                    previous = now;
                }
                if (channel(Frames.back()) != to) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " ends at "
                                  << channel(Frames.back()) << ", not " << to;
                    return;
                }
            }
}

struct TFormatCase {
    TPixelFormat Screen;
    TProcessorFeatures Features;
    TPixelFormat Run;     // the format the run renders in
    int32_t BlendFrames;  // presented frames, the end copy included
    int32_t MaskFrames;   // smoothing level 5
};

const TFormatCase KFormats[] = {
    {pf32bit, KVectors, pf32bit, 255, 382},  {pf32bit, KNoVectors, pf24bit, 255, 255},
    {pf24bit, KVectors, pf24bit, 255, 382},  {pf16bit, KVectors, pf16bit, 32, 382},
    {pf15bit, KNoVectors, pf15bit, 32, 255}, {pf8bit, KVectors, pf8bit, 1, 255},
};

TEST(EffectRuns, BlendMovesEveryPixelFromTheOldPictureToTheNewInEveryFormat) {
    const TBitmap32 from = Noise(37, 23, 1);
    const TBitmap32 to = Noise(37, 23, 2);
    for (const TFormatCase& c : KFormats) {
        SCOPED_TRACE(testing::Message() << "screen " << BitsPerPixel(c.Screen) << " run "
                                        << int(c.Run) << " vectors " << c.Features.Mmx);
        TBlendTransition blend;
        const auto frames = RunFrames(blend, from, to, c.Screen, c.Features);
        EXPECT_EQ(int32_t(frames.size()), c.BlendFrames);
        // On the paletted screen there is no blending (the cut stands in for the dissolve).
        const TPixelFormat run = c.Screen == pf8bit ? pf8bit : c.Run;
        ExpectMonotonicRun(frames, AsRunSees(from, run), AsRunSees(to, run));
    }
}

TEST(EffectRuns, MaskMovesEveryPixelFromTheOldPictureToTheNewInEveryFormat) {
    const TBitmap32 from = Noise(37, 23, 3);
    const TBitmap32 to = Noise(37, 23, 4);
    std::vector<uint8_t> levels(19 * 11);
    uint32_t seed = 5;
    for (uint8_t& level : levels)
        level = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    const TDib mask = GreyMaskPicture(19, 11, levels);
    for (const TFormatCase& c : KFormats) {
        SCOPED_TRACE(testing::Message() << "screen " << BitsPerPixel(c.Screen) << " vectors "
                                        << c.Features.Mmx);
        for (uint16_t smoothing : {0, 5}) {
            TBmpMaskTransition effect;
            effect.SetMask(&mask);
            effect.SetSmoothingLevel(smoothing);
            const auto frames = RunFrames(effect, from, to, c.Screen, c.Features);
            const bool smooth = smoothing > 0 && c.MaskFrames > 255;
            EXPECT_EQ(int32_t(frames.size()), smooth ? c.MaskFrames : 255);
            const TPixelFormat run = smooth ? pf32bit : c.Screen;
            ExpectMonotonicRun(frames, AsRunSees(from, run), AsRunSees(to, run));
        }
    }
}

TEST(EffectRuns, ThreadedRunsGiveTheSameFrames) {
    const TBitmap32 from = Noise(16, 8, 6);
    const TBitmap32 to = Noise(16, 8, 7);
    TBlendTransition blend;
    const auto waiting = RunFrames(blend, from, to, pf32bit, KVectors, false);
    const auto threaded = RunFrames(blend, from, to, pf32bit, KVectors, true);
    ASSERT_EQ(waiting.size(), threaded.size());
    for (size_t f = 0; f < waiting.size(); ++f)
        ASSERT_EQ(std::memcmp(waiting[f].Bits(), threaded[f].Bits(), waiting[f].ByteSize()), 0)
            << "frame " << f;
}

TEST(BlendTransition, TheVectorPathAndTheGeneralLoopWeighHighLevelsDifferently) {
    // From black to white at 24 bits: a picture larger than 4095 bytes takes the vector path
    // (weight L / 256), a smaller one the general loop (weight (L + 1) / 256 above 128).
    struct TCase {
        int32_t Side;
        TProcessorFeatures Features;
        uint32_t AtLevel128, AtLevel200;
    };
    const TCase cases[] = {{40, KVectors, 127, 199}, {20, KVectors, 127, 200},
                           {40, KNoVectors, 127, 200}};
    for (const TCase& c : cases) {
        TBlendTransition blend;
        const auto frames = RunFrames(blend, Solid(c.Side, c.Side, Color32(0, 0, 0)),
                                      Solid(c.Side, c.Side, Color32(255, 255, 255)), pf24bit,
                                      c.Features);
        ASSERT_EQ(frames.size(), 255u);
        EXPECT_EQ(frames[127].Pixel(3, 3) & 255, c.AtLevel128) << c.Side;
        EXPECT_EQ(frames[199].Pixel(3, 3) & 255, c.AtLevel200) << c.Side;
    }
}

TEST(BlendTransition, DeclaresItselfAsTheCatalogueExpects) {
    TBlendTransition blend;
    EXPECT_EQ(blend.GetInfo(nullptr), 0x033F);
    EXPECT_EQ(blend.Description(), "Alpha blend");
    EXPECT_EQ(blend.Direction(), tedNone);
}

TEST(BmpMaskTransition, SettersKeepToWhatTheEffectCanDo) {
    TBmpMaskTransition effect;
    const TDib grey = GreyMaskPicture(2, 2, std::vector<uint8_t>{0, 1, 2, 3});
    effect.SetMask(&grey);
    TDib colour;
    ASSERT_TRUE(colour.Setup({2, 2, pf24bit}));
    try {
        effect.SetMask(&colour);
        ADD_FAILURE() << "a 24-bit mask was taken";
    } catch (const ETransitionEffectError& error) {
        EXPECT_STREQ(error.what(), "Transition mask should have 8 bits per pixel");
    }
    ASSERT_NE(effect.Mask(), nullptr);
    EXPECT_EQ(effect.Mask()->Format(), pf8bit);

    effect.SetMaskMode(fcpmCenter);
    EXPECT_EQ(effect.MaskMode(), fcpmStretch);
    effect.SetMaskMode(fcpmTile);
    EXPECT_EQ(effect.MaskMode(), fcpmTile);
    effect.SetSmoothingLevel(6);
    EXPECT_EQ(effect.SmoothingLevel(), 0);
    effect.SetSmoothingLevel(5);
    EXPECT_EQ(effect.SmoothingLevel(), 5);
    EXPECT_EQ(effect.GetInfo(nullptr), 0x073F);

    effect.SetMask(nullptr);
    EXPECT_EQ(effect.Mask(), nullptr);
}

TEST(BmpMaskTransition, BrightPixelsChangeFirstAndReversedTurnsTheOrderRound) {
    // Left half of the mask white, right half black.
    std::vector<uint8_t> levels(8 * 2);
    for (int32_t x = 0; x < 4; ++x)
        levels[size_t(x)] = levels[size_t(8 + x)] = 255;
    const TDib mask = GreyMaskPicture(8, 2, levels);
    const TBitmap32 from = Solid(16, 4, Color32(255, 0, 0));
    const TBitmap32 to = Solid(16, 4, Color32(0, 0, 255));
    for (bool reversed : {false, true}) {
        TBmpMaskTransition effect;
        effect.SetMask(&mask);
        effect.SetReversed(reversed);
        const auto frames = RunFrames(effect, from, to, pf32bit, KVectors);
        ASSERT_EQ(frames.size(), 255u);
        const TColor32 left = frames[0].Pixel(1, 1);
        const TColor32 right = frames[0].Pixel(14, 1);
        EXPECT_EQ(left, reversed ? Color32(255, 0, 0) : Color32(0, 0, 255));
        EXPECT_EQ(right, reversed ? Color32(0, 0, 255) : Color32(255, 0, 0));
    }
}

TEST(BmpMaskTransition, WithoutAMaskTheRunIsACut) {
    TBmpMaskTransition effect;
    const auto frames = RunFrames(effect, Solid(8, 8, Color32(1, 2, 3)), Solid(8, 8, Color32(9, 8, 7)),
                                  pf32bit, KVectors);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].Pixel(4, 4), Color32(9, 8, 7));
}

TEST(BmpMaskTransition, SettingsRoundTripThroughStrings) {
    TBmpMaskTransition effect;
    TTEStrings defaults;
    effect.SaveToStrings(defaults, true, "M.");
    EXPECT_EQ(defaults, TTEStrings{"M.Transition=TBmpMaskTransition"});

    const TDib mask = GreyMaskPicture(3, 2, std::vector<uint8_t>{0, 50, 100, 150, 200, 255});
    effect.SetMask(&mask);
    effect.SetMaskMode(fcpmZoom);
    effect.SetSmoothingLevel(3);
    effect.SetMilliseconds(900);
    TTEStrings saved;
    effect.SaveToStrings(saved, true, "M.");
    ASSERT_EQ(saved.size(), 5u);
    EXPECT_EQ(saved[2], "M.MaskMode=Zoom");
    EXPECT_EQ(saved[3], "M.SmoothingLevel=3");
    EXPECT_TRUE(saved[4].starts_with("M.Mask=0424D")); // "0", then the bitmap file's bytes

    TBmpMaskTransition loaded;
    loaded.LoadFromStrings(saved, "M.");
    EXPECT_EQ(loaded.Milliseconds(), 900);
    EXPECT_EQ(loaded.MaskMode(), fcpmZoom);
    EXPECT_EQ(loaded.SmoothingLevel(), 3);
    ASSERT_NE(loaded.Mask(), nullptr);
    ASSERT_EQ(loaded.Mask()->Info(), mask.Info());
    for (int32_t y = 0; y < 2; ++y)
        EXPECT_EQ(std::memcmp(loaded.Mask()->Row(y), mask.Row(y), 3), 0);
}

} // namespace
