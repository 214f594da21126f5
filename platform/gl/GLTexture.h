#pragma once
// Texture names and their pictures on the GL context current on the calling thread, as the layer
// animator keeps them: one 2-D texture per picture, clamped at its edges, sampled nearest or
// linear, with or without mipmaps (built by GL), optionally with the implementation's
// strongest anisotropic filtering.
//
// Threads: the thread on which the context is current (the GUI thread).

#include <cstdint>

#include "platform/gr32/BitmapView.h"

// 0 when GL gives no name.
unsigned GLGenTexture();
void GLDeleteTexture(unsigned Name);
void GLBindTexture(unsigned Name);

// The following act on the bound texture.
void GLSetTextureClampToEdge();
enum class TGLSampling : uint8_t { Nearest, NearestMipmap, Linear, LinearMipmap };
void GLSetTextureSampling(TGLSampling Sampling);
// Nothing without GL_EXT_texture_filter_anisotropic.
void GLSetTextureMaxAnisotropy();
// A texture of Size, transparent black, holding Picture (straight B, G, R, A pixels, rows
// top-down, row 0 at texture coordinate t = 0, any stride) with its top left corner at At, as
// level 0 or as the whole mipmap chain. The picture goes to GL straight from its own rows, so
// no texture-sized copy is made on the way. False when GL refused (too large, out of memory) or
// the picture does not fit at At: the texture then holds no usable picture.
[[nodiscard]] bool GLUploadTexture(TConstBitmapView Picture, TBitmapInfo Size, TPoint At,
                                   bool Mipmaps);
