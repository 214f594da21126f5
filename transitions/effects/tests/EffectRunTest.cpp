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

// One screen setup and the frame counts a blend or mask run on it must give.
struct TFormatCase {
    TPixelFormat Screen;
    TProcessorFeatures Features;
    TPixelFormat Run;    // the format the run renders in
    int32_t BlendFrames; // presented frames, the end copy included
    int32_t MaskFrames;  // smoothing level 5
};

// A 32-bit screen without vectors renders in 24 bits. 16- and 15-bit screens give 32 blend frames
// and the 8-bit screen a single one. Smoothed masks take 382 frames only where listed here and 255
// elsewhere.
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
        // The endpoints are compared as seen through the run format and the screen, not as the
        // 32-bit inputs.
        ExpectMonotonicRun(frames, AsRunSees(from, run, c.Screen), AsRunSees(to, run, c.Screen));
    }
}

// Every format runs the mask twice, with smoothing 0 and with smoothing 5.
TEST(EffectRuns, MaskMovesEveryPixelFromTheOldPictureToTheNewInEveryFormat) {
    const TBitmap32 from = Noise(37, 23, 3);
    const TBitmap32 to = Noise(37, 23, 4);
    std::vector<uint8_t> levels(19 * 11);
    uint32_t seed = 5;
    // A linear congruential generator gives the same 19 x 11 mask levels on every run, each level
    // being the top byte of the state.
    for (uint8_t& level : levels)
        level = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    const TDib mask = GreyMaskPicture(19, 11, levels);
    for (const TFormatCase& c : KFormats) {
        SCOPED_TRACE(testing::Message()
                     << "screen " << BitsPerPixel(c.Screen) << " vectors " << c.Features.Mmx);
        for (uint16_t smoothing : {0, 5}) {
            TBmpMaskTransition effect;
            effect.SetMask(&mask);
            effect.SetSmoothingLevel(smoothing);
            const auto frames = RunFrames(effect, from, to, c.Screen, c.Features);
            // Smoothing only lengthens a run where the table gives more than 255 frames; then the
            // run is expected in 32 bits, otherwise in the screen's own format.
            const bool smooth = smoothing > 0 && c.MaskFrames > 255;
            EXPECT_EQ(int32_t(frames.size()), smooth ? c.MaskFrames : 255);
            const TPixelFormat run = smooth ? pf32bit : c.Screen;
            ExpectMonotonicRun(frames, AsRunSees(from, run, c.Screen),
                               AsRunSees(to, run, c.Screen));
        }
    }
}

TEST(EffectRuns, ThreadedRunsGiveTheSameFrames) {
    const TBitmap32 from = Noise(16, 8, 6);
    const TBitmap32 to = Noise(16, 8, 7);
    TBlendTransition blend;
    // false and true give the waiting and the threaded run, and each frame must match byte for
    // byte.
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
    // Side 40 at 24 bits is 4800 bytes, over 4095, so it takes the vector path: level 128 gives
    // 255 x 128 / 256 = 127 and level 200 gives 199. Side 20 (1200 bytes) and side 40 without
    // vectors use the general loop, which weighs level 200 as 201 / 256 and so gives 200.
    const TCase cases[] = {
        {40, KVectors, 127, 199}, {20, KVectors, 127, 200}, {40, KNoVectors, 127, 200}};
    for (const TCase& c : cases) {
        TBlendTransition blend;
        const auto frames =
            RunFrames(blend, Solid(c.Side, c.Side, Color32(0, 0, 0)),
                      Solid(c.Side, c.Side, Color32(255, 255, 255)), pf24bit, c.Features);
        ASSERT_EQ(frames.size(), 255u);
        // Frame 127 holds level 128 and frame 199 level 200.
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
    // SetMask must throw for a 24-bit picture and keep the 8-bit mask set before it.
    try {
        effect.SetMask(&colour);
        ADD_FAILURE() << "a 24-bit mask was taken";
    } catch (const ETransitionEffectError& error) {
        EXPECT_STREQ(error.what(), "Transition mask should have 8 bits per pixel");
    }
    ASSERT_NE(effect.Mask(), nullptr);
    EXPECT_EQ(effect.Mask()->Format(), pf8bit);

    // Center is not taken and leaves Stretch; a smoothing level of 6 leaves 0, while 5 is kept.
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
        // Already at frame 0 the white half shows the new colour and the black half the old one;
        // Reversed swaps the halves.
        const TColor32 left = frames[0].Pixel(1, 1);
        const TColor32 right = frames[0].Pixel(14, 1);
        EXPECT_EQ(left, reversed ? Color32(255, 0, 0) : Color32(0, 0, 255));
        EXPECT_EQ(right, reversed ? Color32(0, 0, 255) : Color32(255, 0, 0));
    }
}

TEST(BmpMaskTransition, WithoutAMaskTheRunIsACut) {
    TBmpMaskTransition effect;
    const auto frames = RunFrames(effect, Solid(8, 8, Color32(1, 2, 3)),
                                  Solid(8, 8, Color32(9, 8, 7)), pf32bit, KVectors);
    // With no mask the run has a single frame, which is already the new picture.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].Pixel(4, 4), Color32(9, 8, 7));
}

TEST(BmpMaskTransition, SettingsRoundTripThroughStrings) {
    TBmpMaskTransition effect;
    TTEStrings defaults;
    effect.SaveToStrings(defaults, true, "M.");
    // With defaults omitted, only the class line is written.
    EXPECT_EQ(defaults, TTEStrings{"M.Transition=TBmpMaskTransition"});

    const TDib mask = GreyMaskPicture(3, 2, std::vector<uint8_t>{0, 50, 100, 150, 200, 255});
    effect.SetMask(&mask);
    effect.SetMaskMode(fcpmZoom);
    effect.SetSmoothingLevel(3);
    effect.SetMilliseconds(900);
    TTEStrings saved;
    effect.SaveToStrings(saved, true, "M.");
    // Five lines: after the first two come MaskMode, SmoothingLevel and the mask.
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
