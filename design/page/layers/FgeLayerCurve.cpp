/*
 * Keeps a curve as lines of fixed-point points in its own units, with DesignScale turning them
 * into page units. Each line is rendered straight into the layer buffer with the stroke mFill
 * after BuildCurve turns it into Bezier or spline points per mode. The location and the points
 * move together: ChangeLocation maps the points onto the client, and FitClientToPolygon sets the
 * client from the points. Each change of the points runs in one history step that records the
 * whole point set as "Points" through PointsValue, and HistoryApply reads it back through
 * PointsOf. A polygon drag moves one vertex through MovePoint, or the whole client, under Force.
 */
#include "design/page/layers/FgeLayerCurve.h"

#include <cmath>
#include <cstring>

#include "design/graphics/effects/FgeEffect.h"
#include "design/page/FgeOverlay.h"
#include "design/page/FgePage.h"
#include "design/page/layers/CurvePoints.h"
#include "design/page/layers/FgeClusterNotes.h"
#include "design/page/layers/FgeShapeDrawing.h"
#include "design/page/view/FgeView.h"

namespace {

TFloatRect BoxRect(const TPathBox& Box) {
    return {float(Box.Left), float(Box.Top), float(Box.Right), float(Box.Bottom)};
}

// The points as one recorded value, bit for bit: per line its number of points, then their
// fixed coordinates.
std::string PointsValue(const TPolygon32& Polygon) {
    std::string value;
    const auto put = [&](int32_t v) {
        char bytes[sizeof v];
        std::memcpy(bytes, &v, sizeof v);
        value.append(bytes, sizeof v);
    };
    for (const TArrayOfFixedPoint& line : Polygon.Points()) {
        put(int32_t(line.size()));
        for (const TFixedPoint& p : line) {
            put(p.X);
            put(p.Y);
        }
    }
    return value;
}

// Each count read starts a line. A value that ends early keeps the points read so far, and an
// empty string gives no lines.
TArrayOfArrayOfFixedPoint PointsOf(const std::string& Value) {
    TArrayOfArrayOfFixedPoint lines;
    size_t at = 0;
    const auto get = [&](int32_t& v) {
        if (Value.size() - at < sizeof v)
            return false;
        std::memcpy(&v, Value.data() + at, sizeof v);
        at += sizeof v;
        return true;
    };
    int32_t count = 0;
    while (get(count)) {
        TArrayOfFixedPoint& line = lines.emplace_back();
        TFixedPoint p;
        for (int32_t k = 0; k < count && get(p.X) && get(p.Y); ++k)
            line.push_back(p);
    }
    return lines;
}

} // namespace

// The stroke is enabled with a solid colour, and -1 marks no dragged cluster or vertex.
void TFgeLayerCurve::Construct() {
    inherited::Construct();
    mPolygon.SetAntialiased(true);
    mPolygon.SetFillMode(pfWinding);
    mPolygon.SetClosed(false);
    mMode = lcm_Flat;
    mFill = TFgeStrokePolygon::Create(this);
    mFill->SetEnable(true);
    mFill->SetSolid(0xFF7F7F00);
    mDragCluster = -1;
    mDragVertex = -1;
}

void TFgeLayerCurve::Destruct() {
    FgeFree(mFill);
    mFill = nullptr;
    inherited::Destruct();
}

// The bounding box of the raw points, scaled into page units; an empty box comes back as it is.
TPathBox TFgeLayerCurve::DesignBound() const {
    const TPathBox box = mPolygon.BoundingBox();
    const double k = DesignScale();
    return box.IsEmpty() ? box : TPathBox{box.Left * k, box.Top * k, box.Right * k, box.Bottom * k};
}

// An empty polygon leaves the client unchanged.
void TFgeLayerCurve::FitClientToPolygon() {
    const TPathBox box = DesignBound();
    if (!box.IsEmpty())
        SetClient(BoxRect(box));
}

