// The mask-driven effects run end to end: every style and sub-style, smooth and not, reveals the
// new picture from the old one with the frame count its shapes give; every format runs the
// player's settings; exact frames where the shapes give them.

#include <gtest/gtest.h>

#include <functional>

#include "core/util/basics/Random.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/ScreenDevice.h"
#include "transitions/masked/BlockGrid.h"
#include "transitions/masked/BlockTransition.h"
#include "transitions/masked/CircleShape.h"
#include "transitions/masked/CircleTransition.h"
#include "transitions/masked/DiagonalTransition.h"
#include "transitions/masked/InterlacedLines.h"
#include "transitions/masked/InterlacedTransition.h"
#include "transitions/masked/MaskedClasses.h"
#include "transitions/masked/RadialRays.h"
#include "transitions/masked/RadialTransition.h"
#include "transitions/masked/WaterfallTransition.h"
#include "transitions/masked/tests/MaskedRunSupport.h"

namespace {

// Extra frames of a smooth run: Levels - 1 for the level's grey step.
int32_t SmoothExtra(uint16_t Level) {
    // The grey step of each smoothing level, indexed by Level from 1 to 7; level 0 means no
    // smoothing and adds nothing. The integer division gives the extra frames: level 5 gives 255 /
    // 3 - 1 = 84, level 1 gives 255 / 31 - 1 = 7, level 7 gives 254.
    const int32_t steps[8] = {0, 31, 16, 8, 4, 3, 2, 1};
    return Level == 0 ? 0 : 255 / steps[Level] - 1;
}

// Builds a masked effect of type T with style, sub-style and smoothing level set. Each style case
// uses it as Make, and the single-effect tests call it directly.
template <class T>
std::unique_ptr<T> Effect(uint16_t Style, uint16_t SubStyle, uint16_t Smoothing) {
    auto effect = std::make_unique<T>();
    effect->SetStyle(Style);
    effect->SetSubStyle(SubStyle);
    effect->SetSmoothingLevel(Smoothing);
    return effect;
}

// One masked class per entry, so the tests can loop over every style it has. Styles are numbered
// from 1 to Styles, and sub-styles from 1 to SubStyles(style).
struct TStyleCase {
    const char* Name;
    uint16_t Styles;
    // Sub-style count for a style. For example, radial styles 5 and 7 have 16 and the other radial
    // styles have 8.
    std::function<uint16_t(uint16_t)> SubStyles;
    // Takes (style, sub-style, smoothing) and returns the effect as its masked base, so each entry
    // can hold a different concrete class.
    std::function<std::unique_ptr<TMaskedTransition>(uint16_t, uint16_t, uint16_t)> Make;
    // Frames without smoothing for a picture, and whether the style can be smooth.
    std::function<int32_t(uint16_t, uint16_t, int32_t, int32_t, bool)> Frames;
    // Whether a style takes smoothing at all. A false result makes the tests expect a plain run
    // even at smoothing 5.
    std::function<bool(uint16_t)> CanSmooth;
};

// Built once on the first call and shared by the tests that walk every style, so each entry's
// lambdas are the single source of expected frame counts.
const std::vector<TStyleCase>& StyleCases() {
    static const std::vector<TStyleCase> cases = {
        {"circle", 3, [](uint16_t s) { return s == 1 ? 2 : 8; }, Effect<TCircleTransition>,
         [](uint16_t s, uint16_t sub, int32_t w, int32_t h, bool) {
             // The expected count comes from the same shape class the effect uses, built with the
             // same style, sub-style and picture size. The test therefore checks the effect
             // against its shape, not against a fixed number.
             return CircleShape(s, sub, w, h).FrameCount();
         },
         [](uint16_t) { return true; }},
        {"diagonal", 2, [](uint16_t) { return 4; }, Effect<TDiagonalTransition>,
         [](uint16_t, uint16_t, int32_t w, int32_t h, bool) { return w + h - 1; },
         [](uint16_t s) { return s == 1; }},
        {"interlaced", 2, [](uint16_t s) { return s == 1 ? 10 : 1; }, Effect<TInterlacedTransition>,
         [](uint16_t s, uint16_t sub, int32_t w, int32_t h, bool smooth) {
             // The interlaced count depends on whether the run is smooth, so the smooth flag is
             // passed through.
             return TInterlacedLayout(s, sub, w, h).FrameCount(smooth);
         },
         [](uint16_t) { return true; }},
        {"radial", 7, [](uint16_t s) { return s == 5 || s == 7 ? 16 : 8; },
         Effect<TRadialTransition>,
         [](uint16_t s, uint16_t sub, int32_t w, int32_t h, bool smooth) {
             // The radial plan takes the smooth flag at construction, and its frame count follows
             // from it.
             return TRadialPlan(s, sub, w, h, smooth).FrameCount();
         },
         [](uint16_t) { return true; }},
        {"block", 4, [](uint16_t s) { return s == 1   ? 1
                                             : s == 2 ? 8
                                                      : 4; },
         Effect<TBlockTransition>,
         [](uint16_t, uint16_t, int32_t w, int32_t h, bool) {
             // Style and sub-style are ignored here. The count is built from 5-pixel blocks across
             // the width times across the height, which holds only because the tests set block
             // width and height to 5 before running.
             return BlockFrameCount(BlockCount(0, 5, w, false) * BlockCount(0, 5, h, false), false);
         },
         [](uint16_t) { return false; }},
    };
    return cases;
}

// Every style and sub-style, each with and without smoothing, must reveal the new picture in
// exactly the frame count its shape gives.
TEST(MaskedEffects, EveryStyleRevealsWithItsFrameCount) {
    // An odd, non-square size, so rounding in the shapes' halving and centring is exercised.
    const int32_t w = 19, h = 13;
    // Different seeds give two different noise pictures, so nearly every pixel that changes can be
    // seen changing.
    const TBitmap32 from = Noise(w, h, 21), to = Noise(w, h, 22);
    for (const TStyleCase& c : StyleCases())
        for (uint16_t style = 1; style <= c.Styles; ++style)
            for (uint16_t sub = 1; sub <= c.SubStyles(style); ++sub)
                for (uint16_t smoothing : {0, 5}) {
                    // Names the class, style, sub-style and smoothing in any failure from inside
                    // the four nested loops.
                    SCOPED_TRACE(testing::Message() << c.Name << " " << style << "/" << sub
                                                    << " smoothing " << smoothing);
                    auto effect = c.Make(style, sub, smoothing);
                    // Block effects get 5 by 5 blocks here so the run matches the count computed
                    // in the block entry of StyleCases.
                    if (auto* block = dynamic_cast<TBlockTransition*>(effect.get())) {
                        block->SetBlockWidth(5);
                        block->SetBlockHeight(5);
                    }
                    // Smoothing is asked for, but only styles that can smooth run smooth. A
                    // diagonal style-2 run at smoothing 5 therefore expects the plain count.
                    const bool smooth = smoothing > 0 && c.CanSmooth(style);
                    const TRunRecord run = RunEffect(*effect, from, to);
                    EXPECT_EQ(run.FrameCount,
                              c.Frames(style, sub, w, h, smooth) + (smooth ? SmoothExtra(5) : 0));
                    // ExpectRun is told whether the run mixes, since a smooth run shows blended
                    // pixels between the old and new ones.
                    ExpectRun(run, from, to, smooth);
                    // The fading frames bring every shape down to the lowest grey levels (a shape
                    // that a halved frame count leaves to the first fading frame a step or two
                    // short): nothing stays half-way until the end.
                    if (smooth && run.FrameCount > 0)
                        ExpectNear(run.Frames[size_t(run.FrameCount - 1)], to, 8);
                }
}

// The player's settings of each class, in every format.
TEST(MaskedEffects, PlayerSettingsRunInEveryFormat) {
    // A 37 by 23 pair, a size that does not divide evenly into the default blocks.
    const TBitmap32 from = Noise(37, 23, 23), to = Noise(37, 23, 24);
    // Each case builds any effect type, not just masked ones, because the waterfall and block
    // defaults are included.
    struct TCase {
        const char* Name;
        std::function<std::unique_ptr<TTransitionEffect>()> Make;
    };
    const TCase cases[] = {
        {"block", [] { return std::make_unique<TBlockTransition>(); }},
        {"puzzle",
         [] {
             auto b = std::make_unique<TBlockTransition>();
             b->SetPuzzle(true);
             b->SetBlockWidth(4);
             b->SetBlockHeight(4);
             return b;
         }},
        {"circle", [] { return Effect<TCircleTransition>(1, 1, 0); }},
        {"circle 5", [] { return Effect<TCircleTransition>(1, 1, 5); }},
        {"circle 2/5", [] { return Effect<TCircleTransition>(2, 1, 5); }},
        {"circle 3/5", [] { return Effect<TCircleTransition>(3, 1, 5); }},
        {"diagonal", [] { return Effect<TDiagonalTransition>(1, 1, 5); }},
        {"diagonal 2", [] { return Effect<TDiagonalTransition>(2, 1, 5); }},
        {"interlaced", [] { return Effect<TInterlacedTransition>(1, 1, 0); }},
        {"interlaced 2/2", [] { return Effect<TInterlacedTransition>(2, 1, 2); }},
        {"radial", [] { return Effect<TRadialTransition>(1, 1, 5); }},
        {"radial 2", [] { return Effect<TRadialTransition>(2, 1, 5); }},
        {"radial 3", [] { return Effect<TRadialTransition>(3, 1, 5); }},
        {"radial 4", [] { return Effect<TRadialTransition>(4, 1, 5); }},
        {"waterfall", [] { return std::make_unique<TWaterfallTransition>(); }},
    };
    // Every case runs in each of the five formats, from 32 bits down to paletted 8 bits.
    for (TPixelFormat format : {pf32bit, pf24bit, pf16bit, pf15bit, pf8bit})
        for (const TCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.Name << " bits " << BitsPerPixel(format));
            auto effect = c.Make();
            // Every class listed is a masked transition, so the cast is used without a null check.
            const auto* masked = dynamic_cast<const TMaskedTransition*>(effect.get());
            // With no device given, UsesSmoothing decides from the effect alone whether this case
            // mixes old and new.
            const bool smooth = masked->SmoothingLevel() > 0 && masked->UsesSmoothing(nullptr);
            const TRunRecord run = RunEffect(*effect, from, to, {format, true, false});
            // A smooth run renders in 32 bits, which the screen shows in its own depth.
            const bool mixes = smooth && format != pf8bit;
            // The expected pictures are the inputs converted the way the run sees them: rendered
            // in 32 bits when mixing, else in the run's format, and shown in the run's format.
            const TPixelFormat rendered = mixes ? pf32bit : format;
            const TBitmap32 old = AsRunSees(from, rendered, format),
                            neu = AsRunSees(to, rendered, format);
            ExpectRun(run, old, neu, mixes);
        }
}

