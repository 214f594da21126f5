// Weighted resampling works on premultiplied sums. A source pixel (c, a) enters a sum as
// (c * (a + e), a + e) with e = 1/4096: the colour is weighted by its alpha, so transparent
// neighbours add no black to an edge, and the tiny e keeps the colour of fully transparent areas
// (their sum is the plain average of their colours) without moving any visible colour by more
// than a rounding error. After both passes, with D the last lane and K the summed weight of the
// taps that read pixels:
//   alpha  = D - e * K,   colour = sum / D,   each rounded (halves up) and clamped to 0..255.
// Negative kernel lobes can drive D to zero or below: the pixel is then transparent black.

#include "platform/gr32/Resample.h"

#include <algorithm>
#include <cmath>

namespace {

using TFloat4 = float __attribute__((vector_size(16)));

constexpr float kAlphaEpsilon = 1.0f / 4096.0f;

TFloat4 Premultiply(TColor32 p) {
    const float a = float(p >> 24) + kAlphaEpsilon;
    const TFloat4 c = {float(p & 255u), float((p >> 8) & 255u), float((p >> 16) & 255u), 1.0f};
    return c * a;
}

uint32_t ToByte(float x) {
    return uint32_t(std::clamp(x, 0.0f, 255.0f) + 0.5f);
}

TColor32 Unpremultiply(TFloat4 v, float kept) {
    const float d = v[3];
    if (!(d > 0.0f))
        return 0;
    const float inv = 1.0f / d;
    return (ToByte(d - kAlphaEpsilon * kept) << 24) | (ToByte(v[2] * inv) << 16) |
           (ToByte(v[1] * inv) << 8) | ToByte(v[0] * inv);
}

// -1 for a tap that reads nothing (outside, transparent edge).
int32_t MapIndex(int32_t j, const TAxisSpan& span, TPixelAccessMode mode) {
    const int32_t last = span.SrcLo + span.SrcLen - 1;
    if (j >= span.SrcLo && j <= last)
        return j;
    switch (mode) {
    case pamClamp:
        return std::clamp(j, span.SrcLo, last);
    case pamWrap:
        return span.SrcLo + ((j - span.SrcLo) % span.SrcLen + span.SrcLen) % span.SrcLen;
    case pamTransparentEdge:
        return -1;
    }
    return -1;
}

class TWeightsBuilder {
  public:
    explicit TWeightsBuilder(const TAxisSpan& span) {
        const size_t n = size_t(std::max(0, span.To - span.From));
        FWeights.First.reserve(n);
        FWeights.Count.reserve(n);
        FWeights.Kept.reserve(n);
        FWeights.MinIndex = span.SrcLo + span.SrcLen;
        FWeights.MaxIndex = span.SrcLo - 1;
    }
    void BeginPixel() {
        FWeights.First.push_back(int32_t(FWeights.Taps.size()));
        FWeights.Count.push_back(0);
        FWeights.Kept.push_back(0.0f);
    }
    // Taps of one pixel arrive in source order; clamping folds runs onto one index.
    void Add(int32_t index, float weight) {
        if (index < 0 || weight == 0.0f)
            return;
        FWeights.Kept.back() += weight;
        if (FWeights.Count.back() > 0 && FWeights.Taps.back().Index == index) {
            FWeights.Taps.back().Weight += weight;
            return;
        }
        FWeights.Taps.push_back({index, weight});
        ++FWeights.Count.back();
        FWeights.MinIndex = std::min(FWeights.MinIndex, index);
        FWeights.MaxIndex = std::max(FWeights.MaxIndex, index);
    }
    TAxisWeights Take() { return std::move(FWeights); }

  private:
    TAxisWeights FWeights;
};

} // namespace

TAxisSpan HorizontalSpan(const TRect& dstRect, const TRect& clip, const TRect& srcRect) {
    return {srcRect.Left, srcRect.Width(), dstRect.Width(), clip.Left - dstRect.Left,
            clip.Right - dstRect.Left};
}

TAxisSpan VerticalSpan(const TRect& dstRect, const TRect& clip, const TRect& srcRect) {
    return {srcRect.Top, srcRect.Height(), dstRect.Height(), clip.Top - dstRect.Top,
            clip.Bottom - dstRect.Top};
}

std::vector<int32_t> NearestIndices(const TAxisSpan& span) {
    std::vector<int32_t> result;
    result.reserve(size_t(std::max(0, span.To - span.From)));
    for (int64_t i = span.From; i < span.To; ++i)
        result.push_back(span.SrcLo +
                         int32_t((2 * i + 1) * span.SrcLen / (2 * int64_t(span.DstLen))));
    return result;
}

