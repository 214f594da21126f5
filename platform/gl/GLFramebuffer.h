#pragma once
// An off-screen colour buffer of the current GL context and the read-back of a drawn picture into
// a TBitmap32. Three kinds, the first the context offers:
// - a framebuffer object with an RGBA renderbuffer of 8 bits a channel (GL 3.0 or
//   GL_ARB_framebuffer_object);
// - the same through the older GL_EXT_framebuffer_object, which GL 2.x drivers offer instead;
// - without either, the window's own back buffer, for pictures no larger than the window: a
//   picture drawn there and read back before anything is shown never reaches the screen, and the
//   window's next frame is drawn over it whole.
//
// Ownership: the object owns its GL names; they belong to the context that was current when it
// was made, which must be current again when it is bound or destroyed.
// Threads: the thread of that context (the GUI thread).
// Failure: Create gives none when no kind fits (no framebuffer objects and a size larger than
// the window) or the buffer is not complete (too large, out of memory); nothing throws.

#include <memory>

#include "platform/gr32/Geometry.h"

class TBitmap32;
struct TGLCaps;

class TGLFramebuffer {
  public:
    enum class TKind { Object, ExtObject, BackBuffer };
    struct TCalls; // the framebuffer-object entry points of one family

    // WindowSize: the size of the window whose back buffer may serve; none by default.
    static std::unique_ptr<TGLFramebuffer> Create(const TGLCaps& Caps, TPoint Size,
                                                  TPoint WindowSize = {});
    // Binds the window again when this buffer is bound.
    ~TGLFramebuffer();
    TGLFramebuffer(const TGLFramebuffer&) = delete;
    TGLFramebuffer& operator=(const TGLFramebuffer&) = delete;

    // Drawing and reading go to this buffer until BindWindow.
    void Bind();
    void BindWindow();
    TPoint Size() const { return FSize; }
    TKind Kind() const { return FKind; }

  private:
    TGLFramebuffer() = default;

    TKind FKind = TKind::Object;
    const TCalls* FCalls = nullptr; // none for the back buffer
    unsigned FFramebuffer = 0;
    unsigned FColor = 0;
    TPoint FSize;
};

// Reads the Size.X x Size.Y pixels at the bottom left of the framebuffer being read (a bound
// TGLFramebuffer, or the window's back buffer) into Bitmap, sized to them, upright: the top row
// of the picture becomes the bitmap's row 0. Red, green, blue and alpha keep their meaning.
// False, leaving the bitmap empty, when the bitmap refuses the size.
bool GLReadPixels(TBitmap32& Bitmap, TPoint Size);
