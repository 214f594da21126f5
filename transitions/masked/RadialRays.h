#pragma once
// The radial transition's rays: hands of a clock that turn about a centre point while the wedge
// each sweeps in a frame is revealed.
//
// A ray points from its centre to a position on the perimeter: a rectangle one pixel outside
// the picture, walked clockwise from its top-left corner (position 1) through MaxFrames
// positions. The picture's sides are first made odd (W' = W or W + 1, H' likewise) so the centre
// falls on a pixel. A ray's position at time t is Base + t, or, for a ray that runs backwards in
// time, Base + (Span + s - t + 1) with s the step; a step of s positions reveals the wedge
// between positions p - s + 1 and p.
//
// Styles: 1..3 one, two or four rays from the centre; 4 and 5 one or two rays from the middle of
// an edge; 6 and 7 one or two rays from a corner. Two rays take turns frame by frame (each
// turning through half the sweep) unless the run is smooth, when both move every frame.
// Stateless once made: any thread.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gr32/Geometry.h"

class TRadialPerimeter {
  public:
    TRadialPerimeter(int32_t Width, int32_t Height);

    int32_t OddWidth() const { return FW; }
    int32_t OddHeight() const { return FH; }
    TPoint Center() const { return {FW / 2, FH / 2}; }
    int32_t MaxFrames() const { return 2 * (FW + FH + 2); }
    // The corner's position (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left).
    int32_t CornerPosition(int32_t Corner) const;
    TPoint CornerPoint(int32_t Corner) const;
    // p wrapped into 1..MaxFrames.
    int32_t Wrap(int64_t p) const;
    // The point at position p (wrapped).
    TPoint Point(int64_t p) const;

  private:
    int32_t FW;
    int32_t FH;
};

struct TRadialRay {
    TPoint Centre;
    int32_t Base = 0;
    bool Backwards = false;
    // The time a backwards ray runs through.
    int32_t Span = 0;
    // Added to the frame: a ray that starts half-way through its sweep, or an anticlockwise ray
    // that would otherwise draw its first line on top of its clockwise twin.
    int32_t TimeOffset = 0;
    // Which of two alternating sweeps moves it (split runs only).
    int32_t Sweep = 0;
};

// One step of a ray: reveal the wedge of Step positions ending at Position.
struct TRayStep {
    TPoint Centre;
    int32_t Step;
    int64_t Position;
};

class TRadialPlan {
  public:
    TRadialPlan(int32_t Style, int32_t SubStyle, int32_t Width, int32_t Height, bool Smooth);

    const TRadialPerimeter& Perimeter() const { return FPerimeter; }
    // Frames of one pass without the smoothing's extra frames.
    int32_t FrameCount() const { return FFrames; }
    // Whether a wedge may take in the corner (the corners on the centre's side may not).
    bool CornerActive(int32_t Corner) const { return FActive[size_t(Corner)]; }
    const std::vector<TRadialRay>& Rays() const { return FRays; }

    // The ray steps of frames Frame - Step + 1 .. Frame, in drawing order.
    std::vector<TRayStep> Steps(int32_t Frame, int32_t Step) const;

    // The wedge of one ray step: the centre, the first and last positions' points, and the
    // active corners passed between them, clockwise. One step (a line) gives two points.
    std::vector<TPoint> Wedge(const TRayStep& RayStep) const;

  private:
    TRadialPerimeter FPerimeter;
    int32_t FFrames = 0;
    std::array<bool, 4> FActive{true, true, true, true};
    std::vector<TRadialRay> FRays;
    // The rays take turns frame by frame.
    bool FSplit = false;
    // The whole pass runs backwards in time.
    bool FMirrored = false;
};
