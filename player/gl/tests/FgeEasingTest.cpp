/*
 * Checks TFgeEasing, which maps a time inside a start-to-end interval onto a value between a start
 * and an end value along the curve its mode picks. The table below pins every mode's curve at
 * three times. The tests that follow check the default settings, exact values at and beyond the
 * interval's ends, the fallback for modes past the last curve, and the shapes of the bounce, back,
 * expo and curve families. Each expected value holds only for the default overshoot, amplitude and
 * period a fresh TFgeEasing carries.
 */
#include "player/gl/FgeEasing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

namespace {

// One mode and its expected values; the test walks the rows in order and never looks a mode up, so
// the row order does not matter.
struct TCurvePoints {
    TFgeEasingMode Mode;
    float At[3]; // the share of the change at t = 0.3, 0.5, 0.8, with the default settings
};

// Worked out apart from the code, in double precision, from the curves' formulas.
constexpr TCurvePoints Expected[] = {
    {em_Linear, {0.3000000f, 0.5000000f, 0.8000000f}},
    {em_BackIn, {-0.0171000f, 0.0375000f, 0.4224000f}},
    {em_BackOut, {0.7599000f, 0.9625000f, 1.0144000f}},
    {em_BackInOut, {0.0311400f, 0.5000000f, 1.0192400f}},
    {em_BackOutIn, {0.5016000f, 0.5000000f, 0.5576000f}},
    {em_BounceIn, {0.0901875f, 0.3046875f, 0.6975000f}},
    {em_BounceOut, {0.6806251f, 0.6953125f, 0.9220000f}},
    {em_BounceInOut, {0.0585000f, 0.5000000f, 0.8521250f}},
    {em_BounceOutIn, {0.2042500f, 0.5000000f, 0.6169999f}},
    {em_CircIn, {0.0460608f, 0.1339746f, 0.4000000f}},
    {em_CircOut, {0.7141429f, 0.8660254f, 0.9797959f}},
    {em_CircInOut, {0.1000000f, 0.5000000f, 0.9582576f}},
    {em_CircOutIn, {0.4582576f, 0.5000000f, 0.6000000f}},
    {em_CubicIn, {0.0270000f, 0.1250000f, 0.5120000f}},
    {em_CubicOut, {0.6570000f, 0.8750000f, 0.9920000f}},
    {em_CubicInOut, {0.1080000f, 0.5000000f, 0.9680000f}},
    {em_CubicOutIn, {0.4680000f, 0.5000000f, 0.6080000f}},
    {em_ExpoIn, {0.0068125f, 0.0302500f, 0.2490000f}},
    {em_ExpoOut, {0.8758750f, 0.9697187f, 0.9970898f}},
    {em_ExpoInOut, {0.0307500f, 0.5002500f, 0.9926836f}},
    {em_ExpoOutIn, {0.4926797f, 0.5000000f, 0.5307500f}},
    {em_QuadIn, {0.0900000f, 0.2500000f, 0.6400000f}},
    {em_QuadOut, {0.5100000f, 0.7500000f, 0.9600000f}},
    {em_QuadInOut, {0.1800000f, 0.5000000f, 0.9200000f}},
    {em_QuadOutIn, {0.4200000f, 0.5000000f, 0.6800000f}},
    {em_QuartIn, {0.0081000f, 0.0625000f, 0.4096000f}},
    {em_QuartOut, {0.7599000f, 0.9375000f, 0.9984000f}},
    {em_QuartInOut, {0.0648000f, 0.5000000f, 0.9872000f}},
    {em_QuartOutIn, {0.4872000f, 0.5000000f, 0.5648000f}},
    {em_QuintIn, {0.0024300f, 0.0312500f, 0.3276800f}},
    {em_QuintOut, {0.8319300f, 0.9687500f, 0.9996800f}},
    {em_QuintInOut, {0.0388800f, 0.5000000f, 0.9948800f}},
    {em_QuintOutIn, {0.4948800f, 0.5000000f, 0.5388800f}},
    {em_SineIn, {0.1089935f, 0.2928932f, 0.6909830f}},
    {em_SineOut, {0.4539905f, 0.7071068f, 0.9510565f}},
    {em_SineInOut, {0.2061074f, 0.5000000f, 0.9045085f}},
    {em_SineOutIn, {0.4045085f, 0.5000000f, 0.7061074f}},
    {em_ElasticIn, {-0.0047344f, 0.0120234f, 0.3236185f}},
    {em_ElasticOut, {1.0480936f, 1.0359411f, 1.0039062f}},
    {em_ElasticInOut, {0.0259582f, 0.5000000f, 1.0101131f}},
    {em_ElasticOutIn, {0.5187825f, 0.5000000f, 0.5750000f}},
    {em_CurveIn, {0.1281477f, 0.3939340f, 0.8000000f}},
    {em_CurveOut, {0.3000000f, 0.3939340f, 0.3909424f}},
    {em_CurveSine, {-0.0877852f, 0.5000000f, 1.3090170f}},
    {em_CurveCosine, {1.3090170f, 1.5000000f, 1.0877852f}},
};

// A default-built easing with only the mode changed, so overshoot, amplitude and period keep the
// defaults the table assumes.
TFgeEasing WithMode(TFgeEasingMode mode) {
    TFgeEasing easing;
    easing.SetMode(mode);
    return easing;
}

} // namespace

