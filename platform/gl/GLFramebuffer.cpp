/*
 * Creates an off-screen drawing target and reads drawn pixels back into a bitmap. Create picks one
 * of three targets from the context's capabilities: the core framebuffer-object calls, the
 * extension's looked-up calls, or, when neither exists, the window's back buffer, which only holds
 * sizes within WindowSize. For the two object kinds it makes an RGBA8 renderbuffer, attaches it as
 * colour attachment 0 of a new framebuffer, checks that the framebuffer is complete and binds the
 * window again. FCalls decides the path in every method: they call through it for object kinds and
 * fall back to plain back-buffer calls when it is null. GLReadPixels then copies whatever
 * framebuffer is being read into a bitmap, upright.
 */
#include "platform/gl/GLFramebuffer.h"

#include "platform/gl/GLContext.h"
#include "platform/gr32/Bitmap32.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <optional>
#include <type_traits>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

// The two framebuffer-object families have the same calls and tokens under two sets of names.
struct TGLFramebuffer::TCalls {
    // CoreCalls fills these fields by position, so their order must match its initialiser.
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus;
};

namespace {

const TGLFramebuffer::TCalls* CoreCalls() {
    // Built once, on first use; with GL_GLEXT_PROTOTYPES the core functions are taken by address,
    // so no lookup is needed.
    static const TGLFramebuffer::TCalls calls{
        glGenFramebuffers,     glDeleteFramebuffers,      glBindFramebuffer,
        glGenRenderbuffers,    glDeleteRenderbuffers,     glBindRenderbuffer,
        glRenderbufferStorage, glFramebufferRenderbuffer, glCheckFramebufferStatus};
    return &calls;
}

// The extension's entry points are looked up, as extensions must be; none when one is missing.
const TGLFramebuffer::TCalls* ExtCalls() {
    // The lambda runs once, under the thread-safe initialisation of a function-local static, and
    // its answer, complete or not, is kept for the rest of the process.
    static const std::optional<TGLFramebuffer::TCalls> calls =
        []() -> std::optional<TGLFramebuffer::TCalls> {
        bool complete = true;
        // Casts each looked-up address to the field's own pointer type, deduced from the
        // reference; any missing name clears complete.
        const auto find = [&complete](auto& Entry, const char* Name) {
            Entry = reinterpret_cast<std::remove_reference_t<decltype(Entry)>>(
                SDL_GL_GetProcAddress(Name));
            complete = complete && Entry != nullptr;
        };
        TGLFramebuffer::TCalls c{};
        find(c.GenFramebuffers, "glGenFramebuffersEXT");
        find(c.DeleteFramebuffers, "glDeleteFramebuffersEXT");
        find(c.BindFramebuffer, "glBindFramebufferEXT");
        find(c.GenRenderbuffers, "glGenRenderbuffersEXT");
        find(c.DeleteRenderbuffers, "glDeleteRenderbuffersEXT");
        find(c.BindRenderbuffer, "glBindRenderbufferEXT");
        find(c.RenderbufferStorage, "glRenderbufferStorageEXT");
        find(c.FramebufferRenderbuffer, "glFramebufferRenderbufferEXT");
        find(c.CheckFramebufferStatus, "glCheckFramebufferStatusEXT");
        if (!complete)
            return std::nullopt;
        return c;
    }();
    // Null when any of the nine entry points was missing, so Create treats the extension as
    // absent.
    return calls ? &*calls : nullptr;
}

} // namespace

std::unique_ptr<TGLFramebuffer> TGLFramebuffer::Create(const TGLCaps& Caps, TPoint Size,
                                                       TPoint WindowSize) {
    // Zero or negative sizes are refused before any GL call is made.
    if (Size.X <= 0 || Size.Y <= 0)
        return nullptr;
    std::unique_ptr<TGLFramebuffer> buffer(new TGLFramebuffer);
    buffer->FSize = Size;
    // Core calls win when both families are reported; the extension is used only without core
    // support.
    buffer->FCalls = Caps.Framebuffers ? CoreCalls() : Caps.ExtFramebuffers ? ExtCalls() : nullptr;
    if (!buffer->FCalls) {
        // The back buffer cannot hold a picture larger than the window: a 41 x 17 picture in a 40
        // x 20 window is refused, while 33 x 17 fits.
        if (Size.X > WindowSize.X || Size.Y > WindowSize.Y)
            return nullptr;
        buffer->FKind = TKind::BackBuffer;
        return buffer;
    }
    buffer->FKind = Caps.Framebuffers ? TKind::Object : TKind::ExtObject;
    const TCalls& gl = *buffer->FCalls;
    gl.GenRenderbuffers(1, &buffer->FColor);
    gl.BindRenderbuffer(GL_RENDERBUFFER, buffer->FColor);
    // A failure here is not checked on its own; it leaves the framebuffer incomplete, which the
    // status check below catches.
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, Size.X, Size.Y);
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.GenFramebuffers(1, &buffer->FFramebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, buffer->FFramebuffer);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                               buffer->FColor);
    const bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The window is bound again whether or not the framebuffer is complete, so Create never leaves
    // the new framebuffer bound; on failure the unique_ptr's destructor deletes both names.
    buffer->BindWindow();
    if (!complete)
        return nullptr;
    return buffer;
}

TGLFramebuffer::~TGLFramebuffer() {
    if (!FCalls)
        return;
    // Asks which framebuffer is bound, so that destroying a buffer that is still bound hands
    // drawing back to the window.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    if (FFramebuffer && static_cast<GLuint>(bound) == FFramebuffer)
        BindWindow();
    if (FFramebuffer)
        FCalls->DeleteFramebuffers(1, &FFramebuffer);
    if (FColor)
        FCalls->DeleteRenderbuffers(1, &FColor);
}

void TGLFramebuffer::Bind() {
    if (FCalls) {
        FCalls->BindFramebuffer(GL_FRAMEBUFFER, FFramebuffer);
        return;
    }
    // Back-buffer kind: there is nothing to bind, so drawing and reading are pointed at the back
    // buffer, where this kind's pixels live.
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
}

void TGLFramebuffer::BindWindow() {
    if (FCalls)
        FCalls->BindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GLReadPixels(TBitmap32& Bitmap, TPoint Size) {
    // Negative sizes become 0, so the bitmap comes out empty and the call returns false.
    if (!Bitmap.SetSize(std::max(Size.X, 0), std::max(Size.Y, 0)) || Bitmap.Empty())
        return false;
    // The pack state is saved and then set to tightly packed rows that start at the first pixel,
    // whatever other code left; it is restored after the read.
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
