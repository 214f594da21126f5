/*
 * Implements TFgeStrokePolygon, which strokes each contour of a polygon as a solid or dashed line.
 * Outline turns the contours into stroke outline polygons with TLine32, and DrawPolygon fills them
 * through the cache. Width and dash lengths drive that outline; the dash lengths are multiples of
 * the width. Changes pass through ChangeProperty into the history.
 */
#include "design/graphics/paint/FgeStrokePolygon.h"

#include "design/graphics/paint/DashLine.h"
#include "platform/gr32/Line32.h"

void TFgeStrokePolygon::Construct() {
    inherited::Construct();
    mWidth = 1;
    mStyle = ss_Solid;
    mDashStyle = sds_Rounded;
    mDashLength = {4, 1.5f};
    // Strokes start disabled, so DrawPolygon draws nothing until the stroke is enabled.
    mEnable = false;
}

void TFgeStrokePolygon::SetWidth(float Value) {
    // The width is clamped to 1..10000 and then converted by DesignToOrig. The stored value is
    // therefore the converted one, and that is what the comparison checks.
    const float v = DesignToOrig(ClampFloat(1, Value, 10000));
    if (v != mWidth)
        ChangeWidth(v, mWidth);
}

void TFgeStrokePolygon::SetStyle(TFgeStrokeStyle Value) {
    if (Value != mStyle)
        ChangeStyle(Value, mStyle);
}

void TFgeStrokePolygon::SetDashStyle(TFgeStrokeDashStyle Value) {
    if (Value != mDashStyle)
        ChangeDashStyle(Value, mDashStyle);
}

void TFgeStrokePolygon::SetDashLength(TFloatPoint Value) {
    // Each component is clamped to 0.1..5, so a dash or gap stays between a tenth and five widths
    // long.
    const TFloatPoint v = ClampFloatPoint(Value, 0.1f, 5);
    if (!(v == mDashLength))
        ChangeDashLength(v, mDashLength);
}

void TFgeStrokePolygon::ChangeWidth(float Value, float Old) {
    ChangeProperty(mWidth, Value, Old, "Width", 2);
}

void TFgeStrokePolygon::ChangeStyle(TFgeStrokeStyle Value, TFgeStrokeStyle Old) {
    ChangeProperty(mStyle, Value, Old, "Style", 2);
}

void TFgeStrokePolygon::ChangeDashStyle(TFgeStrokeDashStyle Value, TFgeStrokeDashStyle Old) {
    ChangeProperty(mDashStyle, Value, Old, "DashStyle", 2);
}

void TFgeStrokePolygon::ChangeDashLength(TFloatPoint Value, TFloatPoint Old) {
    ChangeProperty(mDashLength, Value, Old, "DashLength", 2);
}

TPolygons TFgeStrokePolygon::Outline(const TPolygon32& Polygon) const {
    static constexpr TJoinStyle kJoins[] = {jsMitered, jsBevelled, jsRounded};
    static constexpr TEndStyle kDashEnds[] = {esButt, esSquared, esRounded};
    // The dash style selects both the join and the dash ends by its position 0..2, and any larger
    // value counts as 2. The join applies to solid strokes too.
    const size_t dash = std::min<size_t>(mDashStyle, 2);
    TLine32 line;
    line.SetJoinStyle(kJoins[dash]);
    TPolygons out;
    auto add = [&](const TArrayOfFixedPoint& points) {
        TPolygon polygon;
        polygon.reserve(points.size());
        for (const TFixedPoint& p : points)
            polygon.push_back(PathPoint(p));
        line.SetPoints(polygon);
        for (TPolygon& edge : line.Outline(mWidth))
            out.push_back(std::move(edge));
    };
    for (const TArrayOfFixedPoint& points : Polygon.Points()) {
        if (points.empty())
            continue;
        // Example: width 2 and dash lengths (4, 1.5) give dashes of 8 and gaps of 3.
        const double dashLength = double(mWidth) * mDashLength.X;
        const double gapLength = double(mWidth) * mDashLength.Y;
        // A solid stroke, or dashes judged too fine for the contour, is outlined as one line,
        // closed when the polygon is closed.
        if (mStyle == ss_Solid || DashesTooFine(points, dashLength, gapLength, Polygon.Closed())) {
            line.SetEndStyle(Polygon.Closed() ? esClosed : esButt);
            add(points);
            continue;
        }
        // Each dash piece gets its own outline, with the ends chosen by the dash style.
        line.SetEndStyle(kDashEnds[dash]);
        for (const TArrayOfFixedPoint& piece :
             BuildDashedLine(points, dashLength, gapLength, Polygon.Closed()))
            add(piece);
    }
    return out;
}

void TFgeStrokePolygon::DrawPolygon(TBitmap32& Buffer, TPolygon32& Polygon) {
    if (!Enable())
        return;
    // The stroke is filled with the winding rule, so overlapping outlines of one stroke (crossing
    // dashes, joins) add up rather than cancel each other.
    BeginCache(&Buffer, Buffer.BoundsRect());
    try {
        FillWithCache(Buffer, Outline(Polygon), pfWinding);
    } catch (...) {
    }
    EndCache();
}

void TFgeStrokePolygon::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    if (!AssignsLevel<TFgeStrokePolygon>(From, Target))
        return;
    const auto* from = static_cast<const TFgeStrokePolygon*>(From);
    // The source width is already converted, so it is compared and applied directly; SetWidth
    // would clamp and convert it a second time.
    if (from->mWidth != mWidth)
        ChangeWidth(from->mWidth, mWidth);
    SetStyle(from->mStyle);
    SetDashStyle(from->mDashStyle);
    SetDashLength(from->mDashLength);
}

void TFgeStrokePolygon::HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) {
    HistoryRestore(Action, Note, "Width", mWidth);
    HistoryRestore(Action, Note, "Style", mStyle);
    HistoryRestore(Action, Note, "DashStyle", mDashStyle);
    HistoryRestore(Action, Note, "DashLength", mDashLength);
    inherited::HistoryApply(Action, Note);
}

void TFgeStrokePolygon::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    // The fields are set directly, without history. An unknown style becomes solid, an
    // out-of-range dash style becomes sds_Rounded, and the dash lengths are clamped like
    // SetDashLength does.
    mWidth = Note.GetProperty("Width", 1.0f);
    const int32_t style = Note.GetProperty("Style", int32_t(ss_Solid));
    mStyle = style == ss_Dash ? ss_Dash : ss_Solid;
    const int32_t dash = Note.GetProperty("DashStyle", int32_t(sds_Rounded));
    mDashStyle = dash >= sds_Butt && dash <= sds_Rounded ? TFgeStrokeDashStyle(dash) : sds_Rounded;
    mDashLength = ClampFloatPoint(Note.GetProperty("DashLength", TFloatPoint{4, 1.5f}), 0.1f, 5);
}

// Each value is written with the default that LoadNoteProp reads back.
void TFgeStrokePolygon::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    Note.SetProperty("Width", mWidth, 1.0f);
    Note.SetProperty("Style", int32_t(mStyle), int32_t(ss_Solid));
    Note.SetProperty("DashStyle", int32_t(mDashStyle), int32_t(sds_Rounded));
    Note.SetProperty("DashLength", mDashLength, TFloatPoint{4, 1.5f});
}
