// The wipe: frame counts and shapes in every direction and format, the dithered band's pattern
// after its fixed seed, the grey ramp's levels and the wipe's settings.

#include <gtest/gtest.h>

#include "core/util/basics/Random.h"
#include "platform/gdi/ScreenDevice.h"
#include "transitions/masked/WipeBand.h"
#include "transitions/masked/WipeTransition.h"
#include "transitions/masked/tests/MaskedRunSupport.h"

namespace {

const TPixelFormat kFormats[] = {pf32bit, pf24bit, pf16bit, pf15bit, pf8bit};

std::unique_ptr<TWipeTransition> Wipe(TTEEffectDirection Direction, uint16_t BandWidth,
                                      bool Smooth = false) {
    auto wipe = std::make_unique<TWipeTransition>();
    wipe->SetDirection(Direction);
    wipe->SetBandWidth(BandWidth);
    wipe->SetSmoothBand(Smooth);
    return wipe;
}

// Without a band the wipe draws on the control's surface only from the worker, as the player
// runs it; with one it may run on any thread.
TRunOptions Options(TPixelFormat Screen, bool Threaded) {
    return {Screen, true, Threaded};
}

TEST(WipeTransition, FrameCountsByDirection) {
    struct TCase {
        TTEEffectDirection Direction;
        uint16_t BandWidth;
        int32_t Frames;
    };
    // 37 x 23: bands are cut to the picture.
    const TCase cases[] = {
        {tedRight, 50, 37 + 37 - 1},
        {tedLeft, 10, 37 + 10 - 1},
        {tedDown, 50, 23 + 23 - 1},
        {tedUp, 0, 23 - 1},
        {tedDownRight, 50, 37 + 23 - 1},
        {tedDownLeft, 50, 36},
        {tedUpRight, 0, 36},
        {tedUpLeft, 50, 36},
        {tedIn, 50, 37 / 2 - 1},
        {tedOut, 50, 17},
    };
    const TBitmap32 from = Noise(37, 23, 1), to = Noise(37, 23, 2);
    for (const TCase& c : cases) {
        auto wipe = Wipe(c.Direction, c.BandWidth);
        const TRunRecord run = RunEffect(*wipe, from, to, Options(pf32bit, true));
        EXPECT_EQ(run.FrameCount, c.Frames) << int(c.Direction);
        EXPECT_EQ(int32_t(run.Frames.size()), c.Frames + 1) << int(c.Direction);
    }
}

TEST(WipeTransition, EveryDirectionRevealsInEveryFormat) {
    const TBitmap32 from = Noise(37, 23, 3), to = Noise(37, 23, 4);
    for (TPixelFormat format : kFormats)
        for (int d = tedRight; d <= tedOut; ++d)
            for (uint16_t band : {0, 7}) {
                const auto direction = TTEEffectDirection(d);
                // Only the straight directions have a band; it dithers.
                if (band > 0 && d > tedUp)
                    continue;
                SCOPED_TRACE(testing::Message() << "bits " << BitsPerPixel(format) << " direction "
                                                << d << " band " << band);
                auto wipe = Wipe(direction, band);
                const TRunRecord run = RunEffect(*wipe, from, to, Options(format, band == 0));
                ExpectRevealRun(run, AsRunSees(from, format, format), AsRunSees(to, format, format),
                                band == 0);
            }
}

TEST(WipeTransition, LateRunsUncoverEverySkippedLine) {
    const TBitmap32 from = Noise(37, 23, 15), to = Noise(37, 23, 16);
    for (int d = tedRight; d <= tedOut; ++d)
        for (uint16_t band : {0, 7}) {
            if (band > 0 && d > tedUp)
                continue;
            SCOPED_TRACE(testing::Message() << "direction " << d << " band " << band);
            auto wipe = Wipe(TTEEffectDirection(d), band);
            const TRunRecord run = RunEffect(*wipe, from, to, {pf32bit, true, band == 0, 100, 20});
            EXPECT_GT(run.LargestStep, 1);
            ExpectRevealRun(run, from, to, band == 0);
        }
}

TEST(WipeTransition, SmoothBandsFadeEveryPixelOnce) {
    const TBitmap32 from = Noise(37, 23, 5), to = Noise(37, 23, 6);
    for (int d = tedRight; d <= tedUp; ++d) {
        SCOPED_TRACE(testing::Message() << "direction " << d);
        for (TPixelFormat screen : {pf32bit, pf16bit}) {
            auto wipe = Wipe(TTEEffectDirection(d), 9, true);
            const TRunRecord run = RunEffect(*wipe, from, to, Options(screen, false));
            ExpectMonotonicRun(run, AsRunSees(from, pf32bit, screen),
                               AsRunSees(to, pf32bit, screen));
        }
    }
    // A 16-bit screen runs the smooth band in 32 bits; a paletted one has no smooth band.
    auto wipe = Wipe(tedRight, 9, true);
    for (const auto& [screen, run] : {std::pair{pf16bit, pf32bit}, {pf8bit, pf8bit}}) {
        TScreenDeviceScope scope(screen, TProcessorFeatures{true, true, false});
        ScreenPixelFormat(true);
        EXPECT_EQ(wipe->GetPixelFormat(nullptr), run);
    }
    ScreenPixelFormat(true);
}

TEST(WipeTransition, TinyPicturesClipWhatLiesPastTheirEdges) {
    for (const auto& [w, h] : {std::pair{1, 1}, {2, 1}, {1, 3}}) {
        const TBitmap32 from = Noise(w, h, 7), to = Noise(w, h, 8);
        for (int d = tedRight; d <= tedOut; ++d)
            for (bool smooth : {false, true}) {
                auto wipe = Wipe(TTEEffectDirection(d), 50, smooth);
                const TRunRecord run = RunEffect(*wipe, from, to, Options(pf32bit, true));
                ASSERT_FALSE(run.Frames.empty());
                EXPECT_EQ(CountEqual(run.Frames.back(), to), int64_t(w) * h);
            }
    }
}

// The pattern is drawn from the generator right after seeding it with 1642000: column by
// column for a sideways band, black where the column's percentage reaches the draw.
TEST(WipeTransition, DitheredBandFollowsItsSeed) {
    const int32_t bw = 8, length = 5;
    const TWipeBand band = TWipeBand::Dithered(true, true, bw, length);
    TRandom expected(1642000);
    for (int32_t i = 0; i < bw; ++i)
        for (int32_t a = 0; a < length + 75; ++a)
            ASSERT_EQ(band.IsNew(i, a), 100 - i * 100 / bw >= expected.Random(100))
                << i << "," << a;
    // The band's near side is all new; a left-moving band's far side at least 1 percent new.
    const TWipeBand left = TWipeBand::Dithered(false, false, 4, 3);
    TRandom again(1642000);
    for (int32_t i = 0; i < 4; ++i)
        for (int32_t a = 0; a < 78; ++a)
            ASSERT_EQ(left.IsNew(i, a), std::max(i * 100 / 4, 1) >= again.Random(100));
}

// Frame 1 of a rightward wipe: the band lies at columns 2 - BW .. 1, taken from the pattern at a
// random offset drawn right after the pattern; black shows the new picture.
TEST(WipeTransition, FirstFrameShowsThePatternAtItsOffset) {
    const int32_t w = 12, h = 6, bw = 4;
    const TBitmap32 from = Noise(w, h, 9), to = Noise(w, h, 10);
    TRandom random(1642000);
    for (int32_t n = 0; n < bw * (h + 75); ++n)
        random.Random(100);
    const int32_t offset = random.Random(75);
    const TWipeBand band = TWipeBand::Dithered(true, true, bw, h);
    auto wipe = Wipe(tedRight, bw);
    const TRunRecord run = RunEffect(*wipe, from, to);
    ASSERT_GE(run.Frames.size(), 2u);
    const TBitmap32& first = run.Frames[0];
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const int32_t i = x - (2 - bw);
            const bool isNew = i < bw ? band.IsNew(i, y + offset) : false;
            EXPECT_EQ(first.Pixel(x, y), isNew ? to.Pixel(x, y) : from.Pixel(x, y))
                << x << "," << y;
        }
}

