#pragma once
// TFgeViewCorner: how one kind of editing handle looks and reacts: a square of RectSize half side
// filled and framed in two colours, or a picture turned with its layer, and the cursor shown over
// it. The view owns twelve of them; the layers choose which handle uses which (FgeLayer.h).
// Points are screen pixels.

#include <string>

#include "design/core/FgeObject.h"
#include "design/graphics/FgeGraphicTypes.h"
#include "design/graphics/paint/FgeImage.h"

enum TFgeViewCornerStyle : uint8_t { vcs_Rect, vcs_Image };

class TFgeViewCorner : public TFgeObject {
    FGE_CLASS(TFgeViewCorner, TFgeObject)
  public:
    TFgeViewCornerStyle Style() const { return mStyle; }
    void SetStyle(TFgeViewCornerStyle Value) { mStyle = Value; }
    float RectSize() const { return mRectSize; }
    void SetRectSize(float Value) { mRectSize = Value; }
    const std::string& ImageFileName() const { return mImage->FileName(); }
    // Loads the picture from the file; a file that cannot be read leaves no picture.
    void SetImageFileName(const std::string& Value);
    TColor32 FillColor() const { return mFillColor; }
    void SetFillColor(TColor32 Value) { mFillColor = Value; }
    TColor32 StrokeColor() const { return mStrokeColor; }
    void SetStrokeColor(TColor32 Value) { mStrokeColor = Value; }
    TCursor Cursor() const { return mCursor; }
    void SetCursor(TCursor Value) { mCursor = Value; }

    // Cursor when Mouse lies on the handle drawn at Point, else crNone.
    TCursor HitTest(TFloatPoint Mouse, TFloatPoint Point) const;
    // Draws the handle centred on Point, a picture turned by Angle degrees.
    void Paint(TBitmap32& Buffer, TFloatPoint Point, float Angle) const;

  protected:
    void Construct() override;
    void Destruct() override;

  private:
    TFgeViewCornerStyle mStyle = vcs_Rect;
    float mRectSize = 5;
    TFgeImage* mImage = nullptr;
    TColor32 mFillColor = 0xFFFF0000;
    TColor32 mStrokeColor = 0xFF7F7F7F;
    TCursor mCursor = -12;
};
