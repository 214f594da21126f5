#pragma once
// Automatic levels: each colour channel of the clip rectangle is stretched so that its darkest
// and lightest values (ignoring ClipPercent / 2 percent of the pixels at each end) span 0..255.
// Pure function: any thread, one thread per bitmap at a time. A large picture is counted on a
// second, short-lived thread as well, joined before AutoLevels returns.

#include "platform/gr32/Bitmap32.h"

#include <array>
#include <cstdint>

// clipPercent is clamped to 0.1..99.99. When some channel has no range left (a one-colour
// picture, say) nothing changes; otherwise every pixel of the clip rectangle becomes opaque with
// each channel through its map.
void AutoLevels(TBitmap32& bitmap, float clipPercent);

// Counts of the R, G and B levels of the pixels added so far (at most 2^32 - 1 of them, more
// than any bitmap holds), kept in two interleaved sets that Channel() sums.
class TChannelHistograms {
  public:
    void AddRow(const TColor32* row, int32_t width);
    // channel: 0 red, 1 green, 2 blue.
    std::array<uint64_t, 256> Channel(int channel) const;

  private:
    static constexpr int kSets = 2;
    // A cache line between tables, so that one level's counters in different tables never share
    // their address modulo 4 KB.
    static constexpr int kStride = 256 + 16;
    uint32_t FCounts[kSets * 3][kStride] = {};
};

// The stretch of one channel: level Low becomes 0 and High 255 (0 <= Low < High <= 255), level i
// becomes clamp(((i - Low) * 255) div (High - Low), 0, 255) (truncating).
struct TLevelsCut {
    int32_t Low = 0;
    int32_t High = 255;
};
struct TLevelsCuts {
    TLevelsCut Red, Green, Blue;
};

// The row loop (dst may equal src): every pixel becomes opaque with its channels stretched.
void LevelsRow(TColor32* dst, const TColor32* src, int32_t width, const TLevelsCuts& cuts);
// The same by the formula, one pixel at a time: LevelsRow gives exactly what this gives.
void LevelsRowPlain(TColor32* dst, const TColor32* src, int32_t width, const TLevelsCuts& cuts);
