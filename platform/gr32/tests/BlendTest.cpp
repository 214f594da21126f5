#include "Fixtures.h"

#include "platform/gr32/Blend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

TEST(Blend, Div255RoundsEveryProductToNearest) {
    for (uint32_t x = 0; x <= 255 * 255; ++x)
        ASSERT_EQ(Div255(x), uint32_t(std::lround(x / 255.0))) << x;
}

TEST(Blend, PixelPairs) {
    struct TCase {
        TCombineMode Mode;
        TColor32 Dst, Src;
        uint8_t Master;
        TColor32 Expect;
    };
    const TCase cases[] = {
        // cmBlend: colour lerped by the weight, alpha towards opaque.
        {cmBlend, 0xFF000000, 0xFFFFFFFF, 255, 0xFFFFFFFF},
        {cmBlend, 0x12345678, 0x00FFFFFF, 255, 0x12345678}, // transparent source: unchanged
        {cmBlend, 0xFF0000FF, 0x80FF0000, 255, 0xFF80007F},
        {cmBlend, 0x00000000, 0x80FF0000, 255, 0x80800000}, // backdrop colour counts
        {cmBlend, 0xFF000000, 0xFFFFFFFF, 128, 0xFF808080}, // master alpha scales the weight
        {cmBlend, 0xFF000000, 0xFFFFFFFF, 0, 0xFF000000},
        // cmMerge: straight-alpha over.
        {cmMerge, 0x00000000, 0x80FF0000, 255, 0x80FF0000}, // onto nothing: the source itself
        {cmMerge, 0xFF0000FF, 0x80FF0000, 255, 0xFF80007F}, // onto opaque: as cmBlend
        {cmMerge, 0x800000FF, 0x80FF0000, 255, 0xC0AA0055}, // alpha 191.75, red 170.2, blue 84.8
        {cmMerge, 0x00123456, 0x00FFFFFF, 255, 0x00123456}, // nothing over nothing: unchanged
        {cmMerge, 0x40102030, 0xFF405060, 255, 0xFF405060}, // opaque source replaces
        {cmMerge, 0x00000000, 0xFF405060, 128, 0x80405060},
    };
    for (const TCase& c : cases) {
        TColor32 dst = c.Dst;
        (c.Mode == cmMerge ? MergeRow : BlendRow)(&dst, &c.Src, 1, c.Master);
        EXPECT_EQ(dst, c.Expect) << std::hex << c.Dst << " " << c.Src << " " << int(c.Master);
        dst = c.Dst;
        (c.Mode == cmMerge ? MergeRowPlain : BlendRowPlain)(&dst, &c.Src, 1, c.Master);
        EXPECT_EQ(dst, c.Expect) << std::hex << c.Dst << " " << c.Src << " plain";
    }
}

TEST(Blend, MergeOntoOpaqueEqualsBlendAndMatchesTheRealFormula) {
    std::mt19937 random(7);
    for (int i = 0; i < 200000; ++i) {
        const TColor32 src = random();
        const TColor32 dst = random();
        const uint32_t w = random() % 256;
        const TColor32 opaque = dst | 0xFF000000u;
        ASSERT_EQ(CombineMerge(opaque, src, w), CombineBlend(opaque, src, w));

        // Against the formula in real numbers: within half a step.
        const TColor32 m = CombineMerge(dst, src, w);
        const double sa = w / 255.0, da = AlphaComponent(dst) / 255.0;
        const double a = sa + da * (1 - sa);
        if (w == 0 || a == 0) {
            ASSERT_EQ(m, dst);
            continue;
        }
        ASSERT_NEAR(AlphaComponent(m), a * 255, 0.5);
        const double red = (RedComponent(src) * sa + RedComponent(dst) * da * (1 - sa)) / a;
        ASSERT_NEAR(RedComponent(m), red, 0.5 + 1e-9);
    }
}

// The fast loops against the reference loops: random rows of every tail length and master alpha.
TEST(Blend, FastRowsGiveExactlyThePlainResult) {
    std::mt19937 random(2024);
    const std::pair<TCombineRowFn, TCombineRowFn> pairs[] = {{BlendRow, BlendRowPlain},
                                                             {MergeRow, MergeRowPlain}};
    for (const auto& [fast, plain] : pairs) {
        for (int round = 0; round < 3000; ++round) {
            const int32_t width = int32_t(random() % 40);
            const uint8_t master = round % 3 == 0 ? 255 : uint8_t(random());
            std::vector<TColor32> src(static_cast<size_t>(width)), a(static_cast<size_t>(width));
            // Every other round over an opaque destination, where merging takes the blend lanes.
            const TColor32 opaque = round % 2 ? 0xFF000000u : 0;
            for (int32_t x = 0; x < width; ++x) {
                src[size_t(x)] = RandomPixel(random);
                a[size_t(x)] = RandomPixel(random) | opaque;
            }
            std::vector<TColor32> b = a;
            fast(a.data(), src.data(), width, master);
            plain(b.data(), src.data(), width, master);
            ASSERT_EQ(a, b) << "width " << width << " master " << int(master);
        }
    }
}
