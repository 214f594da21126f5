// The shared resampling machinery: weight tables per axis and the loops that apply them. The
// weighted loops' maths is derived in ResampleRows.cpp.

#include "platform/gr32/Resample.h"

#include <algorithm>
#include <cmath>

namespace {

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

// Room for whole blocks of the widest row loop.
constexpr int32_t kBlock = 8;
int32_t Padded(int32_t width) {
    return (width + kBlock - 1) / kBlock * kBlock;
}

// The most columns a ring of premultiplied columns holds: 16 KB, so it stays in the first-level
// cache.
constexpr int32_t kRingColumns = 512;

// The horizontal taps relative to the first source column read, padded to one count per pixel.
TRowTaps PaddedTaps(const TAxisWeights& columns) {
    TRowTaps result;
    result.Width = std::max(1, *std::max_element(columns.Count.begin(), columns.Count.end()));
    result.Used = columns.MaxIndex - columns.MinIndex + 1;
    std::vector<int32_t> column;
    column.reserve(columns.Count.size() * size_t(result.Width));
    result.Weight.reserve(column.capacity());
    result.Ready.reserve(columns.Count.size());
    int32_t ready = 0, window = 0;
    for (size_t j = 0; j < columns.Count.size(); ++j) {
        const TTap* taps = columns.Taps.data() + columns.First[j];
        const int32_t count = columns.Count[j];
        int32_t c = 0, lowest = result.Used;
        for (int32_t t = 0; t < result.Width; ++t) {
            if (t < count) {
                c = taps[t].Index - columns.MinIndex;
                ready = std::max(ready, c + 1);
                lowest = std::min(lowest, c);
            }
            column.push_back(c);
            result.Weight.push_back(t < count ? taps[t].Weight : 0.0f);
        }
        result.Ready.push_back(ready);
        if (count > 0)
            window = std::max(window, ready - lowest);
    }
    result.Ring = window + kPremultiplyStretch <= kRingColumns ? std::min(result.Used, kRingColumns)
                                                               : result.Used;
    result.Offset.reserve(column.size());
    for (const int32_t c : column)
        result.Offset.push_back(c % result.Ring * 8);
    return result;
}

// Source rows filtered horizontally, kept while the vertical taps still need them. A row is
// filtered together with the next one when that is still to come, as the pair costs little more
// than the row alone. The slot given up is the lowest row no current tap needs: clamped and
// transparent-edge taps move forward row by row, so each source row is filtered once; wrapped taps
// may filter an edge row again.
class TFilteredRows {
  public:
    TFilteredRows(const TAxisWeights& columns, const TAxisWeights& rows, int32_t width,
                  const TRowLoops& loops)
        : FLoops(loops), FWidth(width), FStride(size_t(Padded(width)) * 4),
          FCapacity(std::max(1, *std::max_element(rows.Count.begin(), rows.Count.end())) + 1),
          FUsedFrom(columns.MinIndex), FLastRow(rows.MaxIndex), FTaps(PaddedTaps(columns)),
          FPairs(size_t(FTaps.Ring) * 8), FFiltered(size_t(FCapacity + 1) * FStride),
          FRowOf(size_t(FCapacity), -1) {}

    // The filtered rows of taps, in tap order. Rows not among them may be dropped.
    void Fetch(TConstBitmapView src, const TTap* taps, int32_t count,
               std::vector<const float*>& result) {
        for (int32_t t = 0; t < count; ++t)
            if (SlotOf(taps[t].Index) < 0)
                Load(src, taps[t].Index, taps, count);
        result.resize(size_t(count));
        for (int32_t t = 0; t < count; ++t)
            result[size_t(t)] = Slot(SlotOf(taps[t].Index));
    }

  private:
    // Slot FCapacity takes the twin of a row filtered alone.
    float* Slot(int32_t slot) { return FFiltered.data() + size_t(slot) * FStride; }

    int32_t SlotOf(int32_t row) const {
        const auto found = std::find(FRowOf.begin(), FRowOf.end(), row);
        return found == FRowOf.end() ? -1 : int32_t(found - FRowOf.begin());
    }

    // The slot of the lowest row (empty slots first) that no tap needs, or -1.
    int32_t Victim(const TTap* taps, int32_t count) const {
        int32_t victim = -1;
        for (int32_t slot = 0; slot < FCapacity; ++slot) {
            const int32_t row = FRowOf[size_t(slot)];
            if (victim >= 0 && row >= FRowOf[size_t(victim)])
                continue;
            if (std::none_of(taps, taps + count, [&](const TTap& t) { return t.Index == row; }))
                victim = slot;
        }
        return victim;
    }

    // There is always a victim for row: the slots outnumber the taps, and row is not in any.
    void Load(TConstBitmapView src, int32_t row, const TTap* taps, int32_t count) {
        const int32_t slot = Victim(taps, count);
        FRowOf[size_t(slot)] = row;
        int32_t twin = -1;
        if (row + 1 <= FLastRow && SlotOf(row + 1) < 0) {
            twin = Victim(taps, count);
            if (twin >= 0)
                FRowOf[size_t(twin)] = row + 1;
        }
        const TColor32* first = src.RowPtr(row) + FUsedFrom;
        const TColor32* second = twin >= 0 ? src.RowPtr(row + 1) + FUsedFrom : first;
        FLoops.FilterPair(Slot(slot), Slot(twin >= 0 ? twin : FCapacity), first, second,
                          FPairs.data(), FTaps, FWidth);
    }

    const TRowLoops& FLoops;
    int32_t FWidth;
    size_t FStride; // floats per filtered row
    int32_t FCapacity;
    int32_t FUsedFrom;
    int32_t FLastRow;
    TRowTaps FTaps;
    std::vector<float> FPairs;
    std::vector<float> FFiltered;
    std::vector<int32_t> FRowOf;
};

} // namespace

void ResampleWeighted(TBitmapView dst, const TRect& clip, TConstBitmapView src,
                      const TAxisWeights& columns, const TAxisWeights& rows,
                      const TRowCombiner& combine, TVectorIsa isa) {
    const int32_t width = clip.Width();
    if (columns.MaxIndex < columns.MinIndex || width <= 0 || rows.Count.empty())
        return;
    const TRowLoops& loops = RowLoops(isa);
    TFilteredRows filtered(columns, rows, width, loops);
    std::vector<const float*> sources;
    std::vector<float> weights;
    std::vector<float> columnKept(columns.Kept);
    columnKept.resize(size_t(Padded(width)));
    std::vector<TColor32> line(size_t(Padded(width)));
    for (int32_t k = 0; k < clip.Height(); ++k) {
        const TTap* taps = rows.Taps.data() + rows.First[size_t(k)];
        const int32_t count = rows.Count[size_t(k)];
        filtered.Fetch(src, taps, count, sources);
        weights.resize(size_t(count));
        for (int32_t t = 0; t < count; ++t)
            weights[size_t(t)] = taps[t].Weight;
        loops.SumRows(line.data(), sources.data(), weights.data(), count, columnKept.data(),
                      rows.Kept[size_t(k)], width);
        combine(dst.RowPtr(clip.Top + k) + clip.Left, line.data(), width);
    }
}
