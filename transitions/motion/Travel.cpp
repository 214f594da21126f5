/*
 * Turns ranges of travel lines into picture rectangles, so the straight effects can scroll, copy
 * and stretch lines in any of the four directions with one code path. Toward fixes the axis and
 * sense, and every other method goes through Lines.
 */
#include "transitions/motion/Travel.h"

#include "transitions/motion/MotionPixels.h"

TTravel TTravel::Toward(TTEEffectDirection Direction, int32_t Width, int32_t Height) {
    const bool horizontal = Direction == tedRight || Direction == tedLeft;
    const bool forward = Direction == tedRight || Direction == tedDown;
    return {horizontal, forward, horizontal ? Width : Height, horizontal ? Height : Width};
}

TRect TTravel::Lines(int32_t A0, int32_t A1) const {
    if (A1 <= A0)
        return {};
    // Backward travel mirrors the range. With Length 10, travel lines [2, 5) become picture lines
    // [5, 8).
    const int32_t from = Forward ? A0 : Length - A1;
    const int32_t to = Forward ? A1 : Length - A0;
    return Horizontal ? TRect{from, 0, to, Span} : TRect{0, from, Span, to};
}

void TTravel::ScrollLines(TCanvas& Canvas, int32_t A0, int32_t A1, int32_t Delta, int32_t ClipA0,
                          int32_t ClipA1) const {
    const TRect moved = Lines(A0, A1);
    const TRect clip = Lines(ClipA0, ClipA1);
    if (moved.IsEmpty() || clip.IsEmpty() || Delta == 0)
        return;
    // Backward travel moves toward smaller picture coordinates, so the sign of the scroll flips.
    const int32_t shift = Forward ? Delta : -Delta;
    Canvas.Scroll(Horizontal ? shift : 0, Horizontal ? 0 : shift, moved, clip);
}

void TTravel::CopyLines(TCanvas& Canvas, int32_t A, TConstDibView Source, int32_t SourceA,
                        int32_t Count) const {
    const TRect to = Lines(A, A + Count);
    const TRect from = Lines(SourceA, SourceA + Count);
    if (to.IsEmpty())
        return;
    Canvas.BitBlt(to.Left, to.Top, to.Width(), to.Height(), Source, from.Left, from.Top, SRCCOPY);
}

void TTravel::StretchInto(TDib& Target, int32_t A0, int32_t A1, TConstDibView Source) const {
    StretchPicture(Target, Lines(A0, A1), Source);
}
