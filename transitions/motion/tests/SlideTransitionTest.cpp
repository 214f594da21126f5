// The slide transition: the choice among its 46 modes, frame counts, frames the modes give, and
// every mode's scrolled run against its redrawn one.

#include <gtest/gtest.h>

#include <cmath>

#include "transitions/motion/SlideModes.h"
#include "transitions/motion/SlideTransition.h"
#include "transitions/motion/tests/MotionTestSupport.h"

namespace {

// One row of the mode table: the settings, and the mode number ModeInUse must report for them.
struct TModeCase {
    TTEEffectDirection Direction;
    bool ElasticSrc;
    bool ElasticDst;
    bool SlideOut;
    bool Reversed;
    int32_t Mode;
};

TEST(SlideTransition, SettingsChooseTheMode) {
    const TModeCase cases[] = {
        // The player's four items.
        {tedDown, true, false, false, false, 2},
        {tedUp, true, false, false, false, 6},
        {tedLeft, true, false, false, false, 10},
        {tedRight, true, false, false, false, 14},
        // Reversed mirrors the run in time: down becomes up, the old picture moves out and the
        // squeezing of the old picture becomes the stretching of the new one.
        {tedDown, true, false, false, true, 31},
        {tedDown, false, false, false, false, 1},
        {tedDown, false, false, true, false, 26},
        {tedDown, false, true, true, false, 28},
        // Both elastic: the same with or without SlideOut.
        {tedDown, true, true, false, false, 4},
        {tedDown, true, true, true, false, 4},
        {tedRight, true, true, true, true, 12},
        {tedDownLeft, false, false, false, false, 17},
        {tedDownLeft, false, true, false, false, 18},
        {tedDownLeft, false, false, true, false, 38},
        {tedDownLeft, true, false, false, false, 39},
        {tedDownLeft, true, false, true, false, 39},
        {tedUpRight, false, false, false, false, 23},
        {tedUpLeft, false, false, true, true, 19},
        {tedUpLeft, false, false, true, false, 42},
        {tedIn, true, true, true, false, 46},
        {tedIn, false, false, false, true, 25},
        {tedOut, false, false, false, false, 25},
    };
    // A fresh transition per case, so settings from one row do not carry into the next.
    for (const TModeCase& c : cases) {
        TSlideTransition slide;
        slide.SetDirection(c.Direction);
        slide.SetElasticSrc(c.ElasticSrc);
        slide.SetElasticDst(c.ElasticDst);
        slide.SetSlideOut(c.SlideOut);
        slide.SetReversed(c.Reversed);
        EXPECT_EQ(slide.ModeInUse(), c.Mode)
            << DirectionName(c.Direction) << " src " << c.ElasticSrc << " dst " << c.ElasticDst
            << " out " << c.SlideOut << " reversed " << c.Reversed;
    }
}

// The player's down item halfway down a full-HD height: the top 540 rows show rows 540 .. 1079
// of the new picture, the lower half the whole old picture squeezed to 540 rows (every second
// row, nearest pixel).
TEST(SlideTransition, SqueezedOldPictureHalfwayDown) {
    // Four columns keep the check small, while 1080 rows give exactly two old rows for each
    // squeezed one.
    const TDib from = NoiseDib(4, 1080, pf32bit, 3);
    const TDib to = NoiseDib(4, 1080, pf32bit, 4);
    TSlideTransition slide;
    slide.SetElasticSrc(true);
    TDirectRun run(slide, from, to, false);
    // ElasticSrc alone, with the default direction, gives mode 2, the down item of the table
    // above.
    ASSERT_EQ(slide.Mode, 2);
    // Frames is one less than the height the picture travels.
    EXPECT_EQ(run.Frames, 1079);
    // Draws frame 540, coming from frame 539.
    run.Frame(540, 539);
    for (int32_t y = 0; y < 1080; ++y)
        for (int32_t x = 0; x < 4; ++x) {
            // In the top half, y 0 shows new row 540 and y 539 shows new row 1079. In the bottom
            // half, y 540 shows old row 1, y 541 old row 3, and y 1079 old row 1079.
            const uint32_t expected =
                y < 540 ? PixelAt(to, x, 540 + y) : PixelAt(from, x, 2 * (y - 540) + 1);
            ASSERT_EQ(PixelAt(run.Work(), x, y), expected) << x << "," << y;
        }
}

// Frame F of a mode drawn from the two pictures with plain canvas operations.
class TExpectedSlide {
  public:
    // Holds references only, so both pictures must outlive this object.
    TExpectedSlide(const TDib& Old, const TDib& New) : FOld(Old), FNew(New) {}