// A run that falls behind its time draws several frames' shapes at once; they still reveal the
// new picture without a gap or a step back.
TEST(MaskedEffects, LateRunsDrawEverySkippedShape) {
    // Falling behind is forced through the run settings, and the test asserts it happened with
    // LargestStep above 1.
    const int32_t w = 37, h = 23;
    const TBitmap32 from = Noise(w, h, 41), to = Noise(w, h, 42);
    // Only the first and last sub-style of each style are run, which keeps the loop short while
    // covering both ends.
    for (const TStyleCase& c : StyleCases())
        for (uint16_t style = 1; style <= c.Styles; ++style)
            for (uint16_t sub : {uint16_t(1), c.SubStyles(style)})
                for (uint16_t smoothing : {0, 5}) {
                    SCOPED_TRACE(testing::Message() << c.Name << " " << style << "/" << sub
                                                    << " smoothing " << smoothing);
                    auto effect = c.Make(style, sub, smoothing);
                    if (auto* block = dynamic_cast<TBlockTransition*>(effect.get())) {
                        block->SetBlockWidth(5);
                        block->SetBlockHeight(5);
                    }
                    const TRunRecord run =
                        RunEffect(*effect, from, to, {pf32bit, true, false, 100, 20});
                    // Without a step over more than one frame the test would not exercise skipped
                    // shapes, so this must hold.
                    EXPECT_GT(run.LargestStep, 1);
                    ExpectRun(run, from, to, smoothing > 0 && c.CanSmooth(style));
                }
    // The waterfall is not in StyleCases and has no style to loop over, so its late run is checked
    // on its own with ExpectRevealRun.
    auto falls = std::make_unique<TWaterfallTransition>();
    const TRunRecord run = RunEffect(*falls, from, to, {pf32bit, true, false, 100, 20});
    EXPECT_GT(run.LargestStep, 1);
    ExpectRevealRun(run, from, to);
}

