#pragma once
// The window's plain picture control (Image32Preview): the one composed picture of a show without
// layer animation, centred at its own size in the player rectangle. Changes ask the window to
// paint again.

#include <functional>

#include "platform/gr32/Geometry.h"
#include "player/playback/IPicturePane.h"

class TPicturePane : public IPicturePane {
  public:
    explicit TPicturePane(std::function<void()> Invalidate) : FInvalidate(std::move(Invalidate)) {}

    TRect Bounds;
    bool Visible() const { return FVisible; }

    TPoint ClientSize() const override { return {Bounds.Width(), Bounds.Height()}; }
    void SetVisible(bool Visible) override;
    TBitmap32& Bitmap() override { return FBitmap; }
    void Changed() override { FInvalidate(); }
    // Draws the picture centred in Bounds.
    void PaintTo(TBitmap32& Screen) const;

  private:
    std::function<void()> FInvalidate;
    TBitmap32 FBitmap;
    bool FVisible = false;
};
