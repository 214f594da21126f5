// The masked base through a small shape effect: one row of the picture per frame.

#include <gtest/gtest.h>

#include "transitions/engine/MaskedTransition.h"
#include "transitions/engine/tests/EngineTestSupport.h"

namespace {

// Tests the masked base through TRowsTransition, which reports the picture height as its frame
// count, fills mask rows PrevFrame to Frame and copies the smoothing fields it sees into a
// TRowsLog. The log sits behind a shared_ptr that Assign hands on, so a copy made through Assign
// writes into the log the test reads after the run. The tests check the style and smoothing
// setters with their saved strings, frame counts and monotonic pixel change across screen formats,
// how smoothing fades a row in over its levels, and that a random style is drawn once for both
// passes.
struct TRowsLog {
    int32_t StepLevel = 0, Levels = 0, MaxLevel = 0, MinLevel = 0;
    std::vector<std::pair<int32_t, uint16_t>> Styles; // pass, style in use
};

// Frame f uncovers row f - 1; five styles that draw alike.
class TRowsTransition : public TMaskedTransition {
  public:
    // Five styles make 1 to 5 the choices; in the setter test a style of 6 leaves Style() at 1
    // while 0 is accepted.
    TRowsTransition() { SetCountOfStyles(5); }
    std::string_view ClassName() const override { return "TRowsTransition"; }
    std::unique_ptr<TTransitionEffect> NewInstance() const override {
        return std::make_unique<TRowsTransition>();
    }
    void Assign(const TTransitionEffect& Source) override {
        TMaskedTransition::Assign(Source);
        // The cast lets Assign take any effect, but only another TRowsTransition shares its log;
        // from any other source this effect keeps its own log.
        if (const auto* rows = dynamic_cast<const TRowsTransition*>(&Source))
            Log = rows->Log;
    }
    // The random-style test sees one call per pass, so each pass records its pass number and the
    // style it uses; one frame per row means frame f has reached row f.
    int32_t CalcTotalFrames(TTETransitionData& Data) override {
        Log->Styles.push_back({Data.Pass, StyleInUse()});
        return Data.Height;
    }
    // Only the rows new since PrevFrame are filled: after frame 2, frame 3 fills row 2 alone,
    // while a PrevFrame of 0 with Frame 3 fills rows 0 to 2.
    void DrawMask(TDib& Mask, int32_t Frame, bool SetRects, bool Draw, TTETransitionData& Data,
                  int32_t PrevFrame, int32_t) override {
        Log->StepLevel = StepLevel;
        Log->Levels = Levels;
        Log->MaxLevel = MaxLevel;
        Log->MinLevel = MinLevel;
        // Clamping keeps the rectangle inside the picture, so a frame past the last row gives an
        // empty rectangle and nothing is drawn.
        const int32_t first = std::clamp(PrevFrame, 0, Data.Height);
        const int32_t last = std::clamp(Frame, 0, Data.Height);
        const TRect rows{0, first, Data.Width, last};
        if (Draw && !rows.IsEmpty())
            Mask.Canvas().FillRect(rows);
        // The update rectangle is set even when empty, so such a frame reports no changed area.
        if (SetRects)
            Data.UpdateRect = rows;
    }

    // Each effect starts with its own log; Assign from another TRowsTransition replaces it with
    // that one's.
    std::shared_ptr<TRowsLog> Log = std::make_shared<TRowsLog>();
};

// Style 3 brings sub-style 1, a second sub-style is refused, and style 0 goes with sub-style 0;
// smoothing 8 is refused back to 0 and 7 is kept.
TEST(MaskedTransition, StyleSettersKeepToTheStyles) {
    TRowsTransition effect;
    effect.SetStyle(6);
    EXPECT_EQ(effect.Style(), 1);
    effect.SetStyle(3);
    EXPECT_EQ(effect.SubStyle(), 1);
    effect.SetSubStyle(2); // one sub-style per style
    EXPECT_EQ(effect.SubStyle(), 1);
    effect.SetStyle(0);
    EXPECT_EQ(effect.SubStyle(), 0);
    effect.SetSmoothingLevel(8);
    EXPECT_EQ(effect.SmoothingLevel(), 0);
    effect.SetSmoothingLevel(7);
    EXPECT_EQ(effect.SmoothingLevel(), 7);
    EXPECT_EQ(effect.GetInfo(nullptr), 0x023F);

    TTEStrings strings;
    // Style 0 and smoothing 7 are written out, and loading the strings restores both.
    effect.SaveToStrings(strings, true, "");
    EXPECT_EQ(strings, (TTEStrings{"Transition=TRowsTransition", "Style=0", "SubStyle=0",
                                   "SmoothingLevel=7"}));
    TRowsTransition loaded;
    loaded.LoadFromStrings(strings, "");
    EXPECT_EQ(loaded.Style(), 0);
    EXPECT_EQ(loaded.SmoothingLevel(), 7);
}

TEST(MaskedTransition, RunsMoveEveryPixelMonotonicallyInEveryFormat) {
    const TBitmap32 from = Noise(37, 9, 11);
    const TBitmap32 to = Noise(37, 9, 12);
    struct TCase {
        TPixelFormat Screen;
        uint16_t Smoothing;
        int32_t Frames; // presented, the end copy included
        TPixelFormat Run;
    };
    // Nine rows plus the end copy give 10 frames; smoothing adds its levels less one: level 5 has
    // 85 levels, so 10 + 84, level 2 has 15, and level 7 has 255. Smoothing moves 16 and 24 bit
    // screens to a 32 bit run, while the 8 bit screen stays 8 bit with no extra frames.
    const TCase cases[] = {
        {pf32bit, 0, 10, pf32bit},      {pf24bit, 0, 10, pf24bit},
        {pf16bit, 0, 10, pf16bit},      {pf15bit, 0, 10, pf15bit},
        {pf8bit, 0, 10, pf8bit},        {pf32bit, 5, 10 + 84, pf32bit},
        {pf16bit, 2, 10 + 14, pf32bit}, {pf24bit, 7, 10 + 254, pf32bit},
        {pf8bit, 5, 10, pf8bit},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "screen " << BitsPerPixel(c.Screen) << " smoothing " << c.Smoothing);
        TRowsTransition effect;
        effect.SetSmoothingLevel(c.Smoothing);
        const auto frames = RunFrames(effect, from, to, c.Screen, KVectors);
        EXPECT_EQ(int32_t(frames.size()), c.Frames);
        ExpectMonotonicRun(frames, AsRunSees(from, c.Run, c.Screen),
                           AsRunSees(to, c.Run, c.Screen));
    }
}