// Running the same effect object twice, once plainly and once threaded, must give the same frame
// count and identical pixels in every frame.
TEST(MaskedEffects, ThreadedRunsGiveTheSameFrames) {
    const TBitmap32 from = Noise(23, 17, 25), to = Noise(23, 17, 26);
    for (uint16_t smoothing : {0, 5}) {
        auto effect = Effect<TRadialTransition>(3, 6, smoothing);
        const TRunRecord waiting = RunEffect(*effect, from, to);
        // The third setting turns on threading, and the format and the second setting match the
        // waiting run.
        const TRunRecord threaded = RunEffect(*effect, from, to, {pf32bit, true, true});
        ASSERT_EQ(waiting.Frames.size(), threaded.Frames.size());
        for (size_t f = 0; f < waiting.Frames.size(); ++f)
            ASSERT_EQ(CountEqual(waiting.Frames[f], threaded.Frames[f]), 23 * 17) << f;
    }
}

TEST(MaskedEffects, TinyPicturesRunInEveryStyle) {
    // Pictures of 1 by 1, 2 by 1, 1 by 2 and 3 by 3 stress shapes whose sizes halve or round to
    // zero.
    for (const auto& [w, h] : {std::pair{1, 1}, {2, 1}, {1, 2}, {3, 3}}) {
        const TBitmap32 from = Noise(w, h, 27), to = Noise(w, h, 28);
        for (const TStyleCase& c : StyleCases())
            for (uint16_t style = 1; style <= c.Styles; ++style)
                for (uint16_t smoothing : {0, 5}) {
                    // Only sub-style 1 is run, since only the end state is checked here.
                    auto effect = c.Make(style, 1, smoothing);
                    const TRunRecord run = RunEffect(*effect, from, to);
                    ASSERT_FALSE(run.Frames.empty());
                    // The last frame must be entirely the new picture. The product is widened to
                    // match CountEqual's 64-bit result.
                    EXPECT_EQ(CountEqual(run.Frames.back(), to), int64_t(w) * h)
                        << c.Name << " " << style;
                }
    }
}

