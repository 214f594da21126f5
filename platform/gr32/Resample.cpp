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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using TFloat4 = float __attribute__((vector_size(16)));

constexpr float kAlphaEpsilon = 1.0f / 4096.0f;

TFloat4 Premultiply(TColor32 p) {
    const float a = float(p >> 24) + kAlphaEpsilon;
    const TFloat4 c = {float(p & 255u), float((p >> 8) & 255u), float((p >> 16) & 255u), 1.0f};
    return c * a;
}

// The same products as Premultiply, four pixels at a time where the processor has the lanes.
void PremultiplyRow(TFloat4* out, const TColor32* row, int32_t count) {
    int32_t x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128 epsilon = _mm_set1_ps(kAlphaEpsilon);
    const __m128 colourLanes = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    const __m128 oneInAlpha = _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f);
    auto one = [&](__m128i pixel) {
        const __m128 c = _mm_cvtepi32_ps(pixel);
        const __m128 a = _mm_add_ps(_mm_shuffle_ps(c, c, 0xFF), epsilon);
        return TFloat4(_mm_mul_ps(_mm_or_ps(_mm_and_ps(c, colourLanes), oneInAlpha), a));
    };
    for (; x + 4 <= count; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const __m128i lo = _mm_unpacklo_epi8(p, zero), hi = _mm_unpackhi_epi8(p, zero);
        out[x] = one(_mm_unpacklo_epi16(lo, zero));
        out[x + 1] = one(_mm_unpackhi_epi16(lo, zero));
        out[x + 2] = one(_mm_unpacklo_epi16(hi, zero));
        out[x + 3] = one(_mm_unpackhi_epi16(hi, zero));
    }
#endif
    for (; x < count; ++x)
        out[x] = Premultiply(row[x]);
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

// Source rows filtered horizontally, kept while the vertical taps still need them. Clamped and
// transparent-edge taps move forward row by row, so each source row is filtered once; wrapped
// taps may filter an edge row again.
class TFilteredRows {
  public:
    TFilteredRows(const TAxisWeights& columns, const TAxisWeights& rows, int32_t width)
        : FColumns(columns), FWidth(width),
          FCapacity(std::max(1, *std::max_element(rows.Count.begin(), rows.Count.end()))),
          FUsedFrom(columns.MinIndex), FUsed(columns.MaxIndex - columns.MinIndex + 1),
          FTaps(columns.Taps), FSource(size_t(FUsed)), FFiltered(size_t(FCapacity) * size_t(width)),
          FRowOf(size_t(FCapacity), -1) {
        // Taps relative to the used span, so the inner loop indexes the premultiplied row.
        for (TTap& t : FTaps)
            t.Index -= FUsedFrom;
    }

    // The filtered rows of taps, in tap order. Rows not among them may be dropped.
    void Fetch(TConstBitmapView src, const TTap* taps, int32_t count,
               std::vector<const TFloat4*>& result) {
        result.assign(size_t(count), nullptr);
        for (int32_t t = 0; t < count; ++t)
            for (int32_t slot = 0; slot < FCapacity; ++slot)
                if (FRowOf[size_t(slot)] == taps[t].Index)
                    result[size_t(t)] = Slot(slot);
        for (int32_t t = 0; t < count; ++t) {
            if (result[size_t(t)])
                continue;
            const int32_t slot = FreeSlot(taps, count);
            Filter(src.RowPtr(taps[t].Index) + FUsedFrom, Slot(slot));
            FRowOf[size_t(slot)] = taps[t].Index;
            for (int32_t u = t; u < count; ++u)
                if (taps[u].Index == taps[t].Index)
                    result[size_t(u)] = Slot(slot);
        }
    }

  private:
    TFloat4* Slot(int32_t slot) { return FFiltered.data() + size_t(slot) * size_t(FWidth); }

    // A slot whose row the taps do not need; there is one, as there are as many slots as taps.
    int32_t FreeSlot(const TTap* taps, int32_t count) const {
        for (int32_t slot = 0;; ++slot) {
            const int32_t row = FRowOf[size_t(slot)];
            if (std::none_of(taps, taps + count, [&](const TTap& t) { return t.Index == row; }))
                return slot;
        }
    }

    void Filter(const TColor32* row, TFloat4* out) {
        PremultiplyRow(FSource.data(), row, FUsed);
        for (int32_t j = 0; j < FWidth; ++j) {
            const TTap* tap = FTaps.data() + FColumns.First[size_t(j)];
            TFloat4 v = {0, 0, 0, 0};
            for (int32_t t = 0; t < FColumns.Count[size_t(j)]; ++t)
                v += FSource[size_t(tap[t].Index)] * tap[t].Weight;
            out[j] = v;
        }
    }

    const TAxisWeights& FColumns;
    int32_t FWidth;
    int32_t FCapacity;
    int32_t FUsedFrom;
    int32_t FUsed;
    std::vector<TTap> FTaps;
    std::vector<TFloat4> FSource;
    std::vector<TFloat4> FFiltered;
    std::vector<int32_t> FRowOf;
};

} // namespace

void ResampleWeighted(TBitmapView dst, const TRect& clip, TConstBitmapView src,
                      const TAxisWeights& columns, const TAxisWeights& rows,
                      const TRowCombiner& combine) {
    const int32_t width = clip.Width();
    if (columns.MaxIndex < columns.MinIndex || width <= 0 || rows.Count.empty())
        return;
    TFilteredRows filtered(columns, rows, width);
    std::vector<const TFloat4*> sources;
    std::vector<TFloat4> sums(static_cast<size_t>(width));
    std::vector<TColor32> line(static_cast<size_t>(width));
    for (int32_t k = 0; k < clip.Height(); ++k) {
        const TTap* taps = rows.Taps.data() + rows.First[size_t(k)];
        const int32_t count = rows.Count[size_t(k)];
        filtered.Fetch(src, taps, count, sources);
        std::fill(sums.begin(), sums.end(), TFloat4{0, 0, 0, 0});
        for (int32_t t = 0; t < count; ++t) {
            const TFloat4* from = sources[size_t(t)];
            const float w = taps[t].Weight;
            for (int32_t j = 0; j < width; ++j)
                sums[size_t(j)] += from[j] * w;
        }
        const float keptRow = rows.Kept[size_t(k)];
        for (int32_t j = 0; j < width; ++j)
            line[size_t(j)] = Unpremultiply(sums[size_t(j)], columns.Kept[size_t(j)] * keptRow);
        combine(dst.RowPtr(clip.Top + k) + clip.Left, line.data(), width);
    }
}