    // Starts from a copy of the old picture and draws over it only what the mode changes, so an
    // old picture that stays needs no drawing.
    TDib Frame(int32_t Mode, int32_t F, int32_t N) const {
        const TSlideMode& mode = SlideMode(Mode);
        const int32_t w = FOld.Width();
        const int32_t h = FOld.Height();
        TDib out = FOld.Clone();
        TCanvas& c = out.Canvas();
        // Copies the same-sized part of a picture, starting at (sx, sy), into the rectangle. Empty
        // rectangles, such as a band 0 lines high, are skipped.
        const auto copy = [&](const TDib& from, TRect to, int32_t sx, int32_t sy) {
            if (!to.IsEmpty())
                c.BitBlt(to.Left, to.Top, to.Width(), to.Height(), from.View(), sx, sy);
        };
        // Stretches the whole source picture into the rectangle.
        const auto stretch = [&](const TDib& from, TRect to) {
            if (!to.IsEmpty())
                c.StretchBlt(to, from.View(), from.BoundsRect());
        };
        // How far a diagonal or centre mode has moved along one side: side / (N + 1) * F, rounded
        // to the nearest integer. For example, side 23, N 36 and F 18 give 11.19, so 11.
        const auto travelled = [&](int32_t side) {
            return int32_t(std::nearbyint(static_cast<long double>(side) / (N + 1) * F));
        };
        // Straight modes move F pixels per frame, so the band is F wide and the rest holds what is
        // left.
        if (mode.Shape == TSlideShape::Straight) {
            // The band, the rest, and where the rigid pictures' parts come from.
            TRect band, rest;
            TPoint newFrom, oldFrom;
            switch (mode.Direction) {
            case tedDown:
                // Down: the new picture's bottom F rows fill the top band, and an old picture that
                // moves shows its top rows pushed below it.
                band = {0, 0, w, F}, rest = {0, F, w, h}, newFrom = {0, h - F}, oldFrom = {0, 0};
                break;
            case tedUp:
                // Up: the new picture's top rows rise into the bottom band, and the old picture
                // shows from row F.
                band = {0, h - F, w, h}, rest = {0, 0, w, h - F}, newFrom = {0, 0},
                oldFrom = {0, F};
                break;
            case tedLeft:
                // Left: the new picture's left columns enter at the right edge, and the old
                // picture shows from column F.
                band = {w - F, 0, w, h}, rest = {0, 0, w - F, h}, newFrom = {0, 0},
                oldFrom = {F, 0};
                break;
            default:
                // Right, the remaining straight case: the new picture's right F columns fill the
                // left band.
                band = {0, 0, F, h}, rest = {F, 0, w, h}, newFrom = {w - F, 0}, oldFrom = {0, 0};
                break;
            }
            // The old picture is moved along, squeezed whole into the rest, or, for any other
            // value, left as the clone already has it.
            if (mode.Old == TSlideOld::Moves)
                copy(FOld, rest, oldFrom.X, oldFrom.Y);
            if (mode.Old == TSlideOld::Squeezed)
                stretch(FOld, rest);
            // The new picture slides in from the edge, is revealed where it lies, or is squeezed
            // whole into the band.
            if (mode.New == TSlideNew::Edge)
                copy(FNew, band, newFrom.X, newFrom.Y);
            if (mode.New == TSlideNew::InPlace)
                copy(FNew, band, band.Left, band.Top);
            if (mode.New == TSlideNew::Stretched)
                stretch(FNew, band);
            return out;
        }
        const int32_t dx = travelled(w);
        const int32_t dy = travelled(h);
        if (mode.Shape == TSlideShape::Centre) {
            if (mode.Direction == tedOut) {
                // Out grows the new picture from the centre: w 37 and dx 18 give l 9 and columns
                // 9..28, 19 wide.
                const int32_t l = (w - dx) / 2, t = (h - dy) / 2;
                stretch(FNew, {l, t, w - l, h - t});
            } else {
                // In keeps the whole new picture underneath while the old picture shrinks toward
                // the centre by dx / 2 on each side.
                copy(FNew, {0, 0, w, h}, 0, 0);
                stretch(FOld, {dx / 2, dy / 2, w - dx / 2, h - dy / 2});
            }
            return out;
        }
        // For the diagonal directions, right and down give the horizontal and vertical sense of
        // travel.
        const bool right = mode.Direction == tedDownRight || mode.Direction == tedUpRight;
        const bool down = mode.Direction == tedDownLeft || mode.Direction == tedDownRight;
        if (mode.Old == TSlideOld::Stays) {
            // The new picture comes in from the opposite corner.
            const TRect area{right ? 0 : w - dx, down ? 0 : h - dy, right ? dx : w, down ? dy : h};
            if (mode.New == TSlideNew::Stretched)
                stretch(FNew, area);
            else
                copy(FNew, area, right ? w - dx : 0, down ? h - dy : 0);
            return out;
        }
        // Otherwise the whole new picture lies underneath, and the old picture is shifted by dx
        // and dy or squeezed whole into what is left.
        copy(FNew, {0, 0, w, h}, 0, 0);
        const TRect area{right ? dx : 0, down ? dy : 0, right ? w : w - dx, down ? h : h - dy};
        if (mode.Old == TSlideOld::Squeezed)
            stretch(FOld, area);
        else
            copy(FOld, area, right ? 0 : dx, down ? 0 : dy);
        return out;
    }

