/*
 * Covers texture handling for the layer animator. Small wrappers act on the bound GL_TEXTURE_2D.
 * GLUploadTexture allocates a texture of Size, zeroes the four bands around the picture's
 * rectangle a few rows at a time, copies the picture in from its own rows and, when asked, fills
 * the mipmap chain. Mipmaps come from glGenerateMipmap when the context reports framebuffer
 * objects, and otherwise from the older GL_GENERATE_MIPMAP parameter, which is switched on just
 * before the picture's copy so that the copy starts the build. The setters act on whatever texture
 * the caller bound first with GLBindTexture.
 */
#include "platform/gl/GLTexture.h"

#include "platform/gl/GLContext.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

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
    // Indexed by TGLSampling's value, so this order must match the enum's: Nearest, NearestMipmap,
    // Linear, LinearMipmap. Magnification uses no mipmaps, so only the minification filter changes
    // with them.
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

namespace {

// Zeroes a part of the bound texture's level 0 a few rows at a time, so clearing around a
// picture in a texture of 4096 x 4096 takes half a megabyte rather than a texture-sized buffer.
void ClearTexturePart(const TRect& Part) {
    if (Part.IsEmpty())
        return;
    // Aims at 131072 pixels (half a megabyte) per call: a 4096-wide band clears 32 rows a call and
    // a 100-wide band 1310, while a band wider than 131072 still clears one row.
    const int rowsPerCall = std::max(1, (1 << 17) / Part.Width());
    const std::vector<uint32_t> zeroes(std::size_t(Part.Width()) * std::size_t(rowsPerCall));
    // The zero buffer is tightly packed, so any row length left by earlier code is reset first.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    for (int y = Part.Top; y < Part.Bottom; y += rowsPerCall)
        glTexSubImage2D(GL_TEXTURE_2D, 0, Part.Left, y, Part.Width(),
                        std::min(rowsPerCall, Part.Bottom - y), GL_BGRA, GL_UNSIGNED_BYTE,
                        zeroes.data());
}

} // namespace

bool GLUploadTexture(TConstBitmapView Picture, TBitmapInfo Size, TPoint At, bool Mipmaps) {
    const TRect place{At.X, At.Y, At.X + Picture.Width(), At.Y + Picture.Height()};
    // A 20 x 10 picture at {8, 8} fits a 64 x 32 texture, but not a 16 x 16 one, where its right
    // edge of 28 passes 16; nothing is touched then.
    if (Size.IsEmpty() || At.X < 0 || At.Y < 0 || place.Right > Size.Width ||
        place.Bottom > Size.Height)
        return false;
    while (glGetError() != GL_NO_ERROR) {
    }
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    // Without glGenerateMipmap (before GL 3.0) GL builds the levels itself, once the picture is in.
    const bool generate = Mipmaps && GLCurrentCaps().Framebuffers;
    // Kept off during allocation and clearing, so the old automatic build does not run on each of
    // those writes.
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
    // Null data allocates level 0 only; errors from this call (too large, out of memory) are
    // caught just below, before anything is written.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Size.Width, Size.Height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 nullptr);
    bool done = glGetError() == GL_NO_ERROR;
    if (done) {
        // A new texture's pixels are undefined; everything around the picture must read as
        // transparent, since mipmap levels average it into the picture's edges.
        ClearTexturePart({0, 0, Size.Width, place.Top});
        // Together with the band above and the band below, these cover everything outside place
        // without overlap: the top and bottom bands span the full width, the side bands only the
        // picture's rows, and an empty band is skipped.
        ClearTexturePart({0, place.Top, place.Left, place.Bottom});
        ClearTexturePart({place.Right, place.Top, Size.Width, place.Bottom});
        ClearTexturePart({0, place.Bottom, Size.Width, Size.Height});
        // On the legacy path, switching the parameter on here makes the next level-0 write, the
        // picture's copy, build the chain.
        if (Mipmaps && !generate)
            glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
        if (!Picture.IsEmpty()) {
            glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(Picture.Stride()));
            glTexSubImage2D(GL_TEXTURE_2D, 0, place.Left, place.Top, Picture.Width(),
                            Picture.Height(), GL_BGRA, GL_UNSIGNED_BYTE, Picture.Bits());
        }
        if (generate)
            glGenerateMipmap(GL_TEXTURE_2D);
        // Switched off again, so later partial writes to this texture do not each rebuild the
        // chain.
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
    }
    glPopClientAttrib();
    // Also reports errors from the clears, the copy and mipmap generation, not just from the
    // allocation.
    return done && glGetError() == GL_NO_ERROR;
}
