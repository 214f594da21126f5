#include "transitions/motion/MotionPixels.h"

#include <cstring>

namespace {

// Count pixels of Bytes bytes set to Pixel; the size is fixed, so each copy is one move.
template <int32_t Bytes> void FillRow(uint8_t* Row, int32_t Count, const uint8_t* Pixel) {
    uint8_t value[Bytes];
    std::memcpy(value, Pixel, Bytes);
    for (int32_t i = 0; i < Count; ++i)
        std::memcpy(Row + size_t(i) * Bytes, value, Bytes);
}

using TFillRow = void (*)(uint8_t*, int32_t, const uint8_t*);

// Indexed by bytes per pixel.
constexpr TFillRow KFillRows[5] = {nullptr, &FillRow<1>, &FillRow<2>, &FillRow<3>, &FillRow<4>};

int32_t BytesPerPixel(TPixelFormat Format) {
    const int32_t bits = BitsPerPixel(Format);
    return bits >= 8 ? bits / 8 : 0;
}

} // namespace

void SmearColumn(TDib& Target, const TRect& Area, TConstDibView Source, int32_t Column) {
    if (Column < 0 || Column >= Source.Width())
        return;
    const TRect area = IntersectRect(IntersectRect(Area, Target.BoundsRect()),
                                     {Area.Left, 0, Area.Right, Source.Height()});
    if (area.IsEmpty())
        return;
    const int32_t bytes = BytesPerPixel(Target.Format());
    if (bytes == 0 || Source.Format() != Target.Format()) {
        Target.Canvas().StretchBlt(area, Source, {Column, area.Top, Column + 1, area.Bottom},
                                   SRCCOPY);
        return;
    }
    const TFillRow fill = KFillRows[bytes];
    for (int32_t y = area.Top; y < area.Bottom; ++y)
        fill(Target.Row(y) + size_t(area.Left) * size_t(bytes), area.Width(),
             Source.Row(y) + size_t(Column) * size_t(bytes));
}

void SmearRow(TDib& Target, const TRect& Area, TConstDibView Source, int32_t Row) {
    if (Row < 0 || Row >= Source.Height())
        return;
    const TRect area = IntersectRect(IntersectRect(Area, Target.BoundsRect()),
                                     {0, Area.Top, Source.Width(), Area.Bottom});
    if (area.IsEmpty())
        return;
    const int32_t bytes = BytesPerPixel(Target.Format());
    if (bytes == 0 || Source.Format() != Target.Format()) {
        Target.Canvas().StretchBlt(area, Source, {area.Left, Row, area.Right, Row + 1}, SRCCOPY);
        return;
    }
    const uint8_t* line = Source.Row(Row) + size_t(area.Left) * size_t(bytes);
    const size_t count = size_t(area.Width()) * size_t(bytes);
    for (int32_t y = area.Top; y < area.Bottom; ++y)
        std::memcpy(Target.Row(y) + size_t(area.Left) * size_t(bytes), line, count);
}
