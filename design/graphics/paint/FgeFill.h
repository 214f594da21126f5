#pragma once
// TFgeFill: paints an area with a solid colour, a gradient, a tiled texture or a placed picture,
// with its own transparency. The page's background and the base of the polygon fill and the
// stroke.
//
// How to paint with a fill (the pattern is rendered once per bracket, then sampled by every
// shape drawn inside it):
//
//     fill->BeginCache(&bitmap, bitmap.BoundsRect());   // renders the pattern at bitmap's size
//     fill->PrepareSurface(bitmap, bitmap.BoundsRect()); // optional: edges blend to its colours
//     fill->DrawPolygon(bitmap, polygon);                 // or Draw(bitmap, rect)
//     fill->EndCache();
//
// Draw(Buffer) alone renders the pattern over all of Buffer: the solid colour; or BackColor
// (when it has alpha, else the solid colour) overlaid by the gradient, texture or picture. Then
// the transparency: without BackColor it becomes Buffer's master alpha (255 - Transparent * 255,
// rounded), with it BackColor is blended into every pixel by that much. A disabled fill draws
// nothing anywhere.
//
// Changes ("Mode", "Solid", "Transparent") are recorded and end with level 2; a changed fill,
// or a changed gradient, texture or picture of it, makes its owner render again. Drawing never
// throws.

#include <memory>

#include "design/graphics/FgeGraphic.h"
#include "design/graphics/paint/FgeGradient.h"
#include "design/graphics/paint/FgePicture.h"
#include "design/graphics/paint/FgeTexture.h"
#include "platform/gr32/Polygon32.h"

enum TFgeFillMode : uint8_t { fm_Solid, fm_Gradient, fm_Texture, fm_Picture };

class TFgeFill : public TFgeGraphic {
    FGE_CLASS(TFgeFill, TFgeGraphic)
  public:
    TFgeFillMode Mode() const { return mMode; }
    void SetMode(TFgeFillMode Value);
    TColor32 Solid() const { return mSolid; }
    void SetSolid(TColor32 Value);
    float Transparent() const { return mTransparent; }
    // Clamped to 0..1.
    void SetTransparent(float Value);
    TFgeGradient* Gradient() const { return mGradient; }
    TFgeTexture* Texture() const { return mTexture; }
    TFgePicture* Picture() const { return mPicture; }
    // The rendered pattern while a cache bracket is open; none otherwise.
    const TBitmap32* Cache() const { return mCache.get(); }
    // Laid under gradients, textures and pictures, and the colour the transparency blends
    // towards; 0 (none) by default. Not stored.
    TColor32 BackColor() const { return mBackColor; }
    void SetBackColor(TColor32 Value) { mBackColor = Value; }

    void BeginCache(TBitmap32* Surface, const TRect& Rect) override;
    // The same for a surface that holds only part of the area the pattern spans: Frame is that
    // whole area in Surface's pixels. The cache holds what lands in Rect of a pattern laid out
    // over Frame.
    void BeginCache(TBitmap32* Surface, const TRect& Rect, const TRect& Frame);
    void EndCache() override;
    virtual void PrepareSurface(TBitmap32& Surface, const TRect& Rect);
    virtual void Draw(TBitmap32& Buffer);
    // The pattern laid out over Frame (Buffer's pixels), drawn where it lands in Buffer.
    void DrawPattern(TBitmap32& Buffer, const TRect& Frame);
    // The cache stretched into Rect (rounded).
    virtual void Draw(TBitmap32& Buffer, const TFloatRect& Rect);
    // Fills the polygon with the pattern, by the polygon's fill mode.
    virtual void DrawPolygon(TBitmap32& Buffer, TPolygon32& Polygon);

    void HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) override;
    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Construct() override;
    void Destruct() override;
    void AfterUpdate() override;
    void AssignData(TFgeObject* From, TFgeObject* Target) override;
    virtual void ChangeMode(TFgeFillMode Value, TFgeFillMode Old);
    virtual void ChangeSolid(TColor32 Value, TColor32 Old);
    virtual void ChangeTransparent(float Value, float Old);

    // Fills the polygons on Buffer with the cache as pattern (the cache bracket must be open).
    void FillWithCache(TBitmap32& Buffer, const TPolygons& Polygons, TPolyFillMode Mode) const;

  private:
    TFgeFillMode mMode = fm_Solid;
    TColor32 mSolid = 0xFFFFFFFF;
    TFgeGradient* mGradient = nullptr;
    TFgeTexture* mTexture = nullptr;
    TFgePicture* mPicture = nullptr;
    TColor32 mBackColor = 0;
    float mTransparent = 0;
    std::unique_ptr<TBitmap32> mCache;
};
