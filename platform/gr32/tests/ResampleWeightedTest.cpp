// The weighted resampler's row loops against the plain formulas: every source row a destination
// row reads is premultiplied and filtered pixel by pixel, the filtered rows are summed tap by tap,
// and the sums are turned back into colours, with the same float operations in the same order.
// The loops must give exactly these pixels, however they share, pair or vectorise the work.

#include "Fixtures.h"

#include "platform/gr32/Kernels.h"
#include "platform/gr32/Resample.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using TSum = std::array<float, 4>; // B, G, R, alpha weight

constexpr float kEpsilon = 1.0f / 4096.0f;

TSum Premultiplied(TColor32 p) {
    const float a = float(p >> 24) + kEpsilon;
    return {float(p & 255u) * a, float((p >> 8) & 255u) * a, float((p >> 16) & 255u) * a, 1.0f * a};
}

void AddWeighted(TSum& sum, const TSum& v, float w) {
    for (size_t l = 0; l < 4; ++l)
        sum[l] += v[l] * w;
}

std::vector<TSum> FilteredRow(const TColor32* row, const TAxisWeights& columns) {
    std::vector<TSum> out(columns.First.size(), TSum{});
    for (size_t j = 0; j < out.size(); ++j)
        for (int32_t t = 0; t < columns.Count[j]; ++t) {
            const TTap& tap = columns.Taps[size_t(columns.First[j] + t)];
            AddWeighted(out[j], Premultiplied(row[tap.Index]), tap.Weight);
        }
    return out;
}

uint32_t ToByte(float x) {
    return uint32_t(std::clamp(x, 0.0f, 255.0f) + 0.5f);
}

TColor32 Unpremultiplied(const TSum& v, float kept) {
    const float d = v[3];
    if (!(d > 0.0f))
        return 0;
    const float inv = 1.0f / d;
    return (ToByte(d - kEpsilon * kept) << 24) | (ToByte(v[2] * inv) << 16) |
           (ToByte(v[1] * inv) << 8) | ToByte(v[0] * inv);
}

void PlainResample(TBitmapView dst, const TRect& clip, TConstBitmapView src,
                   const TAxisWeights& columns, const TAxisWeights& rows) {
    if (columns.MaxIndex < columns.MinIndex || clip.Width() <= 0 || rows.Count.empty())
        return;
    for (int32_t k = 0; k < clip.Height(); ++k) {
        std::vector<TSum> sums(size_t(clip.Width()), TSum{});
        for (int32_t t = 0; t < rows.Count[size_t(k)]; ++t) {
            const TTap& tap = rows.Taps[size_t(rows.First[size_t(k)] + t)];
            const std::vector<TSum> filtered = FilteredRow(src.RowPtr(tap.Index), columns);
            for (size_t j = 0; j < sums.size(); ++j)
                AddWeighted(sums[j], filtered[j], tap.Weight);
        }
        TColor32* out = dst.RowPtr(clip.Top + k) + clip.Left;
        for (size_t j = 0; j < sums.size(); ++j)
            out[j] = Unpremultiplied(sums[j], columns.Kept[j] * rows.Kept[size_t(k)]);
    }
}

double Triangle(double x) {
    x = std::fabs(x);
    return x < 1 ? 1 - x : 0;
}

struct TWeighting {
    std::string Name;
    std::function<TAxisWeights(const TAxisSpan&, TPixelAccessMode)> Make;
};

const std::vector<TWeighting>& Weightings() {
    static const TCubicKernel cubic;
    static const TBoxKernel box;
    static const std::vector<TWeighting> all = {
        {"area", [](const TAxisSpan& s, TPixelAccessMode) { return AreaWeights(s); }},
        {"linear",
         [](const TAxisSpan& s, TPixelAccessMode m) { return KernelWeights(s, 1.0, Triangle, m); }},
        {"cubic",
         [](const TAxisSpan& s, TPixelAccessMode m) {
             return KernelWeights(
                 s, 2.0, [](double x) { return cubic.Filter(x); }, m);
         }},
        {"box",
         [](const TAxisSpan& s, TPixelAccessMode m) {
             return KernelWeights(
                 s, 0.5, [](double x) { return box.Filter(x); }, m);
         }},
    };
    return all;
}

int32_t Between(std::mt19937& random, int32_t lo, int32_t hi) {
    return lo + int32_t(random() % uint32_t(hi - lo + 1));
}