// A location lower or narrower than its two margins turns the client inside out; the points
// then lie along the middle of that axis instead of being mirrored through it. A location given
// the wrong way round turns the client round with it, and the points are mirrored.
TFloatRect TFgeLayerCurve::PointsClient() const {
    const TFloatRect l = Location();
    TFloatRect c = Client();
    if (c.Right < c.Left && l.Right >= l.Left)
        c.Left = c.Right = (c.Left + c.Right) / 2;
    if (c.Bottom < c.Top && l.Bottom >= l.Top)
        c.Top = c.Bottom = (c.Top + c.Bottom) / 2;
    return c;
}

// The points' box maps onto the client, given in the points' units. Its top-left goes to 0, it is
// scaled by client size over box size, then moved to the client. Box (10, 10, 30, 50) on client
// (0, 0, 40, 80) scales by 2, so (30, 50) lands at (40, 80). A zero-width box divides by 1,
// keeping its points on the client's left edge.
void TFgeLayerCurve::MapPolygonToClient() {
    const TPathBox box = mPolygon.BoundingBox();
    if (box.IsEmpty())
        return;
    const TFloatRect client = DesignToOrig(PointsClient());
    const double bw = box.Width() > 0 ? box.Width() : 1, bh = box.Height() > 0 ? box.Height() : 1;
    const TAffine map = TAffine{1, 0, 0, 1, -box.Left, -box.Top}.Then(
        TAffine{(client.Right - client.Left) / bw, 0, 0, (client.Bottom - client.Top) / bh,
                client.Left, client.Top});
    mPolygon.Transform(map);
}

// The mapping cannot always be undone by mapping back (a squashed axis loses what it held), so
// the points themselves are recorded with the location, in one step. The points follow the
// location before the layer renders again.
void TFgeLayerCurve::ChangeLocation(const TFloatRect& Value, const TFloatRect& Old) {
    // before is taken ahead of the base change, so the Points pair holds the points both as they
    // were and as mapped.
    InOneChange(0, [&] {
        const std::string before = PointsValue(mPolygon);
        inherited::ChangeLocation(Value, Old);
        MapPolygonToClient();
        HistoryRecord("Points", PointsValue(mPolygon), before);
    });
}

// Fits the client to the points before the base ends the drag, since RecordedEdit skips that while
// dragging.
void TFgeLayerCurve::EndForce() {
    FitClientToPolygon();
    inherited::EndForce();
}

void TFgeLayerCurve::ChangeMode(TFgeLayerCurveMode Value, TFgeLayerCurveMode Old) {
    ChangeProperty(mMode, Value, Old, "Mode", 2);
}

// The stroke reaches half its width beyond the points.
void TFgeLayerCurve::Update() {
    // A stroke width of 6 gives a margin of 6 / 1.2 + 1 = 6 on each side; a disabled stroke gives
    // 1.
    const float m = (mFill->Enable() ? mFill->Width() : 0) / 1.2f + 1;
    SetMargin({m, m, m, m});
    // A curve renders into mBuffer at its location's size, never under Force, so a drag does not
    // redraw it here. Post filters cover the whole location.
    if (!mForce && UpdateLevel() > 1) {
        TFloatRect location = Location(), client = PointsClient();
        LocalLocation(location, client);
        FgeSizeBitmapTo(mBuffer, location);
        if (!mBuffer.Empty()) {
            DrawContent(location, client);
            mFilters->Apply(mBuffer, client, ft_Pre);
            mEffects->Apply(this, mBuffer, client);
            mFilters->Apply(mBuffer, location, ft_Post);
        }
    }
    inherited::Update();
}

