/*
 * Keeps a page's snap grid. Setters clamp design values and store them without the design scale,
 * and each Change method writes its field through Store inside one level-0 update. Centre and size
 * changes, like visibility and enable changes, recompute mOffset from the owner's client size.
 * Both Align overloads read Size and Magnet back in design units and place lines through Line with
 * mOffset, and Paint scales step and offset by the viewport.
 */
#include "design/graphics/FgeGridRect.h"

#include <algorithm>
#include <cmath>

#include "core/util/basics/Numbers.h"
#include "design/graphics/FgeGraphic2.h"

namespace {

constexpr float kLimit = 10000;
// A snapped rectangle stays more than this across.
constexpr float kSmallest = 10;

// One line of the drawn grid: runs of three dark and three light pixels from (x, y) along an
// axis, blended in.
void PatternLine(TBitmap32& buffer, int32_t x, int32_t y, int32_t length, bool vertical,
                 uint8_t alpha) {
    const TColor32 colors[2] = {Color32(0x3F, 0x3F, 0x3F, alpha), Color32(0xBF, 0xBF, 0xBF, alpha)};
    for (int32_t k = 0; k < length; k += 3) {
        // The last run is cut short: a length of 10 gives runs of 3, 3, 3 and 1.
        const int32_t run = std::min(3, length - k);
        const TRect r =
            vertical ? TRect{x, y + k, x + 1, y + k + run} : TRect{x + k, y, x + k + run, y + 1};
        buffer.FillRectBlend(r, colors[(k / 3) % 2]);
    }
}

} // namespace

void TFgeGridRect::Construct() {
    inherited::Construct();
    mCenter = true;
    mSize = {100, 100};
    mOffset = {0, 0};
    mMagnet = 10;
    mTransparent = 0.6f;
    mVisible = false;
    mEnable = false;
}

void TFgeGridRect::SetCenter(bool Value) {
    if (Value != mCenter)
        ChangeCenter(Value, mCenter);
}

void TFgeGridRect::SetSize(TFloatPoint Value) {
    // The comparison is on the stored value, so setting the current design size again changes
    // nothing.
    const TFloatPoint v = DesignToOrig(ClampFloatPoint(Value, 1, kLimit));
    if (!(v == mSize))
        ChangeSize(v, mSize);
}

void TFgeGridRect::SetMagnet(float Value) {
    const float v = DesignToOrig(ClampFloat(1, Value, kLimit));
    if (v != mMagnet)
        ChangeMagnet(v, mMagnet);
}

void TFgeGridRect::SetTransparent(float Value) {
    const float v = ClampFloat(0.2f, Value, 0.8f);
    if (v != mTransparent)
        ChangeTransparent(v, mTransparent);
}

void TFgeGridRect::ChangeCenter(bool Value, bool) {
    // Center and Size move the centred lines, so they recompute the offset; Magnet and Transparent
    // do not.
    Store(mCenter, Value, true);
}

void TFgeGridRect::ChangeSize(TFloatPoint Value, TFloatPoint) {
    Store(mSize, Value, true);
}

void TFgeGridRect::ChangeMagnet(float Value, float) {
    Store(mMagnet, Value, false);
}

void TFgeGridRect::ChangeTransparent(float Value, float) {
    Store(mTransparent, Value, false);
}

void TFgeGridRect::ChangeVisible(bool Value, bool Old) {
    inherited::ChangeVisible(Value, Old);
    // Recomputed after the inherited change, so the offset follows the owner's client size each
    // time the grid is shown or switched on.
    CalcOffset();
}

void TFgeGridRect::ChangeEnable(bool Value, bool Old) {
    inherited::ChangeEnable(Value, Old);
    CalcOffset();
}

void TFgeGridRect::CalcOffset() {
    // Reset first: without Center, or with an owner that is not a TFgeGraphic2, the lines start at
    // the client's origin.
    mOffset = {0, 0};
    const auto* owner = dynamic_cast<const TFgeGraphic2*>(Owner());
    if (!mCenter || !owner)
        return;
    const TFloatPoint client = owner->ClientSize(), step = Size();
    auto axis = [](float extent, float stepSize) -> float {
        // Example: client 250 across, step 100: n = 2, offset (250 - 200) / 2 = 25, lines at 25,
        // 125 and 225; a step under 1 floors to 0 and gives offset 0.
        const double w = std::floor(extent), s = std::floor(stepSize);
        if (!(s > 0))
            return 0;
        const double n = std::floor(w / s);
        return float((w - std::floor(stepSize * n)) / 2);
    };
    mOffset = {axis(client.X, step.X), axis(client.Y, step.Y)};
}

