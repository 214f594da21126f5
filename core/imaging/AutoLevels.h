#pragma once
// Automatic levels: each colour channel of the clip rectangle is stretched so that its darkest
// and lightest values (ignoring ClipPercent / 2 percent of the pixels at each end) span 0..255.
// Pure function: any thread, one thread per bitmap at a time.

#include "platform/gr32/Bitmap32.h"

#include <array>
#include <cstdint>

// clipPercent is clamped to 0.1..99.99. When some channel has no range left (a one-colour
// picture, say) nothing changes; otherwise every pixel of the clip rectangle becomes opaque with
// each channel through its map.
void AutoLevels(TBitmap32& bitmap, float clipPercent);

// Counts of the R, G and B levels of the pixels added so far (at most 2^32 - 1 of them, more
// than any bitmap holds), kept in four interleaved sets that Channel() sums.
class TChannelHistograms {
  public:
    void AddRow(const TColor32* row, int32_t width);
    // channel: 0 red, 1 green, 2 blue.
    std::array<uint64_t, 256> Channel(int channel) const;

  private:
    uint32_t FLanes[4][3][256] = {};
};

// The three channel maps.
struct TLevelsMaps {
    std::array<uint8_t, 256> Red{}, Green{}, Blue{};
};
// The row loop (dst may equal src): every pixel becomes opaque with its channels mapped.
void LevelsRow(TColor32* dst, const TColor32* src, int32_t width, const TLevelsMaps& maps);
