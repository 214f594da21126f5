/*
 * Checks the generator against its recurrence, its repeats and its range, and the rounding helpers
 * at halves, at both signs and at the ends of their range.
 */
#include "core/util/basics/Random.h"
#include "core/util/basics/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(Random, FollowsTheLinearCongruentialSequence) {
    TRandom r(1);
    // seed 1 -> 134775814 -> 134775814 * 134775813 + 1 mod 2^32
    EXPECT_EQ(r.Random(100), static_cast<int32_t>((100ull * 134775814u) >> 32));
    // The seed already holds the first step, made before the value was drawn.
    EXPECT_EQ(r.Seed(), 134775814u);
    r.Random(1);
    EXPECT_EQ(r.Seed(), static_cast<uint32_t>(134775814ull * 134775813ull + 1));
}

TEST(Random, SameSeedRepeatsAndValuesStayInRange) {
    TRandom a(1642000), b(1642000);
    for (int i = 0; i < 1000; ++i) {
        const int32_t v = a.Random(7);
        EXPECT_EQ(v, b.Random(7));
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 7);
    }
    EXPECT_EQ(TRandom(5).Random(0), 0);
    const double f = TRandom(9).RandomFloat();
    EXPECT_GE(f, 0.0);
    EXPECT_LT(f, 1.0);
}

TEST(Numbers, RoundHalvesToEvenTruncTowardZero) {
    // 562.5 and 563.5 both sit halfway, so each goes to its even neighbour.
    EXPECT_EQ(Round(562.5), 562);
    EXPECT_EQ(Round(563.5), 564);
    EXPECT_EQ(Round(-2.5), -2);
    EXPECT_EQ(Round(2.6), 3);
    EXPECT_EQ(Trunc(-2.7), -2);
    EXPECT_EQ(Trunc(2.7), 2);
}

TEST(Numbers, ConversionsHoldAtTheEndsOfTheirRange) {
    constexpr int32_t max32 = std::numeric_limits<int32_t>::max();
    constexpr int32_t min32 = std::numeric_limits<int32_t>::min();
    EXPECT_EQ(RoundInt(max32 * 1.5), max32);
    EXPECT_EQ(RoundInt(min32 * 1.5), min32);
    // 2147483646.5 rounds down to the even 2147483646, inside the range, so no clamping applies.
    EXPECT_EQ(RoundInt(2147483646.5), 2147483646);
    // -2147483648.4 rounds to exactly the lowest int32, which the value <= low branch returns.
    EXPECT_EQ(RoundInt(-2147483648.4), min32);
    EXPECT_EQ(Round(1e300), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(Trunc(-1e300), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(Round(std::nan("")), 0);
    // The sum 4294967294 is beyond the int32 range and is held at its top.
    EXPECT_EQ(ClampToInt32(int64_t{max32} + max32), max32);
    EXPECT_EQ(ClampToInt32(-5), -5);
}