// Rows appear in the interlaced orders: both combs from opposite sides, or one after the other.
TEST(InterlacedTransition, RowOrders) {
    const int32_t w = 8, h = 10;
    const TBitmap32 from = Noise(w, h, 29), to = Noise(w, h, 30);
    // Lists the rows in the frame where each first shows the new pixel at column 0. The final
    // frame is left out of the scan.
    auto rowsInOrder = [&](uint16_t sub) {
        auto effect = Effect<TInterlacedTransition>(1, sub, 0);
        const TRunRecord run = RunEffect(*effect, from, to);
        std::vector<int32_t> order;
        for (size_t f = 0; f + 1 < run.Frames.size(); ++f)
            for (int32_t y = 0; y < h; ++y)
                if (run.Frames[f].Pixel(0, y) == to.Pixel(0, y) &&
                    (f == 0 || run.Frames[f - 1].Pixel(0, y) != to.Pixel(0, y)))
                    order.push_back(y);
        return order;
    };
    // Sub-style 1 takes rows alternately from the bottom and the top, working inward.
    EXPECT_EQ(rowsInOrder(1), (std::vector<int32_t>{9, 0, 7, 2, 5, 4, 3, 6, 1, 8}));
    // Sub-style 7 shows the even rows top-down, then the odd rows.
    EXPECT_EQ(rowsInOrder(7), (std::vector<int32_t>{0, 2, 4, 6, 8, 1, 3, 5, 7, 9}));
    // Sub-style 8 shows the odd rows bottom-up, then the even rows bottom-up.
    EXPECT_EQ(rowsInOrder(8), (std::vector<int32_t>{9, 7, 5, 3, 1, 8, 6, 4, 2, 0}));
}