// Works on a copy so mPolygon keeps its own units. The box's top-left goes to 0, DesignScale takes
// it to page units, and Client's top-left places it.
void TFgeLayerCurve::DrawContent(const TFloatRect& Location, const TFloatRect& Client) {
    try {
        TPolygon32 curve = mPolygon;
        const TPathBox box = curve.BoundingBox();
        if (box.IsEmpty())
            return;
        const double k = DesignScale();
        curve.Transform(TAffine{1, 0, 0, 1, -box.Left, -box.Top}.Then(
            TAffine{k, 0, 0, k, Client.Left, Client.Top}));
        BuildCurve(curve, Location, Client);
        FgeDrawShape(*mFill, mBuffer, curve);
    } catch (...) {
        // A curve that cannot be drawn leaves what was drawn of it.
    }
}

// Flat keeps the points. Other modes add the generated points of every line to a polygon with the
// same properties.
void TFgeLayerCurve::BuildCurve(TPolygon32& Polygon, const TFloatRect&, const TFloatRect&) {
    if (mMode == lcm_Flat)
        return;
    TPolygon32 curve;
    curve.CopyPropertiesFrom(Polygon);
    for (const TArrayOfFixedPoint& line : Polygon.Points())
        for (const TPathPoint& p : LinePoints(line, mMode))
            curve.Add(FixedPoint(p.X, p.Y));
    Polygon = std::move(curve);
}

std::vector<TPathPoint> TFgeLayerCurve::LinePoints(const TArrayOfFixedPoint& Line,
                                                   TFgeLayerCurveMode Mode) {
    using TGenerator = std::vector<TPathPoint> (*)(const std::vector<TPathPoint>&);
    // The table is indexed by mode value, so its order must follow the modes. A mode above
    // lcm_QuadraticSpline uses the last generator, and flat (nullptr) returns the points
    // unchanged.
    static constexpr TGenerator kGenerators[] = {nullptr, CubicBezierPoints, CubicSplinePoints,
                                                 QuadraticBezierPoints, QuadraticSplinePoints};
    std::vector<TPathPoint> points;
    points.reserve(Line.size());
    for (const TFixedPoint& p : Line)
        points.push_back(PathPoint(p));
    const TGenerator generate = kGenerators[std::min<size_t>(Mode, lcm_QuadraticSpline)];
    return generate ? generate(points) : points;
}

// Out-of-range indices give (0, 0); the point comes back in page units.
TFloatPoint TFgeLayerCurve::VertexPoint(int Cluster, int Vertex) const {
    const TArrayOfArrayOfFixedPoint& lines = mPolygon.Points();
    if (Cluster < 0 || size_t(Cluster) >= lines.size() || Vertex < 0 ||
        size_t(Vertex) >= lines[size_t(Cluster)].size())
        return {0, 0};
    const TPathPoint p = PathPoint(lines[size_t(Cluster)][size_t(Vertex)]);
    const double k = DesignScale();
    return {float(p.X * k), float(p.Y * k)};
}

// Record writes the step's own keys only into an active note, while HistoryRecord records the
// Points pair either way. Level 2 renders again. The client is fitted here except during a drag,
// when EndForce fits it once.
template <class R, class F> void TFgeLayerCurve::RecordedEdit(R&& Record, F&& Edit) {
    InOneChange(2, [&] {
        TFgeHistory* history = History();
        const bool recording = history && history->Enable() && history->ActiveNote();
        const std::string before = PointsValue(mPolygon);
        if (recording)
            Record(*history->ActiveNote());
        Edit();
        HistoryRecord("Points", PointsValue(mPolygon), before);
        // Recorded: the new location is part of the step, and undo puts the old one back.
        if (!mDrag)
            FitClientToPolygon();
    });
}

