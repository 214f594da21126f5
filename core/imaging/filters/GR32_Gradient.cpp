// Gradient patterns.
//
// Ramp. S and E are the start and end colours (swapped by Reverse). A positive shift k moves S
// towards E by MulDiv(E - S, k, 100) per channel, a negative one moves E towards S by the same
// expression (negative k). With D = E - S and g = MulDiv(255, rotation, 100):
//   g = 0:  ramp[i] = S + D * i div 255
//   g > 0:  m = 255 - g; ramp[i] = S + D * i div m for i < m, S + D * (255 - i) div g from m on
//           (up to E at m, back down to S at 255)
//   g < 0:  n = -g; ramp[i] = E - D * i div n for i <= n, E - D * (255 - i) div (255 - n) above
//           (down to S at n, back up to E at 255)
// with divisions truncating; every value stays within the two colours (each channel keeps its low
// 8 bits all the same). Alpha is 255.
//
// Patterns. Each style is a small bitmap of ramp indices f(x, y) in 0..255, listed in kShapes:
// radial ones use f = min(Round(sqrt(dx^2 + dy^2)), 255) around a corner, an edge's middle or the
// centre (180 pixels to the middle, mirrored at 361 - x or 361 - y), or with the truncated rule
// the distance's integer part; linear, reflected, diagonal, arrow, diamond and butterfly ones
// are sums and differences of x and y. Nearest-neighbour stretching then keeps the colours of the
// ramp unmixed.

#include "core/imaging/filters/GR32_Gradient.h"

#include "core/util/basics/Numbers.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>

namespace {

using TIndexFn = int32_t (*)(int32_t x, int32_t y);

// A layout's size and its index of each pixel; for the radial layouts the index is the squared
// distance, which the radial rule turns into a ramp index.
struct TShape {
    int32_t Width;
    int32_t Height;
    TIndexFn Index;
    bool Radial = false;
};

int32_t Squared(int32_t dx, int32_t dy) {
    return dx * dx + dy * dy;
}

// The radial patterns' mirror: 0..180 as they are, 181..361 folded back.
int32_t Fold(int32_t v) {
    return v <= 180 ? v : 361 - v;
}

// Indexed by TGR32_GradientStyle.
constexpr TShape kShapes[kGradientStyleCount] = {
    {362, 362, [](int32_t x, int32_t y) { return Squared(180 - Fold(x), 180 - Fold(y)); }, true},
    {362, 181, [](int32_t x, int32_t y) { return Squared(180 - Fold(x), y); }, true},
    {362, 181, [](int32_t x, int32_t y) { return Squared(180 - Fold(x), 180 - y); }, true},
    {181, 362, [](int32_t x, int32_t y) { return Squared(x, 180 - Fold(y)); }, true},
    {181, 362, [](int32_t x, int32_t y) { return Squared(180 - x, 180 - Fold(y)); }, true},
    {181, 181, [](int32_t x, int32_t y) { return Squared(x, y); }, true},
    {181, 181, [](int32_t x, int32_t y) { return Squared(180 - x, y); }, true},
    {181, 181, [](int32_t x, int32_t y) { return Squared(x, 180 - y); }, true},
    {181, 181, [](int32_t x, int32_t y) { return Squared(180 - x, 180 - y); }, true},
    {256, 1, [](int32_t x, int32_t) { return x; }},
    {1, 256, [](int32_t, int32_t y) { return y; }},
    {1, 512, [](int32_t, int32_t y) { return y < 256 ? 255 - y : y - 256; }},
    {512, 1, [](int32_t x, int32_t) { return x < 256 ? 255 - x : x - 256; }},
    {128, 129, [](int32_t x, int32_t y) { return x + y; }},
    {128, 129, [](int32_t x, int32_t y) { return y - x + 127; }},
    {256, 256, [](int32_t x, int32_t y) { return x + y <= 254 ? 255 - (x + y) : x + y - 255; }},
    {256, 256, [](int32_t x, int32_t y) { return std::abs(x - y); }},
    {129, 256, [](int32_t x, int32_t y) { return y < 128 ? 255 - y - x : y - x; }},
    {129, 256, [](int32_t x, int32_t y) { return y < 128 ? x - y + 127 : x + y - 128; }},
    {256, 129, [](int32_t x, int32_t y) { return x < 128 ? 255 - y - x : x - y; }},
    {256, 129, [](int32_t x, int32_t y) { return x < 128 ? y - x + 127 : x + y - 128; }},
    {256, 256,
     [](int32_t x, int32_t y) {
         if (y < 128)
             return x < 128 ? 255 - y - x : x - y;
         return x < 128 ? y - x : x + y - 255;
     }},
    {256, 256,
     [](int32_t x, int32_t y) {
         if (y < 128)
             return x < 128 ? x - y + 128 : 383 - y - x;
         return x < 128 ? x + y - 128 : y - x + 128;
     }},
};

struct TChannels {
    int32_t C[3]; // red, green, blue
};

TChannels Channels(TColor32 c) {
    return {{RedComponent(c), GreenComponent(c), BlueComponent(c)}};
}

TColor32 Opaque(const TChannels& c) {
    return Color32(uint8_t(c.C[0] & 255), uint8_t(c.C[1] & 255), uint8_t(c.C[2] & 255));
}

} // namespace

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
    assert(c != 0);
    const int64_t n = int64_t(a) * b;
    const int64_t half = std::abs(int64_t(c)) / 2;
    const bool negative = (n < 0) != (c < 0);
    const int64_t q = (std::abs(n) + half) / std::abs(int64_t(c));
    // (|n| + |c| div 2) div |c| rounds the magnitude, halves up (odd divisors have no halves).
    return int32_t(negative ? -q : q);
}

