#pragma once
// A straight travel across a picture, seen from the side it runs toward.
//
// The push, slide, roll and drip effects move whole lines (columns for right and left, rows for
// down and up) along one axis. In travel coordinates the lines are numbered 0 .. Length - 1 in the
// sense of the travel, so every effect can be written once, for "toward larger coordinates"; a
// range of travel lines is always one rectangle of the picture, and a range copied to another
// range keeps its order, so copies stay plain block copies in every direction.

#include <cstdint>

#include "platform/gdi/Dib.h"
#include "platform/gr32/Geometry.h"
#include "transitions/engine/TransitionTypes.h"

struct TTravel {
    bool Horizontal = true; // lines are columns
    bool Forward = true;    // travel lines run with the picture's coordinates (right, down)
    int32_t Length = 0;     // lines along the travel
    int32_t Span = 0;       // pixels of a line

    // The straight travel toward Direction (right, left, down or up) over a W x H picture.
    static TTravel Toward(TTEEffectDirection Direction, int32_t Width, int32_t Height);

    // The picture rectangle of travel lines [A0, A1) (empty when A1 <= A0).
    TRect Lines(int32_t A0, int32_t A1) const;
    // The picture line of travel line A.
    int32_t PictureLine(int32_t A) const { return Forward ? A : Length - 1 - A; }
    // Moves the canvas's lines inside Lines(A0, A1) by Delta travel lines; only lines inside
    // [ClipA0, ClipA1) (by default the whole picture) change.
    void ScrollLines(TCanvas& Canvas, int32_t A0, int32_t A1, int32_t Delta) const {
        ScrollLines(Canvas, A0, A1, Delta, 0, Length);
    }
    void ScrollLines(TCanvas& Canvas, int32_t A0, int32_t A1, int32_t Delta, int32_t ClipA0,
                     int32_t ClipA1) const;
    // Copies Count travel lines of Source from line SourceA to line A of the canvas.
    void CopyLines(TCanvas& Canvas, int32_t A, TConstDibView Source, int32_t SourceA,
                   int32_t Count) const;
    // Stretches the whole of Source over travel lines [A0, A1) of Target (nearest pixel).
    void StretchInto(TDib& Target, int32_t A0, int32_t A1, TConstDibView Source) const;
};