  private:
    const TDib& FOld;
    const TDib& FNew;
};

// Settings that give a mode.
std::unique_ptr<TSlideTransition> SlideForMode(int32_t Mode) {
    // Tries each direction from tedRight to tedOut with each of the eight combinations of
    // SlideOut, ElasticDst and ElasticSrc, leaving Reversed off, and returns the first transition
    // that gives the mode.
    for (int32_t d = tedRight; d <= tedOut; ++d)
        for (int32_t bits = 0; bits < 8; ++bits) {
            auto slide = std::make_unique<TSlideTransition>();
            slide->SetDirection(TTEEffectDirection(d));
            slide->SetSlideOut(bits & 1);
            slide->SetElasticDst(bits & 2);
            slide->SetElasticSrc(bits & 4);
            if (slide->ModeInUse() == Mode)
                return slide;
        }
    // Returning a default transition lets the caller keep running after the failure.
    ADD_FAILURE() << "no settings give mode " << Mode;
    return std::make_unique<TSlideTransition>();
}

// For every mode from 1 to 46, on an odd 37 by 23 picture, a scrolled run and a redrawn run must
// both equal TExpectedSlide's frame, on the work bitmap and on the screen.
TEST(SlideTransition, EveryModeDrawsItsPartsAndScrollingEqualsRedrawing) {
    const TDib from = NoiseDib(37, 23, pf32bit, 5);
    const TDib to = NoiseDib(37, 23, pf32bit, 6);
    const TExpectedSlide expected(from, to);
    for (int32_t mode = 1; mode <= 46; ++mode) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        const auto scrolling = SlideForMode(mode);
        const auto redrawing = SlideForMode(mode);
        TDirectRun scrolled(*scrolling, from, to, true);
        TDirectRun redrawn(*redrawing, from, to, false);
        // The two runs differ only in DoScroll, which follows TDirectRun's last argument.
        ASSERT_TRUE(scrolling->DoScroll);
        ASSERT_FALSE(redrawing->DoScroll);
        int32_t previous = 0;
        // Frames advance by each KUnevenSteps value in turn, and the last step is cut so the run
        // ends exactly at Frames.
        for (size_t i = 0; previous < scrolled.Frames; ++i) {
            const int32_t current =
                std::min(scrolled.Frames, previous + KUnevenSteps[i % std::size(KUnevenSteps)]);
            scrolled.Frame(current, previous);
            redrawn.Frame(current, previous);
            std::string where;
            const TDib frame = expected.Frame(mode, current, scrolled.Frames);
            ASSERT_TRUE(SamePixels(scrolled.Work(), frame, &where))
                << "frame " << current << " " << where;
            ASSERT_TRUE(SamePixels(redrawn.Work(), frame, &where))
                << "frame " << current << " " << where;
            // What changed was reported: the presented screen equals the work bitmap.
            ASSERT_TRUE(SamePixels(scrolled.Screen, frame, &where))
                << "frame " << current << " " << where;
            ASSERT_TRUE(SamePixels(redrawn.Screen, frame, &where))
                << "frame " << current << " " << where;
            previous = current;
        }
    }
}

