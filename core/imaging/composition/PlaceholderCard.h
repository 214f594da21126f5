#pragma once
// The card that stands in for a photo that cannot be read: a white picture with grey lines of
// text, each centred, one below the other from the top.
// GUI thread only. Nothing throws but bad_alloc.

#include "platform/gr32/Bitmap32.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t KPlaceholderCardWidth = 480;
inline constexpr int32_t KPlaceholderCardHeight = 320;

// bitmap becomes width x height, opaque white, drawn blended. The lines are written in Arial
// 14 pt (19 pixels of em height) in 0xFF7F7F7F, anti-aliased; each line's cell top lies below
// the cells of the lines before it and the line is centred by its advance. Lines that do not fit
// are cut off by the bitmap.
void DrawPlaceholderCard(TBitmap32& bitmap, int32_t width, int32_t height,
                         const std::vector<std::string>& lines);

// The lines of the failed-photo card for a photo path: two blank lines, "the picture cannot be
// opened", a blank, the folder part of the path (with its last separator, "/" or "\"), a blank,
// the file name, a blank and the two lines "it may have been renamed, moved or deleted".
std::vector<std::string> FailedPhotoCardLines(const std::string& photoPath);

// DrawPlaceholderCard of those lines at 480 x 320.
void DrawFailedPhotoCard(TBitmap32& bitmap, const std::string& photoPath);
