// The fuse dissolve: what each style's steps mark, the copy through the pattern in every format,
// frame after frame of a pass, styles drawn at random, and its settings.

#include <gtest/gtest.h>

#include <bitset>
#include <set>

#include "core/util/basics/Random.h"
#include "platform/gdi/PixelCodec.h"
#include "transitions/effects/FuseTransition.h"
#include "transitions/effects/tests/DirectPass.h"

namespace {

// Counts the set bits of the eight row bytes, so a grid with every cell marked gives 64 and an
// empty one gives 0.
int32_t MarkedCount(const TFuseCells& Cells) {
    int32_t count = 0;
    for (uint8_t row : Cells)
        count += int32_t(std::bitset<8>(row).count());
    return count;
}

// Each byte is one row of eight cells with column 0 in the top bit: X = 0 tests 0x80 and X = 7
// tests 0x01, so cell (4, 4) tests bit 0x08 of row 4.
bool Marked(const TFuseCells& Cells, int32_t X, int32_t Y) {
    return (Cells[size_t(Y)] & (0x80u >> X)) != 0;
}

// The cells steps 1 .. Last of a style mark together.
TFuseCells MarkedAfter(int32_t Style, int32_t Last, int32_t Frames) {
    // Starts empty and ORs in each step's rows, so Last = 0 gives no marked cells and a cell
    // marked by two steps counts once.
    TFuseCells all{};
    for (int32_t c = 1; c <= Last; ++c) {
        const TFuseCells cells = FuseStepCells(Style, c, Frames);
        for (size_t y = 0; y < 8; ++y)
            all[y] |= cells[y];
    }
    return all;
}

// For each style, checks how many cells step 1 marks and one of them, that every step from 1 to
// Frames marks at least one cell and none marked before, and how many cells stay unmarked after
// the last step.
TEST(FusePattern, EveryStyleMarksEachCellOnceAndLeavesItsLastCellsToTheEndOfThePass) {
    struct TCase {
        int32_t Style;
        int32_t Frames;
        int32_t FirstStepCells;
        TPoint AFirstCell;     // a cell of step 1
        TPoint AnUnmarkedCell; // a cell no step marks, shown by the end of the pass
        int32_t Unmarked;
    };
    // Frames is 63 for the styles that go one cell a step and 7 for the others. Style 1 marks 63
    // of 64 cells and leaves 1; styles marking eight a step leave 64 - 7 × 8 = 8; style 6 grows
    // squares of side 1 to 7, leaving 64 - 49 = 15.
    const TCase cases[] = {
        {1, 63, 1, {4, 4}, {2, 5}, 1}, {2, 7, 8, {5, 0}, {3, 7}, 8},  {3, 7, 8, {5, 7}, {3, 0}, 8},
        {4, 7, 8, {0, 6}, {7, 2}, 8},  {5, 7, 8, {7, 6}, {0, 2}, 8},  {6, 7, 1, {0, 0}, {7, 3}, 15},
        {7, 7, 15, {7, 0}, {0, 0}, 1}, {8, 63, 1, {4, 3}, {0, 0}, 1}, {9, 63, 1, {0, 0}, {4, 3}, 1},
        {10, 7, 8, {1, 0}, {5, 5}, 8}, {11, 7, 8, {0, 0}, {6, 5}, 8}, {12, 7, 8, {0, 0}, {3, 4}, 8},
        {13, 7, 8, {7, 0}, {0, 0}, 8},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.Style);
        const TFuseCells first = FuseStepCells(c.Style, 1, c.Frames);
        EXPECT_EQ(MarkedCount(first), c.FirstStepCells);
        EXPECT_TRUE(Marked(first, c.AFirstCell.X, c.AFirstCell.Y));
        TFuseCells all{};
        // Steps are numbered from 1 through Frames inclusive; there is no step 0.
        for (int32_t step = 1; step <= c.Frames; ++step) {
            const TFuseCells cells = FuseStepCells(c.Style, step, c.Frames);
            EXPECT_GT(MarkedCount(cells), 0) << "step " << step;
            for (size_t y = 0; y < 8; ++y) {
                // A cell marked by two steps would be copied in two frames, so its AND with all
                // earlier steps must be empty.
                EXPECT_EQ(all[y] & cells[y], 0) << "step " << step << " marks a cell again";
                all[y] |= cells[y];
            }
        }
        EXPECT_EQ(64 - MarkedCount(all), c.Unmarked);
        EXPECT_FALSE(Marked(all, c.AnUnmarkedCell.X, c.AnUnmarkedCell.Y));
    }
    // Squares growing from the corner: after step 3 of style 6 the top-left 3 x 3 cells.
    const TFuseCells square = MarkedAfter(6, 3, 7);
    // 3 × 3 = 9 cells; (2, 2) is the square's far corner, while (3, 0) and (0, 3) lie just outside
    // it.
    EXPECT_EQ(MarkedCount(square), 9);
    EXPECT_TRUE(Marked(square, 2, 2) && !Marked(square, 3, 0) && !Marked(square, 0, 3));
    // The spiral starts in the middle and turns clockwise: (4,3), (4,4), (3,4), (3,3).
    EXPECT_TRUE(Marked(FuseStepCells(8, 2, 63), 4, 4));
    // Style 8 marks one cell in each of 63 steps, so these two checks fix the order of the
    // spiral's first turn.
    EXPECT_TRUE(Marked(FuseStepCells(8, 3, 63), 3, 4));
}

