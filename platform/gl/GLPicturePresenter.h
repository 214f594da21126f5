#pragma once
// Shows one 32-bit picture over the whole window of a GL context: the picture is uploaded as a
// texture and drawn as one quad covering the window. This is how the player window presents
// transition frames and still pictures in the same context in which the layer animator draws.
//
// Use, on the GUI thread with the context current:
//     TGLPicturePresenter presenter;          // after TGLContext::Create / MakeCurrent
//     presenter.SetPicture(frame.View());     // whenever the picture changes
//     presenter.Present(context);             // on every paint: draw, then swap
//
// The picture is drawn opaque (its alpha is ignored), stretched to the window when the sizes
// differ (linear filtering) and pixel for pixel when they agree. Without a picture the window
// is black. Draw leaves the context's other state (blending, matrices, viewport, bound texture,
// pixel-store settings) as it found it.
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
    bool HasPicture() const { return FSize.X > 0; }

    // Clears the window WindowSize to black and draws the picture over all of it, into the
    // framebuffer being drawn (the window's back buffer).
    void Draw(TPoint WindowSize);
    // Draw over the context's window, then show it.
    void Present(TGLContext& Context);

private:
    unsigned FTexture = 0;
    TPoint FSize;
};
