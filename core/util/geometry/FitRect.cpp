#include "core/util/geometry/FitRect.h"

#include "core/util/basics/Numbers.h"

// The ratio tests compare W * h with w * H and the derived sides are computed as w * H / W and
// h * W / H: the same quantities as comparing W / H with w / h and dividing by the ratio, but
// without the rounding error of the ratio, so a side that lands on a half (562.5) stays exactly
// a half and rounds to even as intended.

// The integer routines work in 64 bits on rectangles of any 32-bit edges (whose sides may not fit
// 32 bits) and hold each edge of the result within the 32-bit range.

namespace {

template <class TValue> struct TEdges { TValue Left, Top, Right, Bottom; };

template <class TRectType, class TValue>
TEdges<TValue> Place(const TRectType& r, TValue width, TValue height, TValue left, TValue top,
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

TFloatRect AsFloatRect(const TEdges<float>& e) {
    return {e.Left, e.Top, e.Right, e.Bottom};
}

TRect AsRect(const TEdges<int64_t>& e) {
    return {ClampToInt32(e.Left), ClampToInt32(e.Top), ClampToInt32(e.Right),
            ClampToInt32(e.Bottom)};
}

int64_t Width64(const TRect& r) {
    return int64_t(r.Right) - r.Left;
}

int64_t Height64(const TRect& r) {
    return int64_t(r.Bottom) - r.Top;
}

} // namespace

TFloatRect FitRectAlignedF(const TFloatRect& r, float width, float height, int hAlign, int vAlign) {
    if (width < 1 || height < 1)
        return r;
    const double w = r.Width(), h = r.Height();
    if (double(width) * h > w * height) {
        const float fitted = float(w * height / width);
        return AsFloatRect(Place<TFloatRect, float>(
            r, r.Width(), fitted, r.Left, float(r.Top + (h - fitted) / 2), hAlign, vAlign));
    }
    const float fitted = float(h * width / height);
    return AsFloatRect(Place<TFloatRect, float>(
        r, fitted, r.Height(), float(r.Left + (w - fitted) / 2), r.Top, hAlign, vAlign));
}

TRect FitRectAligned(const TRect& r, int width, int height, int hAlign, int vAlign) {
    if (width < 1 || height < 1)
        return r;
    // Below 2^31 times below 2^32: the products fit 64 bits.
    const int64_t w = Width64(r), h = Height64(r);
    if (int64_t(width) * h > w * height) {
        const int64_t fitted = Round(double(w) * height / width);
        return AsRect(Place<TRect, int64_t>(r, w, fitted, r.Left, r.Top + Round((h - fitted) / 2.0),
                                            hAlign, vAlign));
    }
    const int64_t fitted = Round(double(h) * width / height);
    return AsRect(Place<TRect, int64_t>(r, fitted, h, r.Left + Round((w - fitted) / 2.0), r.Top,
                                        hAlign, vAlign));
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
    const int64_t w = Width64(r), h = Height64(r);
    if (int64_t(width) * h >= w * height) {
        const int64_t covering = Round(double(h) * width / height);
        const int64_t left = r.Left + Round((w - covering) / 2.0);
        return AsRect({left, r.Top, left + covering, r.Bottom});
    }
    const int64_t covering = Round(double(w) * height / width);
    const int64_t top = r.Top + Round((h - covering) / 2.0);
    return AsRect({r.Left, top, r.Right, top + covering});
}
