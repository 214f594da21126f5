#pragma once
// Texture names and their pictures on the GL context current on the calling thread, as the layer
// animator keeps them: one 2-D texture per picture, clamped at its edges, sampled nearest or
// linear, with or without mipmaps (built with GLU), optionally with the implementation's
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
// Straight B, G, R, A pixels, rows top-down (row 0 at texture coordinate t = 0), any stride,
// as level 0 or as the whole mipmap chain. False when GL refused (too large, out of memory):
// the texture then holds no usable picture.
[[nodiscard]] bool GLUploadTexture(TConstBitmapView Picture, bool Mipmaps);

int GLMaxTextureSize();
