#pragma once
// An off-screen colour buffer of the current GL context (a framebuffer object with an RGBA
// renderbuffer of 8 bits a channel) and the read-back of a drawn picture into a TBitmap32.
//
// Ownership: the object owns its GL names; they belong to the context that was current when it
// was made, which must be current again when it is bound or destroyed.
// Threads: the thread of that context (the GUI thread).
// Failure: Create gives none when the context has no framebuffer objects or the buffer is not
// complete (too large, out of memory); nothing throws.

#include <memory>

#include "platform/gr32/Geometry.h"

class TBitmap32;
struct TGLCaps;

class TGLFramebuffer {
public:
    static std::unique_ptr<TGLFramebuffer> Create(const TGLCaps& Caps, TPoint Size);
    // Binds the window again when this buffer is bound.
    ~TGLFramebuffer();
    TGLFramebuffer(const TGLFramebuffer&) = delete;
    TGLFramebuffer& operator=(const TGLFramebuffer&) = delete;

    // Drawing and reading go to this buffer until BindWindow.
    void Bind();
    static void BindWindow();
    TPoint Size() const { return FSize; }

private:
    TGLFramebuffer() = default;

    unsigned FFramebuffer = 0;
    unsigned FColor = 0;
    TPoint FSize;
};

// Reads the Size.X x Size.Y pixels at the bottom left of the framebuffer being read (a bound
// TGLFramebuffer, or the window's back buffer) into Bitmap, sized to them, upright: the top row
// of the picture becomes the bitmap's row 0. Red, green, blue and alpha keep their meaning.
// False, leaving the bitmap empty, when the bitmap refuses the size.
bool GLReadPixels(TBitmap32& Bitmap, TPoint Size);
