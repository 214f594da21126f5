#include "transitions/masked/RadialRays.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "transitions/masked/ShapeMath.h"

namespace {

// Rays from the centre: the side of the perimeter they start from, and their sense.
enum TSide : uint8_t { sTop, sRight, sBottom, sLeft };
struct TCentredRay {
    TSide Side;
    bool Anticlockwise;
};

// Style 1 sub-styles 1..8: one ray each.
constexpr TCentredRay kOneRay[8] = {{sTop, false},  {sTop, true},     {sRight, false},
                                    {sRight, true}, {sBottom, false}, {sBottom, true},
                                    {sLeft, false}, {sLeft, true}};
// Style 2 sub-styles 1..8: two rays each.
constexpr TCentredRay kTwoRays[8][2] = {
    {{sTop, false}, {sBottom, false}}, {{sTop, true}, {sBottom, true}},
    {{sRight, false}, {sLeft, false}}, {{sRight, true}, {sLeft, true}},
    {{sTop, false}, {sTop, true}},     {{sBottom, false}, {sBottom, true}},
    {{sRight, false}, {sRight, true}}, {{sLeft, false}, {sLeft, true}}};
// Style 3 sub-styles 1..8: four rays each.
constexpr TCentredRay kFourRays[8][4] = {
    {{sTop, false}, {sRight, false}, {sBottom, false}, {sLeft, false}},
    {{sTop, true}, {sRight, true}, {sBottom, true}, {sLeft, true}},
    {{sTop, false}, {sTop, true}, {sBottom, false}, {sBottom, true}},
    {{sRight, false}, {sRight, true}, {sLeft, false}, {sLeft, true}},
    {{sTop, false}, {sBottom, true}, {sLeft, false}, {sLeft, true}},
    {{sTop, true}, {sRight, false}, {sRight, true}, {sBottom, false}},
    {{sTop, false}, {sTop, true}, {sRight, false}, {sLeft, true}},
    {{sLeft, false}, {sRight, true}, {sBottom, false}, {sBottom, true}}};

// Rays from the middle of an edge (style 4) or a corner (style 6), sub-styles 1..8. A centre
// coordinate of -1 lies one pixel before the picture, 1 one pixel past it, 0 in its middle; the
// ray starts one position after the perimeter corner StartCorner.
struct TOuterRay {
    int8_t X, Y;
    int8_t StartCorner;
    bool Backwards;
};
constexpr TOuterRay kEdgeRays[8] = {{-1, 0, 0, false}, {-1, 0, 0, true}, {1, 0, 2, true},
                                    {1, 0, 2, false},  {0, -1, 1, true}, {0, -1, 1, false},
                                    {0, 1, 3, false},  {0, 1, 3, true}};
constexpr TOuterRay kCornerRays[8] = {{-1, -1, 1, false}, {-1, -1, 1, true}, {1, -1, 2, true},
                                      {1, -1, 2, false},  {-1, 1, 0, false}, {-1, 1, 0, true},
                                      {1, 1, 3, false},   {1, 1, 3, true}};

int32_t PositiveMod(int64_t a, int32_t m) {
    const int64_t r = a % m;
    return int32_t(r < 0 ? r + m : r);
}

} // namespace

TRadialPerimeter::TRadialPerimeter(int32_t Width, int32_t Height) : FW(Width | 1), FH(Height | 1) {}

int32_t TRadialPerimeter::CornerPosition(int32_t Corner) const {
    const int32_t positions[4] = {1, FW + 2, FW + FH + 3, 2 * FW + FH + 4};
    return positions[Corner & 3];
}

TPoint TRadialPerimeter::CornerPoint(int32_t Corner) const {
    const TPoint points[4] = {{-1, -1}, {FW, -1}, {FW, FH}, {-1, FH}};
    return points[Corner & 3];
}

int32_t TRadialPerimeter::Wrap(int64_t p) const {
    return PositiveMod(p - 1, MaxFrames()) + 1;
}

TPoint TRadialPerimeter::Point(int64_t position) const {
    const int32_t p = Wrap(position);
    if (p < FW + 2)
        return {p - 2, -1};
    if (p < FW + FH + 3)
        return {FW, p - FW - 3};
    if (p < 2 * FW + FH + 4)
        return {2 * FW + FH + 3 - p, FH};
    return {-1, 2 * FW + 2 * FH + 4 - p};
}

