// The roll transition: its light map, and every frame of rolling and unrolling in every
// direction against the positions the roll takes.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gdi/PixelCodec.h"
#include "transitions/motion/RollTransition.h"
#include "transitions/motion/tests/MotionTestSupport.h"

namespace {

// Edges get -110 and the middle +110, with the values between spread evenly and mirrored about the
// centre. An odd size has one brightest entry and an even size two, except size 2, where only the
// second entry is bright.
TEST(RollTransition, LightMapIsDarkAtTheEdgesAndBrightInTheMiddle) {
    // The first thirty entries climb from -110 to 110 in steps of about 7.6, and the last thirty
    // repeat them backwards.
    const std::vector<int8_t> sixty = {
        -110, -102, -95, -87, -80, -72, -64, -57, -49, -42, -34, -27, -19, -11,  -4,
        4,    11,   19,  27,  34,  42,  49,  57,  64,  72,  80,  87,  95,  102,  110,
        110,  102,  95,  87,  80,  72,  64,  57,  49,  42,  34,  27,  19,  11,   4,
        -4,   -11,  -19, -27, -34, -42, -49, -57, -64, -72, -80, -87, -95, -102, -110};
    EXPECT_EQ(RollLightMap(60), sixty);
    EXPECT_EQ(RollLightMap(1), (std::vector<int8_t>{110}));
    EXPECT_EQ(RollLightMap(2), (std::vector<int8_t>{-110, 110}));
    EXPECT_EQ(RollLightMap(3), (std::vector<int8_t>{-110, 110, -110}));
    EXPECT_EQ(RollLightMap(4), (std::vector<int8_t>{-110, 110, 110, -110}));
    EXPECT_EQ(RollLightMap(5), (std::vector<int8_t>{-110, 0, 110, 0, -110}));
    EXPECT_EQ(RollLightMap(7), (std::vector<int8_t>{-110, -37, 37, 110, 37, -37, -110}));
    EXPECT_EQ(RollLightMap(8), (std::vector<int8_t>{-110, -37, 37, 110, 110, 37, -37, -110}));
    // A roll zero lines wide has no light map.
    EXPECT_TRUE(RollLightMap(0).empty());
}

// The settings of one run. Size is the roll's width in lines, which ExpectedRoll clamps to the
// travel length.
struct TRollCase {
    TTEEffectDirection Direction;
    bool Unroll;
    bool Use3D;
    int32_t Size;
};

// The colour of pixel (x, y) after frame F of N: in travel coordinates a (the travel toward
// larger a), unrolling lays the new picture down on [0, F - w) and the roll [F - w, F) shows new
// lines 2F - 1 - a; rolling up uncovers [0, F) and the roll [F, F + w) shows old lines 2F - a.
TColor ExpectedRoll(const TDib& Old, const TDib& New, const TRollCase& Case, bool Lit, int32_t F,
                    int32_t N, int32_t X, int32_t Y) {
    const bool horizontal = Case.Direction == tedRight || Case.Direction == tedLeft;
    const bool forward = Case.Direction == tedRight || Case.Direction == tedDown;
    const int32_t length = horizontal ? Old.Width() : Old.Height();
    // A size above the travel length is cut to it, so size 60 on a 17-pixel-wide picture rolls at
    // most 17 columns.
    const int32_t size = std::clamp(Case.Size, 0, length);
    const int32_t position = horizontal ? X : Y;
    // Backward directions are mirrored so the roll travels toward larger a; tedLeft on width 23
    // turns x = 22 into a = 0.
    const int32_t a = forward ? position : length - 1 - position;
    // Reads a line given in travel coordinates by mapping it back to a column (horizontal) or a
    // row, keeping the other coordinate.
    const auto at = [&](const TDib& picture, int32_t line) {
        const int32_t p = forward ? line : length - 1 - line;
        return PixelToColor(PixelAt(picture, horizontal ? p : X, horizontal ? Y : p),
                            picture.Format(), picture.Palette());
    };
    int32_t start, end, sourceLine;
    const TDib* rolling;
    if (Case.Unroll) {
        const int32_t w = std::min(size, N - F + 1);
        start = F - w, end = F, sourceLine = 2 * F - 1 - a, rolling = &New;
        if (a < start)
            return at(New, a);
    } else {
        const int32_t w = std::min(size, F);
        start = F, end = F + w, sourceLine = 2 * F - a, rolling = &Old;
        if (a < start)
            return at(New, a);
    }
    if (a >= end)
        return at(Old, a);
    const TColor color = at(*rolling, sourceLine);
    if (!Lit)
        return color;
    // The light of the roll's column (row) counted in picture order.
    const std::vector<int8_t> light = RollLightMap(end - start);
    // Backward directions count the index from the roll's far end so that it grows with the
    // picture coordinate. With start 5 and end 10, a = 5 gives 4 rather than 0.
    const int32_t index = forward ? a - start : end - 1 - a;
    const auto channel = [&](uint8_t v) {
        // The signed light is added and the result clamped, so 250 under +110 becomes 255 and 50
        // under -110 becomes 0.
        return uint8_t(std::clamp(v + light[size_t(index)], 0, 255));
    };
    return RGBColor(channel(GetRValue(color)), channel(GetGValue(color)),
                    channel(GetBValue(color)));
}

// Runs one case on two noise pictures. Every pixel of every frame reached is checked against
// ExpectedRoll, and the presented screen against the work bitmap.
void ExpectRollFrames(const TRollCase& Case, TPixelFormat Format, TProcessorFeatures Features,
                      int32_t Width, int32_t Height) {
    SCOPED_TRACE(testing::Message()
                 << DirectionName(Case.Direction) << " unroll " << Case.Unroll << " 3-D "
                 << Case.Use3D << " size " << Case.Size << " bits " << BitsPerPixel(Format));
    TScreenDeviceScope scope(Format, Features);
    const TDib from = NoiseDib(Width, Height, Format, 11);
    const TDib to = NoiseDib(Width, Height, Format, 12);
    TRollTransition roll;
    roll.SetDirection(Case.Direction);
    roll.SetUnroll(Case.Unroll);
    roll.SetUse3D(Case.Use3D);
    roll.SetSize(Case.Size);
    TDirectRun run(roll, from, to, true);
    const bool lit = roll.Is3D(run.Device);
    // Shading is expected only with Use3D, a roll at least one line wide, a format other than
    // 8-bit, and Features.Mmx set.
    EXPECT_EQ(lit, Case.Use3D && Case.Size > 0 && Format != pf8bit && Features.Mmx);
    // One frame fewer than the travel length: 22 for tedRight on the 23-pixel width, 10 for
    // tedDown on the 11 rows.
    EXPECT_EQ(run.Frames,
              (Case.Direction == tedRight || Case.Direction == tedLeft ? Width : Height) - 1);
    run.RunAll(KUnevenSteps, [&](int32_t f) {
        for (int32_t y = 0; y < Height; ++y)
            for (int32_t x = 0; x < Width; ++x) {
                const TColor expected = ExpectedRoll(from, to, Case, lit, f, run.Frames, x, y);
                // As the format holds it (15 and 16 bits keep the top bits of each channel).
                const TPixelFormat format = run.Work().Format();
                const TLogPalette* palette = run.Work().Palette();
                // The expected colour is passed through the work bitmap's format and palette, so
                // formats with fewer bits compare only what they can hold.
                const TColor stored =
                    PixelToColor(ColorToPixel(expected, format, palette), format, palette);
                if (PixelToColor(PixelAt(run.Work(), x, y), format, palette) != stored) {
                    ADD_FAILURE() << "frame " << f << " pixel " << x << "," << y;
                    // Ends this frame's checks at its first wrong pixel, giving one failure per
                    // frame instead of one per pixel.
                    return;
                }
            }
        std::string where;
        // The screen equals the work bitmap only if every changed area was presented.
        EXPECT_TRUE(SamePixels(run.Screen, run.Work(), &where)) << where;
    });
}

// Sixteen runs: four directions, rolling and unrolling, with and without shading, a roll width of
// 5 on 23 by 11 pixels.
TEST(RollTransition, EveryFrameInEveryDirectionRollingAndUnrolling) {
    for (const TTEEffectDirection direction : {tedRight, tedLeft, tedDown, tedUp})
        for (const bool unroll : {true, false})
            for (const bool use3D : {true, false})
                ExpectRollFrames({direction, unroll, use3D, 5}, pf32bit, KVectors, 23, 11);
}

TEST(RollTransition, EveryFormatAndRollWidth) {
    // Even widths unroll and odd widths roll up. Width 0 has no roll, and 60 exceeds the 17-pixel
    // width, so it is clamped.
    for (const TPixelFormat format : KMotionFormats)
        for (const int32_t size : {0, 1, 2, 7, 60})
            ExpectRollFrames({tedLeft, size % 2 == 0, true, size}, format, KVectors, 17, 9);
    // Without the vector loops the roll is never shaded.
    ExpectRollFrames({tedDown, true, true, 6}, pf32bit, KNoVectors, 9, 14);
}

TEST(RollTransition, ReversedRollsTheOldPictureUpTheOtherWay) {
    const TDib from = NoiseDib(11, 13, pf32bit, 13);
    const TDib to = NoiseDib(11, 13, pf32bit, 14);
    TRollTransition reversed;
    reversed.SetReversed(true);
    TRollTransition up;
    up.SetDirection(tedUp);
    up.SetUnroll(false);
    TDirectRun a(reversed, from, to, true);
    TDirectRun b(up, from, to, true);
    a.RunAll(KSingleSteps, [&](int32_t f) {
        // b steps from f - 1 to f, matching the single steps that drive a.
        b.Frame(f, f - 1);
        std::string where;
        EXPECT_TRUE(SamePixels(a.Work(), b.Work(), &where)) << "frame " << f << " " << where;
    });
}

// Saving with true writes only settings that differ from their defaults. A fresh transition writes
// just its class, and Unroll, left at its default, is absent from the list yet loads as true.
TEST(RollTransition, SettingsTravelAsStrings) {
    TRollTransition roll;
    TTEStrings saved;
    roll.SaveToStrings(saved, true, "");
    EXPECT_EQ(saved, (TTEStrings{"Transition=TRollTransition"}));
    roll.SetSize(40);
    roll.SetUse3D(false);
    roll.SetDirection(tedLeft);
    saved.clear();
    roll.SaveToStrings(saved, true, "");
    EXPECT_EQ(saved, (TTEStrings{"Transition=TRollTransition", "Direction=Left", "Size=40",
                                 "Use3D=False"}));
    TRollTransition loaded;
    loaded.LoadFromStrings(saved, "");
    EXPECT_EQ(loaded.Size(), 40);
    EXPECT_FALSE(loaded.Use3D());
    EXPECT_TRUE(loaded.Unroll());
    EXPECT_EQ(loaded.Direction(), tedLeft);
}

} // namespace
