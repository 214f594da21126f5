/*
 * Shows one picture by keeping it in one texture, named at construction, and drawing it as a quad.
 * FSize records what the texture holds; it is zero when there is no usable picture, and every
 * failure path resets it to zero so that Draw paints black. SetPicture reallocates the texture
 * only when the size changes and otherwise overwrites it in place; UpdatePicture clips a part to
 * the picture and overwrites just that region. Upload saves texture and pixel-store state around
 * each copy and reports GL errors; Draw restores everything it changes around one quad that fills
 * the viewport.
 */
#include "platform/gl/GLPicturePresenter.h"

#include "platform/gl/GLContext.h"
#include "platform/gr32/Bitmap32.h"

#include <GL/gl.h>
#include <GL/glext.h>

TGLPicturePresenter::TGLPicturePresenter() {
    // Needs a current context; the name stays valid across every SetPicture, because the texture
    // is reused rather than remade.
    glGenTextures(1, &FTexture);
}

TGLPicturePresenter::~TGLPicturePresenter() {
    glDeleteTextures(1, &FTexture);
}

void TGLPicturePresenter::SetPicture(const TBitmap32& Picture) {
    SetPicture(Picture.View());
}

void TGLPicturePresenter::SetPicture(TConstBitmapView Picture) {
    if (Picture.IsEmpty()) {
        FSize = {};
        return;
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Checked before uploading, so an oversized picture clears FSize instead of leaving the old
    // frame; with a limit of 4096, a picture 5000 pixels wide is dropped.
    if (Picture.Width() > maxSize || Picture.Height() > maxSize) {
        FSize = {};
        return;
    }
    const TPoint size{Picture.Width(), Picture.Height()};
    // The texture is remade only when the size differs from what it holds. The first picture
    // always differs from the zero FSize, and so does any picture after a failure; a new picture
    // of the same size goes through glTexSubImage2D.
    FSize = Upload(Picture, {0, 0}, size != FSize) ? size : TPoint{};
}

void TGLPicturePresenter::UpdatePicture(TConstBitmapView Part, TPoint At) {
    if (!HasPicture())
        return;
    // Clips Part's rectangle to the picture: a 16 x 16 part at {30, 20} on a 40 x 30 picture
    // becomes {30, 20, 40, 30}, and Sub then keeps its top-left 10 x 10.
    const TRect place = IntersectRect({At.X, At.Y, At.X + Part.Width(), At.Y + Part.Height()},
                                      {0, 0, FSize.X, FSize.Y});
    if (place.IsEmpty())
        return;
    const TConstBitmapView cut =
        Part.Sub({place.Left - At.X, place.Top - At.Y, place.Right - At.X, place.Bottom - At.Y});
    // On a GL error the whole picture is forgotten, so Draw shows black.
    if (!Upload(cut, {place.Left, place.Top}, false))
        FSize = {};
}

bool TGLPicturePresenter::Upload(TConstBitmapView Picture, TPoint At, bool Remake) {
    // Drains earlier errors, so the check after the copy sees only this upload's errors.
    while (glGetError() != GL_NO_ERROR) {
    }
    glPushAttrib(GL_TEXTURE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glBindTexture(GL_TEXTURE_2D, FTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // GL_UNPACK_ROW_LENGTH is given the view's stride, so GL steps from row to row as the parent
    // bitmap does and reads a sub-view in place.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(Picture.Stride()));
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    // B, G, R, A bytes are what GL calls BGRA; the renderer stores an RGB texture the same way,
    // so the copy converts nothing.
    if (Remake) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A remade texture is set to linear, and FNearest is reset to match so that Draw sets
        // nearest again where it is due.
        FNearest = false;
        // GL_RGB8 keeps no alpha, which is why the picture draws opaque. Rows go in top-down, so
        // texture row 0 is the picture's top.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, Picture.Width(), Picture.Height(), 0, GL_BGRA,
                     GL_UNSIGNED_BYTE, Picture.Bits());
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, At.X, At.Y, Picture.Width(), Picture.Height(), GL_BGRA,
                        GL_UNSIGNED_BYTE, Picture.Bits());
    }
    const bool done = glGetError() == GL_NO_ERROR;
    glPopClientAttrib();
    glPopAttrib();
    return done;
}

void TGLPicturePresenter::Draw(TPoint WindowSize) {
    // Every setting changed below is covered by these bits or by the matrix pushes, which is how a
    // caller's blending, viewport and clear colour survive.
    glPushAttrib(GL_ENABLE_BIT | GL_VIEWPORT_BIT | GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT |
                 GL_CURRENT_BIT | GL_SCISSOR_BIT);
    glViewport(0, 0, WindowSize.X, WindowSize.Y);
    glDisable(GL_SCISSOR_TEST);
    if (!HasPicture()) {
        // The clear colour is saved under GL_COLOR_BUFFER_BIT, so the caller's own colour comes
        // back after this black clear.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glPopAttrib();
        return;
    }
    // The quad covers every pixel of the viewport, so nothing needs clearing first.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, FTexture);
    // Nearest only on an exact size match: a 2 x 1 picture in a 2 x 1 window switches to nearest,
    // and in an 8 x 1 window goes back to linear. FNearest remembers the current filter, so the
    // parameters are set only on a change.
    const bool nearest = WindowSize == FSize;
    if (nearest != FNearest) {
        const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        FNearest = nearest;
    }
    // GL_REPLACE takes the colour straight from the texture and ignores the current colour.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // Texture row 0 is the picture's top row; clip space has y up.
    glBegin(GL_QUADS);
    // t = 1, the picture's bottom row, goes to clip y = -1, the window's bottom, so the picture
    // appears upright.
    glTexCoord2f(0, 1);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, 1);
    glTexCoord2f(0, 0);
    glVertex2f(-1, 1);
    glEnd();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

void TGLPicturePresenter::Present(TGLContext& Context) {
    // Draws at the drawable's size in pixels, so the quad covers the whole back buffer before the
    // swap.
    Draw(Context.DrawableSize());
    Context.SwapBuffers();
}