// Fewer modes, but every format, on a tall 23 by 37 picture. Here the scrolled run only has to
// match the redrawn one.
TEST(SlideTransition, ScrollingEqualsRedrawingInEveryFormat) {
    for (const TPixelFormat format : KMotionFormats)
        for (const int32_t mode : {1, 10, 17, 27, 34, 43, 46}) {
            SCOPED_TRACE(testing::Message() << "bits " << BitsPerPixel(format) << " mode " << mode);
            const TDib from = NoiseDib(23, 37, format, 7);
            const TDib to = NoiseDib(23, 37, format, 8);
            const auto scrolling = SlideForMode(mode);
            const auto redrawing = SlideForMode(mode);
            TDirectRun scrolled(*scrolling, from, to, true);
            TDirectRun redrawn(*redrawing, from, to, false);
            int32_t previous = 0;
            // Steps of 2 and 1 alternate: frames 1, 3, 4, 6, 7, 9 and so on.
            for (int32_t current = 1; current <= scrolled.Frames; current += 1 + current % 3) {
                scrolled.Frame(current, previous);
                redrawn.Frame(current, previous);
                std::string where;
                ASSERT_TRUE(SamePixels(scrolled.Work(), redrawn.Work(), &where)) << where;
                previous = current;
            }
        }
}

// The prefix "T." goes before every key, and saving with true leaves out settings at their
// defaults.
TEST(SlideTransition, SettingsTravelAsStrings) {
    TSlideTransition slide;
    slide.SetElasticSrc(true);
    slide.SetDirection(tedUp);
    TTEStrings saved;
    slide.SaveToStrings(saved, true, "T.");
    EXPECT_EQ(saved,
              (TTEStrings{"T.Transition=TSlideTransition", "T.Direction=Up", "T.ElasticSrc=True"}));
    TTEStrings all;
    // Saving with false writes every setting, defaults included.
    slide.SaveToStrings(all, false, "");
    EXPECT_EQ(all, (TTEStrings{"Transition=TSlideTransition", "Direction=Up", "Milliseconds=0",
                               "ElasticDst=False", "ElasticSrc=True", "SlideOut=False"}));
    TSlideTransition loaded;
    // Lowercase "true" loads as true, while "maybe" leaves SlideOut at its default of false.
    loaded.LoadFromStrings({"Direction=Left", "ElasticSrc=true", "SlideOut=maybe"}, "");
    EXPECT_EQ(loaded.Direction(), tedLeft);
    EXPECT_TRUE(loaded.ElasticSrc());
    EXPECT_FALSE(loaded.SlideOut());
    TSlideTransition copy;
    // Assign copies another transition's settings.
    copy.Assign(slide);
    EXPECT_TRUE(copy.ElasticSrc());
    EXPECT_EQ(copy.Direction(), tedUp);
}

} // namespace
