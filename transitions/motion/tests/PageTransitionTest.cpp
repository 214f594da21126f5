// The page transition: the curl's rows and lights, radius and frame counts, the crease frame by
// frame, the curl's scrolled flap against the redrawn one, and covering as uncovering run
// backwards.

#include <gtest/gtest.h>

#include <iterator>
#include <numeric>
#include <sstream>

#include "transitions/motion/PageTransition.h"
#include "transitions/motion/tests/MotionTestSupport.h"

namespace {

// The page effect's own data, which the run creates by initializing the effect; valid only on a
// TDirectRun of a TPageTransition.
TPageData& PageOf(TDirectRun& Run) {
    return static_cast<TPageData&>(*Run.Data.Custom);
}

// In each case ArcPixelCount is the row count plus the sum of ArcData: radius 3 gives 3 + (0 + 0 +
// 1) = 4, and radius 5 gives 5 + 2 = 7. ArcVisPixelCount equals the number of rows.
TEST(PageArc, SmallCurlsByHand) {
    const struct {
        int32_t Radius;
        std::vector<uint8_t> Data;
        std::vector<uint8_t> Light;
        int32_t Pixels;
    } cases[] = {
        {1, {0}, {200}, 1},
        {2, {0, 0}, {100, 200}, 2},
        {3, {0, 0, 1}, {67, 67, 133}, 4},
        {5, {0, 0, 0, 1, 1}, {40, 40, 80, 80, 160}, 7},
    };
    for (const auto& c : cases) {
        const TPageArc arc = BuildPageArc(c.Radius);
        EXPECT_EQ(arc.ArcData, c.Data) << c.Radius;
        EXPECT_EQ(arc.ArcLightMap, c.Light) << c.Radius;
        EXPECT_EQ(arc.ArcPixelCount, c.Pixels) << c.Radius;
        EXPECT_EQ(arc.ArcVisPixelCount, int32_t(c.Data.size())) << c.Radius;
    }
    // A zero radius, the crease, has no rows.
    EXPECT_EQ(BuildPageArc(0).ArcVisPixelCount, 0);
}

TEST(PageArc, LargeCurlsStartWithAShortRampAndAddUp) {
    for (const int32_t radius : {100, 150, 255}) {
        SCOPED_TRACE(radius);
        const TPageArc arc = BuildPageArc(radius);
        // The checks below pin radius 150 at 139 rows and 201 pixels, so its ArcData sums to 62.
        const int32_t rows = arc.ArcVisPixelCount;
        ASSERT_EQ(int32_t(arc.ArcData.size()), rows);
        EXPECT_EQ(arc.ArcPixelCount,
                  rows + std::accumulate(arc.ArcData.begin(), arc.ArcData.end(), 0));
        // Both running totals end at the full pixel count, and the reversed table is ArcData back
        // to front.
        EXPECT_EQ(arc.ArcPreCalc.back(), arc.ArcPixelCount);
        EXPECT_EQ(arc.ArcRevPreCalc.back(), arc.ArcPixelCount);
        EXPECT_EQ(std::vector<uint8_t>(arc.ArcRevData.rbegin(), arc.ArcRevData.rend()),
                  arc.ArcData);
        // No light value passes 200, the largest value seen in the small cases.
        EXPECT_LE(*std::max_element(arc.ArcLightMap.begin(), arc.ArcLightMap.end()), 200);
    }
    // Where the lights climb slowly the flat start is laid anew as 1, 1, 2, 2, ...
    const TPageArc wide = BuildPageArc(255);
    EXPECT_EQ(std::vector<uint8_t>(wide.ArcLightMap.begin(), wide.ArcLightMap.begin() + 6),
              (std::vector<uint8_t>{1, 1, 2, 2, 3, 3}));
    // At radius 150 the start is not relaid as pairs: the second and third lights are 1 and 3.
    EXPECT_EQ(BuildPageArc(150).ArcLightMap[1], 1);
    EXPECT_EQ(BuildPageArc(150).ArcLightMap[2], 3);
    // 139 is the visible row count that CurlRadiusAndFrameCount adds to the travel.
    EXPECT_EQ(BuildPageArc(150).ArcVisPixelCount, 139);
    EXPECT_EQ(BuildPageArc(150).ArcPixelCount, 201);
}

// Frames are the travel plus the curl's visible rows, less one: 1920 + 139 - 1 = 2058 for a
// 1920-wide leftward run at radius 150. A crease has the travel less one, so a 2-line travel has
// one frame.
TEST(PageTransition, CurlRadiusAndFrameCount) {
    const struct {
        int32_t Width, Height;
        TTEEffectDirection Direction;
        TPixelFormat Format;
        TProcessorFeatures Features;
        int32_t Radius;
        int32_t Frames;
    } cases[] = {
        {1920, 2, tedLeft, pf32bit, KVectors, 150, 1920 + 139 - 1},
        {2, 1080, tedDown, pf32bit, KVectors, 150, 1080 + 139 - 1},
        {2, 300, tedDown, pf24bit, KVectors, 100, 300 + 100 - 1},
        // Not true colour, or no vector loops: a crease.
        {1920, 2, tedLeft, pf8bit, KVectors, 0, 1919},
        {1920, 2, tedLeft, pf32bit, KNoVectors, 0, 1919},
        {2, 2, tedUp, pf32bit, KVectors, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.Width << "x" << c.Height << " bits " << BitsPerPixel(c.Format));
        // The scope's screen format and processor features choose curl or crease, as the cases
        // show: 8 bits or no vectors give radius 0.
        TScreenDeviceScope scope(c.Format, c.Features);
        TPageTransition page;
        page.SetDirection(c.Direction);
        TBareDevice device(c.Format);
        // A curl asks for 32 bits whatever the device's format; a crease keeps the device's
        // format.
        const TPixelFormat run = page.GetPixelFormat(&device);
        EXPECT_EQ(run, c.Radius > 0 ? pf32bit : c.Format == pf32bit ? pf32bit : c.Format);
        // The pictures are built in the format the effect asked for, while the run's device keeps
        // the case's format.
        const TDib from = NoiseDib(c.Width, c.Height, run, 1);
        const TDib to = NoiseDib(c.Width, c.Height, run, 2);
        TDirectRun direct(page, from, to, true, c.Format);
        EXPECT_EQ(PageOf(direct).Radius, c.Radius);
        EXPECT_EQ(direct.Frames, c.Frames);
    }
}

// A sharp crease worked out by hand on pictures eight lines long along the travel: the page is
// lifted at the edge it moves from and folds back over itself, so a line the crease has passed
// lies mirrored across the crease, and the other picture shows where the page has left. "o5"
// is line 5 of the old picture, "n2" line 2 of the new one; the lines count from the left or top.
// Right and down move from the left or top edge, left and up from the right or bottom edge;
// covering lays the new picture down by the same motion run backwards, from the other side.
// Seven frames: the travel less one.
TEST(PageTransition, CreaseFramesInEveryDirectionAndFormat) {
    // Across applies to horizontal runs and Along to vertical ones. One row of the table serves
    // both, because lines count from the left or the top.
    const struct {
        TTEEffectDirection Across, Along;
        bool Uncover;
        int32_t Frame;
        const char* Lines;
    } cases[] = {
        {tedRight, tedDown, true, 1, "n0 o0 o2 o3 o4 o5 o6 o7"},
        {tedRight, tedDown, true, 2, "n0 n1 o1 o0 o4 o5 o6 o7"},
        {tedRight, tedDown, true, 5, "n0 n1 n2 n3 n4 o4 o3 o2"},
        {tedRight, tedDown, true, 7, "n0 n1 n2 n3 n4 n5 n6 o6"},
        {tedLeft, tedUp, true, 1, "o0 o1 o2 o3 o4 o5 o7 n7"},
        {tedLeft, tedUp, true, 2, "o0 o1 o2 o3 o7 o6 n6 n7"},
        {tedLeft, tedUp, true, 5, "o5 o4 o3 n3 n4 n5 n6 n7"},
        {tedLeft, tedUp, true, 7, "o1 n1 n2 n3 n4 n5 n6 n7"},
        {tedRight, tedDown, false, 1, "n1 o1 o2 o3 o4 o5 o6 o7"},
        {tedRight, tedDown, false, 2, "n3 n2 o2 o3 o4 o5 o6 o7"},
        {tedRight, tedDown, false, 5, "n0 n1 n7 n6 n5 o5 o6 o7"},
        {tedRight, tedDown, false, 7, "n0 n1 n2 n3 n4 n5 n7 o7"},
        {tedLeft, tedUp, false, 1, "o0 o1 o2 o3 o4 o5 o6 n6"},
        {tedLeft, tedUp, false, 2, "o0 o1 o2 o3 o4 o5 n5 n4"},
        {tedLeft, tedUp, false, 5, "o0 o1 o2 n2 n1 n0 n6 n7"},
        {tedLeft, tedUp, false, 7, "o0 n0 n2 n3 n4 n5 n6 n7"},
    };
    // Every format, both modes and both orientations. The picture is 8 by 3 for horizontal travel
    // and 3 by 8 for vertical, so the travel is always eight lines.
    for (const TPixelFormat format : KMotionFormats)
        for (const bool uncover : {true, false})
            for (const bool horizontal : {true, false}) {
                // No vectors forces the crease in every format, which the radius assert below
                // confirms.
                TScreenDeviceScope scope(format, KNoVectors);
                const int32_t width = horizontal ? 8 : 3, height = horizontal ? 3 : 8;
                const TDib from = NoiseDib(width, height, format, 3);
                const TDib to = NoiseDib(width, height, format, 4);
                for (const TTEEffectDirection direction :
                     horizontal ? std::vector{tedRight, tedLeft} : std::vector{tedDown, tedUp}) {
                    SCOPED_TRACE(testing::Message()
                                 << "bits " << BitsPerPixel(format) << " "
                                 << DirectionName(direction) << " uncover " << uncover);
                    TPageTransition page;
                    page.SetDirection(direction);
                    page.SetUncover(uncover);
                    TDirectRun run(page, from, to, true);
                    ASSERT_EQ(PageOf(run).Radius, 0);
                    // Seven frames: the eight-line travel less one.
                    ASSERT_EQ(run.Frames, 7);
                    int32_t previous = 0;
                    // Matching cases come in frame order 1, 2, 5, 7, each run from the one before,
                    // so the jumps from 2 to 5 and from 5 to 7 test skipped frames.
                    for (const auto& c : cases) {
                        if ((horizontal ? c.Across : c.Along) != direction || c.Uncover != uncover)
                            continue;
                        run.Frame(c.Frame, previous);
                        previous = c.Frame;
                        std::istringstream lines(c.Lines);
                        std::vector<std::string> line{std::istream_iterator<std::string>(lines),
                                                      {}};
                        ASSERT_EQ(line.size(), 8u);
                        // Each column (horizontal) or row (vertical) takes its whole line from one
                        // picture. For tedRight uncovering at frame 1, column 1 is o0, so it must
                        // equal the old picture's column 0 at the same y.
                        ExpectFrame(run.Work(), c.Frame, [&](int32_t x, int32_t y) {
                            const std::string& shown = line[size_t(horizontal ? x : y)];
                            // The second character is a single digit, which is enough for eight
                            // lines.
                            const int32_t at = shown[1] - '0';
                            return PixelAt(shown[0] == 'o' ? from : to, horizontal ? at : x,
                                           horizontal ? y : at);
                        });
                        std::string where;
                        // Screen, built from update rectangles only, must match the work bitmap
                        // after every frame.
                        EXPECT_TRUE(SamePixels(run.Screen, run.Work(), &where)) << where;
                    }
                }
            }
}

// The scrolling run must give the same pixels as a run with DoScroll off, and its update
// rectangles must bring Screen to its work bitmap every frame.
TEST(PageTransition, ScrolledFlapEqualsRedrawnFlap) {
    TScreenDeviceScope scope(pf32bit, KVectors);
    const TDib from = NoiseDib(47, 31, pf32bit, 5);
    const TDib to = NoiseDib(47, 31, pf32bit, 6);
    for (const TTEEffectDirection direction : {tedRight, tedLeft, tedDown, tedUp})
        for (const bool uncover : {true, false})
            for (const int32_t size : {9, 150}) {
                SCOPED_TRACE(testing::Message() << DirectionName(direction) << " uncover "
                                                << uncover << " size " << size);
                TPageTransition scrolling, redrawing;
                for (TPageTransition* page : {&scrolling, &redrawing}) {
                    page->SetDirection(direction);
                    page->SetUncover(uncover);
                    page->SetSize(uint8_t(size));
                }
                TDirectRun scrolled(scrolling, from, to, true);
                TDirectRun redrawn(redrawing, from, to, true);
                // The check needs a curl, a radius above zero.
                ASSERT_GT(PageOf(scrolled).Radius, 0);
                // DoScroll can be turned off only after the run has initialized the effect, since
                // that creates the page data.
                PageOf(redrawn).DoScroll = false;
                int32_t previous = 0;
                // The two runs step in lockstep over uneven steps. RunAll drives only one run, so
                // it is not used here.
                for (size_t i = 0; previous < scrolled.Frames; ++i) {
                    const int32_t current = std::min(
                        scrolled.Frames, previous + KUnevenSteps[i % std::size(KUnevenSteps)]);
                    scrolled.Frame(current, previous);
                    redrawn.Frame(current, previous);
                    std::string where;
                    // ASSERT stops at the first bad frame, so one wrong frame reports once instead
                    // of again at every later frame.
                    ASSERT_TRUE(SamePixels(scrolled.Work(), redrawn.Work(), &where))
                        << "frame " << current << " " << where;
                    ASSERT_TRUE(SamePixels(scrolled.Screen, scrolled.Work(), &where))
                        << "frame " << current << " " << where;
                    previous = current;
                }
            }
}

// Laying the new picture down is turning it away run backwards: covering frame F from A to B
// equals uncovering frame N - F + 1 from B to A the other way.
TEST(PageTransition, CoveringIsUncoveringRunBackwards) {
    TScreenDeviceScope scope(pf32bit, KVectors);
    const TDib a = NoiseDib(29, 40, pf32bit, 7);
    const TDib b = NoiseDib(29, 40, pf32bit, 8);
    const struct {
        TTEEffectDirection Covering, Uncovering;
    } pairs[] = {{tedLeft, tedRight}, {tedUp, tedDown}};
    for (const auto& [direction, opposite] : pairs) {
        SCOPED_TRACE(DirectionName(direction));
        TPageTransition covering, uncovering;
        covering.SetDirection(direction);
        covering.SetUncover(false);
        // The uncovering effect keeps its default mode, which is uncover. The string test saves
        // nothing for defaults and writes Uncover=False only after it is turned off.
        uncovering.SetDirection(opposite);
        TDirectRun cover(covering, a, b, true);
        // The pictures are swapped: covering runs from A to B, uncovering from B to A.
        TDirectRun uncover(uncovering, b, a, true);
        ASSERT_EQ(cover.Frames, uncover.Frames);
        std::vector<TDib> uncovered;
        // uncovered[i] holds frame i + 1 of the uncovering run.
        uncover.RunAll(KSingleSteps, [&](int32_t) { uncovered.push_back(uncover.Work().Clone()); });
        cover.RunAll(KSingleSteps, [&](int32_t f) {
            std::string where;
            // Frame f of covering is matched with uncovered[N - f], which is frame N - f + 1.
            // Covering frame 1 meets the last uncovering frame, and covering frame N meets
            // uncovering frame 1.
            EXPECT_TRUE(SamePixels(cover.Work(), uncovered[size_t(cover.Frames - f)], &where))
                << "frame " << f << " " << where;
        });
    }
}

TEST(PageTransition, ReversedDefaultCoversFromTheOtherSide) {
    TScreenDeviceScope scope(pf32bit, KVectors);
    const TDib from = NoiseDib(12, 9, pf32bit, 9);
    const TDib to = NoiseDib(12, 9, pf32bit, 10);
    TPageTransition page;
    page.SetReversed(true);
    TDirectRun run(page, from, to, true);
    // Reversing the default turns it into covering.
    EXPECT_FALSE(PageOf(run).Uncovering);
    // Reversed left is right; covering, the page moves the opposite way.
    EXPECT_EQ(PageOf(run).Direction, tedLeft);
    // The page's bitmap is the destination passed to the run, compared by address.
    EXPECT_EQ(PageOf(run).Bmp, &to);
}

TEST(PageTransition, SettingsTravelAsStrings) {
    TPageTransition page;
    TTEStrings saved;
    // Default settings save only the transition's name.
    page.SaveToStrings(saved, true, "");
    EXPECT_EQ(saved, (TTEStrings{"Transition=TPageTransition"}));
    page.SetDirection(tedUp);
    page.SetUncover(false);
    page.SetSize(90);
    saved.clear();
    // Every key takes the prefix; the changed settings come out as Direction, Size, Uncover.
    page.SaveToStrings(saved, true, "P");
    EXPECT_EQ(saved, (TTEStrings{"PTransition=TPageTransition", "PDirection=Up", "PSize=90",
                                 "PUncover=False"}));
    TPageTransition loaded;
    loaded.LoadFromStrings(saved, "P");
    EXPECT_EQ(loaded.Size(), 90);
    EXPECT_FALSE(loaded.Uncover());
    // Use3D was not saved, yet the loaded effect still reports it true.
    EXPECT_TRUE(loaded.Use3D());
    EXPECT_EQ(loaded.Direction(), tedUp);
}

} // namespace
