/*
 * Fills dst with the Luminance32 value of each of width pixels of src; a width of 0 or less writes
 * nothing.
 */
#include "platform/gr32/Color32.h"

void LuminanceRow(uint8_t* dst, const TColor32* src, int32_t width) {
    for (int32_t x = 0; x < width; ++x)
        dst[x] = Luminance32(src[x]);
}
