// Automatic levels.
//
// With n pixels and p percent clipped in all, T = Round(n * p / 200 + 0.5) pixels may be cut at
// each end of a channel. From the bottom, levels are taken while the running count of the levels
// taken so far is at most T, so low is the last level taken: the first level at which more than T
// pixels lie at or below it. Likewise high from the top. A channel with low >= high has no range;
// then the picture is left as it is. Otherwise level i maps to
//   clamp(((i - low) * 255) div (high - low), 0, 255)      (truncating),
// so low becomes 0 and high 255.
//
// The histogram pass reads the channels as bytes and counts into two interleaved sets of tables,
// so that runs of equal pixels do not wait on one counter's previous increment; the sets are
// summed afterwards. Its speed is bound by the stores of the increments, so a large picture is
// counted in two halves on two threads, whose counts are added: integer sums, the same in any
// order.
//
// The mapping pass computes the map instead of looking it up. With d = high - low and
// m = max(i - low, 0) (i < low gives a quotient <= 0, clamped to 0 either way), the level is
// min(255, floor(255 m / d)). With K = ceil(255 * 2^16 / d) = 255 * 2^16 / d + r (0 <= r < 1),
//   m * K / 2^16 = 255 m / d + m r / 2^16,   and m r / 2^16 < 255 / 2^16 < 1 / d,
// while 255 m / d is an integer or at least 1 / d below the next one, so
//   floor(255 m / d) = floor(m * K / 2^16) = m * Kh + floor(m * Kl / 2^16)
// with K = Kh * 2^16 + Kl: both products fit 16-bit lanes (m * Kh <= 255 * 255, the sum < 2^16).

#include "core/imaging/filters/AutoLevels.h"

#include "core/imaging/filters/ClipRows.h"
#include "core/util/basics/Numbers.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

TLevelsCut ChannelCut(const std::array<uint64_t, 256>& hist, int64_t threshold) {
    TLevelsCut cut;
    int64_t sum = 0, count = 0;
    for (int32_t i = 0; i < 256; ++i)
        if (sum <= threshold) {
            sum += int64_t(hist[size_t(i)]);
            ++count;
        }
    cut.Low = int32_t(count - 1);
    sum = 0, count = 0;
    for (int32_t i = 255; i >= 0; --i)
        if (sum <= threshold) {
            sum += int64_t(hist[size_t(i)]);
            ++count;
        }
    cut.High = int32_t(256 - count);
    return cut;
}

// Both passes stream through the picture faster when they ask for the pixels a little ahead
// than when they leave it to the processor to notice the stream (plain integer arithmetic: the
// address may lie beyond the row, and a prefetch never faults).
constexpr uintptr_t kAheadBytes = 4096;
void PrefetchAhead(const void* p) {
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(p) + kAheadBytes));
}

uint32_t Stretched(uint32_t level, const TLevelsCut& cut) {
    return uint32_t(std::clamp((int32_t(level) - cut.Low) * 255 / (cut.High - cut.Low), 0, 255));
}

// Below this many pixels a second thread costs more than it saves.
constexpr int64_t kTwoThreadsWorthIt = 1 << 19;

// The channel counts of the clip rectangle's rows [from, to).
void CountRows(const TBitmap32& bitmap, const TRect& clip, int32_t from, int32_t to,
               TChannelHistograms& histograms) {
    for (int32_t y = from; y < to; ++y)
        histograms.AddRow(bitmap.Row(y).data() + clip.Left, clip.Width());
}

std::array<std::array<uint64_t, 256>, 3> CountLevels(const TBitmap32& bitmap, const TRect& clip) {
    auto top = std::make_unique<TChannelHistograms>();
    auto bottom = std::make_unique<TChannelHistograms>();
    const int32_t middle = int64_t(clip.Width()) * clip.Height() < kTwoThreadsWorthIt
                               ? clip.Top
                               : clip.Top + clip.Height() / 2;
    const auto countTop = [&] { CountRows(bitmap, clip, clip.Top, middle, *top); };
    std::thread worker;
    if (middle > clip.Top) {
        try {
            worker = std::thread(countTop);
        } catch (const std::system_error&) {
            // No thread to be had: the calling one counts both halves.
        }
    }
    CountRows(bitmap, clip, middle, clip.Bottom, *bottom);
    if (worker.joinable())
        worker.join();
    else
        countTop();
    std::array<std::array<uint64_t, 256>, 3> counts;
    for (int c = 0; c < 3; ++c) {
        counts[size_t(c)] = top->Channel(c);
        const std::array<uint64_t, 256> more = bottom->Channel(c);
        for (size_t i = 0; i < 256; ++i)
            counts[size_t(c)][i] += more[i];
    }
    return counts;
}

} // namespace

