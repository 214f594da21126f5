#include "transitions/masked/CircleShape.h"

#include <algorithm>
#include <cmath>

namespace {

// A coordinate as a share of the picture's side.
enum TShare : uint8_t { sNone, sHalf, sFull };

int32_t Share(TShare share, int32_t side) {
    return share == sFull ? side : share == sHalf ? side / 2 : 0;
}

struct TCentre {
    TShare X, Y, ReachX, ReachY;
};

// Centres of styles 2 (corners) and 3 (edge middles), sub-styles 1..4.
constexpr TCentre kCorners[4] = {{sNone, sNone, sFull, sFull},
                                 {sFull, sFull, sFull, sFull},
                                 {sNone, sFull, sFull, sFull},
                                 {sFull, sNone, sFull, sFull}};
constexpr TCentre kEdges[4] = {{sNone, sHalf, sFull, sHalf},
                               {sFull, sHalf, sFull, sHalf},
                               {sHalf, sNone, sHalf, sFull},
                               {sHalf, sFull, sHalf, sFull}};

// Round(sqrt(v)); sqrt of an integer never falls on a half, so doubles round it exactly.
int32_t RoundSqrt(int64_t v) {
    return int32_t(std::nearbyint(std::sqrt(double(v))));
}

} // namespace

TCircleShape CircleShape(int32_t Style, int32_t SubStyle, int32_t Width, int32_t Height) {
    Style = std::clamp(Style, 1, 3);
    TCircleShape shape;
    if (Style == 1) {
        shape.Centre = {Width / 2, Height / 2};
        shape.Reach = shape.Centre;
        shape.Shrinking = SubStyle == 2;
        return shape;
    }
    SubStyle = std::clamp(SubStyle, 1, 8);
    const TCentre* table = Style == 2 ? kCorners : kEdges;
    const TCentre& c = table[(SubStyle - 1) % 4];
    shape.Centre = {Share(c.X, Width), Share(c.Y, Height)};
    shape.Reach = {Share(c.ReachX, Width), Share(c.ReachY, Height)};
    shape.Shrinking = SubStyle > 4;
    return shape;
}

int32_t TCircleShape::FrameCount() const {
    return RoundSqrt(int64_t(Reach.X) * Reach.X + int64_t(Reach.Y) * Reach.Y) + 1;
}

TRect TCircleShape::Box(int32_t r) const {
    // A shrinking circle of a smooth run keeps going for the fading frames after it has
    // vanished; it must not come back as a growing one.
    r = std::max(r, 0);
    return {Centre.X - r, Centre.Y - r, Centre.X + r, Centre.Y + r};
}

TRect TCircleShape::InscribedSquare(int32_t r) const {
    r = std::max(r, 0);
    const int32_t inset = r + 1 - RoundSqrt((int64_t(r) * r) / 2);
    const TRect box = Box(r);
    return {box.Left + inset, box.Top + inset, box.Right - inset, box.Bottom - inset};
}
