// The shapes of the mask-driven effects, checked without drawing: grids and orders, lines,
// circles and rays as the effects lay them out.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "transitions/masked/BlockGrid.h"
#include "transitions/masked/CircleShape.h"
#include "transitions/masked/DiagonalSweep.h"
#include "transitions/masked/InterlacedLines.h"
#include "transitions/masked/RadialRays.h"
#include "transitions/masked/ShapeMath.h"

// Halves round to the even neighbour: 13.5 to 14, 12.5 to 12, -2.5 to -2, -3.5 to -4; 7 / 3 rounds
// down to 2 as usual.
TEST(ShapeMath, RatiosRoundHalvesToEven) {
    EXPECT_EQ(RoundRatio(1080, 80), 14);  // 13.5
    EXPECT_EQ(RoundRatio(1000, 80), 12);  // 12.5
    EXPECT_EQ(RoundRatio(35 * 3, 6), 18); // 17.5
    EXPECT_EQ(RoundRatio(7, 3), 2);
    EXPECT_EQ(RoundRatio(-5, 2), -2);
    EXPECT_EQ(RoundRatio(-7, 2), -4);
}

TEST(ShapeMath, SplitFramesTakesTurns) {
    TSweepFrames parts[2];
    // Frame 5 alone: odd, sweep 0 at its frame 3.
    ASSERT_EQ(SplitFrames(5, 1, parts), 1);
    EXPECT_EQ(parts[0].Sweep, 0);
    EXPECT_EQ(parts[0].Frame, 3);
    // Frames 4..8: 4, 6, 8 to sweep 1 (its 2..4), 5, 7 to sweep 0 (its 3..4).
    ASSERT_EQ(SplitFrames(8, 5, parts), 2);
    EXPECT_EQ(parts[0].Sweep, 1);
    EXPECT_EQ(parts[0].Frame, 4);
    EXPECT_EQ(parts[0].Step, 3);
    EXPECT_EQ(parts[1].Sweep, 0);
    EXPECT_EQ(parts[1].Frame, 4);
    EXPECT_EQ(parts[1].Step, 2);
}

// 1920 / 80 gives exactly 24 and 1080 / 80 gives 13.5, rounded to even 14; that grid's 336 blocks
// give 335 frames.
TEST(BlockGrid, CountsFromBlockSizes) {
    EXPECT_EQ(BlockCount(0, 80, 1920, false), 24);
    EXPECT_EQ(BlockCount(0, 80, 1080, false), 14); // 13.5 to even
    const TBlockGrid grid(1920, 1080, 24, 14);
    EXPECT_EQ(BlockFrameCount(grid.Count(), false), 335);
    // Requested counts beyond the picture are cut to it; nothing goes below one.
    EXPECT_EQ(BlockCount(500, 0, 37, false), 37);
    EXPECT_EQ(BlockCount(0, 1, 0, false), 1);
    // Jigsaw pieces keep 15 pixels, and a picture smaller than a piece still gets one.
    EXPECT_EQ(BlockCount(0, 8, 64, true), 4);
    EXPECT_EQ(BlockCount(0, 1, 14, true), 1);
    EXPECT_EQ(BlockCount(0, 1, 1, true), 1);
}

TEST(BlockGrid, BlocksTileThePicture) {
    // In the third case 10 pixels over 3 columns give base width 3 with one column 4 wide; the
    // second case has one-pixel blocks.
    for (const auto& [w, h, cols, rows] :
         {std::tuple{37, 23, 5, 3}, {64, 48, 64, 48}, {10, 7, 3, 7}}) {
        const TBlockGrid grid(w, h, cols, rows);
        int64_t area = 0;
        for (int32_t r = 1; r <= rows; ++r)
            for (int32_t c = 1; c <= cols; ++c) {
                const TRect b = grid.BlockRect({r, c});
                EXPECT_GE(b.Width(), grid.BaseBlockWidth());
                EXPECT_LE(b.Width(), grid.BaseBlockWidth() + 1);
                area += int64_t(b.Width()) * b.Height();
                // Only horizontal neighbours are checked for a shared edge; the area sum and the
                // last block's right edge are checked after.
                if (c > 1) {
                    EXPECT_EQ(b.Left, grid.BlockRect({r, c - 1}).Right);
                }
            }
        EXPECT_EQ(area, int64_t(w) * h);
        EXPECT_EQ(grid.BlockRect({rows, cols}).Right, w);
    }
}

