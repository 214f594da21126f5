#pragma once
// Pixel loops of the moving-picture effects that the canvas has no fast form for. Each gives
// exactly what the canvas's nearest-pixel StretchBlt gives for the same rectangles, stays inside
// both bitmaps whatever the rectangle, and chooses its loop by pixel size once. Target and
// source have the same pixel format (and palette); formats below 8 bits go through the canvas.
// The loops ignore the canvas's clip: the effects draw on bitmaps nobody clips.

#include <algorithm>
#include <cstdint>

#include "platform/gdi/Dib.h"

// A 32-bit pixel with its blue, green and red bytes moved by Light, clamped to 0 .. 255; the
// fourth byte kept.
inline void LightPixel(uint8_t* Target, const uint8_t* Source, int32_t Light) {
    for (int32_t i = 0; i < 3; ++i)
        Target[i] = uint8_t(std::clamp(Source[i] + Light, 0, 255));
    Target[3] = Source[3];
}

// The whole of Source stretched over Area (target coordinates), nearest pixel: target column
// Area.Left + i takes source column ((2i + 1) x source width) div (2 x area width), rows alike.
void StretchPicture(TDib& Target, const TRect& Area, TConstDibView Source);
// Every row y of Area (target coordinates) filled with source pixel (Column, y): one column
// stretched across the area, row for row.
void SmearColumn(TDib& Target, const TRect& Area, TConstDibView Source, int32_t Column);
// Every row of Area filled with the pixels of source row Row at the same columns: one row
// stretched down the area.
void SmearRow(TDib& Target, const TRect& Area, TConstDibView Source, int32_t Row);
