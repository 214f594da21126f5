#pragma once
// TBitmap32: an owned 32-bit picture (TColor32 pixels, straight alpha, rows top-down, no row
// padding: Bits() is Width * Height pixels in a row) with the settings that govern how it is
// drawn onto others: draw mode, combine mode, master alpha and resampler.
//
// Ownership: the bitmap owns its pixels and its resampler. It is move-only; Clone and Assign copy
// explicitly. Views (View()) borrow the pixels and are invalidated by SetSize, Assign, the
// rotations and destruction.
// Threads: none of its own; one thread at a time per bitmap. Bitmaps share no state.
// Failure: SetSize refuses sizes that are negative or beyond the limits of BitmapView.h, and
// allocation failure, by returning false and leaving the bitmap empty (0 x 0). Every drawing
// operation is clipped and does nothing where there is nothing to do (coordinates beyond
// +-2^29 draw nothing); a quarter turn without memory for the turned copy leaves the bitmap as
// it was. Nothing throws except std::bad_alloc from the small bookkeeping allocations.

#include "platform/gr32/Bitmap32Resampler.h"
#include "platform/gr32/BitmapView.h"
#include "platform/gr32/Blend.h"
#include "platform/gr32/Geometry.h"
#include "platform/gr32/PixelMemory.h"

#include <cstdint>
#include <memory>
#include <span>

class TBitmap32 {
  public:
    // Empty, dmOpaque, cmBlend, master alpha 255, a TNearestResampler.
    TBitmap32();
    ~TBitmap32();
    // The moved-from bitmap is left empty with a new TNearestResampler.
    TBitmap32(TBitmap32&& other);
    TBitmap32& operator=(TBitmap32&& other);
    TBitmap32(const TBitmap32&) = delete;
    TBitmap32& operator=(const TBitmap32&) = delete;

    // Pixels, clip rectangle and every setting (the resampler cloned).
    TBitmap32 Clone() const;
    void Assign(const TBitmap32& source);
    // Takes the size and pixels of a view (another bitmap's or foreign memory); settings stay.
    // False, leaving the bitmap empty, when the size is refused.
    bool Assign(TConstBitmapView pixels);

    // Any side 0 gives the empty bitmap. The pixels are all 0x00000000 afterwards, also when the
    // size did not change; the clip rectangle becomes the whole bitmap.
    bool SetSize(int32_t width, int32_t height);

    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    bool Empty() const { return FWidth == 0; }
    TBitmapInfo Info() const { return {FWidth, FHeight}; }
    TRect BoundsRect() const { return {0, 0, FWidth, FHeight}; }
    size_t ByteSize() const { return size_t(FWidth) * size_t(FHeight) * sizeof(TColor32); }

    TColor32* Bits() { return FBits.get(); }
    const TColor32* Bits() const { return FBits.get(); }
    TBitmapView View() { return {FBits.get(), FWidth, FHeight, FWidth}; }
    TConstBitmapView View() const { return {FBits.get(), FWidth, FHeight, FWidth}; }
    std::span<TColor32> Row(int32_t y) { return View().Row(y); }
    std::span<const TColor32> Row(int32_t y) const { return View().Row(y); }

    // Unchecked access: x, y must lie inside the bitmap.
    TColor32& Pixel(int32_t x, int32_t y) { return View().At(x, y); }
    TColor32 Pixel(int32_t x, int32_t y) const { return View().At(x, y); }
    // Checked access: reading outside the bitmap gives 0; writing outside the clip rectangle is
    // ignored.
    TColor32 PixelS(int32_t x, int32_t y) const;
    void SetPixelS(int32_t x, int32_t y, TColor32 color);

    // Drawing into this bitmap stays inside the clip rectangle (always within the bounds; setting
    // one cuts it to them).
    const TRect& ClipRect() const { return FClipRect; }
    void SetClipRect(const TRect& rect);
    void ResetClipRect() { FClipRect = BoundsRect(); }

    // How this bitmap is drawn onto others.
    TDrawMode DrawMode() const { return FDrawMode; }
    void SetDrawMode(TDrawMode mode) { FDrawMode = mode; }
    TCombineMode CombineMode() const { return FCombineMode; }
    void SetCombineMode(TCombineMode mode) { FCombineMode = mode; }
    uint8_t MasterAlpha() const { return FMasterAlpha; }
    void SetMasterAlpha(uint8_t alpha) { FMasterAlpha = alpha; }
    // Never null. A null argument is ignored.
    TBitmap32Resampler& Resampler() { return *FResampler; }
    const TBitmap32Resampler& Resampler() const { return *FResampler; }
    void SetResampler(std::unique_ptr<TBitmap32Resampler> resampler);

    // Every pixel, whatever the clip rectangle.
    void Clear(TColor32 color = 0);
    // Every pixel's alpha; colours stay.
    void ResetAlpha(uint8_t alpha = 255);
    // Sets the pixels of rect inside the clip rectangle.
    void FillRect(const TRect& rect, TColor32 color);
    // Combines color into the pixels of rect inside the clip rectangle, by its alpha, in this
    // bitmap's combine mode.
    void FillRectBlend(const TRect& rect, TColor32 color);

    // Draws source onto this bitmap in the source's draw mode, combine mode and master alpha,
    // inside this bitmap's clip rectangle. A source part outside the source is cut off (and the
    // destination with it). Drawing a bitmap onto itself works on a copy.
    void Draw(int32_t x, int32_t y, const TBitmap32& source);
    void Draw(int32_t x, int32_t y, const TRect& sourceRect, const TBitmap32& source);
    // Stretches sourceRect of source over destRect with the source's resampler; when the sizes
    // are equal it is the unscaled draw, the same for every resampler.
    void Draw(const TRect& destRect, const TRect& sourceRect, const TBitmap32& source);

    // Exact quarter turns (clockwise) and mirrors of the whole bitmap; the clip rectangle becomes
    // the whole bitmap.
    void Rotate90();
    void Rotate180();
    void Rotate270();
    void FlipHorz();
    void FlipVert();

  private:
    void CopySettings(const TBitmap32& source);
    void DrawUnscaled(const TRect& dest, int32_t sourceX, int32_t sourceY, const TBitmap32& source);
    void QuarterTurn(bool clockwise);

    TPixelBuffer FBits;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    TRect FClipRect;
    TDrawMode FDrawMode = dmOpaque;
    TCombineMode FCombineMode = cmBlend;
    uint8_t FMasterAlpha = 255;
    std::unique_ptr<TBitmap32Resampler> FResampler;
};