// Style 1 sub-style 1: the first frame is the ray straight up from the centre.
TEST(RadialTransition, FirstFrameIsTheRayStraightUp) {
    const int32_t w = 20, h = 12; // centre (10, 6)
    const TBitmap32 from = Noise(w, h, 31), to = Noise(w, h, 32);
    auto effect = Effect<TRadialTransition>(1, 1, 0);
    const TRunRecord run = RunEffect(*effect, from, to);
    // The expected count for 20 by 12 is 2 * (21 + 13 + 2) = 72 frames.
    EXPECT_EQ(run.FrameCount, 2 * (21 + 13 + 2));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // The first frame's ray is column 10 from the top edge down to the centre row 6,
            // inclusive. Every other pixel is still old.
            const bool ray = x == 10 && y <= 6;
            EXPECT_EQ(run.Frames[0].Pixel(x, y), ray ? to.Pixel(x, y) : from.Pixel(x, y))
                << x << "," << y;
        }
}

// A run that falls behind turns a ray through many positions in one frame: the wedge it sweeps
// is revealed whole. Every pixel that the ray's lines from the centre, one position at a time,
// would have drawn by a frame shows the new picture in it (in a smooth run, once faded in).
TEST(RadialTransition, LateRunsRevealEverySweptPixel) {
    const int32_t w = 64, h = 40;
    const TBitmap32 from = Noise(w, h, 51), to = Noise(w, h, 52);
    for (uint16_t style = 1; style <= 7; ++style)
        for (uint16_t sub : {uint16_t(1), uint16_t(style == 5 || style == 7 ? 16 : 8)})
            // A smooth run's late frames fill whole wedges only when they step past the frames
            // still fading in.
            for (const auto& [smoothing, cost] : {std::pair<uint16_t, double>{0, 20}, {5, 40}}) {
                // Each style's first and last sub-style runs at smoothing 0 and 5. The smooth run
                // is given a larger cost so it steps far enough.
                SCOPED_TRACE(testing::Message()
                             << style << "/" << sub << " smoothing " << smoothing);
                auto effect = Effect<TRadialTransition>(style, sub, smoothing);
                const TRunRecord run =
                    RunEffect(*effect, from, to, {pf32bit, true, false, 100, cost});
                // Only a step over more than 10 frames sweeps a wedge wide enough for the test to
                // mean something.
                ASSERT_GT(run.LargestStep, 10);
                // The plan is built with the same style, sub-style, size and smoothness as the
                // effect, so its steps match what the run drew.
                const TRadialPlan plan(style, sub, w, h, smoothing > 0);
                // A smooth run's shape fades in over its extra frames.
                const int32_t fading = smoothing > 0 ? SmoothExtra(smoothing) + 1 : 0;
                // A white line is drawn here for each ray position reached. Lines are only ever
                // added, so by frame f the image holds every pixel the rays covered.
                TDib swept;
                ASSERT_TRUE(swept.Setup({w, h, pf32bit}));
                TCanvas& lines = swept.Canvas();
                lines.Pen.Color = clWhite;
                // Carried across frames, so each plan position is drawn into the image once.
                int32_t drawn = 0;
                for (size_t f = 0; f + 1 < run.Frames.size(); ++f) {
                    // Stops at the plan's last position, even when a late frame's index minus
                    // fading is larger.
                    for (const int32_t upTo =
                             std::min(run.FrameIndices[f] - fading, plan.FrameCount());
                         drawn < upTo; ++drawn)
                        for (const TRayStep& step : plan.Steps(drawn + 1, 1)) {
                            // The ray runs from the step's centre to the perimeter point for its
                            // position.
                            const TPoint rim = plan.Perimeter().Point(step.Position);
                            lines.MoveTo(step.Centre.X, step.Centre.Y);
                            lines.LineTo(rim.X, rim.Y);
                        }
                    int32_t old = 0;
                    for (int32_t y = 0; y < h; ++y)
                        for (int32_t x = 0; x < w; ++x)
                            old +=
                                lines.Pixel(x, y) != 0 && (run.Frames[f].Pixel(x, y) & 0xFFFFFF) !=
                                                              (to.Pixel(x, y) & 0xFFFFFF);
                    EXPECT_EQ(old, 0) << "frame " << f << " at " << run.FrameIndices[f];
                }
            }
}

