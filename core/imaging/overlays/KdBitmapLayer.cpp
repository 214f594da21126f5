#include "core/imaging/overlays/KdBitmapLayer.h"

#include "core/imaging/pictures/PictureLoader.h"
#include "core/util/basics/Numbers.h"
#include "core/util/files/FileSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kFarCoordinate = double(1 << 30);
constexpr int32_t kMaxMarkerSide = 4096;

// The weighted sum of a few straight-alpha pixels, kept premultiplied so that transparent taps
// add no colour.
struct TPixelSum {
    double A = 0, R = 0, G = 0, B = 0;

    void Add(TColor32 c, double weight) {
        const double a = AlphaComponent(c) * weight;
        A += a;
        R += RedComponent(c) * a;
        G += GreenComponent(c) * a;
        B += BlueComponent(c) * a;
    }
    TColor32 Color() const {
        if (A <= 0)
            return 0;
        auto channel = [this](double premultiplied) {
            return uint8_t(std::clamp(Round(premultiplied / A), int64_t(0), int64_t(255)));
        };
        return Color32(channel(R), channel(G), channel(B),
                       uint8_t(std::clamp(Round(A), int64_t(0), int64_t(255))));
    }
};

// Bilinear sample at (x, y) in pixel coordinates (pixel centres at + 0.5); taps outside the
// source are transparent, so the picture's edges fade out.
TColor32 SampleTransparentEdge(const TBitmap32& source, double x, double y) {
    const double u = x - 0.5, v = y - 0.5;
    const double fu = std::floor(u), fv = std::floor(v);
    const int32_t i = int32_t(fu), j = int32_t(fv);
    const double wx = u - fu, wy = v - fv;
    TPixelSum sum;
    sum.Add(source.PixelS(i, j), (1 - wx) * (1 - wy));
    sum.Add(source.PixelS(i + 1, j), wx * (1 - wy));
    sum.Add(source.PixelS(i, j + 1), (1 - wx) * wy);
    sum.Add(source.PixelS(i + 1, j + 1), wx * wy);
    return sum.Color();
}

// The picture turned by degrees (counter-clockwise on the screen) about its centre, centred in
// a width x height bitmap. Each target pixel samples the source point that lands on it.
TBitmap32 TurnedPicture(const TBitmap32& source, double degrees, int32_t width, int32_t height) {
    TBitmap32 turned;
    if (!turned.SetSize(width, height))
        return turned;
    const double a = degrees * std::numbers::pi / 180;
    const double c = std::cos(a), s = std::sin(a);
    const double scx = source.Width() / 2.0, scy = source.Height() / 2.0;
    const double tcx = width / 2.0, tcy = height / 2.0;
    for (int32_t y = 0; y < height; ++y) {
        TColor32* row = turned.Row(y).data();
        const double dy = y + 0.5 - tcy;
        for (int32_t x = 0; x < width; ++x) {
            const double dx = x + 0.5 - tcx;
            // The inverse of x' = x cos + y sin, y' = -x sin + y cos (y pointing down).
            row[x] = SampleTransparentEdge(source, scx + dx * c - dy * s, scy + dx * s + dy * c);
        }
    }
    return turned;
}

// Turns the bitmap by a whole number of degrees; quarter turns move pixels exactly.
void TurnBitmap(TBitmap32& bitmap, int32_t degrees, double turnedWidth, double turnedHeight) {
    switch (((degrees % 360) + 360) % 360) {
    case 0:
        return;
    case 90:
        bitmap.Rotate270();
        return;
    case 180:
        bitmap.Rotate180();
        return;
    case 270:
        bitmap.Rotate90();
        return;
    default:
        break;
    }
    TBitmap32 turned =
        TurnedPicture(bitmap, degrees, RoundOverlay(turnedWidth), RoundOverlay(turnedHeight));
    bitmap.Assign(turned.View());
}

// Sets the pixels of one straight run of the frame whose pixels the dash pattern numbers from
// first on; only the part inside the clip rectangle is walked.
void DashRun(TBitmap32& buffer, int64_t first, int32_t fixed, int32_t from, int32_t to,
             bool horizontal) {
    constexpr std::array<TColor32, 4> kPattern = {0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFF000000};
    const TRect& clip = buffer.ClipRect();
    const int32_t step = to >= from ? 1 : -1;
    const int32_t lo = horizontal ? clip.Left : clip.Top;
    const int32_t hi = (horizontal ? clip.Right : clip.Bottom) - 1;
    if (horizontal ? (fixed < clip.Top || fixed >= clip.Bottom)
                   : (fixed < clip.Left || fixed >= clip.Right))
        return;
    const int32_t begin = step > 0 ? std::max(from, lo) : std::min(from, hi);
    const int32_t end = step > 0 ? std::min(to, hi) : std::max(to, lo);
    for (int32_t p = begin; step > 0 ? p <= end : p >= end; p += step) {
        const TColor32 color = kPattern[size_t((first + (int64_t(p) - from) * step) % 4)];
        horizontal ? buffer.SetPixelS(p, fixed, color) : buffer.SetPixelS(fixed, p, color);
    }
}

