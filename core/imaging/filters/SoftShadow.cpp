/*
 * Forwards to the platform shadow with equal horizontal and vertical offsets and returns at once
 * when the offset is zero.
 */
#include "core/imaging/filters/SoftShadow.h"

#include "platform/gr32/Shadows.h"

void AddSoftShadow32(TBitmap32& bitmap, TColor32 color, int32_t offset, int32_t radius) {
    if (offset == 0)
        return;
    (void)AddSoftShadow(bitmap, radius, offset, offset, color, 100, true);
}
