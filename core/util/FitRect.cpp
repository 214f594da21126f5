#include "core/util/FitRect.h"

#include "core/util/Numbers.h"

// The ratio tests compare W * h with w * H and the derived sides are computed as w * H / W and
// h * W / H: the same quantities as comparing W / H with w / h and dividing by the ratio, but
// without the rounding error of the ratio, so a side that lands on a half (562.5) stays exactly
// a half and rounds to even as intended.

namespace {

template <class TRectType, class TValue>
TRectType Place(const TRectType& r, TValue width, TValue height, TValue left, TValue top,
                int hAlign, int vAlign) {
    if (hAlign == faLeftTop)
        left = r.Left;
    else if (hAlign == faRightBottom)
        left = r.Right - width;
    if (vAlign == faLeftTop)
        top = r.Top;
    else if (vAlign == faRightBottom)
        top = r.Bottom - height;
    return {left, top, left + width, top + height};
}

} // namespace

TFloatRect FitRectAlignedF(const TFloatRect& r, float width, float height, int hAlign, int vAlign) {
    if (width < 1 || height < 1)
        return r;
    const double w = r.Width(), h = r.Height();
    if (double(width) * h > w * height) {
        const float fitted = float(w * height / width);
        return Place<TFloatRect, float>(r, r.Width(), fitted, r.Left,
                                        float(r.Top + (h - fitted) / 2), hAlign, vAlign);
    }
    const float fitted = float(h * width / height);
    return Place<TFloatRect, float>(r, fitted, r.Height(), float(r.Left + (w - fitted) / 2), r.Top,
                                    hAlign, vAlign);
}

TRect FitRectAligned(const TRect& r, int width, int height, int hAlign, int vAlign) {
    if (width < 1 || height < 1)
        return r;
    const int64_t w = r.Width(), h = r.Height();
    if (int64_t(width) * h > w * height) {
        const int32_t fitted = int32_t(Round(double(w) * height / width));
        return Place<TRect, int32_t>(r, int32_t(w), fitted, r.Left,
                                     int32_t(r.Top + Round((h - fitted) / 2.0)), hAlign, vAlign);
    }
    const int32_t fitted = int32_t(Round(double(h) * width / height));
    return Place<TRect, int32_t>(r, fitted, int32_t(h), int32_t(r.Left + Round((w - fitted) / 2.0)),
                                 r.Top, hAlign, vAlign);
}

TFloatRect FitRectCenteredF(const TFloatRect& r, float width, float height) {
    if (width < 1 || height < 1)
        return r;
    const double w = r.Width(), h = r.Height();
    if (double(width) * h >= w * height) {
        const float covering = float(h * width / height);
        const float left = float(r.Left + (w - covering) / 2);
        return {left, r.Top, left + covering, r.Bottom};
    }
    const float covering = float(w * height / width);
    const float top = float(r.Top + (h - covering) / 2);
    return {r.Left, top, r.Right, top + covering};
}

TRect FitRectCentered(const TRect& r, int width, int height) {
    if (width < 1 || height < 1)
        return r;
    const int64_t w = r.Width(), h = r.Height();
    if (int64_t(width) * h >= w * height) {
        const int32_t covering = int32_t(Round(double(h) * width / height));
        const int32_t left = int32_t(r.Left + Round((w - covering) / 2.0));
        return {left, r.Top, left + covering, r.Bottom};
    }
    const int32_t covering = int32_t(Round(double(w) * height / width));
    const int32_t top = int32_t(r.Top + Round((h - covering) / 2.0));
    return {r.Left, top, r.Right, top + covering};
}
