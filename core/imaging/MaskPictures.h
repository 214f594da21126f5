#pragma once
// The overlay pictures of the vignette and old-photo filters, built for one photo size from a
// picture file (read through LoadPictureToBitmap32: from the show's archive when one is set).
// Pure functions of their arguments and the files; one thread at a time per mask.

#include "platform/gr32/Bitmap32.h"

#include <cstdint>
#include <string>

// The picture (decoded for at most width x height) stretched over the mask's width x height grown
// by |k| on every side, k = Round((scale - 100) / 100 * (width + height) / 2), over transparent
// black; so a scale of 100 - d crops as much of the picture's edge as 100 + d. A picture that
// cannot be read (or is empty) leaves the mask as it was. width and height are >= 1.
void BuildVignetteMask(TBitmap32& mask, const std::string& fileName, int32_t width, int32_t height,
                       int32_t scale);

// The picture (decoded for at most width x height) resized to exactly width x height with the
// draft resampler, aspect not kept. A picture that cannot be read leaves the mask's old pixels,
// resized the same way (an empty mask becomes transparent black).
void BuildOldPhotoMask(TBitmap32& mask, const std::string& fileName, int32_t width, int32_t height);