TRadialPlan::TRadialPlan(int32_t Style, int32_t SubStyle, int32_t Width, int32_t Height,
                         bool Smooth)
    : FPerimeter(Width, Height) {
    Style = std::clamp(Style, 1, 7);
    const bool sixteen = Style == 5 || Style == 7;
    SubStyle = std::clamp(SubStyle, 1, sixteen ? 16 : 8);
    const int32_t w = FPerimeter.OddWidth(), h = FPerimeter.OddHeight(), m = FPerimeter.MaxFrames();
    const TPoint center = FPerimeter.Center();

    if (Style <= 3) {
        const int32_t bases[4] = {w / 2 + 1, w / 2 + 1 + m / 4, w + h + (w - 1) / 2 + 3,
                                  2 * w + h + (h - 1) / 2 + 4};
        const TCentredRay* rays = Style == 1   ? &kOneRay[SubStyle - 1]
                                  : Style == 2 ? kTwoRays[SubStyle - 1]
                                               : kFourRays[SubStyle - 1];
        const int32_t count = Style == 1 ? 1 : Style == 2 ? 2 : 4;
        FSplit = Style == 2 && !Smooth;
        for (int32_t i = 0; i < count; ++i) {
            const TCentredRay& r = rays[i];
            // An anticlockwise ray would start on the line its clockwise twin draws.
            bool twin = false;
            for (int32_t k = 0; k < count; ++k)
                twin = twin || (rays[k].Side == r.Side && !rays[k].Anticlockwise);
            const bool offset = r.Anticlockwise && twin && (Style == 3 || Smooth);
            FRays.push_back(
                {center, bases[r.Side], r.Anticlockwise, m, offset ? 1 : 0, FSplit ? i : 0});
        }
        FFrames = Style == 1   ? m
                  : Style == 2 ? (Smooth ? m / 2 : m)
                               : m / 4 + (Smooth && SubStyle >= 5 ? 1 : 0);
        return;
    }

    const bool edge = Style == 4 || Style == 5;
    const TOuterRay* table = edge ? kEdgeRays : kCornerRays;
    const int32_t group = sixteen ? (SubStyle - 1) / 4 : 0;
    const TOuterRay& first = sixteen ? table[2 * group] : table[SubStyle - 1];
    const TOuterRay& second = sixteen ? table[2 * group + 1] : first;
    const TPoint centre{first.X < 0   ? -1
                        : first.X > 0 ? w
                                      : center.X,
                        first.Y < 0   ? -1
                        : first.Y > 0 ? h
                                      : center.Y};
    // The sweep's length: everything but the centre's own side (edges), or half the way round.
    const int32_t span = !edge ? m / 2 : centre.X == center.X ? m - w : m - h;
    for (int32_t c = 0; c < 4; ++c) {
        const TPoint corner = FPerimeter.CornerPoint(c);
        FActive[size_t(c)] = corner.X != centre.X && corner.Y != centre.Y;
    }
    auto ray = [&](const TOuterRay& r, int32_t timeOffset, int32_t sweep) {
        return TRadialRay{centre,      FPerimeter.CornerPosition(r.StartCorner) - 1,
                          r.Backwards, span,
                          timeOffset,  sweep};
    };
    if (!sixteen) {
        FRays.push_back(ray(first, 0, 0));
        FFrames = span;
        return;
    }
    // In a group of four: both rays follow the first from its start and from half-way, or the
    // first and the second meet half-way; the even ones run the odd ones backwards in time.
    FSplit = !Smooth;
    const int32_t kind = (SubStyle - 1) % 4;
    const int32_t half = Smooth ? span / 2 : (span + 1) / 2;
    FRays.push_back(ray(first, 0, 0));
    FRays.push_back(kind < 2 ? ray(first, half, 1) : ray(second, 0, 1));
    FMirrored = (kind & 1) != 0;
    FFrames = Smooth ? span / 2 : span;
}

std::vector<TRayStep> TRadialPlan::Steps(int32_t Frame, int32_t Step) const {
    if (FMirrored)
        Frame = FFrames + Step - Frame + 1;
    std::vector<TRayStep> steps;
    auto add = [&](const TRadialRay& r, int32_t frame, int32_t step) {
        const int64_t t = int64_t(frame) + r.TimeOffset;
        const int64_t time = r.Backwards ? int64_t(r.Span) + step - t + 1 : t;
        steps.push_back({r.Centre, step, r.Base + time});
    };
    if (!FSplit) {
        for (const TRadialRay& r : FRays)
            add(r, Frame, Step);
        return steps;
    }
    TSweepFrames parts[2];
    const int32_t count = SplitFrames(Frame, Step, parts);
    for (int32_t i = 0; i < count; ++i)
        for (const TRadialRay& r : FRays)
            if (r.Sweep == parts[i].Sweep)
                add(r, parts[i].Frame, parts[i].Step);
    return steps;
}

std::vector<TPoint> TRadialPlan::Wedge(const TRayStep& RayStep) const {
    const int32_t m = FPerimeter.MaxFrames();
    // A wedge never turns further than once round.
    const int32_t step = std::clamp(RayStep.Step, 1, m);
    std::vector<TPoint> points{RayStep.Centre};
    if (step == 1) {
        points.push_back(FPerimeter.Point(RayStep.Position));
        return points;
    }
    const int32_t from = FPerimeter.Wrap(RayStep.Position - step + 1);
    points.push_back(FPerimeter.Point(from));
    // The active corners strictly between the wedge's two rays, clockwise from the first.
    // Unused places sort last, so the whole array is sorted: a sort of its first count pairs
    // leaves the compiler unsure that it stays inside them.
    std::array<std::pair<int32_t, int32_t>, 4> passed;
    passed.fill({INT32_MAX, 0});
    size_t count = 0;
    for (int32_t c = 0; c < 4; ++c) {
        const int32_t d = PositiveMod(int64_t(FPerimeter.CornerPosition(c)) - from, m);
        if (FActive[size_t(c)] && d > 0 && d < step - 1)
            passed[count++] = {d, c};
    }
    std::sort(passed.begin(), passed.end());
    for (size_t i = 0; i < count; ++i)
        points.push_back(FPerimeter.CornerPoint(passed[i].second));
    points.push_back(FPerimeter.Point(RayStep.Position));
    return points;
}
