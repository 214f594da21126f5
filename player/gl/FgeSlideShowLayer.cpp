#include "player/gl/FgeSlideShowLayer.h"

#include <cmath>

#include "platform/gl/GLDraw.h"
#include "player/gl/FgeOpaqueParts.h"
#include "player/gl/FgeSlideShowTexture.h"

namespace {

// Below this share of the quad, drawing it piecewise pays.
constexpr float kWorthClipping = 0.8f;

// How far, in texels of the picture, a drawn pixel's sample may reach: bilinear filtering takes
// the neighbouring texel, and a texel of mipmap level L stands for 2^L texels of the picture.
// Minified by s texels a pixel, trilinear filtering reads levels up to ceil(log2 s) + 1 at most;
// one level more leaves room for the renderer's approximations.
float SampleReach(float TexelsPerPixel) {
    const float levels = TexelsPerPixel > 1 ? std::ceil(std::log2(TexelsPerPixel)) + 2 : 1;
    return std::exp2(levels + 1);
}

// Draws the quad only over the window rectangles where its picture has opacity. False when the
// quad is better drawn whole: turned (the parts would need turning too), filtered anisotropically
// (its reach is not bounded as above), or mostly opaque anyway.
bool DrawOpaqueParts(const TGLQuad& Quad, const TFgeSlideShowTexture& Texture,
                     const TFloatRect& Where, const TGLViewport& Viewport) {
    if (Quad.AngleX != 0 || Quad.AngleY != 0 || Quad.AngleZ != 0 ||
        Texture.Filters() == tfAnisotropy ||
        Texture.Filters() == tfAnisotropyMipmap || Texture.Size().X <= 0 ||
        Texture.Size().Y <= 0)
        return false;
    const float width = std::fabs(Where.Right - Where.Left);
    const float height = std::fabs(Where.Bottom - Where.Top);
    if (width < 1 || height < 1)
        return false;
    const float reach =
        SampleReach(std::max(Texture.Size().X / width, Texture.Size().Y / height));
    // The viewport, or the part of it a capture's scissor leaves, in its pixels with y down.
    // GL counts scissors in the framebuffer's pixels from its bottom left.
    const int32_t top = Viewport.Y + Viewport.Height;
    const auto toGL = [&](const TRect& r) {
        return TRect{Viewport.X + r.Left, top - r.Bottom, Viewport.X + r.Right, top - r.Top};
    };
    TRect bounds{0, 0, Viewport.Width, Viewport.Height};
    TRect scissor;
    const bool scissored = GLGetScissor(scissor);
    if (scissored)
        bounds = IntersectRect(bounds, {scissor.Left - Viewport.X, top - scissor.Bottom,
                                        scissor.Right - Viewport.X, top - scissor.Top});
    const std::vector<TRect> rects =
        OpaqueWindowRects(Texture.OpaqueParts(), Where, reach / Texture.Size().X,
                          reach / Texture.Size().Y, bounds);
    float area = 0;
    for (const TRect& r : rects)
        area += float(r.Width()) * float(r.Height());
    if (area >= kWorthClipping * width * height)
        return false;
    for (const TRect& r : rects) {
        GLSetScissor(true, toGL(r));
        GLDrawQuad(Quad);
    }
    GLSetScissor(scissored, scissor);
    return true;
}

} // namespace

void TFgeSlideShowLayer::Draw(int Frame) {
    // Blending nothing over the frame leaves it as it is; full-screen layers cost the software
    // renderer dearly, and many slides leave some of their five layers empty.
    if (Texture && Texture->Transparent())
        return;
    const TGLViewport viewport = GLGetViewport();
    const float t = float(Frame), t0 = float(FrameStart), t1 = float(FrameEnd);
    const auto location = [&](int32_t From, int32_t To) {
        return mEasingLocation.CallValue(t, t0, t1, float(From), float(To));
    };
    const auto angle = [&](float From, float To) {
        return mEasingAngle.CallValue(t, t0, t1, From, To);
    };
    const float left = location(LocationStart.Left, LocationEnd.Left);
    const float top = location(LocationStart.Top, LocationEnd.Top);
    const float right = location(LocationStart.Right, LocationEnd.Right);
    const float bottom = location(LocationStart.Bottom, LocationEnd.Bottom);

    TGLQuad quad;
    quad.AngleX = angle(AngleStart.X, AngleEnd.X);
    quad.AngleY = angle(AngleStart.Y, AngleEnd.Y);
    quad.AngleZ = angle(AngleStart.Z, AngleEnd.Z);
    quad.Opacity = mEasingOpacity.CallValue(t, t0, t1, OpacityStart, OpacityEnd);
    if (quad.Opacity <= 0)
        return;
    quad.HalfWidth = (right - left) / 2;
    quad.HalfHeight = (bottom - top) / 2;
    quad.CenterX = left + quad.HalfWidth;
    // The rectangle's y axis points down, the projection's up.
    quad.CenterY = float(viewport.Height) - (top + quad.HalfHeight);
    if (Texture) {
        quad.Texture = static_cast<unsigned>(Texture->Id());
        quad.TextureRect = Texture->Rect();
        if (ClipToPicture && DrawOpaqueParts(quad, *Texture, {left, top, right, bottom}, viewport))
            return;
    }
    GLDrawQuad(quad);
}

void TFgeSlideShowLayers::Draw(int Frame) {
    GLSetPixelProjection(GLGetViewport());
    for (const auto& layer : mItems)
        if (layer)
            layer->Draw(Frame);
}

TFgeSlideShowLayer* TFgeSlideShowLayers::Add() {
    mItems.push_back(std::make_unique<TFgeSlideShowLayer>());
    return mItems.back().get();
}

bool TFgeSlideShowLayers::Add(int Count) {
    for (int i = 0; i < Count; ++i)
        Add();
    return true;
}