// Copies a fresh picture into a clone of the old one through a cell grid and checks each pixel
// against the source its cell selects. Widths run 1 .. 40 and heights 1 .. 20, so pictures
// narrower than one 8-pixel tile and rows that end mid-tile are covered.
TEST(FusePattern, TheNewPictureShowsInEveryPixelOfAMarkedCellInEveryFormat) {
    // Formats below a byte go through the canvas with the pattern as brush; the others copy the
    // marked pixels alone. Either way whole pixels are taken, never bits of them.
    std::mt19937 random(11);
    for (TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
        SCOPED_TRACE(testing::Message() << "format " << BitsPerPixel(format));
        for (int32_t trial = 0; trial < 8; ++trial) {
            const int32_t width = 1 + int32_t(random() % 40);
            const int32_t height = 1 + int32_t(random() % 20);
            const TDib old = RandomPicture(width, height, format, random());
            const TDib fresh = RandomPicture(width, height, format, random());
            TFuseCells cells;
            for (uint8_t& row : cells)
                row = uint8_t(trial == 0 ? 0xFF : trial == 1 ? 0 : random());
            // Cloned so that old stays untouched for the comparison.
            TDib work = old.Clone();
            CopyFuseCells(work.View(), fresh, cells);
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x) {
                    // The grid tiles the picture from its top-left every 8 pixels, so pixel (10,
                    // 3) follows cell (2, 3).
                    const TDib& expected = Marked(cells, x & 7, y & 7) ? fresh : old;
                    ASSERT_EQ(ReadPixel(work.Row(y), x, format),
                              ReadPixel(expected.Row(y), x, format))
                        << "pixel " << x << "," << y;
                }
        }
    }
}

// Runs whole passes and, after every frame, compares each pixel with the union of the drawn
// style's steps up to that frame, in five formats from 8 bits up.
TEST(FuseTransition, EveryFrameShowsTheNewPictureInTheCellsMarkedSoFar) {
    struct TCase {
        uint16_t Style;
        bool Reversed;
        uint16_t Drawn; // the style the frames follow
    };
    // Reversed style 6 follows style 7 and reversed style 11 follows style 10, while reversed
    // style 1 still follows style 1.
    const TCase cases[] = {{1, false, 1},  {1, true, 1},    {2, false, 2},  {3, false, 3},
                           {5, false, 5},  {6, false, 6},   {6, true, 7},   {8, false, 8},
                           {9, false, 9},  {10, false, 10}, {11, true, 10}, {12, false, 12},
                           {13, false, 13}};
    // Frames one at a time, and skipped as a late run skips them.
    const int32_t stepPatterns[][4] = {{1, 1, 1, 1}, {1, 3, 2, 5}};
    for (TPixelFormat format : {pf8bit, pf15bit, pf16bit, pf24bit, pf32bit})
        for (const TCase& c : cases)
            for (const auto& steps : stepPatterns) {
                SCOPED_TRACE(testing::Message()
                             << "format " << BitsPerPixel(format) << " style " << c.Style
                             << " reversed " << c.Reversed << " first step " << steps[1]);
                const TDib from = RandomPicture(37, 23, format, 1);
                const TDib to = RandomPicture(37, 23, format, 2);
                TFuseTransition fuse;
                fuse.SetStyle(c.Style);
                fuse.SetReversed(c.Reversed);
                TDirectPass pass(fuse, from, to);
                // Styles 1, 8 and 9 take 63 frames, one cell each; the rest take 7.
                ASSERT_EQ(pass.Frames, c.Drawn == 1 || c.Drawn == 8 || c.Drawn == 9 ? 63 : 7);
                int32_t previous = 0;
                for (size_t i = 0; previous < pass.Frames; ++i) {
                    // With the pattern {1, 3, 2, 5} over 63 frames, current goes 1, 4, 6, 11, 12,
                    // ...; min clamps the last frame to exactly Frames, which also ends the loop.
                    const int32_t current = std::min(previous + steps[i % 4], pass.Frames);
                    // Frame is given both the current and the previous frame, so a jump must still
                    // draw every step skipped in between; the check below expects all cells of
                    // steps 1 .. current.
                    pass.Frame(current, previous);
                    previous = current;
                    const TFuseCells marked = MarkedAfter(c.Drawn, current, pass.Frames);
                    for (int32_t y = 0; y < 23; ++y)
                        for (int32_t x = 0; x < 37; ++x) {
                            const TDib& expected = Marked(marked, x & 7, y & 7) ? to : from;
                            ASSERT_EQ(ReadPixel(pass.Work().Row(y), x, format),
                                      ReadPixel(expected.Row(y), x, format))
                                << "frame " << current << " pixel " << x << "," << y;
                        }
                    // Every frame reports the whole 37 × 23 picture as updated, not just the newly
                    // marked cells.
                    EXPECT_EQ(pass.Data.UpdateRect, (TRect{0, 0, 37, 23}));
                }
            }
}