TEST(FgeEasing, DefaultsAreTheSineInOutCurve) {
    const TFgeEasing easing;
    EXPECT_EQ(easing.Mode(), em_SineInOut);
    EXPECT_FLOAT_EQ(easing.Overshoot(), 0.7f);
    EXPECT_FLOAT_EQ(easing.Amplitude(), 1.3f);
    EXPECT_FLOAT_EQ(easing.Period(), 0.8f);
}

TEST(FgeEasing, EveryCurveFollowsItsFormulaInsideTheInterval) {
    // The table needs one row for each mode from 0 to em_CurveCosine, so a dropped row stops the
    // build. The assert counts rows only, so it does not catch a repeated mode.
    static_assert(std::size(Expected) == em_CurveCosine + 1);
    const float times[3] = {0.3f, 0.5f, 0.8f};
    for (const TCurvePoints& curve : Expected) {
        const TFgeEasing easing = WithMode(curve.Mode);
        for (int i = 0; i < 3; ++i) {
            // Over the interval 0..1 from 0 to 1 the value is the curve itself; over another
            // interval and range it is scaled and moved.
            EXPECT_NEAR(easing.CallValue(times[i], 0, 1, 0, 1), curve.At[i], 2e-6)
                << "mode " << int(curve.Mode) << " at " << times[i];
            // Time 10 + 4t in 10..14 is the same share t of the interval, and the value falls from
            // 100 to 60, so it is 100 minus 40 times the curve's share; for the linear curve at t
            // = 0.5, time 12 gives 80. The looser bound allows for float error at values near 100.
            EXPECT_NEAR(easing.CallValue(10 + 4 * times[i], 10, 14, 100, 60),
                        100 - 40 * curve.At[i], 2e-4)
                << "mode " << int(curve.Mode) << " at " << times[i];
        }
    }
}

TEST(FgeEasing, EveryCurveGivesItsEndsExactlyAtAndBeyondTheInterval) {
    // Modes 0 to 50 include 45 to 50, past em_CurveCosine, so the fallback curve is checked too.
    // Times at or before 5 give exactly -3 and times at or after 9 give exactly 7, with no swing
    // of the curve at either end.
    for (int mode = 0; mode <= 50; ++mode) {
        const TFgeEasing easing = WithMode(TFgeEasingMode(mode));
        EXPECT_EQ(easing.CallValue(5, 5, 9, -3, 7), -3) << mode;
        EXPECT_EQ(easing.CallValue(-100, 5, 9, -3, 7), -3) << mode;
        EXPECT_EQ(easing.CallValue(9, 5, 9, -3, 7), 7) << mode;
        EXPECT_EQ(easing.CallValue(1e6f, 5, 9, -3, 7), 7) << mode;
        // An empty or reversed interval jumps to the end value without dividing by zero.
        EXPECT_EQ(easing.CallValue(5.5f, 5, 5, -3, 7), 7) << mode;
        EXPECT_EQ(easing.CallValue(5.5f, 5, 2, -3, 7), 7) << mode;
        // No change, no movement, whatever the curve would swing.
        EXPECT_EQ(easing.CallValue(7, 5, 9, 4, 4), 4) << mode;
    }
}

TEST(FgeEasing, ModesAboveTheLastCurveAreLinear) {
    // Each value above the last curve draws the straight line: time 1 of 0..4 is a quarter of the
    // way, 25 of 0..100, and time 3 gives 75.
    for (int mode : {45, 46, 100, 255}) {
        const TFgeEasing easing = WithMode(TFgeEasingMode(mode));
        EXPECT_FLOAT_EQ(easing.CallValue(1, 0, 4, 0, 100), 25) << mode;
        EXPECT_FLOAT_EQ(easing.CallValue(3, 0, 4, 0, 100), 75) << mode;
    }
}

// The default curve is symmetric about the middle: time 50 of 0..100 lands exactly on 600, halfway
// from 400 to 800.
TEST(FgeEasing, SineInOutMeetsTheMeanInTheMiddle) {
    const TFgeEasing easing;
    EXPECT_FLOAT_EQ(easing.CallValue(50, 0, 100, 400, 800), 600);
    EXPECT_LT(easing.CallValue(25, 0, 100, 400, 800), 500); // slow start
    EXPECT_GT(easing.CallValue(75, 0, 100, 400, 800), 700); // slow end
}

