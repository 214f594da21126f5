#pragma once
// The diagonal transition's lines: one diagonal of pixels per frame, falling (x + y constant,
// swept from the top-left corner) or rising (y - x constant, swept from the bottom-left), either
// way possibly mirrored in time so the sweep starts from the opposite corner.
//
// Line k (1 <= k <= W + H - 1) of the falling diagonals holds the pixels with x + y = k - 1;
// line k of the rising ones those with y - x = H - k. Lines outside that range lie outside the
// picture (a smooth run draws a few past the end) and cost nothing.
// Stateless: any thread.

#include <cstdint>

#include "platform/gr32/Geometry.h"
#include "transitions/masked/ShapeMath.h"

struct TDiagonalLine {
    // The line's first and last pixels: (X0, Y0) on the left, (X1, Y1) on the right.
    int32_t X0, Y0, X1, Y1;
    // The pen's end point, one step beyond the last pixel (the pen leaves its end point out).
    TPoint PenEnd() const;
    bool Rising;
};

TDiagonalLine DiagonalLine(bool Rising, int32_t k, int32_t Width, int32_t Height);

struct TDiagonalSweep {
    bool Rising;
    // Frame F draws line W + H + S - F - 1 instead of F: the sweep starts at the far corner.
    bool Mirrored;
};

// One sweep's frames Frame - Step + 1 .. Frame: calls Line(line) for each line in order and,
// when Squares is set, Square(rect) for each 16-pixel square along the lines that an update
// needs (the caller clips them). Returns the rectangle the lines cover.
template <class TLineFn, class TSquareFn>
TRect DrawDiagonalSweep(TDiagonalSweep Sweep, int32_t Frame, int32_t Step, int32_t Width,
                        int32_t Height, bool Squares, TLineFn&& Line, TSquareFn&& Square) {
    if (Sweep.Mirrored)
        Frame = Width + Height + Step - Frame - 1;
    const int32_t first = Frame - Step + 1;
    for (int32_t k = first; k <= Frame; ++k)
        Line(DiagonalLine(Sweep.Rising, k, Width, Height));
    const TDiagonalLine a = DiagonalLine(Sweep.Rising, first, Width, Height);
    const TDiagonalLine b = DiagonalLine(Sweep.Rising, Frame, Width, Height);
    if (!Sweep.Rising) {
        if (Squares) {
            TRect s = Step == 1 ? TRect{b.X0, b.Y0 - 15, b.X0 + 16, b.Y0 + 1}
                                : TRect{b.X0 - Step + 1, b.Y0 - 15, b.X0 + 16, b.Y0 + 1};
            for (; s.Left <= b.X1 && s.Bottom > a.Y1;
                 s = {s.Left + 16, s.Top - 16, s.Right + 16, s.Bottom - 16})
                Square(s);
        }
        return {a.X0, a.Y1, b.X1 + 1, b.Y0 + 1};
    }
    if (Squares) {
        TRect s = Step == 1 ? TRect{a.X1 - 16, a.Y1 - 16, a.X1 + 1, a.Y1 + 1}
                            : TRect{a.X1 - 15, a.Y1 - 15, a.X1 + Step, a.Y1 + 1};
        for (; a.X0 < s.Right && b.Y0 < s.Bottom;
             s = {s.Left - 16, s.Top - 16, s.Right - 16, s.Bottom - 16})
            Square(s);
    }
    return {a.X0, b.Y0, b.X1 + 1, a.Y1 + 1};
}
