/*
 * Draws a filled and outlined vector shape onto the layer's bitmap. Update sizes the margins from
 * the stroke and the grown fill. DrawContent fits a copy of the shape to the client rectangle,
 * takes the shape to draw from GetDrawPolygon, fills it, then strokes it on a second bitmap
 * blended on top. Fill, stroke and, when StoresShape allows, the clusters are copied and stored in
 * that order.
 */
#include "design/page/layers/FgeLayerPolygon.h"

#include <algorithm>

#include "core/imaging/pictures/BitmapSettings.h"
#include "design/page/FgePage.h"
#include "design/page/layers/FgeClusterNotes.h"
#include "design/page/layers/FgeShapeDrawing.h"

void TFgeLayerPolygon::Construct() {
    inherited::Construct();
    mPolygon.SetAntialiased(true);
    mPolygon.SetFillMode(pfWinding);
    mPolygon.SetClosed(true);
    mAdaptive = true;
    mFill = TFgeFillPolygon::Create(this);
    mFill->SetSolid(0xFF000000);
    mStroke = TFgeStrokePolygon::Create(this);
    mStroke->SetSolid(0xFF7F0000);
    mProp = false;
}

void TFgeLayerPolygon::Destruct() {
    FgeFree(mStroke);
    FgeFree(mFill);
    mStroke = nullptr;
    mFill = nullptr;
    inherited::Destruct();
}

// The margins leave room for half the stroke and a grown fill outside the shape.
void TFgeLayerPolygon::Update() {
    const float g = mFill->GrowEnable() ? mFill->GrowWidth() : 0;
    const float w = mStroke->Enable() ? mStroke->Width() : 0;
    // With the grow off and a stroke of width 6, m = 6 / 1.2 + 1 = 6 on every side.
    const float m = (g + w) / 1.2f + 1;
    SetMargin({m, m, m, m});
    inherited::Update();
}

void TFgeLayerPolygon::Fit(const TFloatRect& Client) {
    // The copy and the transform are reset on each call, so a shape that is not adaptive, or is
    // empty, or has zero width or height, is drawn as stored under an identity transform.
    mAdaptivePolygon = mPolygon;
    mAdaptiveTransform = {};
    const TPathBox box = mAdaptivePolygon.BoundingBox();
    if (!mAdaptive || box.IsEmpty() || !(box.Width() > 0) || !(box.Height() > 0))
        return;
    const double sx = (Client.Right - Client.Left) / box.Width();
    const double sy = (Client.Bottom - Client.Top) / box.Height();
    // Moves the box's top-left to the origin, then scales each axis on its own: a box from (10,20)
    // to (30,60) on a client from (0,0) to (100,100) gives sx 5 and sy 2.5, mapping (30,60) to
    // (100,100).
    mAdaptiveTransform = TAffine{1, 0, 0, 1, -box.Left, -box.Top}.Then(
        TAffine{sx, 0, 0, sy, Client.Left, Client.Top});
    mAdaptivePolygon.Transform(mAdaptiveTransform);
}

void TFgeLayerPolygon::GetDrawPolygon(TPolygon32& Polygon, const TFloatRect&, const TFloatRect&) {
    Polygon = mAdaptivePolygon;
}

void TFgeLayerPolygon::DrawContent(const TFloatRect& Location, const TFloatRect& Client) {
    try {
        TPolygon32 shape;
        // Fit must run first, because the base GetDrawPolygon returns mAdaptivePolygon. Copying
        // the properties afterwards gives an overriding shape the layer's antialiasing, fill mode
        // and closing.
        Fit(Client);
        GetDrawPolygon(shape, Client, Location);
        shape.CopyPropertiesFrom(mPolygon);
        FgeDrawShape(*mFill, mBitmap, shape, mContentRect);
        if (!(mStroke->Width() > 0))
            return;
        // The stroke goes on a picture of its own, blended over the fill.
        TBitmap32 stroke;
        // If the stroke bitmap cannot be sized, the fill stays without its outline.
        if (!stroke.SetSize(mBitmap.Width(), mBitmap.Height()))
            return;
        CopyResampler(stroke, mBitmap);
        CopyDrawMode(stroke, mBitmap);
        FgeDrawShape(*mStroke, stroke, shape, mContentRect);
        SetBitmapDrawMode(stroke, dmBlend);
        mBitmap.Draw(0, 0, stroke);
    } catch (...) {
        // A shape that cannot be drawn leaves what was drawn of it.
    }
}

void TFgeLayerPolygon::DefaultLocation(float W, float H) {
    if (!mPage || !mProp) {
        inherited::DefaultLocation(W, H);
        return;
    }
    TFloatRect client = mPage->Client(), location = mPage->Location();
    mPage->LocalLocation(location, client);
    const float cw = client.Right - client.Left, ch = client.Bottom - client.Top;
    // The side is the smaller of cw*W and ch*H: on an 800 by 600 client with W and H of 0.5, half
    // is min(200, 150) = 150, which gives a centred 300 square.
    const float half = std::min(cw * W / 2, ch * H / 2);
    const float cx = (client.Left + client.Right) / 2, cy = (client.Top + client.Bottom) / 2;
    SetPosition({cx - half, cy - half, cx + half, cy + half});
}

void TFgeLayerPolygon::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    auto* from = dynamic_cast<TFgeLayerPolygon*>(From);
    if (!from || from == this)
        return;
    mFill->Assign(from->mFill);
    mStroke->Assign(from->mStroke);
    // Fill and stroke are copied from any polygon source, but the shape and Adaptive only when
    // Target is absent or a polygon layer.
    if (Target && !dynamic_cast<TFgeLayerPolygon*>(Target))
        return;
    mPolygon = from->mPolygon;
    mAdaptive = from->mAdaptive;
}

void TFgeLayerPolygon::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    (void)mFill->LoadNoteChild(Note, Pack);
    (void)mStroke->LoadNoteChild(Note, Pack);
    if (StoresShape())
        LoadClusters(Note, mPolygon);
}

void TFgeLayerPolygon::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    (void)mFill->SaveNoteChild(Note, Pack);
    (void)mStroke->SaveNoteChild(Note, Pack);
    if (StoresShape())
        SaveClusters(Note, mPolygon);
}