// A one-pixel frame inside r, its dashes running clockwise from the top-left corner.
void DrawDashedFrame(TBitmap32& buffer, const TRect& r) {
    if (r.IsEmpty())
        return;
    const int64_t w = int64_t(r.Right) - r.Left, h = int64_t(r.Bottom) - r.Top;
    DashRun(buffer, 0, r.Top, r.Left, r.Right - 1, true);
    if (h < 2) // a single row is all top edge
        return;
    DashRun(buffer, w, r.Right - 1, r.Top + 1, r.Bottom - 1, false);
    if (w < 2) // a single column is all top and right edge
        return;
    DashRun(buffer, w + h - 1, r.Bottom - 1, r.Right - 2, r.Left, true);
    DashRun(buffer, 2 * w + h - 2, r.Left, r.Bottom - 2, r.Top + 1, false);
}

} // namespace

int32_t RoundOverlay(double v) {
    if (std::isnan(v))
        return 0;
    return int32_t(Round(std::clamp(v, -kFarCoordinate, kFarCoordinate)));
}

float ToSingle(double v) {
    constexpr double kMax = std::numeric_limits<float>::max();
    return std::isnan(v) ? std::numeric_limits<float>::quiet_NaN()
                         : float(std::clamp(v, -kMax, kMax));
}

TRect RoundOverlayRect(const TFloatRect& rect) {
    return {RoundOverlay(rect.Left), RoundOverlay(rect.Top), RoundOverlay(rect.Right),
            RoundOverlay(rect.Bottom)};
}

TKdBitmapLayer::TKdBitmapLayer() {
    // A missing marker leaves it empty; the frame is drawn without one.
    (void)LoadPictureToBitmap32(&FMarker, GetProgramFolder() + "Resources/Images/Marker2.png",
                                nullptr, kMaxMarkerSide, kMaxMarkerSide);
}

TKdBitmapLayer::~TKdBitmapLayer() = default;

void TKdBitmapLayer::RepaintBitmap() {
    TBitmap32& bitmap = Bitmap();
    const double a = FAngle * std::numbers::pi / 180;
    const double c = std::abs(std::cos(a)), s = std::abs(std::sin(a));
    const double w = bitmap.Width(), h = bitmap.Height();
    const double turnedWidth = w * c + h * s, turnedHeight = w * s + h * c;
    if (!bitmap.Empty())
        TurnBitmap(bitmap, FAngle, turnedWidth, turnedHeight);
    bitmap.SetDrawMode(dmBlend);

    const TFloatRect& old = Location();
    const double cx = (double(old.Left) + old.Right) / 2, cy = (double(old.Top) + old.Bottom) / 2;
    const double halfW = turnedWidth * Sx / 2, halfH = turnedHeight * Sy / 2;
    SetLocation(MakeFloatRect(ToSingle(cx - halfW), ToSingle(cy - halfH), ToSingle(cx + halfW),
                              ToSingle(cy + halfH)));
}

void TKdBitmapLayer::Paint(TBitmap32& buffer) const {
    const TRect at = RoundOverlayRect(Location());
    if (!Bitmap().Empty() && !at.IsEmpty())
        buffer.Draw(at, Bitmap().BoundsRect(), Bitmap());
    if (!FSelected)
        return;
    DrawDashedFrame(buffer, at);
    if (FMarker.Empty())
        return;
    const int32_t mx = FMarker.Width() / 2, my = FMarker.Height() / 2;
    for (const TPoint corner : {TPoint{at.Left, at.Top}, TPoint{at.Right, at.Top},
                                TPoint{at.Right, at.Bottom}, TPoint{at.Left, at.Bottom}})
        buffer.Draw(corner.X - mx, corner.Y - my, FMarker);
}

void TKdBitmapLayer::CopyFrom(const TKdBitmapLayer&, bool) {}

void TKdBitmapLayer::WritePlacement(TProjectFile& file, TElementDocXML* element,
                                    TPoint canvasSize) const {
    auto relative = [](double v, int32_t side) { return side > 0 ? v / side : 0.0; };
    auto single = [&](float v, int32_t side) { return double(ToSingle(relative(v, side))); };
    const TFloatRect& at = Location();
    file.WriteDouble(element, "W", relative(Bitmap().Width(), canvasSize.X));
    file.WriteDouble(element, "H", relative(Bitmap().Height(), canvasSize.Y));
    file.WriteDouble(element, "L", single(at.Left, canvasSize.X));
    file.WriteDouble(element, "T", single(at.Top, canvasSize.Y));
    file.WriteDouble(element, "R", single(at.Right, canvasSize.X));
    file.WriteDouble(element, "B", single(at.Bottom, canvasSize.Y));
}

void TKdBitmapLayer::ReadLocation(const TProjectFile& file, const TElementDocXML* element,
                                  TPoint canvasSize) {
    auto read = [&](std::string_view tag, double def, int32_t side) {
        return ToSingle(file.ReadDouble(element, tag, def) * side);
    };
    SetLocation(MakeFloatRect(read("L", 0.1, canvasSize.X), read("T", 0.1, canvasSize.Y),
                              read("R", 0.2, canvasSize.X), read("B", 0.2, canvasSize.Y)));
}

int32_t ReadInt32(const TProjectFile& file, const TElementDocXML* element, std::string_view tag,
                  int32_t def) {
    return int32_t(std::clamp<int64_t>(file.ReadInteger(element, tag, def), INT32_MIN, INT32_MAX));
}

TColor32 ReadColor32(const TProjectFile& file, const TElementDocXML* element, std::string_view tag,
                     TColor32 def) {
    return TColor32(uint64_t(file.ReadInteger(element, tag, def)));
}

uint8_t ReadAlpha(const TProjectFile& file, const TElementDocXML* element, std::string_view tag,
                  uint8_t def) {
    return uint8_t(std::clamp<int64_t>(file.ReadInteger(element, tag, def), 0, 255));
}