TEST(WipeTransition, RunsRepeatAndSoDoTheDrawsAfterThem) {
    const TBitmap32 from = Noise(20, 10, 11), to = Noise(20, 10, 12);
    auto runOnce = [&] {
        auto wipe = Wipe(tedDown, 5);
        TRunRecord run = RunEffect(*wipe, from, to);
        return std::pair{std::move(run), GlobalRandom().Random(1000000)};
    };
    GlobalRandom().SetSeed(1);
    const auto [first, after1] = runOnce();
    GlobalRandom().SetSeed(99);
    const auto [second, after2] = runOnce();
    ASSERT_EQ(first.Frames.size(), second.Frames.size());
    for (size_t f = 0; f < first.Frames.size(); ++f)
        EXPECT_EQ(CountEqual(first.Frames[f], second.Frames[f]), 200) << f;
    EXPECT_EQ(after1, after2);
}

// Ramp levels Round(253 c / (BW + 1)) + 1 from the uncovered side: 1, 24, 47, ... for BW 10.
TEST(WipeTransition, GreyBandLevels) {
    const TWipeBand right = TWipeBand::Grey(true, true, 10);
    const TWipeBand up = TWipeBand::Grey(false, false, 10);
    for (int32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(right.Level(i), 23 * i + 1);
        EXPECT_EQ(up.Level(9 - i), 23 * i + 1);
    }
    // Black to white, 32 bits: a band pixel at level m shows 255 + floor(-255 (m + 1) / 256).
    TBitmap32 black, white;
    ASSERT_TRUE(black.SetSize(30, 4));
    ASSERT_TRUE(white.SetSize(30, 4));
    black.Clear(Color32(0, 0, 0));
    white.Clear(Color32(255, 255, 255));
    auto wipe = Wipe(tedRight, 10, true);
    const TRunRecord run = RunEffect(*wipe, black, white);
    // Frame 15: the edge's line at column 15 - 10 = 5, the band at 6 .. 15.
    const TBitmap32& frame = run.Frames[14];
    EXPECT_EQ(frame.Pixel(5, 2) & 255, 255u);
    for (int32_t c = 0; c < 10; ++c) {
        const int32_t m = 23 * c + 1;
        EXPECT_EQ(int32_t(frame.Pixel(6 + c, 2) & 255), 255 + ((-255 * (m + 1)) >> 8)) << c;
    }
    EXPECT_EQ(frame.Pixel(16, 2) & 255, 0u);
}