float TFgeGridRect::Line(float v, float step, float offset) const {
    // Rounds v / step to the nearest multiple and then adds offset: v 131, step 100, offset 25
    // gives 125, which a Magnet of 10 accepts.
    return float(step * double(Round(double(v) / step)) + offset);
}

TFloatPoint TFgeGridRect::Align(TFloatPoint Point) const {
    // Only Enable matters here; a hidden grid still snaps while enabled.
    if (!Enable())
        return Point;
    const TFloatPoint step = Size();
    const float magnet = Magnet();
    auto snap = [&](float v, float s, float offset) {
        const float g = Line(v, s, offset);
        return std::abs(v - g) <= magnet ? g : v;
    };
    return {snap(Point.X, step.X, mOffset.X), snap(Point.Y, step.Y, mOffset.Y)};
}

TFloatRect TFgeGridRect::Align(const TFloatRect& Rect, int Corner, bool Prop) const {
    if (!Enable())
        return Rect;
    const TFloatPoint step = Size();
    const float magnet = Magnet();
    TFloatRect r = Rect;
    const float w = r.Right - r.Left, h = r.Bottom - r.Top;
    // The aspect ratios come from the rectangle as passed, before any snap; a zero side gives 1.
    const float a = h == 0 ? 1 : w / h, b = w == 0 ? 1 : h / w;
    // Snaps one edge onto its nearest line unless that would leave the rectangle too small.
    auto snapX = [&](float& edge, float opposite) {
        const float g = Line(edge, step.X, mOffset.X);
        if (std::abs(edge - g) > magnet || std::abs(g - opposite) <= kSmallest)
            return false;
        edge = g;
        return true;
    };
    auto snapY = [&](float& edge, float opposite) {
        const float g = Line(edge, step.Y, mOffset.Y);
        if (std::abs(edge - g) > magnet || std::abs(g - opposite) <= kSmallest)
            return false;
        edge = g;
        return true;
    };
    // An edge set from its anchor at the length that keeps the aspect, on its own side.
    auto follow = [](float& edge, float anchor, float length) {
        edge = edge < anchor ? anchor - length : anchor + length;
    };
    // Handles run row by row, so 1 .. 3 are the top row and Corner % 3 == 1 picks the left column
    // 1, 4, 7.
    const bool top = Corner >= 1 && Corner <= 3, left = Corner % 3 == 1;
    switch (Corner) {
    case 1:
    case 3:
    case 7:
    case 9: {
        float& vertical = top ? r.Top : r.Bottom;
        const float& verticalAnchor = top ? r.Bottom : r.Top;
        float& horizontal = left ? r.Left : r.Right;
        const float& horizontalAnchor = left ? r.Right : r.Left;
        // The Y snap goes first and, with Prop, sets the width. The X snap is then tried on that
        // width and sets the height. Example: {0, 0, 196, 98}, handle 9, step 100, Magnet 10:
        // Bottom snaps to 100 and Right follows to 200. Right then snaps in place and Bottom
        // follows to 100, giving {0, 0, 200, 100}.
        if (snapY(vertical, verticalAnchor) && Prop)
            follow(horizontal, horizontalAnchor, std::abs(r.Bottom - r.Top) * a);
        if (snapX(horizontal, horizontalAnchor) && Prop)
            follow(vertical, verticalAnchor, std::abs(r.Right - r.Left) * b);
        break;
    }
    case 2:
    case 8:
        if (snapY(Corner == 2 ? r.Top : r.Bottom, Corner == 2 ? r.Bottom : r.Top) && Prop) {
            // With Prop, a top or bottom handle recomputes the width about the horizontal centre.
            const float centre = (r.Left + r.Right) / 2, half = std::abs(r.Bottom - r.Top) * a / 2;
            r.Left = centre - half;
            r.Right = centre + half;
        }
        break;
    case 4:
    case 6:
        if (snapX(Corner == 4 ? r.Left : r.Right, Corner == 4 ? r.Right : r.Left) && Prop) {
            const float centre = (r.Top + r.Bottom) / 2, half = std::abs(r.Right - r.Left) * b / 2;
            r.Top = centre - half;
            r.Bottom = centre + half;
        }
        break;
    case 5: {
        // The shift that puts an edge (already moved by d) on its line, when it lies close.
        auto shift = [&](float edge, float s, float offset, float& d) {
            const float g = Line(edge + d, s, offset);
            if (std::abs(edge + d - g) <= magnet)
                d = g - edge;
        };
        // Right is tried before Left and Bottom before Top, each seeing the shift already found,
        // so the later edge wins when both lie close. Example: Left 4, Right 195, step 100, Magnet
        // 10: Right gives dx 5, then Left + 5 = 9 is within reach of 0, so dx becomes -4 and the
        // result spans 0 .. 191. The size never changes.
        float dx = 0, dy = 0;
        shift(r.Right, step.X, mOffset.X, dx);
        shift(r.Left, step.X, mOffset.X, dx);
        shift(r.Bottom, step.Y, mOffset.Y, dy);
        shift(r.Top, step.Y, mOffset.Y, dy);
        r = {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
        break;
    }
    // Any other Corner, 0 or out of range included, returns the rectangle unchanged.
    default:
        break;
    }
    return r;
}

// The lines are placed by the step and offset scaled to the screen; the client's screen position
// already holds the viewport's shift.
void TFgeGridRect::Paint(TBitmap32& Buffer, TFgePaintFlag Flag) {
    const auto* owner = dynamic_cast<const TFgeGraphic2*>(Owner());
    // The grid belongs to the editing overlay only, and needs a TFgeGraphic2 owner for its client
    // area.
    if (!(Flag & pf_Corner) || !Visible() || !owner)
        return;
    TFloatRect position = owner->Position(), client = owner->Client();
    owner->LocalPosition(position, client);
    // The client rectangle goes through the owner's LocalPosition and then ViewToScreen, so the
    // lines start from its screen position.
    client = ViewToScreen(client);
    TFloatPoint shift, scale;
    GetViewport(shift, scale);
    const float k = std::min(scale.X, scale.Y);
    const TFloatPoint step{Size().X * k, Size().Y * k}, offset{mOffset.X * k, mOffset.Y * k};
    // Transparent 0.6 gives Round(153) = 153 and alpha 102.
    const uint8_t alpha = uint8_t(255 - std::clamp<int64_t>(Round(mTransparent * 255), 0, 255));
    const auto floorInt = [](double v) { return int32_t(std::clamp(std::floor(v), -1e9, 1e9)); };
    if (step.X > 0) {
        const int64_t n = int64_t(std::floor(std::abs(client.Right - client.Left) / step.X));
        const int32_t top = floorInt(client.Top), bottom = floorInt(client.Bottom);
        // Draws n + 1 lines across the client; the loop also stops after Buffer.Width() + 1 lines,
        // bounding the work when the step is tiny on screen.
        for (int64_t i = 0; i <= n && i <= Buffer.Width(); ++i)
            PatternLine(Buffer, floorInt(client.Left + offset.X + i * step.X), top, bottom - top,
                        true, alpha);
    }
    if (step.Y > 0) {
        const int64_t n = int64_t(std::floor(std::abs(client.Bottom - client.Top) / step.Y));
        const int32_t left = floorInt(client.Left), right = floorInt(client.Right);
        for (int64_t i = 0; i <= n && i <= Buffer.Height(); ++i)
            PatternLine(Buffer, left, floorInt(client.Top + offset.Y + i * step.Y), right - left,
                        false, alpha);
    }
}

void TFgeGridRect::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    if (!AssignsLevel<TFgeGridRect>(From, Target))
        return;
    const auto* from = static_cast<const TFgeGridRect*>(From);
    // Fields are copied directly inside one update bracket: no clamping, no Change calls, and
    // mOffset is copied rather than recomputed.
    BeginUpdate();
    mCenter = from->mCenter;
    mSize = from->mSize;
    mOffset = from->mOffset;
    mMagnet = from->mMagnet;
    mTransparent = from->mTransparent;
    EndUpdate(0);
}

void TFgeGridRect::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    // Loading writes the fields directly, without an update bracket or an offset recomputation.
    // Size and Magnet are clamped to 1e-3 .. 10000 and Transparent to 0.2 .. 0.8; Offset is taken
    // as stored.
    mCenter = Note.GetProperty("Center", true);
    mSize = ClampFloatPoint(Note.GetProperty("Size", TFloatPoint{100, 100}), 1e-3f, kLimit);
    mOffset = Note.GetProperty("Offset", TFloatPoint{0, 0});
    mMagnet = ClampFloat(1e-3f, Note.GetProperty("Magnet", 10.0f), kLimit);
    mTransparent = ClampFloat(0.2f, Note.GetProperty("Transparent", 0.6f), 0.8f);
}

void TFgeGridRect::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    Note.SetProperty("Center", mCenter, true);
    Note.SetProperty("Size", mSize, TFloatPoint{100, 100});
    Note.SetProperty("Offset", mOffset, TFloatPoint{0, 0});
    Note.SetProperty("Magnet", mMagnet, 10.0f);
    Note.SetProperty("Transparent", mTransparent, 0.6f);
}
