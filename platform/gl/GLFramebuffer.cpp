#include "platform/gl/GLFramebuffer.h"

#include "platform/gl/GLContext.h"
#include "platform/gr32/Bitmap32.h"

#include <algorithm>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

std::unique_ptr<TGLFramebuffer> TGLFramebuffer::Create(const TGLCaps& Caps, TPoint Size) {
    if (!Caps.Framebuffers || Size.X <= 0 || Size.Y <= 0)
        return nullptr;
    std::unique_ptr<TGLFramebuffer> buffer(new TGLFramebuffer);
    buffer->FSize = Size;
    glGenRenderbuffers(1, &buffer->FColor);
    glBindRenderbuffer(GL_RENDERBUFFER, buffer->FColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, Size.X, Size.Y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &buffer->FFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, buffer->FFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              buffer->FColor);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    BindWindow();
    if (!complete)
        return nullptr;
    return buffer;
}

TGLFramebuffer::~TGLFramebuffer() {
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    if (FFramebuffer && static_cast<GLuint>(bound) == FFramebuffer)
        BindWindow();
    if (FFramebuffer)
        glDeleteFramebuffers(1, &FFramebuffer);
    if (FColor)
        glDeleteRenderbuffers(1, &FColor);
}

void TGLFramebuffer::Bind() {
    glBindFramebuffer(GL_FRAMEBUFFER, FFramebuffer);
}

void TGLFramebuffer::BindWindow() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GLReadPixels(TBitmap32& Bitmap, TPoint Size) {
    if (!Bitmap.SetSize(std::max(Size.X, 0), std::max(Size.Y, 0)) || Bitmap.Empty())
        return false;
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    // The bitmap's pixels are B, G, R, A bytes, which is what GL calls BGRA.
    glReadPixels(0, 0, Size.X, Size.Y, GL_BGRA, GL_UNSIGNED_BYTE, Bitmap.Bits());
    glPopClientAttrib();
    // GL's first row is the bottom one.
    Bitmap.FlipVert();
    return true;
}