TEST(MaskedTransition, SmoothShapesFadeInOverTheirLevels) {
    struct TCase {
        uint16_t Smoothing;
        int32_t Step, Levels, Max, Min;
    };
    // Each case keeps Max = Min + Step × (Levels − 1): for smoothing 5 that is 1 + 3 × 84 = 253,
    // for 2 it is 15 + 16 × 14 = 239.
    for (const TCase& c :
         {TCase{5, 3, 85, 253, 1}, TCase{2, 16, 15, 239, 15}, TCase{1, 31, 8, 236, 19}}) {
        TRowsTransition effect;
        effect.SetSmoothingLevel(c.Smoothing);
        const auto frames = RunFrames(effect, Solid(8, 12, Color32(0, 0, 0)),
                                      Solid(8, 12, Color32(255, 255, 255)), pf32bit, KVectors);
        const TRowsLog& log = *effect.Log;
        EXPECT_EQ(log.StepLevel, c.Step);
        EXPECT_EQ(log.Levels, c.Levels);
        EXPECT_EQ(log.MaxLevel, c.Max);
        EXPECT_EQ(log.MinLevel, c.Min);
        // Twelve rows, then Levels − 1 frames for the last row to fade in, then the end copy.
        ASSERT_EQ(int32_t(frames.size()), 12 + c.Levels - 1 + 1);
        // Row 0 is drawn at MaxLevel in frame 1 (mixed at weight MaxLevel + 1), lowered a step
        // each frame, and is the new picture exactly Levels frames later.
        const auto row0 = [&](size_t f) { return frames[f].Pixel(3, 0) & 255; };
        // Mixed from white toward black at weight w: 255 - ceil(255 w / 256).
        const auto mixed = [](uint32_t w) { return 255 - (255 * w + 255) / 256; };
        // For smoothing 5 the weight is 254: 255 − (255 × 254 + 255) / 256 = 255 − 254 = 1.
        EXPECT_EQ(row0(0), mixed(uint32_t(c.Max + 1)));
        // One step lower, weight 251: 255 − 64260 / 256 = 255 − 251 = 4.
        EXPECT_EQ(row0(1), mixed(uint32_t(c.Max - c.Step + 1)));
        EXPECT_LT(row0(size_t(c.Levels) - 1), 255u);
        EXPECT_EQ(row0(size_t(c.Levels)), 255u);
        EXPECT_EQ(frames[0].Pixel(3, 1) & 255, 0u); // row 1 not yet drawn
    }
}

// Style 0 asks for a random style; both passes must report the same one in 1 to 5, and the
// effect's own Style() stays 0 afterwards.
TEST(MaskedTransition, ARandomStyleIsDrawnOncePerRunAndSharedByBothPasses) {
    for (int run = 0; run < 4; ++run) {
        TRowsTransition effect;
        effect.SetStyle(0);
        effect.SetPassSetting(teTwoPasses);
        effect.Pass2Options().SolidColor = clBlack;
        RunFrames(effect, Noise(8, 4, 1), Noise(8, 4, 2), pf32bit, KVectors);
        const auto& styles = effect.Log->Styles;
        ASSERT_EQ(styles.size(), 2u);
        EXPECT_EQ(styles[0].first, 1);
        EXPECT_EQ(styles[1].first, 2);
        EXPECT_EQ(styles[0].second, styles[1].second);
        EXPECT_GE(styles[0].second, 1);
        EXPECT_LE(styles[0].second, 5);
        EXPECT_EQ(effect.Style(), 0);
    }
}

} // namespace
