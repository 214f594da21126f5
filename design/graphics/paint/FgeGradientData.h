#pragma once
// TFgeGradientData: a design gradient's settings, and its drawing (GradientPattern.h): colour
// stops spread evenly over a ramp, one of 23 layouts, a shift that says how far along the stops
// the ramp runs, an angle and a reversal.
//
// Every change is recorded in the history ("Colors" as the stops' stored text, "Style", "Shift",
// "Angle", "Reverse") and ends its update with level 2; a changed gradient raises its owner's
// update level to 2, so the layer or page that uses it renders again.
//
// Draw(Buffer) paints the gradient over the whole buffer, replacing its pixels; fewer than two
// stops draw nothing.

#include <vector>

#include "design/core/FgeObject6.h"
#include "design/graphics/paint/GradientPattern.h"
#include "platform/gr32/Bitmap32.h"

using TArrayOfColor32 = std::vector<TColor32>;

class TFgeGradientData : public TFgeObject6 {
    FGE_CLASS(TFgeGradientData, TFgeObject6)
  public:
    const TArrayOfColor32& Colors() const { return mColors; }
    // Always goes through the change (and the history), even with the same stops.
    void SetColors(const TArrayOfColor32& Value);
    TFgeGradientStyle Style() const { return mStyle; }
    void SetStyle(TFgeGradientStyle Value);
    float Shift() const { return mShift; }
    void SetShift(float Value);
    float Angle() const { return mAngle; }
    void SetAngle(float Value);
    bool Reverse() const { return mReverse; }
    void SetReverse(bool Value);

    // No stops, gsLinearH, shift 1, angle 0, not reversed: one change, one update.
    void Empty();
    // Appends a stop (transparent black until set) and returns its index.
    int AddColor();
    // Appends the opaque colour (r, g, b) and returns its index.
    int AddColor(uint8_t R, uint8_t G, uint8_t B);
    // Removes the stop at Id, the last one when Id lies at or past it; not recorded.
    void RemoveColor(int Id);

    void Draw(TBitmap32& Buffer) const;
    // Laid out over Frame (Buffer's pixels), drawn where it lands in Buffer.
    void Draw(TBitmap32& Buffer, const TRect& Frame) const;

    void HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) override;
    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Construct() override;
    void AfterUpdate() override;
    void AssignData(TFgeObject* From, TFgeObject* Target) override;
    virtual void ChangeColors(const TArrayOfColor32& Value, const TArrayOfColor32& Old);
    virtual void ChangeStyle(TFgeGradientStyle Value, TFgeGradientStyle Old);
    virtual void ChangeShift(float Value, float Old);
    virtual void ChangeAngle(float Value, float Old);
    virtual void ChangeReverse(bool Value, bool Old);

  private:
    TArrayOfColor32 mColors;
    TFgeGradientStyle mStyle = TFgeGradientStyle::gsLinearH;
    float mShift = 1;
    float mAngle = 0;
    bool mReverse = false;
};

// The stored text of stops: each as "$AARRGGBB;". Reading splits at ";" and skips blank parts;
// a part that is no number throws EFgeError.
std::string FgeColorsText(const TArrayOfColor32& Colors);
TArrayOfColor32 FgeColorsFromText(std::string_view Text);