TEST(FgeEasing, BounceReboundsByTheAmplitude) {
    // The middle of the first rebound: the classic bounce falls back to 3/4, the default
    // amplitude 1.3 deepens that to 1 - 1.3 / 4.
    const float middle = 1.5f / 2.75f;
    // Not const, because the amplitude changes part way through and the same object is asked again
    // at the same time.
    TFgeEasing easing = WithMode(em_BounceOut);
    EXPECT_NEAR(easing.CallValue(middle, 0, 1, 0, 1), 0.675f, 1e-6);
    easing.SetAmplitude(1);
    EXPECT_NEAR(easing.CallValue(middle, 0, 1, 0, 1), 0.75f, 1e-6);
    // The first fall is not deepened: it lands on the full change at 1/2.75.
    EXPECT_NEAR(easing.CallValue(0.99999f / 2.75f, 0, 1, 0, 1), 1.0f, 1e-4);
}

// BackIn at 0.2 dips below its start value 10. BackInOut undershoots early and overshoots late by
// the same amount, so its values at 0.1 and 0.9 mirror each other about 0.5.
TEST(FgeEasing, BackCurvesSwingPastTheirEnds) {
    const TFgeEasing in = WithMode(em_BackIn);
    EXPECT_LT(in.CallValue(0.2f, 0, 1, 10, 20), 10);
    const TFgeEasing inOut = WithMode(em_BackInOut);
    const float early = inOut.CallValue(0.1f, 0, 1, 0, 1);
    const float late = inOut.CallValue(0.9f, 0, 1, 0, 1);
    EXPECT_LT(early, 0);
    EXPECT_GT(late, 1);
    EXPECT_NEAR(early, 1 - late, 1e-6); // symmetric
}

// Close to the start, the exponential in-curve gives a value a little under 0, less than a
// thousandth away; only time 0 itself is clamped to exactly the start value.
TEST(FgeEasing, ExpoInStartsJustBelowTheStart) {
    const float value = WithMode(em_ExpoIn).CallValue(0.001f, 0, 1, 0, 1);
    EXPECT_LT(value, 0);
    EXPECT_GT(value, -0.001f);
}

// halfRise is a half sine wave that rises from 0 at t = 0 to 0.5 at t = 1. Each curve mode is
// checked against it or against the line y = t in the stretch where that one applies.
TEST(FgeEasing, CurveFamilyMixesAHalfSineWithTheLine) {
    const auto halfRise = [](float t) {
        return 0.5f + std::sin(t * float(M_PI) / 2 - float(M_PI) / 2) / 2;
    };
    const TFgeEasing in = WithMode(em_CurveIn);
    for (float t : {0.65f, 0.8f, 0.95f})
        EXPECT_NEAR(in.CallValue(t, 0, 1, 0, 1), t, 1e-6) << t;
    for (float t : {0.05f, 0.15f})
        EXPECT_NEAR(in.CallValue(t, 0, 1, 0, 1), halfRise(t), 1e-6) << t;
    const TFgeEasing out = WithMode(em_CurveOut);
    for (float t : {0.1f, 0.35f})
        EXPECT_NEAR(out.CallValue(t, 0, 1, 0, 1), t, 1e-6) << t;
    // Just before the end, CurveOut stands near 0.5 rather than 1; only time 1 itself, clamped,
    // gives the full change.
    EXPECT_NEAR(out.CallValue(0.9999f, 0, 1, 0, 1), 0.5f, 1e-3);
    EXPECT_EQ(out.CallValue(1, 0, 1, 0, 1), 1);

    const TFgeEasing sine = WithMode(em_CurveSine);
    // Over 10..20, CurveSine starts half a change below the start, at 5, and ends half a change
    // past the end, at 25. CurveCosine stays near 15 at both ends and reaches 25 in the middle,
    // but time 1 is clamped to exactly 20.
    EXPECT_NEAR(sine.CallValue(0.0001f, 0, 1, 10, 20), 10 - 5, 1e-3);
    EXPECT_NEAR(sine.CallValue(0.9999f, 0, 1, 10, 20), 10 + 15, 1e-3);
    const TFgeEasing cosine = WithMode(em_CurveCosine);
    EXPECT_NEAR(cosine.CallValue(0.0001f, 0, 1, 10, 20), 15, 1e-2);
    EXPECT_NEAR(cosine.CallValue(0.5f, 0, 1, 10, 20), 25, 1e-4);
    EXPECT_NEAR(cosine.CallValue(0.9999f, 0, 1, 10, 20), 15, 1e-2);
    EXPECT_EQ(cosine.CallValue(1, 0, 1, 10, 20), 20);
}
