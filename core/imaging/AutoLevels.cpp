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
// The histogram pass counts into four interleaved sets of tables, so that runs of equal pixels do
// not wait on one counter's previous increment; the sets are summed afterwards.

#include "core/imaging/AutoLevels.h"

#include "core/imaging/ClipRows.h"
#include "core/util/Numbers.h"

#include <algorithm>
#include <memory>

namespace {

struct TCut {
    int32_t Low = 0;
    int32_t High = 0;
};

TCut ChannelCut(const std::array<uint64_t, 256>& hist, int64_t threshold) {
    TCut cut;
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

std::array<uint8_t, 256> ChannelMap(const TCut& cut) {
    std::array<uint8_t, 256> map;
    for (int32_t i = 0; i < 256; ++i)
        map[size_t(i)] = uint8_t(std::clamp((i - cut.Low) * 255 / (cut.High - cut.Low), 0, 255));
    return map;
}

} // namespace

void TChannelHistograms::AddRow(const TColor32* row, int32_t width) {
    int32_t x = 0;
    for (; x + 4 <= width; x += 4)
        for (int32_t k = 0; k < 4; ++k) {
            const TColor32 p = row[x + k];
            ++FLanes[k][0][RedComponent(p)];
            ++FLanes[k][1][GreenComponent(p)];
            ++FLanes[k][2][BlueComponent(p)];
        }
    for (; x < width; ++x) {
        ++FLanes[0][0][RedComponent(row[x])];
        ++FLanes[0][1][GreenComponent(row[x])];
        ++FLanes[0][2][BlueComponent(row[x])];
    }
}

std::array<uint64_t, 256> TChannelHistograms::Channel(int channel) const {
    std::array<uint64_t, 256> counts{};
    for (size_t i = 0; i < 256; ++i)
        for (const auto& lane : FLanes)
            counts[i] += lane[channel][i];
    return counts;
}

void LevelsRow(TColor32* dst, const TColor32* src, int32_t width, const TLevelsMaps& maps) {
    // Byte by byte (B, G, R, A in memory): no shifting in or out of the pixel word.
    const auto* in = reinterpret_cast<const uint8_t*>(src);
    auto* out = reinterpret_cast<uint8_t*>(dst);
    for (int32_t x = 0; x < width; ++x, in += 4, out += 4) {
        const uint8_t b = maps.Blue[in[0]], g = maps.Green[in[1]], r = maps.Red[in[2]];
        out[0] = b;
        out[1] = g;
        out[2] = r;
        out[3] = 255;
    }
}

void AutoLevels(TBitmap32& bitmap, float clipPercent) {
    const double p = std::clamp(double(clipPercent), double(0.1f), double(99.99f));
    const TRect clip = IntersectRect(bitmap.ClipRect(), bitmap.BoundsRect());
    if (clip.IsEmpty())
        return;
    const int64_t n = int64_t(clip.Width()) * clip.Height();
    const int64_t threshold = Round(double(n) * p / 200 + 0.5);

    auto histograms = std::make_unique<TChannelHistograms>();
    ForEachClipRow(bitmap, [&](TColor32* row, int32_t width) { histograms->AddRow(row, width); });
    TCut cuts[3];
    for (int c = 0; c < 3; ++c) {
        cuts[c] = ChannelCut(histograms->Channel(c), threshold);
        if (cuts[c].Low >= cuts[c].High)
            return;
    }
    const TLevelsMaps maps = {ChannelMap(cuts[0]), ChannelMap(cuts[1]), ChannelMap(cuts[2])};
    ForEachClipRow(bitmap, [&](TColor32* row, int32_t width) { LevelsRow(row, row, width, maps); });
}