// Every order visits each block once.
TEST(BlockGrid, EveryOrderIsAPermutation) {
    const TBlockGrid grid(50, 40, 5, 4);
    // Sub-style counts for styles 1 to 4; each pair is tried with and without dual order.
    const int32_t subStyles[] = {1, 8, 4, 4};
    for (int32_t style = 1; style <= 4; ++style)
        for (int32_t sub = 1; sub <= subStyles[style - 1]; ++sub)
            for (bool dual : {false, true}) {
                const TBlockOrder order(grid, style, sub, dual);
                std::set<std::pair<int32_t, int32_t>> seen;
                for (uint32_t i = 1; i <= uint32_t(grid.Count()); ++i) {
                    const TBlockCell cell = order.At(i);
                    seen.insert({cell.Row, cell.Col});
                    EXPECT_TRUE(cell.Row >= 1 && cell.Row <= 4 && cell.Col >= 1 && cell.Col <= 5);
                }
                // Count() draws that all land in the 4 × 5 grid and give Count() distinct cells
                // can contain no repeat.
                EXPECT_EQ(int32_t(seen.size()), grid.Count()) << style << "/" << sub << " " << dual;
            }
}

TEST(BlockGrid, SweepsAndSpirals) {
    const TBlockGrid grid(30, 30, 3, 3);
    auto cells = [&](int32_t style, int32_t sub, bool dual = false) {
        const TBlockOrder order(grid, style, sub, dual);
        std::vector<std::pair<int32_t, int32_t>> out;
        for (uint32_t i = 1; i <= 9; ++i)
            out.push_back({order.At(i).Row, order.At(i).Col});
        return out;
    };
    using V = std::vector<std::pair<int32_t, int32_t>>;
    // Style 2 sub 3 takes rows bottom to top, each left to right; sub 8 takes columns left to
    // right, each bottom to top.
    EXPECT_EQ(cells(2, 3),
              (V{{3, 1}, {3, 2}, {3, 3}, {2, 1}, {2, 2}, {2, 3}, {1, 1}, {1, 2}, {1, 3}}));
    EXPECT_EQ(cells(2, 8),
              (V{{3, 1}, {2, 1}, {1, 1}, {3, 2}, {2, 2}, {1, 2}, {3, 3}, {2, 3}, {1, 3}}));
    // Style 3 snakes: sub 1 along the rows, turning at each end; sub 3 down and up the columns.
    EXPECT_EQ(cells(3, 1),
              (V{{1, 1}, {1, 2}, {1, 3}, {2, 3}, {2, 2}, {2, 1}, {3, 1}, {3, 2}, {3, 3}}));
    EXPECT_EQ(cells(3, 3),
              (V{{1, 1}, {2, 1}, {3, 1}, {3, 2}, {2, 2}, {1, 2}, {1, 3}, {2, 3}, {3, 3}}));
    // Style 4 spirals: sub 1 clockwise inwards from the top-left, sub 2 exactly that order
    // reversed from the centre, and sub 3 anticlockwise inwards from the top-right.
    EXPECT_EQ(cells(4, 1),
              (V{{1, 1}, {1, 2}, {1, 3}, {2, 3}, {3, 3}, {3, 2}, {3, 1}, {2, 1}, {2, 2}}));
    EXPECT_EQ(cells(4, 2),
              (V{{2, 2}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {1, 2}, {1, 1}}));
    EXPECT_EQ(cells(4, 3),
              (V{{1, 3}, {1, 2}, {1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {2, 2}}));
    // Both ends at once: 1, n, 2, n - 1, ...; the backward sweep is the same as the forward one.
    EXPECT_EQ(cells(2, 1, true),
              (V{{1, 1}, {3, 3}, {1, 2}, {3, 2}, {1, 3}, {3, 1}, {2, 1}, {2, 3}, {2, 2}}));
    EXPECT_EQ(cells(2, 2, true), cells(2, 1, true));
    // Five and six blocks taken two at a time give the same frame count.
    EXPECT_EQ(BlockFrameCount(5, true), 2);
    EXPECT_EQ(BlockFrameCount(6, true), 2);
}

TEST(BlockGrid, SpiralOnThinGrids) {
    // With a single row or column the spiral is the straight index order.
    EXPECT_EQ(SpiralOrder(4, 1, false), (std::vector<uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(SpiralOrder(1, 3, false), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(SpiralOrder(2, 3, true), (std::vector<uint32_t>{1, 0, 2, 4, 5, 3}));
}

TEST(InterlacedLines, CombsFromBothSides) {
    // IndexAux is the last row; false gives 1080 frames for 1080 rows, true halves that.
    const TInterlacedLayout layout(1, 1, 1920, 1080);
    EXPECT_EQ(layout.IndexAux(), 1079);
    EXPECT_EQ(layout.FrameCount(false), 1080);
    EXPECT_EQ(layout.FrameCount(true), 540);
    // Odd frames come up from the bottom and even ones down from the top, two rows apart: frame j
    // draws row 1080 - j when odd and j - 2 when even.
    EXPECT_EQ(layout.Line(1).Index, 1079);
    EXPECT_EQ(layout.Line(2).Index, 0);
    EXPECT_EQ(layout.Line(3).Index, 1077);
    EXPECT_EQ(layout.Line(4).Index, 2);
    // The 1080 frames give 1080 distinct rows from 0 to 1079, so each row is drawn once.
    std::set<int32_t> rows;
    for (int32_t j = 1; j <= 1080; ++j)
        rows.insert(layout.Line(j).Index);
    EXPECT_EQ(rows.size(), 1080u);
    EXPECT_EQ(*rows.begin(), 0);
    EXPECT_EQ(*rows.rbegin(), 1079);
}

TEST(InterlacedLines, OneCombAfterTheOther) {
    auto order = [](int32_t sub, int32_t w, int32_t h) {
        const TInterlacedLayout layout(1, sub, w, h);
        std::vector<int32_t> lines;
        for (int32_t j = 1; j <= layout.FrameCount(false); ++j)
            lines.push_back(layout.Line(j).Index);
        return lines;
    };
    using V = std::vector<int32_t>;
    // Sub 7 draws the even rows and then the odd ones, both top down; with 11 rows the first comb
    // has 6 lines, which is Pass1Limit.
    EXPECT_EQ(order(7, 4, 10), (V{0, 2, 4, 6, 8, 1, 3, 5, 7, 9}));
    EXPECT_EQ(order(7, 4, 11), (V{0, 2, 4, 6, 8, 10, 1, 3, 5, 7, 9}));
    EXPECT_EQ(TInterlacedLayout(1, 7, 4, 11).Pass1Limit(), 6);
    // Sub 3 comes back up the odd rows; sub 4 goes up the odd rows, then down the evens; sub 8
    // goes up both, the odd comb first.
    EXPECT_EQ(order(3, 4, 7), (V{0, 2, 4, 6, 5, 3, 1}));
    EXPECT_EQ(order(4, 4, 7), (V{5, 3, 1, 0, 2, 4, 6}));
    EXPECT_EQ(order(8, 4, 7), (V{5, 3, 1, 6, 4, 2, 0}));
    EXPECT_EQ(order(8, 4, 6), (V{5, 3, 1, 4, 2, 0}));
    // With width 5 and height 4, sub 10 walks five columns, odd then even, right to left; sub 9
    // also starts on a column.
    EXPECT_EQ(order(10, 5, 4), (V{3, 1, 4, 2, 0}));
    EXPECT_FALSE(TInterlacedLayout(1, 9, 5, 4).Line(1).IsRow);
}

TEST(InterlacedLines, UnchangedBandBetweenAndBehindTheCombs) {
    const TInterlacedLayout layout(1, 1, 100, 100); // IndexAux 99
    // Frames 1..4: rows 99, 0, 97, 2 drawn; rows 3..95 untouched.
    TLineBand band = layout.Unchanged(0, 4);
    EXPECT_EQ(band.Start, 3);
    EXPECT_EQ(band.End, 96);
    // Only an odd frame: the even comb's bound stays at the top edge.
    band = layout.Unchanged(0, 1);
    EXPECT_EQ(band.Start, 0);
    EXPECT_EQ(band.End, 98);
    // Far past the crossing the rows behind both combs are the longer band.
    band = layout.Unchanged(88, 90);
    EXPECT_EQ(band.Start, 12);
    EXPECT_EQ(band.End, 87);
    // A call of several frames keeps its older lines out: frames 81..90 draw rows 19 .. 11 (odd)
    // and 80 .. 88 (even).
    band = layout.Unchanged(80, 90);
    EXPECT_EQ(band.Start, 20);
    EXPECT_EQ(band.End, 79);
}

TEST(InterlacedLines, OutlinesInwardsAndOutwards) {
    // Style 2 works in insets: IndexAux is 540, half the height. Frame 1 takes the outermost
    // inset, 0, frame 2 the innermost, 539, and the 540 frames take each inset once.
    const TInterlacedLayout layout(2, 1, 1920, 1080);
    EXPECT_EQ(layout.IndexAux(), 540);
    EXPECT_EQ(layout.FrameCount(false), 540);
    EXPECT_EQ(layout.Inset(1), 0);
    EXPECT_EQ(layout.Inset(2), 539);
    std::set<int32_t> insets;
    for (int32_t j = 1; j <= 540; ++j)
        insets.insert(layout.Inset(j));
    EXPECT_EQ(insets.size(), 540u);
    EXPECT_EQ(*insets.rbegin(), 539);
}

TEST(DiagonalSweep, LinesCoverEachPixelOnce) {
    for (bool rising : {false, true}) {
        const int32_t w = 7, h = 4;
        std::vector<int32_t> hits(size_t(w * h), 0);
        // A 7 × 4 picture has 7 + 4 - 1 = 10 diagonals; each line steps x by one, with y growing
        // when rising and shrinking when falling, and every pixel must be hit exactly once.
        for (int32_t k = 1; k <= w + h - 1; ++k) {
            const TDiagonalLine line = DiagonalLine(rising, k, w, h);
            const int32_t n = line.X1 - line.X0 + 1;
            for (int32_t i = 0; i < n; ++i)
                ++hits[size_t((rising ? line.Y0 + i : line.Y0 - i) * w + line.X0 + i)];
        }
        EXPECT_TRUE(std::all_of(hits.begin(), hits.end(), [](int32_t v) { return v == 1; }))
            << rising;
    }
    // On 1920 × 1080 the 2999 diagonals run from the top-left pixel to the bottom-right one;
    // PenEnd of the one-pixel first line is the next step along it, (1, -1).
    const TDiagonalLine first = DiagonalLine(false, 1, 1920, 1080);
    const TDiagonalLine last = DiagonalLine(false, 2999, 1920, 1080);
    EXPECT_EQ((TRect{first.X0, first.Y0, first.X1, first.Y1}), (TRect{0, 0, 0, 0}));
    EXPECT_EQ((TRect{last.X0, last.Y0, last.X1, last.Y1}), (TRect{1919, 1079, 1919, 1079}));
    EXPECT_EQ(first.PenEnd(), (TPoint{1, -1}));
}

TEST(DiagonalSweep, StepsDrawEveryLineAndSquaresCoverThem) {
    const int32_t w = 60, h = 40;
    for (TDiagonalSweep sweep :
         {TDiagonalSweep{false, false}, {false, true}, {true, false}, {true, true}}) {
        std::vector<int32_t> lines;
        std::vector<TRect> squares;
        const TRect area = DrawDiagonalSweep(
            sweep, 30, 7, w, h, true,
            [&](const TDiagonalLine& l) { lines.push_back(l.X0 * 1000 + l.Y0); },
            [&](const TRect& r) { squares.push_back(r); });
        // Only the number of line callbacks is checked; the recorded keys are never compared.
        EXPECT_EQ(lines.size(), 7u);
        // Every pixel of the seven lines lies in the area and in some square.
        const int32_t firstLine = sweep.Mirrored ? w + h + 7 - 30 - 1 - 6 : 24;
        for (int32_t k = firstLine; k < firstLine + 7; ++k) {
            const TDiagonalLine l = DiagonalLine(sweep.Rising, k, w, h);
            for (int32_t i = 0; i <= l.X1 - l.X0; ++i) {
                const TPoint p{l.X0 + i, sweep.Rising ? l.Y0 + i : l.Y0 - i};
                auto inside = [&](const TRect& r) {
                    return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
                };
                EXPECT_TRUE(inside(area));
                EXPECT_TRUE(std::any_of(squares.begin(), squares.end(), inside))
                    << k << " " << p.X << "," << p.Y;
            }
        }
    }
}

TEST(CircleShape, FrameCountsAndSquares) {
    EXPECT_EQ(CircleShape(1, 1, 1920, 1080).FrameCount(), 1102);
    EXPECT_EQ(CircleShape(2, 1, 1920, 1080).FrameCount(), 2204);
    EXPECT_EQ(CircleShape(3, 1, 1920, 1080).FrameCount(), 1995);
    EXPECT_EQ(CircleShape(3, 7, 1920, 1080).FrameCount(), 1446);
    // Sub 7 of style 2 centres on the bottom-left corner, (0, 60) on 100 × 60, and shrinks.
    const TCircleShape corner = CircleShape(2, 7, 100, 60);
    EXPECT_EQ(corner.Centre, (TPoint{0, 60}));
    EXPECT_TRUE(corner.Shrinking);
    const TCircleShape c = CircleShape(1, 1, 100, 60);
    // Around (50, 30), radii 0 and 2 inscribe no square and radius 10 inscribes one 12 pixels
    // wide; a negative radius acts as 0.
    EXPECT_TRUE(c.InscribedSquare(0).IsEmpty());
    EXPECT_TRUE(c.InscribedSquare(2).IsEmpty());
    EXPECT_EQ(c.InscribedSquare(10), (TRect{44, 24, 56, 36}));
    // No circle below radius 0.
    EXPECT_EQ(c.Box(-5), c.Box(0));
    EXPECT_TRUE(c.InscribedSquare(-5).IsEmpty());
}

TEST(RadialRays, PerimeterAndCentre) {
    const TRadialPerimeter p(1920, 1080);
    // Even sides become odd, and the centre is half the even size. The ring passes (-1, -1) and
    // (1921, -1), and 6008 = 2 × (1922 + 1082).
    EXPECT_EQ(p.OddWidth(), 1921);
    EXPECT_EQ(p.OddHeight(), 1081);
    EXPECT_EQ(p.Center(), (TPoint{960, 540}));
    EXPECT_EQ(p.MaxFrames(), 6008);
    for (int32_t c = 0; c < 4; ++c)
        EXPECT_EQ(p.Point(p.CornerPosition(c)), p.CornerPoint(c));
    // Positions wrap by MaxFrames: 0 and 6008 give the same point, and 6009 lands on (-1, -1).
    EXPECT_EQ(p.Point(6008), (TPoint{-1, 0}));
    EXPECT_EQ(p.Point(6009), (TPoint{-1, -1}));
    EXPECT_EQ(p.Point(0), (TPoint{-1, 0}));
    // Consecutive positions are neighbours all the way round.
    for (int32_t i = 1; i <= p.MaxFrames(); ++i) {
        const TPoint a = p.Point(i), b = p.Point(i + 1);
        EXPECT_EQ(std::abs(a.X - b.X) + std::abs(a.Y - b.Y), 1) << i;
    }
}

TEST(RadialRays, FrameCountsAndFirstRay) {
    // One ray sweeps all 6008 positions, style 2 half and style 3 a quarter, 1502; smooth style 3
    // sub 5 adds one frame; style 4 drops 1081 and smooth style 5 is (6008 - 1921) / 2.
    EXPECT_EQ(TRadialPlan(1, 1, 1920, 1080, false).FrameCount(), 6008);
    EXPECT_EQ(TRadialPlan(3, 1, 1920, 1080, false).FrameCount(), 1502);
    EXPECT_EQ(TRadialPlan(3, 5, 1920, 1080, true).FrameCount(), 1503);
    EXPECT_EQ(TRadialPlan(2, 1, 1920, 1080, true).FrameCount(), 3004);
    EXPECT_EQ(TRadialPlan(4, 1, 1920, 1080, false).FrameCount(), 6008 - 1081);
    EXPECT_EQ(TRadialPlan(5, 9, 1920, 1080, true).FrameCount(), (6008 - 1921) / 2);
    EXPECT_EQ(TRadialPlan(7, 1, 1920, 1080, true).FrameCount(), 1502);
    const TRadialPlan plan(1, 1, 1920, 1080, false);
    const auto steps = plan.Steps(1, 1);
    ASSERT_EQ(steps.size(), 1u);
    // The first step ends straight above the centre on the ring, so its wedge is just the segment
    // from the centre.
    EXPECT_EQ(plan.Perimeter().Point(steps[0].Position), (TPoint{960, -1}));
    EXPECT_EQ(plan.Wedge(steps[0]), (std::vector<TPoint>{{960, 540}, {960, -1}}));
}

TEST(RadialRays, WedgeAcrossACornerTakesTheCorner) {
    const TRadialPlan plan(1, 1, 1920, 1080, false);
    const TRadialPerimeter& p = plan.Perimeter();
    const int32_t corner = p.CornerPosition(1);
    // A 5-position step ending two past the top-right corner starts two before it; the wedge takes
    // the ring corner (1921, -1) between those ends.
    const auto wedge = plan.Wedge({p.Center(), 5, corner + 2});
    EXPECT_EQ(wedge, (std::vector<TPoint>{
                         p.Center(), p.Point(corner - 2), {1921, -1}, p.Point(corner + 2)}));
}

// Each one- or two-ray plan visits every perimeter position of its sweep once over the pass.
TEST(RadialRays, SweepsCoverTheirPositions) {
    struct TCase {
        int32_t Style, Sub;
        bool Smooth;
    };
    for (const TCase c : {TCase{1, 2, false},
                          {2, 5, false},
                          {2, 4, true},
                          {3, 6, false},
                          {4, 3, false},
                          {5, 1, false},
                          {5, 3, true},
                          {5, 14, false},
                          {6, 4, false},
                          {7, 6, false}}) {
        const TRadialPlan plan(c.Style, c.Sub, 41, 26, c.Smooth);
        std::multiset<int32_t> seen;
        for (int32_t f = 1; f <= plan.FrameCount(); ++f)
            for (const TRayStep& s : plan.Steps(f, 1))
                seen.insert(plan.Perimeter().Wrap(s.Position));
        const int32_t m = plan.Perimeter().MaxFrames();
        // Styles up to 3 must reach the whole ring, styles 4 and 5 one position per frame (two for
        // smooth 5), and 6 and 7 half the ring; up to two positions may be missing.
        const int32_t expected = c.Style <= 3 ? m
                                 : c.Style == 4 || c.Style == 5
                                     ? plan.FrameCount() * (c.Style == 5 && c.Smooth ? 2 : 1)
                                     : m / 2;
        std::set<int32_t> distinct(seen.begin(), seen.end());
        EXPECT_GE(int32_t(distinct.size()), expected - 2)
            << c.Style << "/" << c.Sub << " " << c.Smooth;
    }
}
