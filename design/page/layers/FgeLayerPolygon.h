#pragma once
// TFgeLayerPolygon: a vector shape (16.16 fixed point, non-zero winding, closed) filled with a
// TFgeFillPolygon and outlined with a TFgeStrokePolygon. With Adaptive (the default) the shape is
// stretched so its bounding box fills the client rectangle; the margins keep room for the stroke
// and for a grown fill. The shape is stored as "Cluster" children (FgeClusterNotes.h) after the
// fill's and the stroke's notes.

#include "design/graphics/paint/FgeFillPolygon.h"
#include "design/graphics/paint/FgeStrokePolygon.h"
#include "design/page/layers/FgeLayerBitmap.h"
#include "platform/gr32/Polygon32.h"

class TFgeLayerPolygon : public TFgeLayerBitmap {
    FGE_CLASS(TFgeLayerPolygon, TFgeLayerBitmap)
  public:
    // The shape; after changing it, close an update of the layer with level 2 to render it.
    TPolygon32& Polygon() { return mPolygon; }
    const TPolygon32& Polygon() const { return mPolygon; }
    const TPolygon32& AdaptivePolygon() const { return mAdaptivePolygon; }
    const TAffine& AdaptiveTransform() const { return mAdaptiveTransform; }
    TFgeFillPolygon* Fill() const { return mFill; }
    TFgeStrokePolygon* Stroke() const { return mStroke; }
    bool Adaptive() const { return mAdaptive; }
    void SetAdaptive(bool Value) { mAdaptive = Value; }

    // A square in the middle of the page's client area when the aspect lock is on.
    void DefaultLocation(float W, float H) override;

    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Construct() override;
    void Destruct() override;
    void AssignData(TFgeObject* From, TFgeObject* Target) override;
    void Update() override;
    void DrawContent(const TFloatRect& Location, const TFloatRect& Client) override;
    // The shape to draw, fitted to the client rectangle.
    virtual void GetDrawPolygon(TPolygon32& Polygon, const TFloatRect& Client,
                                const TFloatRect& Location);
    // Whether the notes keep the shape (a text layer makes its shape from its text).
    virtual bool StoresShape() const { return true; }
    // mAdaptivePolygon := the shape fitted to Client.
    void Fit(const TFloatRect& Client);

    TPolygon32 mPolygon;
    TPolygon32 mAdaptivePolygon;
    TAffine mAdaptiveTransform;
    bool mAdaptive = true;
    TFgeFillPolygon* mFill = nullptr;
    TFgeStrokePolygon* mStroke = nullptr;
};
