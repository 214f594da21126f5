#pragma once
// Drawing skin pictures: stretched into a rectangle, and the three-piece pictures of bars, panels
// and boxes (a left end, a centre stretched to fill, a right end). Pictures are drawn in their
// own draw mode; an empty picture draws nothing. Alpha, where given, is the master alpha the
// pieces are drawn at; their own master alpha is left as it was.

#include <cstdint>

#include "platform/gr32/Bitmap32.h"

// The picture unscaled with its top-left corner at (X, Y).
void DrawPicture(TBitmap32& Canvas, int X, int Y, TBitmap32& Picture, std::uint8_t Alpha = 255);

// The picture stretched over Dest.
void StretchDraw(TBitmap32& Canvas, const TRect& Dest, TBitmap32& Picture,
                 std::uint8_t Alpha = 255);

// Left piece at x Left and y YL, right piece ending at Right at y YR, both unscaled; the centre
// stretched between them at y YC over its own height.
void DrawThreePieces(TBitmap32& Canvas, int Left, int Right, int YC, TBitmap32& L, TBitmap32& C,
                     TBitmap32& R, int YL, int YR, std::uint8_t Alpha = 255);

// The same with every piece vertically centred in Area (the pieces keep their heights).
void DrawThreePiecesCentred(TBitmap32& Canvas, const TRect& Area, TBitmap32& L, TBitmap32& C,
                            TBitmap32& R, std::uint8_t Alpha = 255);

// Clears Target (of its size) to transparent and draws a box of it: the left piece fitted at its
// aspect into the left edge, the right one into the right edge, both vertically centred, and the
// centre stretched over the full height between them. Target is drawn by its alpha afterwards.
void ComposeBox(TBitmap32& Target, TBitmap32& L, TBitmap32& C, TBitmap32& R);

// Clears Target to transparent and draws a panel: the left piece unscaled at (0, 0), the right
// one at the right edge, the centre stretched between them where they leave a gap.
void ComposePanel(TBitmap32& Target, TBitmap32& L, TBitmap32& C, TBitmap32& R);