TAxisWeights AreaWeights(const TAxisSpan& span) {
    TWeightsBuilder builder(span);
    const double perPixel = double(span.SrcLen) / span.DstLen;
    for (int64_t i = span.From; i < span.To; ++i) {
        const double u0 = span.SrcLo + double(i * span.SrcLen) / span.DstLen;
        const double u1 = span.SrcLo + double((i + 1) * span.SrcLen) / span.DstLen;
        builder.BeginPixel();
        const int32_t last = std::min(int32_t(std::ceil(u1)), span.SrcLo + span.SrcLen) - 1;
        for (int32_t j = int32_t(std::floor(u0)); j <= last; ++j) {
            const double cover = std::min(j + 1.0, u1) - std::max(double(j), u0);
            if (cover > 0)
                builder.Add(j, float(cover / perPixel));
        }
    }
    return builder.Take();
}

TAxisWeights KernelWeights(const TAxisSpan& span, double radius,
                           const std::function<double(double)>& kernel, TPixelAccessMode mode) {
    TWeightsBuilder builder(span);
    const double scale = double(span.SrcLen) / span.DstLen;
    const double widen = std::max(1.0, scale);
    const double support = radius * widen;
    std::vector<std::pair<int32_t, double>> taps;
    for (int64_t i = span.From; i < span.To; ++i) {
        const double u = span.SrcLo + (double(i) + 0.5) * scale;
        taps.clear();
        double total = 0;
        const auto jHi = int32_t(std::floor(u + support - 0.5));
        for (auto j = int32_t(std::ceil(u - support - 0.5)); j <= jHi; ++j) {
            const double w = kernel((j + 0.5 - u) / widen);
            if (w == 0)
                continue;
            taps.emplace_back(j, w);
            total += w;
        }
        builder.BeginPixel();
        if (!(std::fabs(total) > 1e-9)) {
            builder.Add(MapIndex(int32_t(std::floor(u)), span, pamClamp), 1.0f);
            continue;
        }
        for (const auto& [j, w] : taps)
            builder.Add(MapIndex(j, span, mode), float(w / total));
    }
    return builder.Take();
}

void ResampleNearest(TBitmapView dst, const TRect& clip, TConstBitmapView src,
                     const std::vector<int32_t>& columns, const std::vector<int32_t>& rows,
                     const TRowCombiner& combine) {
    std::vector<TColor32> line(columns.size());
    for (int32_t k = 0; k < clip.Height(); ++k) {
        const TColor32* from = src.RowPtr(rows[size_t(k)]);
        for (size_t j = 0; j < columns.size(); ++j)
            line[j] = from[columns[j]];
        combine(dst.RowPtr(clip.Top + k) + clip.Left, line.data(), clip.Width());
    }
}

namespace {

void AccumulateRow(TFloat4* sums, const TColor32* row, int32_t count, float weight) {
    for (int32_t x = 0; x < count; ++x)
        sums[x] += Premultiply(row[x]) * weight;
}

TFloat4 Gather(const TFloat4* sums, const TTap* taps, int32_t count) {
    TFloat4 v = {0, 0, 0, 0};
    for (int32_t t = 0; t < count; ++t)
        v += sums[taps[t].Index] * taps[t].Weight;
    return v;
}

} // namespace

void ResampleWeighted(TBitmapView dst, const TRect& clip, TConstBitmapView src,
                      const TAxisWeights& columns, const TAxisWeights& rows,
                      const TRowCombiner& combine) {
    const int32_t lo = columns.MinIndex;
    const int32_t used = columns.MaxIndex - lo + 1;
    if (used <= 0)
        return;
    std::vector<TFloat4> sums(static_cast<size_t>(used));
    std::vector<TColor32> line(static_cast<size_t>(clip.Width()));
    // Column taps relative to the summed span, so the inner loop indexes sums directly.
    std::vector<TTap> taps = columns.Taps;
    for (TTap& t : taps)
        t.Index -= lo;
    for (int32_t k = 0; k < clip.Height(); ++k) {
        std::fill(sums.begin(), sums.end(), TFloat4{0, 0, 0, 0});
        const TTap* rowTaps = rows.Taps.data() + rows.First[size_t(k)];
        for (int32_t t = 0; t < rows.Count[size_t(k)]; ++t)
            AccumulateRow(sums.data(), src.RowPtr(rowTaps[t].Index) + lo, used, rowTaps[t].Weight);
        for (size_t j = 0; j < line.size(); ++j) {
            const TFloat4 v = Gather(sums.data(), taps.data() + columns.First[j], columns.Count[j]);
            line[j] = Unpremultiply(v, columns.Kept[j] * rows.Kept[size_t(k)]);
        }
        combine(dst.RowPtr(clip.Top + k) + clip.Left, line.data(), clip.Width());
    }
}