// There is no range check here; MovePoint checks first. In cubic Bezier mode vertices 0, 3, 6 and
// so on are anchors. Moving anchor 3 by (5, 0) moves vertices 2 and 4 by (5, 0), while anchor 0
// has only the control after it.
void TFgeLayerCurve::MoveVertex(int Cluster, int Vertex, TFixedPoint To) {
    TArrayOfFixedPoint& line = mPolygon.Points()[size_t(Cluster)];
    const TFixedPoint from = line[size_t(Vertex)];
    line[size_t(Vertex)] = To;
    if (mMode != lcm_CubicBezier || Vertex % 3 != 0)
        return;
    // An anchor takes its control points along.
    const TFixed dx = To.X - from.X, dy = To.Y - from.Y;
    if (Vertex > 1)
        line[size_t(Vertex - 1)] = {line[size_t(Vertex - 1)].X + dx,
                                    line[size_t(Vertex - 1)].Y + dy};
    if (size_t(Vertex + 1) < line.size())
        line[size_t(Vertex + 1)] = {line[size_t(Vertex + 1)].X + dx,
                                    line[size_t(Vertex + 1)].Y + dy};
}

// Point is in page units, and a point equal to the old one records nothing. The new point is
// divided back by DesignScale into the polygon's units.
void TFgeLayerCurve::MovePoint(int Cluster, int Vertex, TFloatPoint Point) {
    const TArrayOfArrayOfFixedPoint& lines = mPolygon.Points();
    if (Cluster < 0 || size_t(Cluster) >= lines.size() || Vertex < 0 ||
        size_t(Vertex) >= lines[size_t(Cluster)].size())
        return;
    const TFloatPoint old = VertexPoint(Cluster, Vertex);
    if (old == Point)
        return;
    const float k = DesignScale();
    RecordedEdit(
        [&](TFgeHistoryNote& Note) {
            Note.SetValue(*this, "MovePoint", 0, 0, false);
            Note.SetValue(*this, "MovePointCluster", Cluster, Cluster, false);
            Note.SetValue(*this, "MovePointVertex", Vertex, Vertex, false);
            Note.SetValue(*this, "MovePointCoord", Point, old);
        },
        [&] { MoveVertex(Cluster, Vertex, FixedPoint(Point.X / k, Point.Y / k)); });
}

// Offset is in page units and is divided by DesignScale into fixed units. A cluster below 0 goes
// to the polygon's Offset; a cluster past the last line changes no point.
void TFgeLayerCurve::MovePoints(int Cluster, TFloatPoint Offset) {
    if (Offset.X == 0 && Offset.Y == 0)
        return;
    const float k = DesignScale();
    const TFixed dx = Fixed(Offset.X / k), dy = Fixed(Offset.Y / k);
    RecordedEdit(
        [&](TFgeHistoryNote& Note) {
            // Moves of the same line within one step add up.
            TFloatPoint total = Offset;
            TFgeVariant undo, redo, cluster, ignored;
            // If the active note already holds a move of this cluster, its redo offsets are added.
            // Moves of (3, 0) then (2, 0) leave offset (5, 0) with undo (-5, 0).
            if (Note.GetValue(*this, "MovePointsCluster", ignored, cluster) &&
                cluster == TFgeVariant(int32_t(Cluster)) &&
                Note.GetValue(*this, "MovePointsOffset.X", undo, redo))
                total.X += std::get<float>(redo);
            if (Note.GetValue(*this, "MovePointsCluster", ignored, cluster) &&
                cluster == TFgeVariant(int32_t(Cluster)) &&
                Note.GetValue(*this, "MovePointsOffset.Y", undo, redo))
                total.Y += std::get<float>(redo);
            Note.SetValue(*this, "MovePoints", 0, 0, false);
            Note.SetValue(*this, "MovePointsCluster", Cluster, Cluster, true);
            Note.SetValue(*this, "MovePointsOffset.X", total.X, -total.X, true);
            Note.SetValue(*this, "MovePointsOffset.Y", total.Y, -total.Y, true);
        },
        [&] {
            if (Cluster < 0) {
                mPolygon.Offset(dx, dy);
                return;
            }
            if (size_t(Cluster) >= mPolygon.Points().size())
                return;
            for (TFixedPoint& p : mPolygon.Points()[size_t(Cluster)])
                p = {p.X - dx, p.Y - dy};
        });
}

