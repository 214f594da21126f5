/*
 * Adds a rotation angle and two sets of ten corner points. The points are rotated about the centre
 * of the position and moved to the position's top-left. CalcCorners has to run again after any
 * geometry change. AlignCorner does that, and when an anchor index 0 .. 9 is set it moves the
 * location so the anchored position corner returns to its recorded point. The geometry Change
 * overrides wrap the base change in Realigned.
 */
#include "design/graphics/FgeGraphic3.h"

#include <algorithm>

#include "platform/gr32/Transform.h"

namespace {

TFgeGraphicCorner CornerPoints(float w, float h, float d, const TAffine& map) {
    // Index 4 is the centre, 0 .. 8 the corners and edge midpoints in rows, and 9 lies d above the
    // middle of the top edge.
    const TFloatPoint plain[10] = {{0, 0},     {w / 2, 0}, {w, 0},     {0, h / 2}, {w / 2, h / 2},
                                   {w, h / 2}, {0, h},     {w / 2, h}, {w, h},     {w / 2, -d}};
    TFgeGraphicCorner out;
    for (size_t i = 0; i < 10; ++i) {
        const TPathPoint p = map.Map({plain[i].X, plain[i].Y});
        out[i] = {float(p.X), float(p.Y)};
    }
    return out;
}

TFloatRect Bound(const TFgeGraphicCorner& corners) {
    TFloatRect r{corners[0].X, corners[0].Y, corners[0].X, corners[0].Y};
    // Only the first nine points count, so the box covers the rotated rectangle and not the point
    // above it.
    for (size_t i = 1; i < 9; ++i) {
        r.Left = std::min(r.Left, corners[i].X);
        r.Top = std::min(r.Top, corners[i].Y);
        r.Right = std::max(r.Right, corners[i].X);
        r.Bottom = std::max(r.Bottom, corners[i].Y);
    }
    return r;
}

} // namespace

void TFgeGraphic3::Construct() {
    inherited::Construct();
    mAngle = 0;
    mCornerAligned = {0, 0};
    // -1 means no anchor; AlignCorner then only recomputes the corners.
    mCornerAlign = -1;
    AlignCorner();
}

void TFgeGraphic3::SetAngle(float Value) {
    // Compared after normalizing, so two angles that normalize to the same value cause no change.
    const float v = NormalizeAngle(Value);
    if (v != mAngle)
        ChangeAngle(v, mAngle);
}

void TFgeGraphic3::ChangeAngle(float Value, float Old) {
    BeginUpdate();
    try {
        // Recorded in the history before the field changes, inside the update that ends with level
        // 1.
        HistoryRecord("Angle", Value, Old);
        mAngle = Value;
        AlignCorner();
    } catch (...) {
        EndUpdate(1);
        throw;
    }
    EndUpdate(1);
}

void TFgeGraphic3::SetCornerAlign(int Value) {
    // An index outside 0 .. 9 is still stored but records no point; the corner recorded comes from
    // the last CalcCorners.
    mCornerAlign = Value;
    if (Value >= 0 && Value < 10)
        mCornerAligned = mCornerPosition[size_t(Value)];
}

void TFgeGraphic3::CalcCorners() {
    const TFloatRect p = Position(), l = Location();
    TFloatPoint shift, scale;
    GetViewport(shift, scale);
    // 35 screen pixels expressed in view units: with viewport scale 2 this is 17.5, and in print
    // mode it is 35.
    const float d = 35 / std::min(scale.X, scale.Y);
    const TAffine map = RotationAbout({(p.Right - p.Left) / 2.0, (p.Bottom - p.Top) / 2.0}, mAngle)
                            .Then({1, 0, 0, 1, p.Left, p.Top});
    mCornerLocation = CornerPoints(l.Right - l.Left, l.Bottom - l.Top, d, map);
    mCornerPosition = CornerPoints(p.Right - p.Left, p.Bottom - p.Top, d, map);
}

// The anchor is measured on the corners it was taken from, the position's: measuring the
// location's would move an object with a border by the border at every realignment.
void TFgeGraphic3::AlignCorner() {
    CalcCorners();
    if (mCornerAlign < 0 || mCornerAlign >= 10)
        return;
    // If anchor 8 was recorded at (200, 150) and now lies at (190, 160), the location moves by
    // (10, -10).
    const TFloatPoint now = mCornerPosition[size_t(mCornerAlign)];
    const float dx = mCornerAligned.X - now.X, dy = mCornerAligned.Y - now.Y;
    if (dx == 0 && dy == 0)
        return;
    const int anchor = mCornerAlign;
    // The anchor is off during the move this triggers and is put back on both normal and
    // exceptional exit.
    mCornerAlign = -1;
    try {
        SetLocation(FgeOffsetRect(Location(), dx, dy));
    } catch (...) {
        mCornerAlign = anchor;
        throw;
    }
    mCornerAlign = anchor;
}

TFloatRect TFgeGraphic3::BoundLocation() const {
    return Bound(mCornerLocation);
}

TFloatRect TFgeGraphic3::BoundPosition() const {
    return Bound(mCornerPosition);
}

void TFgeGraphic3::ChangeLocation(const TFloatRect& Value, const TFloatRect& Old) {
    Realigned([&] { inherited::ChangeLocation(Value, Old); });
}

void TFgeGraphic3::ChangeBorder(const TFloatRect& Value, const TFloatRect& Old) {
    Realigned([&] { inherited::ChangeBorder(Value, Old); });
}

void TFgeGraphic3::ChangeBorderEnable(bool Value, bool Old) {
    Realigned([&] { inherited::ChangeBorderEnable(Value, Old); });
}

void TFgeGraphic3::ChangeMargin(const TFloatRect& Value, const TFloatRect& Old) {
    Realigned([&] { inherited::ChangeMargin(Value, Old); });
}

void TFgeGraphic3::ChangeMarginEnable(bool Value, bool Old) {
    Realigned([&] { inherited::ChangeMarginEnable(Value, Old); });
}

void TFgeGraphic3::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    if (const auto* from = dynamic_cast<const TFgeGraphic3*>(From))
        SetAngle(from->mAngle);
}

void TFgeGraphic3::HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) {
    inherited::HistoryApply(Action, Note);
    HistoryRestore(Action, Note, "Angle", mAngle);
    // The corners follow the restored angle and location, but there is no realignment, so the
    // history's location stands as recorded.
    CalcCorners();
}

void TFgeGraphic3::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    // Loading sets the angle directly and recomputes the corners, with no history entry and no
    // anchor move.
    mAngle = NormalizeAngle(Note.GetProperty("Angle", 0.0f));
    CalcCorners();
}

void TFgeGraphic3::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    Note.SetProperty("Angle", mAngle, 0.0f);
}
