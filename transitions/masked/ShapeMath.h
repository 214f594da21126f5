#pragma once
// Arithmetic the mask-driven effects share: rounding of exact ratios, small rectangle helpers,
// and the split of one frame's range between two sweeps that take turns.
//
// Ratios are rounded from their exact value (halves to even), never through floating point, so
// a layout that falls exactly on a half (1080 / 80 = 13.5) rounds the same on every machine.
// Stateless: any thread.

#include <algorithm>
#include <cstdint>

#include "platform/gr32/Geometry.h"

// num / den rounded to the nearest integer, halves to even; den must be positive.
constexpr int64_t RoundRatio(int64_t num, int64_t den) {
    int64_t q = num / den;
    int64_t r = num % den;
    if (r < 0) { // floor division
        r += den;
        --q;
    }
    if (2 * r > den || (2 * r == den && (q & 1) != 0))
        ++q;
    return q;
}

// The one-pixel rectangle of a point.
constexpr TRect PixelRect(TPoint p) {
    return {p.X, p.Y, p.X + 1, p.Y + 1};
}

constexpr TRect InflateRect(const TRect& r, int32_t dx, int32_t dy) {
    return {r.Left - dx, r.Top - dy, r.Right + dx, r.Bottom + dy};
}

// One sweep's share of a frame: its own frame number and step.
struct TSweepFrames {
    int32_t Sweep; // 0 or 1
    int32_t Frame;
    int32_t Step;
};

// Frames Frame - Step + 1 .. Frame of a pass shared by two sweeps: odd frames advance sweep 0 (as
// its frame (j + 1) div 2), even frames sweep 1 (as its frame j div 2), so each sweep runs
// through half the frames. Fills Out with the sweeps to draw in order and returns how many (one
// when Step is 1, else two): the sweep of the range's first frame comes first.
inline int32_t SplitFrames(int32_t Frame, int32_t Step, TSweepFrames (&Out)[2]) {
    const int32_t frame0 = (Frame + 1) / 2, frame1 = Frame / 2;
    const int32_t later = Step / 2, first = Step - later;
    const bool startsOdd = ((Frame - Step + 1) & 1) != 0;
    Out[0] = startsOdd ? TSweepFrames{0, frame0, first} : TSweepFrames{1, frame1, first};
    if (Step <= 1)
        return 1;
    Out[1] = startsOdd ? TSweepFrames{1, frame1, later} : TSweepFrames{0, frame0, later};
    return 2;
}