void TChannelHistograms::AddRow(const TColor32* row, int32_t width) {
    // Byte by byte (B, G, R, A in memory): no shifting of the pixel word.
    const auto* p = reinterpret_cast<const uint8_t*>(row);
    int32_t x = 0;
    for (; x + kSets <= width; x += kSets, p += 4 * kSets) {
        if (x % 16 == 0)
            PrefetchAhead(p);
        for (int32_t k = 0; k < kSets; ++k) {
            ++FCounts[3 * k][p[4 * k + 2]];
            ++FCounts[3 * k + 1][p[4 * k + 1]];
            ++FCounts[3 * k + 2][p[4 * k]];
        }
    }
    for (; x < width; ++x, p += 4) {
        ++FCounts[0][p[2]];
        ++FCounts[1][p[1]];
        ++FCounts[2][p[0]];
    }
}

std::array<uint64_t, 256> TChannelHistograms::Channel(int channel) const {
    std::array<uint64_t, 256> counts{};
    for (size_t i = 0; i < 256; ++i)
        for (int k = 0; k < kSets; ++k)
            counts[i] += FCounts[3 * k + channel][i];
    return counts;
}

void LevelsRowPlain(TColor32* dst, const TColor32* src, int32_t width, const TLevelsCuts& cuts) {
    for (int32_t x = 0; x < width; ++x) {
        const TColor32 p = src[x];
        dst[x] = 0xFF000000u | (Stretched(RedComponent(p), cuts.Red) << 16) |
                 (Stretched(GreenComponent(p), cuts.Green) << 8) |
                 Stretched(BlueComponent(p), cuts.Blue);
    }
}

void LevelsRow(TColor32* dst, const TColor32* src, int32_t width, const TLevelsCuts& cuts) {
    int32_t x = 0;
#if defined(__SSE2__)
    const auto multiplier = [](const TLevelsCut& cut) {
        const int32_t d = cut.High - cut.Low;
        return (255 * 65536 + d - 1) / d;
    };
    const int32_t kb = multiplier(cuts.Blue), kg = multiplier(cuts.Green),
                  kr = multiplier(cuts.Red);
    // Lanes in memory order: B, G, R, A; alpha stretches to 0 and is then set.
    const __m128i low = _mm_set1_epi32(int32_t(
        Color32(uint8_t(cuts.Red.Low), uint8_t(cuts.Green.Low), uint8_t(cuts.Blue.Low), 0)));
    const auto lanes = [](int32_t b, int32_t g, int32_t r) {
        return _mm_setr_epi16(int16_t(b), int16_t(g), int16_t(r), 0, int16_t(b), int16_t(g),
                              int16_t(r), 0);
    };
    const __m128i high = lanes(kb >> 16, kg >> 16, kr >> 16);
    const __m128i lowBits = lanes(kb & 0xFFFF, kg & 0xFFFF, kr & 0xFFFF);
    const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi16(255);
    const __m128i opaque = _mm_set1_epi32(int32_t(0xFF000000u));
    const auto stretch = [&](__m128i m) {
        const __m128i q = _mm_add_epi16(_mm_mullo_epi16(m, high), _mm_mulhi_epu16(m, lowBits));
        return _mm_sub_epi16(q, _mm_subs_epu16(q, top)); // min(q, 255)
    };
    for (; x + 4 <= width; x += 4) {
        if (x % 16 == 0)
            PrefetchAhead(src + x);
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        const __m128i m = _mm_subs_epu8(pixels, low);
        const __m128i out = _mm_packus_epi16(stretch(_mm_unpacklo_epi8(m, zero)),
                                             stretch(_mm_unpackhi_epi8(m, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_or_si128(out, opaque));
    }
#endif
    LevelsRowPlain(dst + x, src + x, width - x, cuts);
}

void AutoLevels(TBitmap32& bitmap, float clipPercent) {
    const double p = std::clamp(double(clipPercent), double(0.1f), double(99.99f));
    const TRect clip = IntersectRect(bitmap.ClipRect(), bitmap.BoundsRect());
    if (clip.IsEmpty())
        return;
    const int64_t n = int64_t(clip.Width()) * clip.Height();
    const int64_t threshold = Round(double(n) * p / 200 + 0.5);

    const auto counts = CountLevels(bitmap, clip);
    TLevelsCut cuts[3];
    for (int c = 0; c < 3; ++c) {
        cuts[c] = ChannelCut(counts[size_t(c)], threshold);
        if (cuts[c].Low >= cuts[c].High)
            return;
    }
    const TLevelsCuts stretch = {cuts[0], cuts[1], cuts[2]};
    ForEachClipRow(bitmap,
                   [&](TColor32* row, int32_t width) { LevelsRow(row, row, width, stretch); });
}