// There is no vertex handle without a view. Lines and vertices are tried in order, and the first
// hit wins.
bool TFgeLayerCurve::VertexAt(TFloatPoint Point, int& Cluster, int& Vertex) const {
    const TFgeViewCorner* handle = Corner(kVertexHandle);
    if (!handle)
        return false;
    const TArrayOfArrayOfFixedPoint& lines = mPolygon.Points();
    for (size_t c = 0; c < lines.size(); ++c)
        for (size_t v = 0; v < lines[c].size(); ++v)
            if (handle->HitTest(Point, ScreenPoint(VertexPoint(int(c), int(v)))) != crNone) {
                Cluster = int(c);
                Vertex = int(v);
                return true;
            }
    return false;
}

// With HitAlpha off, any point in the turned bounds hits, and without a view every cursor is
// crDefault.
TCursor TFgeLayerCurve::HitTest(TFloatPoint Point, TFgeHitTestFlag Flag) {
    const TFloatPoint p = ScreenToView(Point);
    const auto cursorOf = [&](int handle) { return mView ? Corner(handle)->Cursor() : crDefault; };
    TCursor result = crNone;
    if (Flag & htf_Bitmap) {
        const TFloatRect bound = BoundPosition();
        const bool hit = mHitAlpha ? BufferHitTest(p)
                                   : p.X >= bound.Left && p.X < bound.Right && p.Y >= bound.Top &&
                                         p.Y < bound.Bottom;
        if (hit)
            result = cursorOf(
                mDragMode == ldm_Polygon || mDragMode == ldm_MultyTransform ? kMoveHandle : 0);
    }
    // A vertex under the point returns at once, over the body cursor. Otherwise a hit on opaque
    // buffer pixels gives the move cursor.
    if (Flag & htf_Corner) {
        int cluster, vertex;
        if (mDragMode == ldm_Polygon && mView && VertexAt(Point, cluster, vertex))
            return cursorOf(kVertexHandle);
        if (mHitAlpha && BufferHitTest(p))
            result = cursorOf(kMoveHandle);
    }
    return result;
}

// Only a single selected curve with a view starts a drag. mTempBound keeps the client's start and
// mTempPoint the grabbed vertex's page point; a press on no vertex drags the whole curve.
void TFgeLayerCurve::MouseDown(TFgeMouseButton Button, TShiftState Shift, TFloatPoint Point) {
    inherited::MouseDown(Button, Shift, Point);
    if (mDragMode != ldm_Polygon || !mView)
        return;
    mDrag = true;
    mDragMouse = ScreenToView(Point);
    mDragCorner = kVertexHandle;
    mDragCluster = -1;
    mDragVertex = -1;
    mTempBound = BoxRect(DesignBound());
    mTempPoint = {0, 0};
    SetForce(true);
    if (VertexAt(Point, mDragCluster, mDragVertex))
        mTempPoint = VertexPoint(mDragCluster, mDragVertex);
}

void TFgeLayerCurve::MouseMove(TShiftState Shift, TFloatPoint Point) {
    inherited::MouseMove(Shift, Point);
    if (!mDrag || mDragMode != ldm_Polygon || mDragCorner != kVertexHandle)
        return;
    const TFloatPoint p = ScreenToView(Point);
    const TFloatPoint d{mDragMouse.X - p.X, mDragMouse.Y - p.Y};
    // Both accumulators keep the unsnapped place and only the value handed on is snapped to the
    // page grid, so moves smaller than a grid step still add up.
    if (mDragVertex < 0) {
        mTempBound = FgeOffsetRect(mTempBound, -d.X, -d.Y);
        SetClient(mPage ? mPage->GridRect()->Align(mTempBound, kMoveHandle, false) : mTempBound);
    } else {
        mTempPoint = {mTempPoint.X - d.X, mTempPoint.Y - d.Y};
        MovePoint(mDragCluster, mDragVertex,
                  mPage ? mPage->GridRect()->Align(mTempPoint) : mTempPoint);
    }
    mDragMouse = p;
}