// Dual with 5 blocks: frame 1 takes blocks 1 and 5 of the order, frame 2 blocks 2 and 4, and
// block 3 shows with the end of the pass.
TEST(BlockTransition, DualTakesBothEnds) {
    // A 50 by 10 picture split into 5 columns and 1 row gives five 10-pixel-wide blocks.
    const TBitmap32 from = Noise(50, 10, 33), to = Noise(50, 10, 34);
    auto effect = Effect<TBlockTransition>(2, 1, 0);
    effect->SetCols(5);
    effect->SetRows(1);
    effect->SetDual(true);
    const TRunRecord run = RunEffect(*effect, from, to);
    // Dual takes two blocks per frame from both ends, so 5 blocks need only 2 counted frames.
    ASSERT_EQ(run.FrameCount, 2);
    // Samples each block at its centre (10b + 5, 5) and returns the 1-based numbers of the blocks
    // already new.
    auto revealed = [&](const TBitmap32& frame) {
        std::vector<int32_t> blocks;
        for (int32_t b = 0; b < 5; ++b)
            if (frame.Pixel(10 * b + 5, 5) == to.Pixel(10 * b + 5, 5))
                blocks.push_back(b + 1);
        return blocks;
    };
    EXPECT_EQ(revealed(run.Frames[0]), (std::vector<int32_t>{1, 5}));
    EXPECT_EQ(revealed(run.Frames[1]), (std::vector<int32_t>{1, 2, 4, 5}));
    // The frame after the two counted ones is where the middle block 3 appears, with the end of
    // the pass.
    EXPECT_EQ(revealed(run.Frames[2]), (std::vector<int32_t>{1, 2, 3, 4, 5}));
}

// Pictures narrower or lower than a jigsaw piece get one column and one row; pixel-sized blocks
// of a sweep show one more pixel each frame.
TEST(BlockTransition, SmallPicturesKeepAtLeastOneBlock) {
    // The picture sizes give 1, 2 and 2 pieces; 10 by 7 gives max(0,1) * max(0,1) - 1 = 0 frames.
    for (const auto& [w, h] : {std::pair{10, 7}, {14, 40}, {40, 3}}) {
        const TBitmap32 from = Noise(w, h, 35), to = Noise(w, h, 36);
        auto effect = std::make_unique<TBlockTransition>();
        effect->SetPuzzle(true);
        effect->SetBlockWidth(1);
        effect->SetBlockHeight(1);
        const TRunRecord run = RunEffect(*effect, from, to);
        // Piece count is w / 15 times h / 15, each at least 1, minus one. For 40 by 3 that is 2 *
        // 1 - 1 = 1.
        EXPECT_EQ(run.FrameCount, std::max(w / 15, 1) * std::max(h / 15, 1) - 1);
        ExpectRevealRun(run, from, to);
    }
    const TBitmap32 from = Noise(6, 4, 37), to = Noise(6, 4, 38);
    // Style 3, sub-style 2 with 1-pixel blocks on 6 by 4 has 24 blocks, one per frame, hence 23
    // counted frames.
    auto sweep = Effect<TBlockTransition>(3, 2, 0);
    sweep->SetBlockWidth(1);
    sweep->SetBlockHeight(1);
    const TRunRecord run = RunEffect(*sweep, from, to);
    ASSERT_EQ(run.FrameCount, 23);
    for (int32_t f = 0; f < 23; ++f)
        EXPECT_EQ(CountEqual(run.Frames[size_t(f)], to) - CountEqual(from, to), f + 1) << f;
}

