/*
 * Checks every resampler through TBitmap32::Draw. Each named factory builds a fresh resampler, and
 * Stretched hands it to the source bitmap and draws the whole source into a new target of the
 * requested size. The tests compare the results across resamplers, access modes and scales:
 * uniform colour, an unscaled axis, a checker shrunk to one pixel, edge fringes, exact one-row
 * outputs, cloning and the cubic kernel's values.
 */
#include "Fixtures.h"

#include "platform/gr32/DraftResampler.h"
#include "platform/gr32/KernelResampler.h"
#include "platform/gr32/LinearResampler.h"
#include "platform/gr32/NearestResampler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Pairs a label with a factory. The label is used to skip or look up cases and in failure
// messages, and the factory gives each draw its own resampler instance.
struct TNamedResampler {
    std::string Name;
    std::function<std::unique_ptr<TBitmap32Resampler>()> Make;
};

std::unique_ptr<TBitmap32Resampler> Kernel(std::unique_ptr<TCustomKernel> kernel) {
    auto r = std::make_unique<TKernelResampler>();
    r->SetKernel(std::move(kernel));
    return r;
}

// Built once, on the first call; OneRowCases looks entries up by these names.
const std::vector<TNamedResampler>& Resamplers() {
    static const std::vector<TNamedResampler> all = {
        {"nearest", [] { return std::make_unique<TNearestResampler>(); }},
        {"draft", [] { return std::make_unique<TDraftResampler>(); }},
        {"linear", [] { return std::make_unique<TLinearResampler>(); }},
        {"box", [] { return Kernel(std::make_unique<TBoxKernel>()); }},
        {"cubic", [] { return Kernel(std::make_unique<TCubicKernel>()); }},
    };
    return all;
}

TBitmap32 Stretched(TBitmap32& source, int32_t width, int32_t height,
                    std::unique_ptr<TBitmap32Resampler> resampler) {
    // The resampler moves into the source bitmap, so every call needs a newly made one.
    source.SetResampler(std::move(resampler));
    TBitmap32 target = Sized(width, height);
    // Drawing the whole source rectangle into the whole target rectangle makes each axis scale by
    // target size over source size.
    target.Draw(target.BoundsRect(), source.BoundsRect(), source);
    return target;
}

} // namespace

TEST(Resampler, UniformColourStaysUniformAtEveryScale) {
    // The colours include fully transparent and alpha 1, whose colour channels must also come back
    // unchanged.
    const TColor32 colours[] = {0xFF336699, 0x80FFFFFF, 0x00FFFFFF, 0x01020304, 0xFFFFFFFF};
    const TPoint sizes[] = {{1, 1}, {3, 2}, {10, 9}, {20, 13}, {4, 11}, {2, 40}};
    // pamTransparentEdge is left out, because the one-row linear case shows it lowering alpha at
    // the ends.
    for (const TNamedResampler& r : Resamplers())
        for (const TPixelAccessMode mode : {pamClamp, pamWrap})
            for (const TColor32 colour : colours)
                for (const TPoint& size : sizes) {
                    TBitmap32 source = Filled(7, 5, colour);
                    auto resampler = r.Make();
                    resampler->SetPixelAccessMode(mode);
                    const TBitmap32 result =
                        Stretched(source, size.X, size.Y, std::move(resampler));
                    ASSERT_TRUE(SamePixels(result, Filled(size.X, size.Y, colour)))
                        << r.Name << " " << std::hex << colour << std::dec << " to " << size.X
                        << "x" << size.Y;
                }
}

// Stretching one axis leaves the other exact: every row of a vertically stretched picture of
// identical rows is that row, transparent pixels' colours included.
TEST(Resampler, UnstretchedAxisIsTheIdentity) {
    const TBitmap32 row = Noise(23, 1, 99);
    TBitmap32 source = Sized(23, 4);
    // With four identical rows, a vertical stretch must give back that row whatever taps it uses.
    for (int32_t y = 0; y < 4; ++y)
        source.Draw(0, y, row);
    for (const TNamedResampler& r : Resamplers())
        for (const int32_t height : {1, 3, 9}) {
            // The width stays 23, while heights 1, 3 and 9 both shrink and enlarge the four rows.
            const TBitmap32 result = Stretched(source, 23, height, r.Make());
            for (int32_t y = 0; y < height; ++y)
                ASSERT_TRUE(
                    std::equal(result.Row(y).begin(), result.Row(y).end(), row.Row(0).begin()))
                    << r.Name << " row " << y << " of " << height;
        }
}

TEST(Resampler, CheckerShrinksToMidGrey) {
    for (const TNamedResampler& r : Resamplers()) {
        if (r.Name == "nearest")
            continue; // picks a pixel by design
        TBitmap32 checker = Filled(2, 2, 0xFF000000);
        checker.Pixel(0, 0) = checker.Pixel(1, 1) = 0xFFFFFFFF;
        const TColor32 grey = Stretched(checker, 1, 1, r.Make()).Pixel(0, 0);
        // The result must be opaque with all channels equal, at a level of 127 or 128, the only
        // bytes within 0.5 of 127.5.
        EXPECT_EQ(AlphaComponent(grey), 255) << r.Name;
        EXPECT_EQ(Gray32(RedComponent(grey)), grey) << r.Name;
        EXPECT_NEAR(RedComponent(grey), 127.5, 0.5) << r.Name;
    }
}

