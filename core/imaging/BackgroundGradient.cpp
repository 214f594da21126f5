/*
 * Fills pattern with a size x size gradient of the chosen style, or with plain first.
 */
#include "core/imaging/BackgroundGradient.h"

#include "core/imaging/GR32_Gradient.h"

void DrawBackgroundGradient(TBitmap32& pattern, int32_t size, int style, TColor32 first,
                            TColor32 last) {
    if (style < 1 || style > kGradientStyleCount) {
        if (pattern.SetSize(size, size))
            pattern.Clear(first);
        return;
    }
    TGR32_Gradient gradient;
    gradient.SetColor1(first);
    gradient.SetColor2(last);
    // Background styles count from 1 and gradient styles from 0.
    gradient.SetStyle(TGR32_GradientStyle(style - 1));
    gradient.Draw(pattern, {0, 0, size, size});
}