// Every stream draws a random number every frame, finished or not, from the shared generator.
TEST(WaterfallTransition, StreamsDrawOncePerFrameEach) {
    const TBitmap32 from = Noise(12, 30, 39), to = Noise(12, 30, 40);
    for (TTEEffectDirection d : {tedDown, tedUp, tedLeft, tedRight}) {
        auto effect = std::make_unique<TWaterfallTransition>();
        effect->SetDirection(d);
        // Seeding the shared generator before the run makes its state afterward predictable.
        GlobalRandom().SetSeed(4242);
        const TRunRecord run = RunEffect(*effect, from, to);
        const bool sideways = d == tedLeft || d == tedRight;
        // Frames are 80% of the side streams flow along, using integer division: sideways 12 * 80
        // / 100 = 9, else 30 * 80 / 100 = 24.
        const int32_t frames = (sideways ? 12 : 30) * 80 / 100;
        EXPECT_EQ(run.FrameCount, frames);
        ExpectRevealRun(run, from, to);
        TRandom expected(4242);
        // There is one stream per row sideways (30) or per column otherwise (12). Each draws
        // Random(4) once per frame, so downward gives 24 * 12 = 288 draws.
        for (int32_t n = 0; n < frames * (sideways ? 30 : 12); ++n)
            expected.Random(4);
        // Equal generator state shows the run drew exactly frames times streams numbers, no more
        // and no fewer.
        EXPECT_EQ(GlobalRandom().Seed(), expected.Seed()) << int(d);
    }
}