// In, 100 x 60: 49 frames; at frame 25 the covered part is (25, 15, 75, 45).
TEST(WipeTransition, InClosesTowardTheCentre) {
    const TBitmap32 from = Noise(100, 60, 13), to = Noise(100, 60, 14);
    auto wipe = Wipe(tedIn, 50);
    const TRunRecord run = RunEffect(*wipe, from, to, Options(pf32bit, true));
    EXPECT_EQ(run.FrameCount, 49);
    const TBitmap32& frame = run.Frames[24];
    for (int32_t y = 0; y < 60; ++y)
        for (int32_t x = 0; x < 100; ++x) {
            const bool covered = x >= 25 && x < 75 && y >= 15 && y < 45;
            ASSERT_EQ(frame.Pixel(x, y), covered ? from.Pixel(x, y) : to.Pixel(x, y))
                << x << "," << y;
        }
}

TEST(WipeTransition, SettingsAndCapabilities) {
    TWipeTransition wipe;
    EXPECT_EQ(wipe.Direction(), tedRight);
    wipe.SetDirection(tedNone);
    EXPECT_EQ(wipe.Direction(), tedRight);
    EXPECT_EQ(wipe.BandWidth(), 50);
    EXPECT_EQ(wipe.GetInfo(nullptr), 0x0333);
    EXPECT_EQ(wipe.Description(), "Wipe");
    EXPECT_EQ(wipe.EffectiveBandWidth(nullptr), 50);
    wipe.SetDirection(tedIn);
    EXPECT_EQ(wipe.EffectiveBandWidth(nullptr), 0);

    TTEStrings defaults;
    TWipeTransition().SaveToStrings(defaults, true, "W.");
    EXPECT_EQ(defaults, (TTEStrings{"W.Transition=TWipeTransition"}));

    auto changed = Wipe(tedUp, 12, true);
    changed->SetMilliseconds(700);
    TTEStrings saved;
    changed->SaveToStrings(saved, true, "W.");
    EXPECT_EQ(saved, (TTEStrings{"W.Transition=TWipeTransition", "W.Direction=Up",
                                 "W.Milliseconds=700", "W.BandWidth=12", "W.SmoothBand=True"}));
    TWipeTransition loaded;
    saved.back() = "W.SmoothBand=tRUE";
    loaded.LoadFromStrings(saved, "W.");
    EXPECT_EQ(loaded.Direction(), tedUp);
    EXPECT_EQ(loaded.BandWidth(), 12);
    EXPECT_TRUE(loaded.SmoothBand());
    const auto copy = changed->Clone();
    const auto& wipeCopy = dynamic_cast<const TWipeTransition&>(*copy);
    EXPECT_EQ(wipeCopy.BandWidth(), 12);
    EXPECT_TRUE(wipeCopy.SmoothBand());
}

} // namespace