void TFgeLayerCurve::MouseUp(TFgeMouseButton Button, TShiftState Shift, TFloatPoint Point) {
    inherited::MouseUp(Button, Shift, Point);
    if (!mDrag || mDragMode != ldm_Polygon)
        return;
    // StopDrag turns Force off, so EndForce fits the client to the moved points, and level 2
    // renders again.
    StopDrag(2);
    mDragCluster = -1;
    mDragVertex = -1;
}

// Frame lines go down first, with the vertex handles drawn over them and turned with the layer's
// angle.
void TFgeLayerCurve::PaintHandles(TBitmap32& Buffer) {
    inherited::PaintHandles(Buffer);
    if (mDragMode != ldm_Polygon)
        return;
    const TFgeViewCorner* handle = Corner(kVertexHandle);
    std::vector<TFgeOverlayLine> lines;
    const TArrayOfArrayOfFixedPoint& clusters = mPolygon.Points();
    for (size_t c = 0; c < clusters.size(); ++c)
        for (size_t j = 1; j < clusters[c].size(); ++j) {
            // The line between the two controls of a Bezier span is no part of the frame.
            if (mMode == lcm_CubicBezier && (j + 1) % 3 == 0)
                continue;
            lines.push_back({ScreenPoint(VertexPoint(int(c), int(j - 1))),
                             ScreenPoint(VertexPoint(int(c), int(j))), handle->StrokeColor()});
        }
    FgeLines(Buffer, lines);
    for (size_t c = 0; c < clusters.size(); ++c)
        for (size_t v = 0; v < clusters[c].size(); ++v)
            handle->Paint(Buffer, ScreenPoint(VertexPoint(int(c), int(v))), mAngle);
}

// The stroke is copied from any other curve. The points and mode are copied only when the target
// is a curve or there is no target.
void TFgeLayerCurve::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    auto* from = dynamic_cast<TFgeLayerCurve*>(From);
    if (!from || from == this)
        return;
    mFill->Assign(from->mFill);
    if (Target && !dynamic_cast<TFgeLayerCurve*>(Target))
        return;
    // The copied points are part of the step that copies them (a paste), so that its redo
    // brings them back: the location, copied first, recorded the points as they were then.
    const std::string before = PointsValue(mPolygon);
    mPolygon = from->mPolygon;
    HistoryRecord("Points", PointsValue(mPolygon), before);
    SetMode(from->mMode);
}

// Every recorded change of the points records the points themselves ("Points"), so undo and redo
// put back exactly the points that were; the moves' own keys only describe the step.
void TFgeLayerCurve::HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) {
    // The restored mode is clamped into the known modes, as it is on load.
    std::string points;
    if (HistoryRestore(Action, Note, "Points", points))
        mPolygon.Points() = PointsOf(points);
    int32_t mode = mMode;
    if (HistoryRestore(Action, Note, "Mode", mode))
        mMode = TFgeLayerCurveMode(std::clamp<int32_t>(mode, lcm_Flat, lcm_QuadraticSpline));
    inherited::HistoryApply(Action, Note);
}

// Points, mode (0 by default) and stroke load in the order SaveNoteProp writes them.
void TFgeLayerCurve::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    LoadClusters(Note, mPolygon);
    mMode = TFgeLayerCurveMode(
        std::clamp<int32_t>(Note.GetProperty("Mode", int32_t(0)), lcm_Flat, lcm_QuadraticSpline));
    (void)mFill->LoadNoteChild(Note, Pack);
}

void TFgeLayerCurve::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    SaveClusters(Note, mPolygon);
    Note.SetProperty("Mode", int32_t(mMode), int32_t(0));
    (void)mFill->SaveNoteChild(Note, Pack);
}