// Style 1 is the default, and its first step marks cell (4, 4). On 64 × 48 exactly the pixels with
// x % 8 == 4 and y % 8 == 4 change, 8 × 6 = 48 of them.
TEST(FuseTransition, TheFirstFrameOfStyleOneShowsOnePixelInSixtyFour) {
    const TDib from = RandomPicture(64, 48, pf32bit, 3);
    const TDib to = RandomPicture(64, 48, pf32bit, 4);
    TFuseTransition fuse;
    TDirectPass pass(fuse, from, to);
    ASSERT_EQ(pass.Frames, 63);
    pass.Frame(1, 0);
    int32_t changed = 0;
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            const bool fresh = x % 8 == 4 && y % 8 == 4;
            const TDib& expected = fresh ? to : from;
            ASSERT_EQ(ReadPixel(pass.Work().Row(y), x, pf32bit),
                      ReadPixel(expected.Row(y), x, pf32bit));
            changed += fresh;
        }
    EXPECT_EQ(changed, 64 * 48 / 64);
}

// Style 0 draws a style at random. The same seed is set before each of 24 runs, so if the draw
// came from that seed unchanged, every run would give the same style.
TEST(FuseTransition, ARandomStyleIsDrawnOncePerRunAndEveryRunReseedsTheGenerator) {
    const TDib picture = RandomPicture(8, 8, pf32bit, 5);
    std::set<uint16_t> drawn;
    TFuseTransition fuse;
    fuse.SetStyle(0);
    for (int32_t run = 0; run < 24; ++run) {
        GlobalRandom().SetSeed(1642000);
        uint16_t first;
        {
            TDirectPass pass1(fuse, picture, picture, 2, 1);
            EXPECT_NE(GlobalRandom().Seed(), 1642000u * 134775813u + 1u) << "not reseeded";
            first = fuse.StyleInUse();
            EXPECT_GE(first, 1);
            EXPECT_LE(first, 13);
        }
        {
            TDirectPass pass2(fuse, picture, picture, 2, 2);
            // The second pass of the same run must keep the style the first pass drew.
            EXPECT_EQ(fuse.StyleInUse(), first) << "the second pass draws again";
        }
        // Collects one style per run; the check after the loop needs at least two different ones.
        drawn.insert(first);
    }
    // The draw is forgotten after the run's last pass: runs draw different styles.
    EXPECT_GT(drawn.size(), 1u);
}

TEST(FuseTransition, SettingsStringsAndCapabilities) {
    TFuseTransition fuse;
    EXPECT_EQ(fuse.Style(), 1);
    EXPECT_EQ(fuse.CountOfStyles(), 13);
    // 14 is past the 13 styles and is ignored, leaving style 1; 0 is accepted as the random
    // choice.
    fuse.SetStyle(14);
    EXPECT_EQ(fuse.Style(), 1);
    fuse.SetStyle(0);
    EXPECT_EQ(fuse.Style(), 0);

    TTEStrings saved;
    // A default object writes only its class line; Milliseconds and Style appear once they are
    // set, in that order.
    TFuseTransition().SaveToStrings(saved, true, "F.");
    EXPECT_EQ(saved, TTEStrings{"F.Transition=TFuseTransition"});
    fuse.SetStyle(6);
    fuse.SetMilliseconds(700);
    saved.clear();
    fuse.SaveToStrings(saved, true, "F.");
    EXPECT_EQ(saved,
              (TTEStrings{"F.Transition=TFuseTransition", "F.Milliseconds=700", "F.Style=6"}));
    TFuseTransition loaded;
    loaded.LoadFromStrings(saved, "F.");
    EXPECT_EQ(loaded.Style(), 6);
    EXPECT_EQ(loaded.Milliseconds(), 700);
    // Style 99 is out of range, so loading it leaves style 6.
    loaded.LoadFromStrings({"F.Style=99"}, "F.");
    EXPECT_EQ(loaded.Style(), 6);
    TFuseTransition copy;
    copy.Assign(fuse);
    EXPECT_EQ(copy.Style(), 6);

    EXPECT_EQ(fuse.Description(), "Fuse");
    EXPECT_EQ(fuse.GetInfo(nullptr), 0x033F);
    TTEVCLControlTrDevice device;
    // Not threaded, the work bitmap may be the source picture itself.
    EXPECT_EQ(fuse.GetInfo(&device), 0x03BF);
}

} // namespace
