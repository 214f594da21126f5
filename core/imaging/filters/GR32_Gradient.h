#pragma once
// TGR32_Gradient: a two-colour gradient in one of 23 patterns, painted into a TBitmap32. A ramp of
// 256 opaque colours is built from the two colours, a shift and a rotation; the ramp is written
// into a small pattern bitmap whose shape the style picks (GR32_Gradient.cpp), and the pattern is
// stretched over the target.
//
// Plain value with an owned pattern bitmap; no thread-safety of its own. Nothing fails: a target
// rectangle beyond the bitmap limits leaves the target empty.

#include "platform/gr32/Bitmap32.h"

#include <array>
#include <cstdint>

// Scoped: the model names three background styles with the same names and other numbers
// (TGradientStyle, ModelTypes.h), and the two headers meet in the drawing code.
enum class TGR32_GradientStyle : uint8_t {
    gsRadialC,
    gsRadialT,
    gsRadialB,
    gsRadialL,
    gsRadialR,
    gsRadialTL,
    gsRadialTR,
    gsRadialBL,
    gsRadialBR,
    gsLinearH,
    gsLinearV,
    gsReflectedH,
    gsReflectedV,
    gsDiagonalLF,
    gsDiagonalLB,
    gsDiagonalRF,
    gsDiagonalRB,
    gsArrowL,
    gsArrowR,
    gsArrowU,
    gsArrowD,
    gsDiamond,
    gsButterfly,
};
constexpr int kGradientStyleCount = int(TGR32_GradientStyle::gsButterfly) + 1;

// a * b / c rounded to the nearest integer, halves away from zero; c != 0.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

// How the radial layouts turn a distance into a ramp index: rounded to the nearest (at most
// 255), or cut to its integer part.
enum class TGradientRadialRule : uint8_t { Rounded, Truncated };

// Sizes pattern for the style's layout and fills it from the ramp (GR32_Gradient.cpp lists the
// layouts). A style beyond the last leaves the pattern empty.
void BuildGradientPattern(TBitmap32& pattern, TGR32_GradientStyle style,
                          const std::array<TColor32, 256>& ramp, TGradientRadialRule rule);

class TGR32_Gradient {
  public:
    // White to black, gsLinearV, no shift, rotation or reversal; an empty pattern.
    TGR32_Gradient() = default;

    // The six settings (not the pattern).
    void Assign(const TGR32_Gradient& source);

    TColor32 Color1() const { return FColor1; }
    void SetColor1(TColor32 value) { FColor1 = value; }
    TColor32 Color2() const { return FColor2; }
    void SetColor2(TColor32 value) { FColor2 = value; }
    TGR32_GradientStyle Style() const { return FStyle; }
    // Values beyond the last style are ignored.
    void SetStyle(TGR32_GradientStyle value);
    // Shift and rotation are -100..100 (clamped).
    int32_t Shift() const { return FShift; }
    void SetShift(int32_t value);
    int32_t Rotation() const { return FRotation; }
    void SetRotation(int32_t value);
    bool Reverse() const { return FReverse; }
    void SetReverse(bool value) { FReverse = value; }

    // The pattern of the last Draw.
    const TBitmap32& Bitmap() const { return FBitmap; }

    // The 256 opaque colours from start to end.
    std::array<TColor32, 256> Ramp() const;
    // Builds the ramp and the pattern into Bitmap().
    void Draw();
    // Draw, then dest becomes (rect.Right + |rect.Left|) x (rect.Bottom + |rect.Top|) (rect moved
    // to start at the origin and grown by what it was moved; a rectangle at the origin is used as
    // it is) and the pattern is stretched over all of it, nearest neighbour.
    void Draw(TBitmap32& dest, const TRect& rect);

  private:
    TColor32 FColor1 = 0xFFFFFFFF;
    TColor32 FColor2 = 0xFF000000;
    TGR32_GradientStyle FStyle = TGR32_GradientStyle::gsLinearV;
    int8_t FShift = 0;
    int8_t FRotation = 0;
    bool FReverse = false;
    TBitmap32 FBitmap;
};
