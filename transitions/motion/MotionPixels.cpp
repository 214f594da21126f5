/*
 * Implements the nearest-pixel stretch and smear loops. Each function first clips its rectangle.
 * Pictures below 8 bits per pixel, or whose formats differ, go to the canvas's StretchBlt.
 * Otherwise a fixed-size row loop is picked from a table indexed by bytes per pixel, once per call
 * rather than per pixel.
 */
#include "transitions/motion/MotionPixels.h"

#include <cstring>
#include <vector>

namespace {

// Count pixels of Bytes bytes set to Pixel; the size is fixed, so each copy is one move.
template <int32_t Bytes> void FillRow(uint8_t* Row, int32_t Count, const uint8_t* Pixel) {
    // Reading the pixel into a local first keeps every copy equal even if the row being written
    // covers the source pixel.
    uint8_t value[Bytes];
    std::memcpy(value, Pixel, Bytes);
    for (int32_t i = 0; i < Count; ++i)
        std::memcpy(Row + size_t(i) * Bytes, value, Bytes);
}

using TFillRow = void (*)(uint8_t*, int32_t, const uint8_t*);

// Count pixels of Bytes bytes gathered from Source at the columns Columns gives.
template <int32_t Bytes>
void GatherRow(uint8_t* Row, const uint8_t* Source, const int32_t* Columns, int32_t Count) {
    for (int32_t i = 0; i < Count; ++i)
        std::memcpy(Row + size_t(i) * Bytes, Source + size_t(Columns[i]) * Bytes, Bytes);
}

using TGatherRow = void (*)(uint8_t*, const uint8_t*, const int32_t*, int32_t);

// Indexed by bytes per pixel.
constexpr TFillRow KFillRows[5] = {nullptr, &FillRow<1>, &FillRow<2>, &FillRow<3>, &FillRow<4>};
constexpr TGatherRow KGatherRows[5] = {nullptr, &GatherRow<1>, &GatherRow<2>, &GatherRow<3>,
                                       &GatherRow<4>};

// The source index of target index I of a side of Target pixels stretched from Source pixels.
int32_t Nearest(int64_t I, int64_t Source, int64_t Target) {
    return int32_t((2 * I + 1) * Source / (2 * Target));
}

int32_t BytesPerPixel(TPixelFormat Format) {
    const int32_t bits = BitsPerPixel(Format);
    return bits >= 8 ? bits / 8 : 0;
}

} // namespace

void StretchPicture(TDib& Target, const TRect& Area, TConstDibView Source) {
    const TRect area = IntersectRect(Area, Target.BoundsRect());
    if (area.IsEmpty() || Source.IsEmpty())
        return;
    const int32_t bytes = BytesPerPixel(Target.Format());
    if (bytes == 0 || Source.Format() != Target.Format()) {
        Target.Canvas().StretchBlt(Area, Source, Source.BoundsRect(), SRCCOPY);
        return;
    }
    std::vector<int32_t> columns(size_t(area.Width()));
    for (int32_t x = area.Left; x < area.Right; ++x)
        columns[size_t(x - area.Left)] = Nearest(x - Area.Left, Source.Width(), Area.Width());
    const TGatherRow gather = KGatherRows[bytes];
    // With equal widths, Nearest(I, S, S) is exactly I, so the columns are consecutive and the
    // span from columns[0] can be copied with one memcpy of rowBytes.
    const size_t rowBytes = size_t(area.Width()) * size_t(bytes);
    // Columns one to one (a squeeze along the other axis) copy whole spans.
    const bool sameWidth = Source.Width() == Area.Width();
    int32_t previousRow = -1;
    const uint8_t* previous = nullptr;
    for (int32_t y = area.Top; y < area.Bottom; ++y) {
        // Nearest never decreases as y grows, so target rows sharing a source row are adjacent,
        // and the row just written can be copied instead of gathered again.
        const int32_t row = Nearest(y - Area.Top, Source.Height(), Area.Height());
        uint8_t* out = Target.Row(y) + size_t(area.Left) * size_t(bytes);
        // A source row that fills several target rows is gathered once.
        if (row == previousRow)
            std::memcpy(out, previous, rowBytes);
        else if (sameWidth)
            std::memcpy(out, Source.Row(row) + size_t(columns[0]) * size_t(bytes), rowBytes);
        else
            gather(out, Source.Row(row), columns.data(), area.Width());
        previousRow = row;
        // previous points into Target at the row just written, never at the row about to be
        // written.
        previous = out;
    }
}

void SmearColumn(TDib& Target, const TRect& Area, TConstDibView Source, int32_t Column) {
    if (Column < 0 || Column >= Source.Width())
        return;
    // Clipped to the source's height too, because target row y reads source row y.
    const TRect area = IntersectRect(IntersectRect(Area, Target.BoundsRect()),
                                     {Area.Left, 0, Area.Right, Source.Height()});
    if (area.IsEmpty())
        return;
    const int32_t bytes = BytesPerPixel(Target.Format());
    // The canvas stretches the one-pixel-wide source column across the clipped area.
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
    // Clipped to the source's width, because target column x reads source column x.
    const TRect area = IntersectRect(IntersectRect(Area, Target.BoundsRect()),
                                     {0, Area.Top, Source.Width(), Area.Bottom});
    if (area.IsEmpty())
        return;
    const int32_t bytes = BytesPerPixel(Target.Format());
    if (bytes == 0 || Source.Format() != Target.Format()) {
        Target.Canvas().StretchBlt(area, Source, {area.Left, Row, area.Right, Row + 1}, SRCCOPY);
        return;
    }
    // The source row is located once, and every target row receives the same bytes.
    const uint8_t* line = Source.Row(Row) + size_t(area.Left) * size_t(bytes);
    const size_t count = size_t(area.Width()) * size_t(bytes);
    for (int32_t y = area.Top; y < area.Bottom; ++y)
        std::memcpy(Target.Row(y) + size_t(area.Left) * size_t(bytes), line, count);
}
