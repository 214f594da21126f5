/*
 * Turns a screen proportion into the size of its slide canvas, and picks the proportion whose
 * width-to-height ratio lies nearest the screen's. The screen size comes from a function kept in a
 * function-local static: SetScreenSizeSource replaces that function, and DetectScreenProportion
 * calls it afresh on every detection.
 */
#include "core/model/ScreenProportion.h"

#include <cmath>
#include <utility>

namespace {

std::function<TPoint()>& ScreenSizeSource() {
    static std::function<TPoint()> source;
    return source;
}

} // namespace

TPoint SlideCanvasSize(TScreenProportion proportion) {
    // 15:10 gives 1068, not 1067: the stored canvas was fixed that way.
    static constexpr int KHeights[] = {1200, 1280, 900, 1000, 960, 1068};
    const int height = proportion < std::size(KHeights) ? KHeights[proportion] : 1200;
    return {1600, height};
}

TScreenProportion DetectScreenProportion() {
    static constexpr double KRatios[] = {4.0 / 3,   5.0 / 4,  16.0 / 9,
                                         16.0 / 10, 15.0 / 9, 15.0 / 10};
    const auto& source = ScreenSizeSource();
    const TPoint screen = source ? source() : TPoint{};
    if (screen.X < 1 || screen.Y < 1)
        return sp4_3;
    const double ratio = static_cast<double>(screen.X) / screen.Y;
    // A starting distance of 5 means that a screen farther than that from every ratio keeps sp4_3.
    // For example, 1920 by 1 has a ratio of 1920.
    double best = 5.0;
    TScreenProportion result = sp4_3;
    for (size_t i = 0; i < std::size(KRatios); ++i) {
        const double distance = std::fabs(KRatios[i] - ratio);
        if (distance < best) {
            best = distance;
            result = static_cast<TScreenProportion>(i);
        }
    }
    return result;
}

void SetScreenSizeSource(std::function<TPoint()> source) {
    ScreenSizeSource() = std::move(source);
}
