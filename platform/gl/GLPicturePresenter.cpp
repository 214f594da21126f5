#include "platform/gl/GLPicturePresenter.h"

#include "platform/gl/GLContext.h"
#include "platform/gr32/Bitmap32.h"

#include <GL/gl.h>
#include <GL/glext.h>

TGLPicturePresenter::TGLPicturePresenter() {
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
    if (Picture.Width() > maxSize || Picture.Height() > maxSize) {
        FSize = {};
        return;
    }
    glPushAttrib(GL_TEXTURE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glBindTexture(GL_TEXTURE_2D, FTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(Picture.Stride()));
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    const TPoint size{Picture.Width(), Picture.Height()};
    if (size == FSize) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.X, size.Y, GL_BGRA, GL_UNSIGNED_BYTE,
                        Picture.Bits());
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, size.X, size.Y, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     Picture.Bits());
    }
    FSize = glGetError() == GL_NO_ERROR ? size : TPoint{};
    glPopClientAttrib();
    glPopAttrib();
}

void TGLPicturePresenter::Draw(TPoint WindowSize) {
    glPushAttrib(GL_ENABLE_BIT | GL_VIEWPORT_BIT | GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT |
                 GL_CURRENT_BIT | GL_SCISSOR_BIT);
    glViewport(0, 0, WindowSize.X, WindowSize.Y);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (HasPicture()) {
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
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        // Texture row 0 is the picture's top row; clip space has y up.
        glBegin(GL_QUADS);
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
    }
    glPopAttrib();
}

void TGLPicturePresenter::Present(TGLContext& Context) {
    Draw(Context.DrawableSize());
    Context.SwapBuffers();
}