TEST(MaskedEffects, SettingsAndCapabilities) {
    TCircleTransition circle;
    EXPECT_EQ(circle.GetInfo(nullptr), 0x033F);
    circle.SetStyle(4);
    // Circle has 3 styles; setting style 4 reads back as 1.
    EXPECT_EQ(circle.Style(), 1);
    circle.SetStyle(2);
    circle.SetSubStyle(7);
    EXPECT_EQ(circle.SubStyle(), 7);
    circle.SetStyle(0);
    // Style 0 reads its sub-style back as 0.
    EXPECT_EQ(circle.SubStyle(), 0);
    circle.SetSmoothingLevel(8);
    // A smoothing level of 8 reads back as 0, like the out-of-range style above.
    EXPECT_EQ(circle.SmoothingLevel(), 0);
    circle.SetStyle(2);
    circle.SetSubStyle(3);
    circle.SetReversed(true);
    // Reversed, style 2 sub-style 3 runs as sub-style 7.
    EXPECT_EQ(circle.SubStyleInUse(), 7);

    EXPECT_EQ(TDiagonalTransition().GetInfo(nullptr), 0x037F);
    EXPECT_EQ(TRadialTransition().GetInfo(nullptr), 0x037F);
    EXPECT_EQ(TBlockTransition().GetInfo(nullptr), 0x037F);
    EXPECT_EQ(TInterlacedTransition().GetInfo(nullptr), 0x033F);
    EXPECT_EQ(TWaterfallTransition().GetInfo(nullptr), 0x033F);
    TRadialTransition radial;
    radial.SetStyle(5);
    radial.SetSubStyle(8);
    radial.SetReversed(true);
    // Reversed, radial style 5 sub-style 8 runs as sub-style 7.
    EXPECT_EQ(radial.SubStyleInUse(), 7);

    // Smoothing runs in 32 bits on a 16-bit screen, and not at all on a paletted one or without
    // the vector loops.
    TCircleTransition smooth;
    smooth.SetSmoothingLevel(5);
    // Each tuple is the screen's format, whether vector loops are present, and the format a smooth
    // run must render in.
    for (const auto& [screen, vectors, run] :
         {std::tuple{pf16bit, true, pf32bit}, {pf8bit, true, pf8bit}, {pf24bit, false, pf24bit}}) {
        TScreenDeviceScope scope(screen, TProcessorFeatures{vectors, vectors, false});
        // Called with true after each screen scope is set and once after the loop. Without a
        // device, GetPixelFormat then reads the screen set up here.
        ScreenPixelFormat(true);
        EXPECT_EQ(smooth.GetPixelFormat(nullptr), run);
    }
    ScreenPixelFormat(true);

    // Reversed, the spiral runs from the centre outwards.
    TBlockTransition spiral;
    spiral.SetStyle(4);
    spiral.SetReversed(true);
    EXPECT_EQ(spiral.SubStyleInUse(), 2);

    // A random style is drawn once per run and kept.
    TInterlacedTransition random;
    random.SetStyle(0);
    // The style drawn for a random setting is kept: twenty more reads give the same one.
    const uint16_t style = random.StyleInUse();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(random.StyleInUse(), style);

    TBlockTransition block;
    block.SetCols(-3);
    // A negative column count reads back as 1, and the block width stays at its 0 default.
    EXPECT_EQ(block.Cols(), 1);
    EXPECT_EQ(block.BlockWidth(), 0);
    block.SetDual(true);
    block.SetPuzzle(true);
    TTEStrings saved;
    // With defaults omitted, only the transition name, the changed Cols and the two true flags are
    // written.
    block.SaveToStrings(saved, true, "B.");
    EXPECT_EQ(saved, (TTEStrings{"B.Transition=TBlockTransition", "B.Cols=1", "B.Dual=True",
                                 "B.Puzzle=True"}));
    TBlockTransition loaded;
    loaded.LoadFromStrings(saved, "B.");
    EXPECT_EQ(loaded.Cols(), 1);
    // BlockHeight was omitted when saved, so the loaded effect keeps its default of 50.
    EXPECT_EQ(loaded.BlockHeight(), 50);
    EXPECT_TRUE(loaded.Dual());
    TTEStrings all;
    block.SaveToStrings(all, false, "");
    // Without omission every setting is written, in the order listed, including Milliseconds and
    // the zero Rows.
    EXPECT_EQ(all, (TTEStrings{"Transition=TBlockTransition", "Milliseconds=0", "Style=1",
                               "SubStyle=1", "BlockHeight=50", "BlockWidth=0", "Cols=1",
                               "Dual=True", "Puzzle=True", "Rows=0"}));
    // A clone keeps the clamped column count of the original.
    const auto copy = block.Clone();
    EXPECT_EQ(dynamic_cast<const TBlockTransition&>(*copy).Cols(), 1);

    TTEStrings waterfall;
    TWaterfallTransition falls;
    falls.SetDirection(tedLeft);
    // The waterfall writes only its Direction and Milliseconds, with no style or block settings.
    falls.SaveToStrings(waterfall, false, "F.");
    EXPECT_EQ(waterfall, (TTEStrings{"F.Transition=TWaterfallTransition", "F.Direction=Left",
                                     "F.Milliseconds=0"}));

    // After registration each listed class is created by name, and its ClassName must match that
    // name.
    RegisterMaskedTransitions();
    for (const char* name :
         {"TWipeTransition", "TBlockTransition", "TRadialTransition", "TCircleTransition"}) {
        const auto made = CreateTransition(name);
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->ClassName(), name);
    }
}

} // namespace