TRect RandomRectInside(std::mt19937& random, int32_t width, int32_t height) {
    const int32_t left = Between(random, 0, width - 1), top = Between(random, 0, height - 1);
    return {left, top, Between(random, left + 1, width), Between(random, top + 1, height)};
}

// Noise, or patches: opaque and half-transparent rectangles over a transparent ground whose
// colour changes from patch to patch, so areas that are wholly transparent keep a colour to
// average.
TBitmap32 Source(std::mt19937& random, int32_t width, int32_t height) {
    if (random() % 2)
        return Noise(width, height, random());
    TBitmap32 b = Filled(width, height, random() & 0x00FFFFFFu);
    for (int patch = Between(random, 1, 6); patch > 0; --patch) {
        const uint32_t alpha = random() % 3 == 0 ? 0u : random() % 2 ? 255u : random() % 256;
        b.FillRect(RandomRectInside(random, width, height),
                   (alpha << 24) | (random() & 0x00FFFFFFu));
    }
    return b;
}

// The destination bitmap is larger than the destination rectangle and starts as noise, so
// writes outside the clip rectangle would show.
void ExpectSameAsPlain(std::mt19937& random, int32_t srcWidth, int32_t srcHeight, int32_t dstWidth,
                       int32_t dstHeight) {
    const TBitmap32 source = Source(random, srcWidth, srcHeight);
    const TRect srcRect =
        random() % 2 ? source.BoundsRect() : RandomRectInside(random, srcWidth, srcHeight);
    const int32_t dx = Between(random, 0, 3), dy = Between(random, 0, 2);
    const TRect dstRect = {dx, dy, dx + dstWidth, dy + dstHeight};
    TRect clip = dstRect;
    if (random() % 2) {
        const TRect r = RandomRectInside(random, dstWidth, dstHeight);
        clip = {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
    }
    const TWeighting& weighting = Weightings()[random() % Weightings().size()];
    const auto mode = TPixelAccessMode(random() % 3);
    const TAxisWeights columns = weighting.Make(HorizontalSpan(dstRect, clip, srcRect), mode);
    const TAxisWeights rows = weighting.Make(VerticalSpan(dstRect, clip, srcRect), mode);

    const TBitmap32 before = Noise(dstRect.Right + 2, dstRect.Bottom + 1, random());
    TBitmap32 expected = before.Clone();
    PlainResample(expected.View(), clip, source.View(), columns, rows);
    for (const TVectorIsa isa : {TVectorIsa::Baseline, TVectorIsa::Avx2}) {
        if (!VectorIsaAvailable(isa))
            continue;
        TBitmap32 actual = before.Clone();
        ResampleWeighted(actual.View(), clip, source.View(), columns, rows, TRowCombiner{}, isa);
        ASSERT_TRUE(SamePixels(actual, expected))
            << weighting.Name << " mode " << int(mode) << " instruction set " << int(isa) << ": "
            << srcRect.Width() << "x" << srcRect.Height() << " to " << dstWidth << "x" << dstHeight
            << ", clip " << clip.Width() << "x" << clip.Height();
    }
}

} // namespace

TEST(ResampleWeighted, SameAsPlainLoopsAtSmallSizes) {
    std::mt19937 random(2024);
    for (int round = 0; round < 1500; ++round)
        ExpectSameAsPlain(random, Between(random, 1, 40), Between(random, 1, 24),
                          Between(random, 1, 70), Between(random, 1, 24));
}

// Strong shrinks give each destination pixel dozens of taps; strong enlargements one or two; long
// rows are premultiplied into a ring of columns that wraps around several times.
TEST(ResampleWeighted, SameAsPlainLoopsAtExtremeScalesAndLongRows) {
    std::mt19937 random(77);
    for (int round = 0; round < 60; ++round) {
        ExpectSameAsPlain(random, Between(random, 100, 400), Between(random, 40, 120),
                          Between(random, 1, 12), Between(random, 1, 5));
        ExpectSameAsPlain(random, Between(random, 1, 5), Between(random, 1, 4),
                          Between(random, 60, 200), Between(random, 20, 40));
        ExpectSameAsPlain(random, Between(random, 600, 2000), Between(random, 1, 6),
                          Between(random, 100, 900), Between(random, 1, 4));
    }
}