void TGR32_Gradient::Assign(const TGR32_Gradient& source) {
    SetColor1(source.Color1());
    SetColor2(source.Color2());
    SetStyle(source.Style());
    SetShift(source.Shift());
    SetRotation(source.Rotation());
    SetReverse(source.Reverse());
}

void TGR32_Gradient::SetStyle(TGR32_GradientStyle value) {
    if (int(value) < kGradientStyleCount)
        FStyle = value;
}

void TGR32_Gradient::SetShift(int32_t value) {
    FShift = int8_t(std::clamp(value, -100, 100));
}

void TGR32_Gradient::SetRotation(int32_t value) {
    FRotation = int8_t(std::clamp(value, -100, 100));
}

std::array<TColor32, 256> TGR32_Gradient::Ramp() const {
    TChannels s = Channels(FReverse ? FColor2 : FColor1);
    TChannels e = Channels(FReverse ? FColor1 : FColor2);
    for (int c = 0; c < 3; ++c) {
        const int32_t step = MulDiv(e.C[c] - s.C[c], FShift, 100);
        if (FShift > 0)
            s.C[c] += step;
        else if (FShift < 0)
            e.C[c] += step;
    }
    const int32_t g = MulDiv(255, FRotation, 100);
    std::array<TColor32, 256> ramp;
    for (int32_t i = 0; i < 256; ++i) {
        TChannels v;
        for (int c = 0; c < 3; ++c) {
            const int32_t d = e.C[c] - s.C[c];
            if (g == 0)
                v.C[c] = s.C[c] + d * i / 255;
            else if (g > 0)
                v.C[c] = i < 255 - g ? s.C[c] + d * i / (255 - g) : s.C[c] + d * (255 - i) / g;
            else
                v.C[c] = i <= -g ? e.C[c] - d * i / -g : e.C[c] - d * (255 - i) / (255 + g);
        }
        ramp[size_t(i)] = Opaque(v);
    }
    return ramp;
}

void BuildGradientPattern(TBitmap32& pattern, TGR32_GradientStyle style,
                          const std::array<TColor32, 256>& ramp, TGradientRadialRule rule) {
    if (int(style) >= kGradientStyleCount) {
        pattern.SetSize(0, 0);
        return;
    }
    const TShape& shape = kShapes[size_t(style)];
    if (!pattern.SetSize(shape.Width, shape.Height))
        return;
    for (int32_t y = 0; y < shape.Height; ++y) {
        TColor32* row = pattern.Row(y).data();
        for (int32_t x = 0; x < shape.Width; ++x) {
            int32_t f = shape.Index(x, y);
            if (shape.Radial) {
                const double distance = std::sqrt(double(f));
                f = std::min(rule == TGradientRadialRule::Rounded ? RoundInt(distance)
                                                                  : int32_t(distance),
                             255);
            }
            assert(f >= 0 && f <= 255);
            row[x] = ramp[size_t(f)];
        }
    }
}

void TGR32_Gradient::Draw() {
    BuildGradientPattern(FBitmap, FStyle, Ramp(), TGradientRadialRule::Rounded);
}

void TGR32_Gradient::Draw(TBitmap32& dest, const TRect& rect) {
    Draw();
    const int64_t width = int64_t(rect.Right) + std::abs(int64_t(rect.Left));
    const int64_t height = int64_t(rect.Bottom) + std::abs(int64_t(rect.Top));
    if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide ||
        !dest.SetSize(int32_t(width), int32_t(height))) {
        dest.SetSize(0, 0);
        return;
    }
    dest.Draw(dest.BoundsRect(), FBitmap.BoundsRect(), FBitmap);
}
