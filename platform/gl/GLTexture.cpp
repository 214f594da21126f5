#include "platform/gl/GLTexture.h"

#include "platform/gl/GLContext.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

unsigned GLGenTexture() {
    GLuint name = 0;
    glGenTextures(1, &name);
    return name;
}

void GLDeleteTexture(unsigned Name) {
    glDeleteTextures(1, &Name);
}

void GLBindTexture(unsigned Name) {
    glBindTexture(GL_TEXTURE_2D, Name);
}

void GLSetTextureClampToEdge() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void GLSetTextureSampling(TGLSampling Sampling) {
    struct TFilters {
        GLint Mag, Min;
    };
    static constexpr TFilters filters[] = {
        {GL_NEAREST, GL_NEAREST},
        {GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST},
        {GL_LINEAR, GL_LINEAR},
        {GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR},
    };
    const TFilters& f = filters[static_cast<int>(Sampling)];
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f.Mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f.Min);
}

void GLSetTextureMaxAnisotropy() {
    const TGLCaps caps = GLCurrentCaps();
    if (caps.Anisotropy)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, caps.MaxAnisotropy);
}

bool GLUploadTexture(TConstBitmapView Picture, bool Mipmaps) {
    if (Picture.IsEmpty())
        return false;
    while (glGetError() != GL_NO_ERROR) {
    }
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(Picture.Stride()));
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    bool done;
    if (Mipmaps) {
        done = gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA8, Picture.Width(), Picture.Height(),
                                 GL_BGRA, GL_UNSIGNED_BYTE, Picture.Bits()) == 0;
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Picture.Width(), Picture.Height(), 0, GL_BGRA,
                     GL_UNSIGNED_BYTE, Picture.Bits());
        done = true;
    }
    glPopClientAttrib();
    return done && glGetError() == GL_NO_ERROR;
}

int GLMaxTextureSize() {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}
