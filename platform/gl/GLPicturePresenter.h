#pragma once
// Shows one 32-bit picture over the whole window of a GL context: the picture is uploaded as a
// texture and drawn as one quad covering the window. This is how the player window presents
// transition frames and still pictures in the same context in which the layer animator draws.
//
// Use, on the GUI thread with the context current:
//     TGLPicturePresenter presenter;          // after TGLContext::Create / MakeCurrent
//     presenter.SetPicture(frame.View());     // whenever the picture changes
//     presenter.UpdatePicture(part, at);      // or when only a part of it did
//     presenter.Present(context);             // on every paint: draw, then swap
//
// The picture is drawn opaque (its alpha is ignored), stretched to the window when the sizes
// differ (linear filtering) and pixel for pixel when they agree. Without a picture the window
// is black. Draw leaves the context's other state (blending, matrices, viewport, bound texture,
// pixel-store settings) as it found it.
//
// Cost, on a software renderer above all: the picture lives in one texture of its size, so a
// new picture of the same size, or a changed part, is copied into it without reallocating; the
// copy is the only pass over the caller's pixels, which it may hold locked meanwhile. Drawing,
// the expensive part, reads only the texture.
//
// Ownership: the presenter owns one texture of the context that was current when it was made;
// that context must be current when it is used or destroyed, and outlive it. SetPicture copies
// the pixels; the caller keeps its picture.
// Threads: the context's thread only (the GUI thread). A worker that produces frames hands them
// over under its own lock; the presenter never locks.

#include "platform/gr32/BitmapView.h"
#include "platform/gr32/Geometry.h"

class TBitmap32;
class TGLContext;

class TGLPicturePresenter {
  public:
    TGLPicturePresenter();
    ~TGLPicturePresenter();
    TGLPicturePresenter(const TGLPicturePresenter&) = delete;
    TGLPicturePresenter& operator=(const TGLPicturePresenter&) = delete;

    // Straight B, G, R, A pixels, rows top-down, any stride. An empty picture forgets the
    // current one. Pictures the implementation cannot hold (larger than its texture limit)
    // are forgotten too: the window then shows black rather than a stale frame.
    void SetPicture(TConstBitmapView Picture);
    void SetPicture(const TBitmap32& Picture);
    // Replaces the part of the current picture at At (pixels, y down) with Part, cut to the
    // picture; what lies outside Part stays. Nothing without a picture.
    void UpdatePicture(TConstBitmapView Part, TPoint At);
    bool HasPicture() const { return FSize.X > 0; }
    TPoint PictureSize() const { return FSize; }

    // Draws the picture over the whole window WindowSize, into the framebuffer being drawn (the
    // window's back buffer); without a picture the window becomes black.
    void Draw(TPoint WindowSize);
    // Draw over the context's window, then show it.
    void Present(TGLContext& Context);

  private:
    // Copies Picture into the texture at At, or makes the texture anew at Picture's size.
    bool Upload(TConstBitmapView Picture, TPoint At, bool Remake);

    unsigned FTexture = 0;
    TPoint FSize;
    // The texture's sampling: nearest when it is drawn pixel for pixel (the same pixels as
    // linear there, at half the cost), linear when stretched.
    bool FNearest = false;
};