// An opaque red square in transparent surroundings of another colour: however it is scaled,
// every visible pixel is pure red; only alpha falls off at the edges.
TEST(Resampler, TransparentSurroundingsLeaveNoFringe) {
    for (const TColor32 surround : {0x00000000u, 0x00FFFFFFu, 0x0000FF00u}) {
        TBitmap32 source = Filled(12, 12, surround);
        source.FillRect({3, 3, 9, 9}, 0xFFFF0000);
        for (const TNamedResampler& r : Resamplers())
            for (const TPoint& size : {TPoint{5, 5}, TPoint{7, 3}, TPoint{3, 4}, TPoint{27, 19}}) {
                const TBitmap32 result = Stretched(source, size.X, size.Y, r.Make());
                // Counts pixels whose alpha lies strictly between 0 and 255. Only linear and cubic
                // are required to produce some, so the other resamplers may leave hard edges.
                int32_t partial = 0;
                for (int32_t y = 0; y < size.Y; ++y)
                    for (TColor32 p : result.Row(y)) {
                        if (AlphaComponent(p) == 0)
                            continue;
                        partial += AlphaComponent(p) < 255;
                        // Forcing alpha to 255 compares only the colour channels against pure red.
                        ASSERT_EQ(SetAlpha(p, 255), 0xFFFF0000u)
                            << r.Name << " " << std::hex << surround << " " << p;
                    }
                if (r.Name == "linear" || r.Name == "cubic") {
                    EXPECT_GT(partial, 0) << r.Name;
                }
            }
    }
}

TEST(Resampler, OneRowCases) {
    struct TCase {
        std::string Resampler;
        TPixelAccessMode Mode;
        std::vector<TColor32> Source;
        std::vector<TColor32> Expect;
    };
    const TColor32 black = 0xFF000000, white = 0xFFFFFFFF, red = 0xFFFF0000, blue = 0xFF0000FF;
    // Nearest, shrinking 4 pixels to 2, is expected to take the second pixel of each pair, at
    // indices 1 and 3.
    const TCase cases[] = {
        {"nearest",
         pamClamp,
         {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004},
         {0xFF000002, 0xFF000004}},
        {"nearest", pamClamp, {black, white}, {black, black, white, white}},
        {"draft", pamClamp, {black, white}, {black, black, white, white}},
        {"draft", pamClamp, {black, white, white}, {0xFF555555, white}},
        {"linear", pamClamp, {black, white}, {black, 0xFF404040, 0xFFBFBFBF, white}},
        {"linear", pamClamp, {red, blue}, {red, 0xFFBF0040, 0xFF4000BF, blue}},
        {"linear", pamWrap, {red, blue}, {0xFFBF0040, 0xFFBF0040, 0xFF4000BF, 0xFF4000BF}},
        {"linear",
         pamTransparentEdge,
         {red, blue},
         {0xBFFF0000, 0xFFBF0040, 0xFF4000BF, 0xBF0000FF}},
        {"box", pamClamp, {black, white}, {black, black, white, white}},
    };
    // The linear values fit source positions -0.25, 0.25, 0.75 and 1.25. For black and white, 0.25
    // * 255 and 0.75 * 255 round to 0x40 and 0xBF, while clamp holds both ends. Wrap mixes
    // position -0.25 with the far pixel at weight 0.25. Transparent edge mixes in transparency
    // instead, which drops alpha to 0xBF.
    for (const TCase& c : cases) {
        TBitmap32 source = Sized(int32_t(c.Source.size()), 1);
        std::copy(c.Source.begin(), c.Source.end(), source.Row(0).begin());
        // The lookup relies on every case naming an entry of Resamplers().
        auto resampler =
            std::find_if(Resamplers().begin(), Resamplers().end(), [&](const TNamedResampler& r) {
                return r.Name == c.Resampler;
            })->Make();
        resampler->SetPixelAccessMode(c.Mode);
        const TBitmap32 result =
            Stretched(source, int32_t(c.Expect.size()), 1, std::move(resampler));
        EXPECT_EQ(std::vector<TColor32>(result.Row(0).begin(), result.Row(0).end()), c.Expect)
            << c.Resampler << " mode " << int(c.Mode);
    }
}

TEST(Resampler, CloneKeepsClassKernelAndAccessMode) {
    TKernelResampler r;
    r.SetKernel(std::make_unique<TCubicKernel>());
    r.SetPixelAccessMode(pamTransparentEdge);
    const auto copy = r.Clone();
    // The clone must be the same class, hold its own cubic kernel object rather than the
    // original's, and keep the access mode.
    const auto* kernel = dynamic_cast<const TKernelResampler*>(copy.get());
    ASSERT_NE(kernel, nullptr);
    EXPECT_NE(dynamic_cast<const TCubicKernel*>(&kernel->Kernel()), nullptr);
    EXPECT_NE(&kernel->Kernel(), &r.Kernel());
    EXPECT_EQ(copy->PixelAccessMode(), pamTransparentEdge);
    // A TKernelResampler that was never given a kernel uses a box kernel.
    EXPECT_NE(dynamic_cast<const TBoxKernel*>(&TKernelResampler().Kernel()), nullptr);
}

TEST(Resampler, CubicKernelInterpolates) {
    const TCubicKernel cubic;
    // The kernel is 1 at 0 and 0 at ±1, ±2 and 2.5, so sampling exactly on a source pixel gives
    // that pixel.
    EXPECT_EQ(cubic.Filter(0), 1.0);
    for (const double x : {1.0, -1.0, 2.0, -2.0, 2.5})
        EXPECT_EQ(cubic.Filter(x), 0.0) << x;
    // The weights at any phase sum to 1.
    for (const double phase : {0.1, 0.25, 0.5, 0.9})
        EXPECT_NEAR(cubic.Filter(phase - 2) + cubic.Filter(phase - 1) + cubic.Filter(phase) +
                        cubic.Filter(phase + 1),
                    1.0, 1e-12);
}
