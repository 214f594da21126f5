#pragma once
// The fixed-function drawing the layer animator does, on the GL context current on the calling
// thread: clear colour and viewport, clearing, alpha blending, the pixel projection, one eased
// quad, the scissor. The animator decides what to draw; these calls are how.
//
// Threads: the thread on which the context is current (the GUI thread). Nothing here fails
// loudly: GL errors are left in GL's error flag.

#include <cstdint>
#include <vector>

#include "platform/gr32/Geometry.h"

// x, y, width, height, as GL keeps them.
struct TGLViewport {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TGLViewport&, const TGLViewport&) = default;
};

struct TGLColor {
    float R = 0;
    float G = 0;
    float B = 0;
    float A = 0;
};

TGLViewport GLGetViewport();
void GLSetViewport(const TGLViewport& Viewport);
TGLColor GLGetClearColor();
void GLSetClearColor(const TGLColor& Color);
// Clears the chosen buffers of the framebuffer being drawn (buffers it lacks are skipped).
void GLClear(bool Color, bool Depth, bool Stencil, bool Accum);
// Later drawing is blended over what is there by its alpha (source alpha, one minus source alpha).
void GLEnableAlphaBlending();
// Scissoring to Rect (x, y from the bottom left, as GL counts them) on, or off.
void GLSetScissor(bool Enabled, const TRect& Rect = {});
// Whether scissoring is on, and its rectangle in the same terms.
bool GLGetScissor(TRect& Rect);
// Waits until everything drawn so far is in the framebuffer.
void GLFinish();

// The viewport's pixels as drawing units, origin at its bottom left: an orthographic projection
// of x from 0 to Viewport.Width and y from 0 to Viewport.Height (y up), depth -1 to 100, and an
// identity model-view matrix.
void GLSetPixelProjection(const TGLViewport& Viewport);

// How a quad samples its texture: with the texture's own filters, or for this quad only from
// the texture's largest image, bilinearly or from the nearest texel.
enum class TGLQuadSampling : uint8_t { Texture, Linear, Nearest };

// One quad of HalfWidth x HalfHeight on each side of its centre, turned about its centre by the
// angles (degrees; a corner turns about z first, then y, then x), drawn white with the opacity
// as alpha, or with a texture's picture modulated by that colour.
struct TGLQuad {
    float CenterX = 0;
    float CenterY = 0;
    float HalfWidth = 0;
    float HalfHeight = 0;
    float AngleX = 0;
    float AngleY = 0;
    float AngleZ = 0;
    float Opacity = 1;
    unsigned Texture = 0;   // 0: untextured
    TFloatRect TextureRect; // the texture coordinates of the picture; Top is its top row
    TGLQuadSampling Sampling = TGLQuadSampling::Texture;
};
// Blended over what is there when blending is on (as GLEnableAlphaBlending leaves it).
void GLDrawQuad(const TGLQuad& Quad);
// The same quad drawn piecewise, each piece under its own scissor (rectangles as GLSetScissor
// takes them): blended over what is there in Blended, its pixels written as they come in
// Written. Pieces must not overlap, or a pixel is drawn twice. Blending and scissoring are left
// as they were.
void GLDrawQuadPieces(const TGLQuad& Quad, const std::vector<TRect>& Written,
                      const std::vector<TRect>& Blended);
