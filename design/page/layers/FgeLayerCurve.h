#pragma once
// TFgeLayerCurve: a line through control points whose vertices are edited directly: a polyline
// (lcm_Flat, one line per cluster of points) or a smooth curve (CurvePoints.h; the curve joins
// the clusters into one line), drawn with a stroke. It is not turned by its angle.
//
// The points are 16.16 fixed point in the layer's coordinates (those of its location, without
// the design scale); their bounding box is the client rectangle: moving or resizing the client
// maps the points onto it, and editing the points (MovePoint, MovePoints) makes the client their
// new bounding box once no drag is in progress. A location given the wrong way round (right of
// left or above top) mirrors the points; one lower or narrower than its margins (the stroke's
// reach) lays them flat along the middle of that axis.
//
// Editing (DragMode ldm_Polygon, one curve selected): a press on a vertex drags that vertex
// (snapped to the page's grid), a press elsewhere on the curve drags the whole curve. In cubic
// Bezier mode an anchor (every third point) takes its two control points with it. Each drag and
// each call is one history step. Every step that changes the points, a location change among
// them, records the points as they were and became, so undo and redo restore them exactly.
//
// Notes: one "Cluster" element per line (FgeClusterNotes.h), "Mode", then the stroke's note.

#include "design/graphics/paint/FgeStrokePolygon.h"
#include "design/page/layers/FgeLayer.h"
#include "platform/gr32/Polygon32.h"

enum TFgeLayerCurveMode : uint8_t {
    lcm_Flat,
    lcm_CubicBezier,
    lcm_CubicSpline,
    lcm_QuadraticBezier,
    lcm_QuadraticSpline
};

class TFgeLayerCurve : public TFgeLayer {
    FGE_CLASS(TFgeLayerCurve, TFgeLayer)
  public:
    // The points; after changing them directly, call FitClientToPolygon.
    TPolygon32& Polygon() { return mPolygon; }
    const TPolygon32& Polygon() const { return mPolygon; }
    TFgeStrokePolygon* Fill() const { return mFill; }
    TFgeLayerCurveMode Mode() const { return mMode; }
    void SetMode(TFgeLayerCurveMode Value) {
        if (Value != mMode)
            ChangeMode(Value, mMode);
    }
    int DragCluster() const { return mDragCluster; }
    int DragVertex() const { return mDragVertex; }

    // A vertex (design units) of a line; nothing for indexes outside the polygon.
    TFloatPoint VertexPoint(int Cluster, int Vertex) const;
    // Moves one vertex to Point (design units), recorded as one step.
    void MovePoint(int Cluster, int Vertex, TFloatPoint Point);
    // Moves the whole curve by Offset (Cluster -1), or every point of one line by minus Offset.
    void MovePoints(int Cluster, TFloatPoint Offset);
    // The client rectangle becomes the points' bounding box.
    void FitClientToPolygon();
    // The points a line of control points draws as in Mode (its line's share of BuildCurve).
    static std::vector<TPathPoint> LinePoints(const TArrayOfFixedPoint& Line,
                                              TFgeLayerCurveMode Mode);

    TCursor HitTest(TFloatPoint Point, TFgeHitTestFlag Flag) override;
    void MouseDown(TFgeMouseButton Button, TShiftState Shift, TFloatPoint Point) override;
    void MouseUp(TFgeMouseButton Button, TShiftState Shift, TFloatPoint Point) override;
    void MouseMove(TShiftState Shift, TFloatPoint Point) override;

    void HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) override;
    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Construct() override;
    void Destruct() override;
    void AssignData(TFgeObject* From, TFgeObject* Target) override;
    void Update() override;
    void EndForce() override;
    void ChangeLocation(const TFloatRect& Value, const TFloatRect& Old) override;
    void PaintHandles(TBitmap32& Buffer) override;
    // Draws the curve into mBuffer; Location and Client are in its pixels.
    virtual void DrawContent(const TFloatRect& Location, const TFloatRect& Client);
    // Replaces the points by those of the curve of Mode.
    virtual void BuildCurve(TPolygon32& Polygon, const TFloatRect& Location,
                            const TFloatRect& Client);
    virtual void ChangeMode(TFgeLayerCurveMode Value, TFgeLayerCurveMode Old);

  private:
    // The points' bounding box in design units; empty without points.
    TPathBox DesignBound() const;
    // The client rectangle, with an axis the margins turned inside out collapsed to its middle.
    TFloatRect PointsClient() const;
    // Maps the points from their bounding box onto PointsClient.
    void MapPolygonToClient();
    // The first vertex whose handle lies under the screen point.
    bool VertexAt(TFloatPoint Point, int& Cluster, int& Vertex) const;
    void MoveVertex(int Cluster, int Vertex, TFixedPoint To);
    // Runs Edit (a change of the points alone) as one step recorded under the keys Record
    // writes, with the points and the client that then fits them.
    template <class R, class F> void RecordedEdit(R&& Record, F&& Edit);

    TPolygon32 mPolygon;
    TFgeLayerCurveMode mMode = lcm_Flat;
    TFgeStrokePolygon* mFill = nullptr;
    int mDragCluster = -1;
    int mDragVertex = -1;
    TFloatRect mTempBound{};
    TFloatPoint mTempPoint{0, 0};
};
